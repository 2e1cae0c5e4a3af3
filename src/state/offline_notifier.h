#pragma once

#include "store/document_store.h"
#include "store/retry_backoff.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppState;
class CachingStore;
class QTimer;

// Working from this machine's copy when the cloud store cannot be reached (offlineProvider).
// After a sign-in failed for want of a connection it says whether this User ID may work offline;
// while offline it tries the network store in the background, with backoff, and on success sends
// the journal of unsaved changes, refreshes what the copy served and counts the sign-in attempt
// that could not be counted offline.
class OfflineNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
    Q_PROPERTY(bool canWorkOffline READ canWorkOffline NOTIFY canWorkOfflineChanged)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY offlineChanged)
    // What went wrong with coming back online, shown until dismissed; "" when nothing did.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
public:
    explicit OfflineNotifier(AppState *app);

    // The store that keeps a copy; without one nobody can work offline.
    void setStore(CachingStore *store);

    bool offline() const;
    bool canWorkOffline() const { return m_canWorkOffline; }
    QString bannerText() const;
    static QString bannerTextFor(const QDateTime &asOf);
    QString notice() const { return m_notice; }
    Q_INVOKABLE void dismissNotice() { setNotice({}); }
    static QString countFailedText(const StoreError &error);

    // A sign-in step failed: an unreachable store and a copy of this User ID's data from an
    // earlier sign-in offer the copy, once the copy has answered. A new attempt starts with no
    // offer.
    void signInFailed(const QString &userID, const StoreError &error);
    void signInStarted();
    // The whole sign-in succeeded online: the copy now holds this user's data as of now.
    void signedIn(const QString &userID);
    // Serves the app from the copy of `userID` and starts reconnecting. False unless the copy was
    // offered to that User ID.
    bool goOffline(const QString &userID);

    // Tries the network store now instead of at the next scheduled attempt.
    Q_INVOKABLE void reconnectNow();
    // Waits between reconnect attempts (tests shorten them).
    void setRetryRange(int firstMs, int maxMs) { m_backoff.setRange(firstMs, maxMs); }

    static bool isUnreachable(int grpcCode);

signals:
    void offlineChanged();
    void canWorkOfflineChanged();
    void noticeChanged();
    // The network store answered and the app is online again; the refresh has been asked for.
    void reconnected();

private:
    void setCanWorkOffline(bool can);
    void setNotice(const QString &text);
    void scheduleAttempt();
    void attempt();
    void backOnline();
    void refreshCatalogue();

    AppState *m_app;
    QPointer<CachingStore> m_store;
    QString m_userID;
    QDateTime m_asOf;
    bool m_canWorkOffline = false;
    // The copy's answer to the failed sign-in: whose data it holds and as of when.
    QObject *m_offerQuery = nullptr;
    QString m_offerUserID;
    QDateTime m_offerAsOf;
    QString m_notice;
    RetryBackoff m_backoff;
    QTimer *m_timer;
    QObject *m_attempt = nullptr;
};
