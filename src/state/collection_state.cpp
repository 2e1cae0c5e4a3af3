/*
 * Holds the signed-in user's collection in memory and brings the stored document into step with
 * it. A change goes into the journal, then into the held collection, then out through flush(),
 * which has one write under way at a time and is called again when that write succeeds. A finished
 * read lays the journal's waiting changes over the document, so unsent grades stay visible. A new
 * user ID leads to rebuild(), which drops running requests and raises m_generation so that their
 * late answers are ignored. publish() turns differences from the last shown values into property
 * signals.
 */
#include "state/collection_state.h"

#include "core/collection_score.h"
#include "core/grade_map.h"
#include "core/save_state.h"
#include "state/holders.h"
#include "store/pending_journal.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
const QString kCollections = u"collections"_s;

// The year lists are compared first because the loop dereferences both maps: a year held by one
// side alone would give a null pointer there.
bool sameGrades(const UserCollection &a, const UserCollection &b)
{
    if (a.years() != b.years())
        return false;
    for (int year : a.years()) {
        if (!(*a.gradesMap(year) == *b.gradesMap(year)))
            return false;
    }
    return true;
}

// The newest waiting change of each variety, in the order the varieties were first changed.
struct Folded
{
    QList<std::pair<int, QString>> order;
    QHash<std::pair<int, QString>, std::optional<qint64>> latest;
};

// A removal is kept as an empty optional, so it is sent like any other change. For example, 1921 D
// = 60, 1922 S = 50, 1921 D removed folds to the order 1921 D, 1922 S, with no grade as the latest
// value of 1921 D.
Folded fold(const QList<PendingChange> &changes)
{
    Folded out;
    for (const PendingChange &change : changes) {
        const std::pair<int, QString> key{change.year, change.variety};
        if (!out.latest.contains(key))
            out.order.append(key);
        out.latest.insert(key, change.grade);
    }
    return out;
}
} // namespace

// m_collection is built from the m_catalogue member, since the parameter has been moved from by
// then; m_catalogue therefore has to stay declared before it.
UserCollectionNotifier::UserCollectionNotifier(StoreGetter store, StringHolder *userIDProvider,
                                               CatalogueRef catalogue, PendingJournal *journal, QObject *parent)
    : QObject(parent),
      m_store(std::move(store)),
      m_userIDProvider(userIDProvider),
      m_catalogue(std::move(catalogue)),
      m_journal(journal),
      m_collection(m_catalogue, QString()),
      m_retryTimer(new QTimer(this)),
      m_savedNotice(new QTimer(this))
{
    m_savedNotice->setSingleShot(true);
    m_savedNotice->setInterval(DefaultSavedNoticeMs);
    connect(m_savedNotice, &QTimer::timeout, this, [this] {
        m_saveStateShown = false;
        emit saveStateShownChanged();
    });
    // One timer serves both kinds of retry, and m_load tells which is due. A single-shot timer is
    // already inactive when it emits timeout, so the isActive() test in flush() does not hold back
    // the write started here.
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, [this] {
        if (m_load == Load::Failed)
            startRead();
        else
            flush();
    });
    if (userIDProvider)
        connect(userIDProvider, &StringHolder::valueChanged, this, &UserCollectionNotifier::rebuild);
    rebuild();
}

UserCollectionNotifier::~UserCollectionNotifier() = default;

void UserCollectionNotifier::setSavedNoticeMs(int ms) { m_savedNotice->setInterval(ms); }

void UserCollectionNotifier::reload() { rebuild(); }

// The timer is stopped first because flush() sends nothing while it is active. Clearing the write
// error lifts the block that a lasting refusal puts on flush(). The backoff is not reset here,
// only after a success or a rebuild.
void UserCollectionNotifier::retry()
{
    m_retryTimer->stop();
    if (m_load == Load::Failed) {
        startRead();
    } else if (m_load == Load::Loaded && !m_writeContext) {
        m_writeError.clear();
        m_writeWillRetry = false;
        flush();
    }
}

// A write already handed to the store may still be carried out there. Its answer no longer reaches
// writeDone(), so its changes stay unconfirmed in the journal and are sent again after that user's
// next successful load.
void UserCollectionNotifier::dropRequests()
{
    ++m_generation;
    delete m_readContext;
    m_readContext = nullptr;
    delete m_writeContext;
    m_writeContext = nullptr;
    m_retryTimer->stop();
}

// Requests are dropped before m_userID changes, because writeDone() confirms journal entries under
// the current ID and a late answer would confirm them for the wrong user. The load and error
// fields are set before replace(), which publishes them.
void UserCollectionNotifier::rebuild()
{
    dropRequests();
    m_backoff.reset();
    m_userID = m_userIDProvider ? m_userIDProvider->value() : QString();
    m_load = m_userID.isEmpty() ? Load::Nobody : Load::Reading;
    m_loadError.clear();
    m_loadWillRetry = false;
    m_writeError.clear();
    m_writeWillRetry = false;
    // Unrecorded changes existed only in the held collection, which is replaced below, so their
    // count goes with them.
    m_unrecorded = 0;
    m_strayFields.clear();
    replace(UserCollection(m_catalogue, QString()));
    if (!m_userID.isEmpty())
        startRead();
}

// m_load is left alone here: a read tried again after a failure stays Load::Failed, and keeps its
// error text, until an answer settles it.
void UserCollectionNotifier::startRead()
{
    DocumentStore *store = m_store ? m_store() : nullptr;
    if (!store) {
        // Not marked as transient, so no timer is started; the next attempt comes from retry(),
        // reload() or a new user ID.
        readFailed(u"the document store is not open"_s, false);
        return;
    }
    // retry() can be called while an earlier repeated read is still out, as m_load is Failed
    // throughout; deleting the old context gives that read up.
    delete m_readContext;
    m_readContext = new QObject(this);
    const quint64 generation = m_generation;
    store->getDocument(kCollections, m_userID, m_readContext, [this, generation](const StoreReply<Document> &reply) {
        // The store drops answers for a deleted context; the generation also guards a store that
        // does not (a new context may well reuse the old one's address).
        if (generation != m_generation)
            return;
        // The store may still be using the context while it runs this callback, so deletion waits
        // for the event loop.
        m_readContext->deleteLater();
        m_readContext = nullptr;
        readDone(reply);
    });
}

void UserCollectionNotifier::readDone(const StoreReply<Document> &reply)
{
    if (!reply.ok() && reply.error.code != GrpcCode::NotFound) {
        readFailed(failureText(reply.error.code, reply.error.message), isTransientFailure(reply.error.code));
        return;
    }
    // No document yet is an ordinary new collector.
    UserCollection loaded(m_catalogue, m_userID);
    if (reply.ok()) {
        QString why;
        auto decoded = UserCollection::fromDocumentFields(m_catalogue, m_userID, reply.value->fields, &why);
        if (!decoded) {
            // Sending the same read again would bring the same document back.
            readFailed(why, false);
            return;
        }
        loaded = std::move(*decoded);
        // Remembered so that flush() can move such a year to its proper field when one of its
        // varieties changes; a year nobody changes keeps its stray fields in the store.
        m_strayFields = UserCollection::strayYearFields(reply.value->fields);
    }
    // Has to come before replace(), which publishes the state, and before flush(), which sends
    // only when the load is Loaded. That flush also sends changes the journal had waiting before
    // this read.
    m_load = Load::Loaded;
    m_loadError.clear();
    m_backoff.reset();
    replace(withPending(std::move(loaded)));
    flush();
}

void UserCollectionNotifier::readFailed(const QString &reason, bool transient)
{
    m_load = Load::Failed;
    m_loadError = reason;
    m_loadWillRetry = transient;
    // Until a read succeeds, the waiting changes are shown over an empty collection. They stay in
    // the journal, and flush() sends nothing because m_load is Failed.
    replace(withPending(UserCollection(m_catalogue, m_userID)));
    if (transient)
        scheduleRetry();
    publish();
}

// Changes are replayed in journal order without folding, so the last one decides: a grade of 60
// followed by a removal leaves the variety without a grade.
UserCollection UserCollectionNotifier::withPending(UserCollection base) const
{
    if (!m_journal || m_userID.isEmpty())
        return base;
    for (const PendingChange &change : m_journal->pending(m_userID)) {
        if (change.grade)
            base.addGrade(change.year, change.variety, *change.grade);
        else
            base.removeGrade(change.year, change.variety);
    }
    return base;
}

// The comparison has to precede the move, which overwrites the old grades. gradesChanged goes out
// after it, so listeners read the new collection. publish() runs even when the grades are equal,
// since the load state or the pending count may have moved.
void UserCollectionNotifier::replace(UserCollection next)
{
    const bool gradesMoved = !sameGrades(m_collection, next);
    m_collection = std::move(next);
    if (gradesMoved)
        emit gradesChanged();
    publish();
}

void UserCollectionNotifier::addGrade(int year, const QString &variety, int grade)
{
    change(year, variety, grade);
}

void UserCollectionNotifier::removeGrade(int year, const QString &variety)
{
    // A year without grades has nothing to clear, here or in the store.
    if (!m_collection.gradesMap(year))
        return;
    change(year, variety, std::nullopt);
}

void UserCollectionNotifier::change(int year, const QString &variety, std::optional<qint64> grade)
{
    // Recorded before anything else, so it survives whatever happens next.
    if (!m_userID.isEmpty()) {
        // flush() finds its work through the journal, so a change the journal did not take is
        // shown but not queued. The count makes saveStateText() report it, and only rebuild() sets
        // it back to 0.
        if (!m_journal || !m_journal->append(m_userID, year, variety, grade))
            ++m_unrecorded;
    }
    UserCollection next = UserCollection::copy(m_collection);
    if (grade)
        next.addGrade(year, variety, *grade);
    else
        next.removeGrade(year, variety);
    replace(std::move(next));
    // A change is the collector's own new attempt, even after a refusal.
    if (m_load == Load::Loaded && !m_writeWillRetry)
        m_writeError.clear();
    flush();
}

// Does nothing but publish while the collection is not loaded, a write is out, a retry is
// scheduled or a lasting refusal stands. Once such a state ends, readDone(), writeDone(), the
// timer, retry() or change() calls it again, so callers need not check first.
void UserCollectionNotifier::flush()
{
    DocumentStore *store = m_store ? m_store() : nullptr;
    if (m_load != Load::Loaded || m_writeContext || m_retryTimer->isActive() || !m_journal || !store
        || (!m_writeError.isEmpty() && !m_writeWillRetry)) {
        publish();
        return;
    }
    const QList<PendingChange> changes = m_journal->pending(m_userID);
    if (changes.isEmpty()) {
        publish();
        return;
    }
    // All waiting changes go in one atomic write, the newest of each variety; each touches only
    // its own variety's path, so a grade set on another machine meanwhile stays.
    const Folded folded = fold(changes);
    DocumentWrite write{kCollections, m_userID, {}, {}};
    QList<int> movedYears;
    for (const auto &[year, variety] : folded.order) {
        if (m_strayFields.contains(year)) {
            // The whole year was already added for its first changed variety, and that map holds
            // this change too.
            if (movedYears.contains(year))
                continue;
            // The year as shown (stray and proper fields merged, the changes laid over) goes to
            // its proper field whole, and the stray fields go, in the same write.
            movedYears.append(year);
            const VarietyGrades *grades = m_collection.gradesMap(year);
            write.fields.append({FieldPath{UserCollection::fieldName(year)},
                                 grades ? grades->toVariantMap() : QVariantMap()});
            for (const QString &stray : m_strayFields.value(year))
                write.fields.append({FieldPath{stray}, std::nullopt});
            continue;
        }
        // An empty optional here stands for a removal and leaves the path without a value, as for
        // the stray fields above.
        const std::optional<qint64> grade = folded.latest.value({year, variety});
        write.fields.append({FieldPath{UserCollection::fieldName(year), variety},
                             grade ? std::optional<QVariant>(QVariant::fromValue<qint64>(*grade)) : std::nullopt});
    }
    // Limits the confirmation to what this write carries. With entries 5, 6 and 7 waiting, upTo is
    // 7; an entry 8 appended while the write is out stays pending and goes with the next flush.
    const qint64 upTo = changes.last().seq;
    // The context doubles as the mark that a write is under way, so it is set before commit() in
    // case the answer arrives before that call returns.
    m_writeContext = new QObject(this);
    const quint64 generation = m_generation;
    store->commit(write, m_writeContext, [this, generation, upTo, movedYears](const StoreReply<WriteDone> &reply) {
        if (generation != m_generation)
            return;
        writeDone(reply, upTo, movedYears);
    });
    publish();
}

void UserCollectionNotifier::writeDone(const StoreReply<WriteDone> &reply, qint64 upTo, const QList<int> &movedYears)
{
    m_writeContext->deleteLater();
    m_writeContext = nullptr;
    // The journal is left untouched on failure, so nothing waiting is lost. A transient failure
    // starts the timer; any other leaves m_writeError set without a retry, which stops flush()
    // until change() or retry() clears it.
    if (!reply.ok()) {
        m_writeError = failureText(reply.error.code, reply.error.message);
        m_writeWillRetry = isTransientFailure(reply.error.code);
        if (m_writeWillRetry)
            scheduleRetry();
        publish();
        return;
    }
    m_journal->confirm(m_userID, upTo);
    // Forgotten only after success: a failed write has to move these years again on its next
    // attempt.
    for (int year : movedYears)
        m_strayFields.remove(year);
    m_writeError.clear();
    m_writeWillRetry = false;
    m_backoff.reset();
    flush(); // changes made while this write was out
}

void UserCollectionNotifier::scheduleRetry()
{
    m_retryTimer->start(m_backoff.nextDelayMs());
}

QString UserCollectionNotifier::loadErrorText() const
{
    return m_load == Load::Failed ? u"Your collection could not be loaded: "_s + m_loadError : QString();
}

// Counts varieties rather than journal entries, plus one for each unrecorded change. Two entries
// for 1921 D, one for 1922 S and one unrecorded change give 2 + 1 = 3.
int UserCollectionNotifier::pendingChanges() const
{
    if (m_userID.isEmpty() || !m_journal)
        return 0;
    return int(fold(m_journal->pending(m_userID)).order.size()) + m_unrecorded;
}

QString UserCollectionNotifier::saveStateText() const
{
    SaveStatus status;
    status.signedIn = !m_userID.isEmpty();
    status.waiting = pendingChanges();
    status.sending = saving();
    // The order sets which problem is told: an unrecorded change hides a load failure, and a load
    // failure hides a write error.
    if (m_unrecorded > 0) {
        status.problem = u"not recorded on this machine: "_s
                         + (m_journal ? m_journal->errorString() : u"no journal is open"_s);
    } else if (m_load == Load::Failed) {
        status.problem = u"collection not loaded, "_s + m_loadError;
        status.willRetry = m_loadWillRetry;
    } else {
        status.problem = m_writeError;
        status.willRetry = m_writeWillRetry;
    }
    // The leading :: picks the free function; the plain name would find this member instead.
    return ::saveStateText(status);
}

void UserCollectionNotifier::publish()
{
    const Shown now{userID(),      loading(),        loadFailed(), loadErrorText(), years(),
                    totalGrades(), pendingChanges(), saving(),     saveStateText(), needsAttention()};
    // m_shown is updated before any signal goes out, so a slot that leads back into publish()
    // compares with the new values and does not announce the same difference again.
    const Shown before = std::exchange(m_shown, now);
    if (now.userID != before.userID)
        emit userIDChanged();
    if (now.loading != before.loading)
        emit loadingChanged();
    if (now.loadFailed != before.loadFailed)
        emit loadFailedChanged();
    if (now.loadErrorText != before.loadErrorText)
        emit loadErrorTextChanged();
    if (now.years != before.years)
        emit yearsChanged();
    if (now.totalGrades != before.totalGrades)
        emit totalGradesChanged();
    if (now.pendingChanges != before.pendingChanges)
        emit pendingChangesChanged();
    if (now.saving != before.saving)
        emit savingChanged();
    if (now.saveStateText != before.saveStateText) {
        // "All changes saved" is news only when something was on its way; said once, it goes.
        const bool saved = now.saveStateText == ::saveStateText(SaveStatus{true});
        // Going from an empty text straight to the saved text gives false, so nothing appears.
        // Going from a waiting text to the saved one gives true and starts the timer that hides
        // it. Any other text that is not empty stays, with the timer stopped.
        const bool shown = !now.saveStateText.isEmpty() && (!saved || !before.saveStateText.isEmpty());
        if (saved && shown)
            m_savedNotice->start();
        else
            m_savedNotice->stop();
        if (shown != m_saveStateShown) {
            m_saveStateShown = shown;
            emit saveStateShownChanged();
        }
        emit saveStateTextChanged();
    }
    if (now.needsAttention != before.needsAttention)
        emit needsAttentionChanged();
}

int UserCollectionNotifier::totalGrades() const
{
    int total = 0;
    // The years come from the same collection as the maps, so the pointer is used without a null
    // test.
    for (int year : m_collection.years())
        total += m_collection.gradesMap(year)->size();
    return total;
}

int UserCollectionNotifier::gradeScaleLength() const { return GradeMap::length; }

QStringList UserCollectionNotifier::scoreLabels() const
{
    QStringList labels;
    for (const CollectionScore *method : collectionScoreMethodList())
        labels << method->label();
    return labels;
}

bool UserCollectionNotifier::hasGrade(int year, const QString &variety) const
{
    return m_collection.getGrade(year, variety).has_value();
}

int UserCollectionNotifier::getGrade(int year, const QString &variety) const
{
    return int(m_collection.getGrade(year, variety).value_or(0));
}

QString UserCollectionNotifier::gradeLabel(int year, const QString &variety) const
{
    const std::optional<qint64> grade = m_collection.getGrade(year, variety);
    return grade ? GradeMap::gradeToString(*grade) : QString(u""_s);
}

QStringList UserCollectionNotifier::gradedVarieties(int year) const
{
    const VarietyGrades *grades = m_collection.gradesMap(year);
    return grades ? grades->keys() : QStringList();
}

int UserCollectionNotifier::gradeCount(int year) const
{
    const VarietyGrades *grades = m_collection.gradesMap(year);
    return grades ? grades->size() : 0;
}

int UserCollectionNotifier::indexToGrade(int index) const
{
    return index >= 0 && index < GradeMap::length ? GradeMap::indexToGrade(index) : 0;
}

int UserCollectionNotifier::gradeToIndex(int grade) const { return GradeMap::gradeToIndex(grade); }

QString UserCollectionNotifier::gradeToString(int grade) const { return GradeMap::gradeToString(grade); }

// Figures that cannot be computed appear as 0, so read "ok" before trusting maxGrades or score; a
// missing gradePercent alone does not clear it. An index outside the methods gives an empty map,
// without even an "ok" entry.
QVariantMap UserCollectionNotifier::summary(int methodIndex) const
{
    const QList<CollectionScore *> &methods = collectionScoreMethodList();
    if (methodIndex < 0 || methodIndex >= methods.size())
        return {};
    CollectionScore &m = *methods.at(methodIndex);
    const std::optional<qint64> maxGrades = m_collection.maxGrades(m);
    const std::optional<double> gradePercent = m_collection.gradePercent(m);
    const std::optional<double> score = m_collection.score(m);
    return {
        {u"label"_s, m.label()},
        {u"ok"_s, maxGrades.has_value() && score.has_value()},
        {u"totalVarieties"_s, m_collection.totalVarieties(m)},
        {u"varietiesOwned"_s, m_collection.varietiesOwned(m)},
        {u"totalUserGrades"_s, m_collection.totalUserGrades(m)},
        {u"maxGrades"_s, maxGrades.value_or(0)},
        {u"percentComplete"_s, m_collection.percentComplete(m)},
        {u"gradePercent"_s, gradePercent.value_or(0.0)},
        {u"averageGrade"_s, m_collection.averageGrade(m)},
        {u"score"_s, score.value_or(0.0)},
    };
}
