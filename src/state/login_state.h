#pragma once

#include "store/document_store.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AppState;

// The User ID sign-in and the catalogue loading that follows it. The User ID is checked before its
// try is counted, and counted before the catalogue is loaded; the page shows the progress and the messages through the
// app's loginStatusProvider and loginErrorProvider.
class LoginState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    // The last attempt could not reach the cloud: the form offers the embedded demo catalogue.
    Q_PROPERTY(bool demoOffered READ demoOffered NOTIFY demoOfferedChanged)
public:
    static inline const QString kAuthenticating = QStringLiteral("Authenticating...");
    static inline const QString kLoadingCoinData = QStringLiteral("Loading Coin Data...");
    static inline const QString kSuccess = QStringLiteral("Success");

    explicit LoginState(AppState *app);

    // The "Login" button: trims and lower-cases the typed User ID; an empty one does nothing.
    // Returns whether a sign-in started.
    Q_INVOKABLE bool pressLogin(const QString &typed);
    // The "Work Offline" button: opens the main page from this machine's copy of the data of the
    // User ID whose sign-in could not reach the store. Returns whether it started.
    Q_INVOKABLE bool workOffline();
    // "Open the demo catalogue": switches to the embedded demo store and signs in as its "demo".
    // Returns whether it started.
    Q_INVOKABLE bool openDemo();
    bool demoOffered() const { return m_demoOffered; }

    // The whole sign-in for the User ID in fbUserIDProvider; `done` gets whether it succeeded.
    void signin(std::function<void(bool)> done = {});
    void _login(std::function<void(bool)> done);
    // Reads "login"/<userId> and raises its "tries"; `done` gets the write's failure, if any.
    void _logLoginTry(const QString &userId, std::function<void(std::optional<StoreError>)> done);
    void _loadCoins(std::function<void(bool)> done);

    bool isBusy() const { return m_busy; }
    // How long counting the attempt and checking the User ID may take together before the
    // attempt ends with DEADLINE_EXCEEDED (tests shorten it).
    static constexpr int DefaultSignInDeadlineMs = 15000;
    void setSignInDeadlineMs(int ms) { m_signInDeadlineMs = ms; }

    static QString loginMessage(const StoreError &error);
    static QString loadCoinsMessage(const StoreError &error);
    static QString emptyCatalogueMessage();
    // On the embedded demo store: an unknown User ID is told the ones the demo has.
    static QString demoUnknownUserMessage(const QStringList &userIds);

signals:
    void demoOfferedChanged();

private:
    // Raises "tries" over `stored`, the counter document as read; `done` gets the write's failure.
    void countTry(const QString &userId, const StoreReply<Document> &stored, QObject *context,
                  std::function<void(std::optional<StoreError>)> done);
    void setDemoOffered(bool offered);
    // `cause` is the store's failure behind the message, when there was one.
    void fail(const QString &message, const std::optional<StoreError> &cause = std::nullopt);

    AppState *m_app;
    bool m_busy = false;
    QPointer<QObject> m_attempt;
    int m_signInDeadlineMs = DefaultSignInDeadlineMs;
    bool m_demoOffered = false;
};
