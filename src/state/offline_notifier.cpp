/*
 * Runs the offline cycle as a chain of asynchronous answers. A failed sign-in asks the store when
 * the user's data was last synced, and a date found becomes an offer that goOffline accepts. From
 * then on a single-shot timer and attempt() alternate until the network store answers, and
 * backOnline switches the store over before it asks for fresh data. The QObjects in m_offerQuery
 * and m_attempt stand for the one query of each kind still waiting for its answer.
 */
#include "state/offline_notifier.h"

#include "state/app_state.h"
#include "store/caching_store.h"

#include <QLocale>
#include <QTimer>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Compares position by position, so the same documents in another order count as different.
bool sameDocuments(const DocumentList &a, const DocumentList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].fields != b[i].fields)
            return false;
    }
    return true;
}

} // namespace

OfflineNotifier::OfflineNotifier(AppState *app) : QObject(app), m_app(app), m_timer(new QTimer(this))
{
    // Single shot, because the next attempt is scheduled only after the previous one has failed,
    // with a new delay from the backoff.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &OfflineNotifier::attempt);
}

void OfflineNotifier::setStore(CachingStore *store)
{
    // Without this a replaced store that lives on would still announce its offline changes through
    // this object.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store)
        connect(m_store, &CachingStore::offlineChanged, this, &OfflineNotifier::offlineChanged);
}

bool OfflineNotifier::offline() const
{
    return m_store && m_store->isOffline();
}

bool OfflineNotifier::isUnreachable(int grpcCode)
{
    return grpcCode == GrpcCode::Unavailable || grpcCode == GrpcCode::DeadlineExceeded;
}

QString OfflineNotifier::bannerTextFor(const QDateTime &asOf)
{
    // The locale is fixed, so the date matches the English sentence around it whatever the
    // machine's language; the time is shown in the machine's own zone.
    const QString when =
        QLocale(QLocale::English, QLocale::UnitedStates).toString(asOf.toLocalTime(), u"MMM d, yyyy h:mm AP"_s);
    return u"Offline \u2014 catalogue as of %1. Grade changes will be saved when the connection returns."_s.arg(when);
}

QString OfflineNotifier::bannerText() const
{
    return offline() ? bannerTextFor(m_asOf) : QString();
}

void OfflineNotifier::setCanWorkOffline(bool can)
{
    if (m_canWorkOffline == can)
        return;
    m_canWorkOffline = can;
    emit canWorkOfflineChanged();
}

void OfflineNotifier::signInStarted()
{
    // An answer about an earlier attempt's copy must not make an offer to this one.
    delete std::exchange(m_offerQuery, nullptr);
    m_offerUserID.clear();
    setCanWorkOffline(false);
}

void OfflineNotifier::signInFailed(const QString &userID, const StoreError &error)
{
    // Withdraws any earlier offer first, so a failure of another kind, such as a refused User ID,
    // ends with no offer.
    signInStarted();
    if (!m_store || offline() || !isUnreachable(error.code))
        return;
    // Set before the call because the callback uses the member. While it is set, signInStarted can
    // delete it to drop the query.
    m_offerQuery = new QObject(this);
    m_store->lastSync(userID, m_offerQuery, [this, userID](std::optional<QDateTime> asOf) {
        // Deleted later, not at once, since the callback is running with this object as its
        // context; the member is cleared so that signInStarted cannot delete it a second time.
        m_offerQuery->deleteLater();
        m_offerQuery = nullptr;
        if (!asOf)
            return;
        m_offerUserID = userID;
        m_offerAsOf = *asOf;
        setCanWorkOffline(true);
    });
}

void OfflineNotifier::signedIn(const QString &userID)
{
    // While offline the data comes from the copy itself, so a new sync time would make old data
    // look fresh.
    if (m_store && !offline())
        m_store->recordSync(userID, QDateTime::currentDateTimeUtc());
}

bool OfflineNotifier::goOffline(const QString &userID)
{
    // The offer holds for one User ID; a different one typed since then is turned down.
    if (!m_store || !m_canWorkOffline || userID != m_offerUserID)
        return false;
    // User and date are set before setOffline, because bannerText is read again on offlineChanged
    // and the attempts ask for m_userID.
    m_userID = userID;
    m_asOf = m_offerAsOf;
    setNotice({});
    setCanWorkOffline(false);
    m_backoff.reset();
    m_store->setOffline(true);
    scheduleAttempt();
    return true;
}

void OfflineNotifier::reconnectNow()
{
    if (!offline())
        return;
    // Otherwise the waiting timeout would start a further attempt of its own. If one is already
    // under way, attempt() returns and that one's answer decides what follows.
    m_timer->stop();
    attempt();
}

void OfflineNotifier::scheduleAttempt()
{
    m_timer->start(m_backoff.nextDelayMs());
}

void OfflineNotifier::attempt()
{
    // A set m_attempt means a request is still out, so at most one runs at a time.
    if (!offline() || m_attempt)
        return;
    // Asking for the user's own registration both proves the store answers and that the User ID
    // still signs in.
    m_attempt = new QObject(this);
    // Goes to the network store directly, as the caching store is still offline here. Any failed
    // reply, not just an unreachable store, leads to another wait.
    m_store->network()->getDocument(u"users"_s, m_userID, m_attempt, [this](const StoreReply<Document> &reply) {
        m_attempt->deleteLater();
        m_attempt = nullptr;
        if (reply.ok())
            backOnline();
        else
            scheduleAttempt();
    });
}

void OfflineNotifier::backOnline()
{
    // Comes first so that the requests below are made with the store online again.
    m_store->setOffline(false);
    // The attempt counter could not be raised while offline; this sign-in counts now. It is never
    // sent twice (the store may have counted an answer that was lost), so a failure is told.
    m_app->session()->countLogin(m_userID, [this](std::optional<StoreError> failure) {
        if (failure)
            setNotice(countFailedText(*failure));
    });
    refreshCatalogue();
    m_app->coinNotesProvider()->refresh();
    // Reads the stored grades again and sends the journal's waiting changes over them.
    m_app->userCollectionProvider()->reload();
    emit reconnected();
}

void OfflineNotifier::refreshCatalogue()
{
    DocumentStore *store = m_app->store();
    CoinStaticInfoNotifier *catalogue = m_app->coinStaticInfoProvider();
    // Independent of the coins: if this read fails, the present settings stay.
    store->getDocument(u"general"_s, u"settings"_s, this, [catalogue](const StoreReply<Document> &settings) {
        if (settings.ok())
            catalogue->setGeneralSettings(*settings.value);
    });
    // What the copy served is asked for before the new catalogue can replace it there.
    struct Refresh
    {
        // The outer optional says whether the copy has answered, the inner one whether it held any
        // coins. An answer of "no coins kept" is thus not mistaken for no answer yet.
        std::optional<std::optional<DocumentList>> before;
        std::optional<DocumentList> coins;
    };
    // Shared by both callbacks, which run after this function may have returned.
    auto refresh = std::make_shared<Refresh>();
    const auto take = [this, catalogue, refresh] {
        // The two answers may come in either order; the first one stops here and the second does
        // the work.
        if (!refresh->before || !refresh->coins)
            return;
        const std::optional<DocumentList> &before = *refresh->before;
        const DocumentList &coins = *refresh->coins;
        // An unchanged catalogue is left alone, so the user stays on the cards in view.
        if (before && sameDocuments(*before, coins))
            return;
        CoinStaticData fresh;
        // With nothing usable in the answer the present catalogue stays, and firstKey() below is
        // not called on an empty result.
        if (fresh.addDocuments(coins) == 0)
            return;
        CoinCurrentYearNotifier *current = m_app->currentYearProvider();
        // If 1932 is selected and the new catalogue still has it, the selection stays; otherwise
        // the first year is selected, after the data is replaced.
        const bool keepsDate = fresh.years.contains(current->selectedYear());
        catalogue->replaceData(fresh);
        if (!keepsDate)
            current->select(fresh.years.firstKey());
    };
    m_store->keptCollection(u"coins"_s, this, [refresh, take](std::optional<DocumentList> before) {
        refresh->before = std::move(before);
        take();
    });
    // The User ID is captured by value, so the sync is recorded for the user who was signed in
    // when the request was made.
    store->getCollection(u"coins"_s, this,
                         [this, refresh, take, userID = m_userID](const StoreReply<DocumentList> &coins) {
                             if (!coins.ok())
                                 return;
                             // The store may have been destroyed while the request was out; the
                             // QPointer is then null.
                             if (m_store)
                                 m_store->recordSync(userID, QDateTime::currentDateTimeUtc());
                             refresh->coins = *coins.value;
                             take();
                         });
}

QString OfflineNotifier::countFailedText(const StoreError &error)
{
    // The message is filled in last, so a "%1" inside it is left as it is.
    return u"Back online, but this sign-in could not be counted (error %1): %2"_s.arg(error.code).arg(error.message);
}

void OfflineNotifier::setNotice(const QString &text)
{
    if (m_notice == text)
        return;
    m_notice = text;
    emit noticeChanged();
}
