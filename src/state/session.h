#pragma once

#include "store/document_store.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AppState;

// The user's session: the splash gate, the User ID sign-in and the catalogue loading that
// follows it. The User ID is checked before its try is counted, and counted before the catalogue
// is loaded; the page shows the progress and the messages from here, and leaves the form on
// signedIn().
class Session : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    // What the form says while a sign-in is under way; "" otherwise.
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    // Why the last attempt failed; "" while none has.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // The User ID stored by the last sign-in on this machine, or the one being signed in; "" when
    // there is neither.
    Q_PROPERTY(QString userId READ userId NOTIFY userIdChanged)
    // The splash is shown alone until the gate opens (see startSplashGate).
    Q_PROPERTY(bool splashShowing READ splashShowing NOTIFY splashShowingChanged)
    // The last attempt could not reach the cloud: the form offers the embedded demo catalogue.
    Q_PROPERTY(bool demoOffered READ demoOffered NOTIFY demoOfferedChanged)
public:
    enum Status { SignedOut, Authenticating, LoadingCatalogue, SignedIn };
    Q_ENUM(Status)

    explicit Session(AppState *app);

    Status status() const { return m_status; }
    void setStatus(Status status);
    QString statusText() const;
    QString error() const { return m_error; }
    QString userId() const { return m_userId; }
    void setUserId(const QString &userId);
    // The User ID kept in the settings store, read once they are open.
    void readStoredUserId();

    bool splashShowing() const { return m_splashShowing; }
    void setSplashShowing(bool showing);
    void setSplashGateMillis(int ms) { m_splashGateMillis = ms; }
    // Called by the sign-in page when it is made: the gate opens after the splash gate's time.
    // Later calls change nothing.
    Q_INVOKABLE void startSplashGate();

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

    // The whole sign-in for userId(); `done` gets whether it succeeded.
    void signin(std::function<void(bool)> done = {});
    // Reads "login"/<userId> and raises its "tries"; `done` gets the write's failure, if any.
    void countLogin(const QString &userId, std::function<void(std::optional<StoreError>)> done);
    // Ends the attempt: the form comes back with the message. `cause` is the store's failure
    // behind the message, when there was one.
    void fail(const QString &message, const std::optional<StoreError> &cause = std::nullopt);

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
    void statusChanged();
    void errorChanged();
    void userIdChanged();
    void splashShowingChanged();
    void demoOfferedChanged();
    // The catalogue is in: the main page takes over.
    void signedIn();

private:
    void authenticate(std::function<void(bool)> done);
    void loadCatalogue(std::function<void(bool)> done);
    void setError(const QString &error);
    // Raises "tries" over `stored`, the counter document as read; `done` gets the write's failure.
    void countTry(const QString &userId, const StoreReply<Document> &stored, QObject *context,
                  std::function<void(std::optional<StoreError>)> done);
    void setDemoOffered(bool offered);

    AppState *m_app;
    bool m_busy = false;
    QPointer<QObject> m_attempt;
    int m_signInDeadlineMs = DefaultSignInDeadlineMs;
    bool m_demoOffered = false;
    Status m_status = SignedOut;
    QString m_error;
    QString m_userId;
    bool m_splashShowing = true;
    bool m_splashGateStarted = false;
    int m_splashGateMillis = 2000;
};
