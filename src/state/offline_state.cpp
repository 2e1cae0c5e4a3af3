/*
 * Decides whether a user may work from the local copy and brings the app back once the network
 * store answers. The copy is asked directly for its last sync, both when a sign-in fails and again
 * in goOffline. While offline, the timer starts attempt(), and a failed reply starts the timer
 * again. A good reply leads to backOnline, which first puts the store online and then counts the
 * sign-in and reloads settings, coins, notes and grades.
 */
#include "state/offline_state.h"

#include "state/app_state.h"
#include "store/caching_store.h"
#include "store/offline_copy.h"

#include <QLocale>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Order matters: two lists holding the same documents in a different sequence are unequal.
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
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &OfflineNotifier::attempt);
}

void OfflineNotifier::setStore(CachingStore *store)
{
    // Ends the old store's link first, so that only the current store's changes reach
    // offlineChanged.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store)
        connect(m_store, &CachingStore::offlineChanged, this, &OfflineNotifier::offlineChanged);
}

bool OfflineNotifier::offline() const { return m_store && m_store->isOffline(); }

bool OfflineNotifier::isUnreachable(int grpcCode)
{
    return grpcCode == GrpcCode::Unavailable || grpcCode == GrpcCode::DeadlineExceeded;
}

QString OfflineNotifier::bannerTextFor(const QDateTime &asOf)
{
    // English month names whatever the system language, with the stored moment turned into local
    // time.
    const QString when = QLocale(QLocale::English, QLocale::UnitedStates)
                             .toString(asOf.toLocalTime(), u"MMM d, yyyy h:mm AP"_s);
    return u"Offline \u2014 catalogue as of %1. Grade changes will be saved when the connection returns."_s.arg(when);
}

QString OfflineNotifier::bannerText() const { return offline() ? bannerTextFor(m_asOf) : QString(); }

void OfflineNotifier::setCanWorkOffline(bool can)
{
    if (m_canWorkOffline == can)
        return;
    m_canWorkOffline = can;
    emit canWorkOfflineChanged();
}

void OfflineNotifier::signInStarted() { setCanWorkOffline(false); }

void OfflineNotifier::signInFailed(const QString &userID, const StoreError &error)
{
    // The tests run left to right, so the copy is read only when there is a store, it is online
    // and the failure means it was unreachable. Any other failure also clears an earlier offer.
    setCanWorkOffline(m_store && !offline() && isUnreachable(error.code)
                      && m_store->copy()->lastSync(userID).has_value());
}

void OfflineNotifier::signedIn(const QString &userID)
{
    if (m_store && !offline())
        m_store->recordSync(userID, QDateTime::currentDateTimeUtc());
}

bool OfflineNotifier::goOffline(const QString &userID)
{
    if (!m_store)
        return false;
    // Looked up afresh, so this does not depend on canWorkOffline; without a recorded sync the
    // call fails and changes nothing.
    const auto asOf = m_store->copy()->lastSync(userID);
    if (!asOf)
        return false;
    // Both are needed before setOffline: the banner shows m_asOf as soon as offline() is true, and
    // attempt() asks for m_userID.
    m_userID = userID;
    m_asOf = *asOf;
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
    // Drops the scheduled attempt, as this one takes its place and schedules the next if it fails.
    m_timer->stop();
    attempt();
}

void OfflineNotifier::scheduleAttempt() { m_timer->start(m_backoff.nextDelayMs()); }

void OfflineNotifier::attempt()
{
    // A timeout can arrive after the app is online again, or while an earlier request is
    // unanswered; both end here.
    if (!offline() || m_attempt)
        return;
    // Asking for the user's own registration both proves the store answers and that the User ID
    // still signs in.
    m_attempt = new QObject(this);
    // Asks the network store itself, since the caching store is still set to offline.
    m_store->network()->getDocument(u"users"_s, m_userID, m_attempt, [this](const StoreReply<Document> &reply) {
        m_attempt->deleteLater();
        // Cleared before the outcome is handled, so that the next scheduled attempt is not taken
        // for a second one in flight.
        m_attempt = nullptr;
        if (reply.ok())
            backOnline();
        else
            scheduleAttempt();
    });
}

void OfflineNotifier::backOnline()
{
    // Must precede the requests below, which are meant for the store and not for the copy.
    m_store->setOffline(false);
    // The attempt counter could not be raised while offline; this sign-in counts now.
    m_app->login()->_logLoginTry(m_userID, [](std::optional<StoreError>) {});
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
    store->getDocument(u"general"_s, u"settings"_s, this, [catalogue](const StoreReply<Document> &settings) {
        if (settings.ok())
            catalogue->setGeneralSettings(*settings.value);
    });
    // Read before the request goes out, because the answer may replace what the copy holds and
    // leave nothing to compare with.
    const auto before = m_store->copy()->collection(u"coins"_s);
    store->getCollection(u"coins"_s, this, [this, catalogue, before, userID = m_userID](const StoreReply<DocumentList> &coins) {
        if (!coins.ok())
            return;
        // The sync is recorded even when the catalogue turns out unchanged, since the copy is then
        // just as current. The store may be gone by now, hence the check.
        if (m_store)
            m_store->recordSync(userID, QDateTime::currentDateTimeUtc());
        // An unchanged catalogue is left alone, so the user stays on the cards in view.
        if (before && sameDocuments(*before, *coins.value))
            return;
        CoinStaticData fresh;
        // An answer that yields no coins leaves the present catalogue in place.
        if (fresh.addDocuments(*coins.value) == 0)
            return;
        IntHolder *selected = m_app->selectedYearProvider();
        // A selected year that the new catalogue lacks is replaced by its first year, once the new
        // data is in.
        const bool keepsDate = fresh.years.contains(selected->value());
        catalogue->replaceData(fresh);
        if (!keepsDate)
            selected->reset(fresh.years.firstKey());
    });
}
