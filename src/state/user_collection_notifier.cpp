/*
 * Keeps one user's grades in step between the pages, a local journal and a document store. A
 * change is recorded in the journal, then shown, and flush sends what the journal still holds;
 * writeDone confirms it there once the store has accepted it. Reads end in readDone, which lays
 * the waiting changes over the document before showing it. The context objects mark a request as
 * being out, and m_generation lets answers meant for an earlier user be ignored. State reaches the
 * pages through publish, which emits signals just for the values that differ from the last
 * snapshot.
 */
#include "state/user_collection_notifier.h"

#include "core/collection_score.h"
#include "core/grade_map.h"
#include "core/save_state.h"
#include "store/pending_journal.h"

#include <QDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
const QString kCollections = u"collections"_s;

// The lists of years are compared first, so the loop looks up years that both collections have and
// can dereference both pointers.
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
    // An inner nullopt is a removal. A key being present therefore says that a change is waiting,
    // not that there is a grade.
    QHash<std::pair<int, QString>, std::optional<qint64>> latest;
};

// Expects the changes oldest first: the order comes from a variety's first appearance, the value
// from its last. A=3, B=2, A removed gives the order A, B, with A removed and B=2.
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

UserCollectionNotifier::UserCollectionNotifier(StoreGetter store, CatalogueRef catalogue, PendingJournal *journal,
                                               QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_catalogue(std::move(catalogue)), m_journal(journal),
      m_collection(m_catalogue, QString()), m_retryTimer(new QTimer(this)), m_savedNotice(new QTimer(this))
{
    m_savedNotice->setSingleShot(true);
    m_savedNotice->setInterval(DefaultSavedNoticeMs);
    // Only the flag falls when the time is up. The text itself stays, and a load error or a
    // journal notice can still keep the state visible.
    connect(m_savedNotice, &QTimer::timeout, this, [this] {
        m_saveTextShown = false;
        updateSaveStateShown();
    });
    m_retryTimer->setSingleShot(true);
    // A single-shot timer is no longer active when its slot runs, so the isActive test in flush
    // does not hold this attempt back.
    connect(m_retryTimer, &QTimer::timeout, this, [this] {
        if (m_load == Load::Failed)
            startRead();
        else
            flush(); // reads first when it must
    });
    // No user is set yet, so this settles on Load::Nobody and publishes it; the first read comes
    // with setUser.
    rebuild();
}

void UserCollectionNotifier::setUser(const QString &userId)
{
    // Setting the same user again must not throw away a collection that is loaded or being read;
    // reload is there to force that.
    if (userId == m_userID)
        return;
    m_userID = userId;
    rebuild();
}

UserCollectionNotifier::~UserCollectionNotifier() = default;

void UserCollectionNotifier::setSavedNoticeMs(int ms)
{
    m_savedNotice->setInterval(ms);
}

void UserCollectionNotifier::reload()
{
    rebuild();
}

// Clears what holds flush back, in the order it matters: the timer, the refused change, the
// unfinished confirmation, then the load or write error. If the confirmation fails again it ends
// there, since flush would send nothing anyway. A write that is already out is left to finish.
void UserCollectionNotifier::retry()
{
    m_retryTimer->stop();
    m_refusal.clear();
    if (!m_confirmError.isEmpty()) {
        // The store has those changes already: only their record is taken out, nothing is resent.
        if (!m_journal || !m_journal->takeOutConfirmed(m_userID)) {
            m_confirmError = m_journal ? m_journal->errorString() : u"no journal is open"_s;
            publish();
            return;
        }
        m_confirmError.clear();
    }
    if (m_load == Load::Failed) {
        startRead();
    } else if (m_load == Load::Loaded && !m_writeContext) {
        // flush refuses to send while an error is set that will not be retried, so both values
        // have to go before it is called.
        m_writeError.clear();
        m_writeWillRetry = false;
        flush();
    } else {
        publish();
    }
}

// Raising the generation makes callbacks still to come return before they touch a member. The
// contexts must also become null, or flush would take them for requests still out and send nothing
// more. A write cut off here may yet reach the store; its changes stay unconfirmed in the journal
// and are sent again after that user's next load.
void UserCollectionNotifier::dropRequests()
{
    ++m_generation;
    delete m_readContext;
    m_readContext = nullptr;
    delete m_writeContext;
    m_writeContext = nullptr;
    m_retryTimer->stop();
}

void UserCollectionNotifier::rebuild()
{
    dropRequests();
    m_backoff.reset();
    // Set before replace publishes, so the emptied collection is announced as being read and not
    // as a loaded one without grades.
    m_load = m_userID.isEmpty() ? Load::Nobody : Load::Reading;
    m_loadError.clear();
    m_loadWillRetry = false;
    m_writeError.clear();
    m_writeWillRetry = false;
    m_refusal.clear();
    m_confirmError.clear();
    m_strayFields.clear();
    m_stored = UserCollection(m_catalogue, m_userID);
    m_storedUpdateTime.clear();
    m_readBeforeWrite = false;
    replace(UserCollection(m_catalogue, QString()));
    if (!m_userID.isEmpty())
        startRead();
}

void UserCollectionNotifier::startRead()
{
    DocumentStore *store = m_store ? m_store() : nullptr;
    if (!store) {
        // No timer is armed for this failure. The next read comes from retry, reload or a change
        // of user.
        readFailed(u"the document store is not open"_s, false);
        return;
    }
    // m_load stays Failed while a repeated read is out, so a second press of Retry can arrive here
    // with a context still set. Deleting it gives up the older answer.
    delete m_readContext;
    m_readContext = new QObject(this);
    const quint64 generation = m_generation;
    store->getDocument(kCollections, m_userID, m_readContext, [this, generation](const StoreReply<Document> &reply) {
        // The store drops answers for a deleted context; the generation also guards a store that
        // does not (a new context may well reuse the old one's address).
        if (generation != m_generation)
            return;
        // Deletion is put off because this code runs in a callback bound to that very object. The
        // pointer is cleared before readDone, whose closing flush would do nothing while a read
        // still seems to be out.
        m_readContext->deleteLater();
        m_readContext = nullptr;
        readDone(reply);
    });
}

void UserCollectionNotifier::readDone(const StoreReply<Document> &reply)
{
    // Read again before a write: a failure holds up the waiting changes, the collection shown stays.
    const bool again = m_load == Load::Loaded;
    // A failed first load goes to readFailed, which changes m_load. A failed repeated read becomes
    // a write error instead, with m_load kept at Loaded and m_readBeforeWrite still set, so the
    // next flush that gets through reads again before it sends.
    const auto failed = [&](const QString &why, bool transient) {
        if (!again)
            return readFailed(why, transient);
        m_writeError = why;
        m_writeWillRetry = transient;
        if (transient)
            scheduleRetry();
        publish();
    };
    if (!reply.ok() && reply.error.code != GrpcCode::NotFound) {
        failed(failureText(reply.error.code, reply.error.message), isTransientFailure(reply.error.code));
        return;
    }
    // No document yet is an ordinary new collector.
    UserCollection loaded(m_catalogue, m_userID);
    QHash<int, QStringList> stray;
    if (reply.ok()) {
        QString why;
        auto decoded = UserCollection::fromDocumentFields(m_catalogue, m_userID, reply.value->fields, &why);
        if (!decoded) {
            // Sending the same read again would bring the same document back.
            failed(why, false);
            return;
        }
        loaded = std::move(*decoded);
        stray = UserCollection::strayYearFields(reply.value->fields);
    }
    // Stray fields, stored grades and update time must come from the same read, because flush
    // builds its guarded write from all three.
    m_strayFields = stray;
    m_stored = loaded;
    // Empty when there is no document. There are no stray fields then either, so flush does not
    // need the time.
    m_storedUpdateTime = reply.ok() ? reply.value->updateTime : QString();
    m_readBeforeWrite = false;
    m_load = Load::Loaded;
    m_loadError.clear();
    // A repeated read leaves the backoff as it is. Otherwise a round of refused write and new read
    // would start again from the first delay each time; a successful write resets it.
    if (!again)
        m_backoff.reset();
    // Changes made while the read was out are in the journal, so laying the waiting ones over the
    // document keeps them on the pages.
    replace(withPending(std::move(loaded)));
    flush();
}

void UserCollectionNotifier::readFailed(const QString &reason, bool transient)
{
    m_load = Load::Failed;
    m_loadError = reason;
    m_loadWillRetry = transient;
    // Unsent changes stay visible over an otherwise empty collection. They cannot be sent from
    // this state, as flush requires Load::Loaded.
    replace(withPending(UserCollection(m_catalogue, m_userID)));
    if (transient)
        scheduleRetry();
    publish();
}

// An empty list means nothing is waiting, nullopt that the journal could not be read. Callers must
// not take the second for proof that everything is saved.
std::optional<QList<PendingChange>> UserCollectionNotifier::waiting() const
{
    if (!m_journal || m_userID.isEmpty())
        return QList<PendingChange>();
    bool ok = false;
    QList<PendingChange> changes = m_journal->pending(m_userID, &ok);
    if (!ok)
        return std::nullopt;
    return changes;
}

// Applies the changes one by one as recorded, so a later change to a variety replaces an earlier
// one without folding. If the journal cannot be read, the base comes back as it was.
UserCollection UserCollectionNotifier::withPending(UserCollection base) const
{
    for (const PendingChange &change : waiting().value_or(QList<PendingChange>())) {
        if (change.grade)
            base.addGrade(change.year, change.variety, *change.grade);
        else
            base.removeGrade(change.year, change.variety);
    }
    return base;
}

void UserCollectionNotifier::replace(UserCollection next)
{
    // Compared before the move, while the old grades still exist. The state is published even when
    // no grade moved, since callers have often just changed the load state or an error.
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

// Sets a grade, or clears it when given nullopt. Without a user the journal is skipped and the
// change lives in m_collection alone, until the next rebuild empties it.
void UserCollectionNotifier::change(int year, const QString &variety, std::optional<qint64> grade)
{
    // Recorded before anything else, so it survives whatever happens next. What the journal does
    // not hold would never be sent, so a change it cannot record is not made: the grade shown
    // stays the one stored, and the pages say why.
    if (!m_userID.isEmpty()) {
        if (!m_journal || !m_journal->append(m_userID, year, variety, grade)) {
            m_refusal = m_journal ? m_journal->errorString() : u"no journal is open"_s;
            publish();
            return;
        }
        m_refusal.clear();
    }
    UserCollection next = UserCollection::copy(m_collection);
    // This tests for presence and not for value: a grade of 0 also goes to addGrade.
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

// True means the set is shown and, with a user, recorded; the store may not have it yet. A failure
// is handed to the caller through error, which may be null, and leaves both m_refusal and the
// grades shown untouched.
bool UserCollectionNotifier::applyChanges(const QList<GradeChange> &changes, QString *error)
{
    if (changes.isEmpty())
        return true;
    // All recorded, or none: a set of changes half on its way would be a surprise to everyone.
    if (!m_userID.isEmpty() && (!m_journal || !m_journal->appendAll(m_userID, changes))) {
        if (error)
            *error = m_journal ? m_journal->errorString() : u"no journal is open"_s;
        return false;
    }
    // The whole set is built on a copy and swapped in once, so gradesChanged is emitted at most
    // once however many changes there are.
    UserCollection next = UserCollection::copy(m_collection);
    for (const GradeChange &change : changes) {
        if (change.grade)
            next.addGrade(change.year, change.variety, *change.grade);
        else
            next.removeGrade(change.year, change.variety);
    }
    replace(std::move(next));
    if (m_load == Load::Loaded && !m_writeWillRetry)
        m_writeError.clear();
    flush();
    return true;
}

// Tells whether the delay is running. That differs from m_writeWillRetry, which stays true while
// the repeated write is out.
bool UserCollectionNotifier::willRetry() const
{
    return m_retryTimer->isActive();
}

// Can be called in any state: when sending is not possible it only publishes. A passing error
// waits for the timer alone, while a lasting one blocks until a change or retry clears it. One
// request is out at a time, so changes made meanwhile wait for the flush that follows a successful
// write.
void UserCollectionNotifier::flush()
{
    DocumentStore *store = m_store ? m_store() : nullptr;
    if (m_load != Load::Loaded || m_writeContext || m_readContext || m_retryTimer->isActive() || !m_journal || !store
        || !m_confirmError.isEmpty() || (!m_writeError.isEmpty() && !m_writeWillRetry)) {
        publish();
        return;
    }
    // The waiting changes are not lost by returning here: readDone clears the flag and calls flush
    // again.
    if (m_readBeforeWrite) {
        startRead();
        publish();
        return;
    }
    const std::optional<QList<PendingChange>> changes = waiting();
    if (!changes || changes->isEmpty()) {
        publish();
        return;
    }
    // All waiting changes go in one atomic write, the newest of each variety; each touches only
    // its own variety's path, so a grade set on another machine meanwhile stays.
    const Folded folded = fold(*changes);
    DocumentWrite write{kCollections, m_userID, {}, {}};
    QList<int> movedYears;
    for (const auto &[year, variety] : folded.order) {
        // Such a year is written whole further down. Skipping its varieties here keeps one write
        // from naming both a year and a path inside that year.
        if (m_strayFields.contains(year)) {
            if (!movedYears.contains(year))
                movedYears.append(year);
            continue;
        }
        // For a removal this is nullopt, which is passed on as a field without a value and takes
        // the grade out of the document.
        const std::optional<qint64> grade = folded.latest.value({year, variety});
        write.fields.append({FieldPath{UserCollection::fieldName(year), variety},
                             grade ? std::optional<QVariant>(QVariant::fromValue<qint64>(*grade)) : std::nullopt});
    }
    if (!movedYears.isEmpty()) {
        // A year still under a stray name goes whole to its proper field, the stray fields go, in
        // the same write: the year as the document held it when read, the waiting changes laid
        // over it variety by variety, and only while the document is still as read. A read that
        // did not say when the document last changed (the offline copy's) is made again first.
        if (m_storedUpdateTime.isEmpty()) {
            // The error and m_writeWillRetry go together. Without the second, flush would stop at
            // the error when the timer fires and never reach the new read.
            m_readBeforeWrite = true;
            m_writeError = u"the collection must be read again before it is saved"_s;
            m_writeWillRetry = true;
            scheduleRetry();
            publish();
            return;
        }
        for (int year : std::as_const(movedYears)) {
            // Starts from the grades as last read and adds just this batch. With A=2 and B=3
            // stored, and A removed and C=5 waiting, the year is written as B=3 and C=5. A year
            // with no stored grades starts empty.
            const VarietyGrades *stored = m_stored.gradesMap(year);
            VarietyGrades grades = stored ? *stored : VarietyGrades();
            for (const auto &key : folded.order) {
                if (key.first != year)
                    continue;
                if (const std::optional<qint64> grade = folded.latest.value(key))
                    grades.insert(key.second, *grade);
                else
                    grades.remove(key.second);
            }
            write.fields.append({FieldPath{UserCollection::fieldName(year)}, grades.toVariantMap()});
            for (const QString &stray : m_strayFields.value(year))
                write.fields.append({FieldPath{stray}, std::nullopt});
        }
        // The time is taken from reads alone. If one of our own writes has changed the document
        // since, this one can be refused too, and writeDone then arranges a new read.
        write.ifUpdateTime = m_storedUpdateTime;
    }
    // Marks the end of this batch. With changes 4 to 6 sent and 7 recorded while the write is out,
    // confirming up to 6 must leave 7 waiting.
    const qint64 upTo = changes->last().seq;
    const bool guarded = !write.ifUpdateTime.isEmpty();
    // Set before commit, so a flush called in the meantime sees that a write is out and does not
    // send the same changes twice.
    m_writeContext = new QObject(this);
    const quint64 generation = m_generation;
    store->commit(write, m_writeContext,
                  [this, generation, upTo, movedYears, guarded](const StoreReply<WriteDone> &reply) {
                      if (generation != m_generation)
                          return;
                      writeDone(reply, upTo, movedYears, guarded);
                  });
    publish();
}

void UserCollectionNotifier::writeDone(const StoreReply<WriteDone> &reply, qint64 upTo, const QList<int> &movedYears,
                                       bool guarded)
{
    m_writeContext->deleteLater();
    m_writeContext = nullptr;
    if (!reply.ok()) {
        m_writeError = failureText(reply.error.code, reply.error.message);
        m_writeWillRetry = isTransientFailure(reply.error.code);
        // The document changed since it was read: read it again and lay the changes over that.
        if (guarded && reply.error.code == GrpcCode::FailedPrecondition) {
            // A refused guard is no lasting error. Setting both flags makes the timer lead flush
            // to a new read, not to the same write with the same outdated time.
            m_readBeforeWrite = true;
            m_writeWillRetry = true;
        }
        if (m_writeWillRetry)
            scheduleRetry();
        publish();
        return;
    }
    // These years now sit under their proper names, so later changes to them go out by variety. If
    // they stayed listed, each later write would move the year again from an outdated m_stored.
    for (int year : movedYears)
        m_strayFields.remove(year);
    m_writeError.clear();
    m_writeWillRetry = false;
    m_backoff.reset();
    if (!m_journal->confirm(m_userID, upTo)) {
        // The store has these changes: they are never sent again, and nothing more is sent until
        // their record is out of the journal (Retry tries again).
        m_confirmError = m_journal->errorString();
        publish();
        return;
    }
    flush(); // changes made while this write was out
}

void UserCollectionNotifier::scheduleRetry()
{
    // Starting a timer that is already running replaces the time it had left. Until it fires,
    // flush holds back new changes as well.
    m_retryTimer->start(m_backoff.nextDelayMs());
}

QString UserCollectionNotifier::loadErrorText() const
{
    // m_load stays Failed while another attempt is out, so the text does not disappear until a
    // read succeeds or the collection is rebuilt.
    return m_load == Load::Failed ? u"Your collection could not be loaded: "_s + m_loadError : QString();
}

int UserCollectionNotifier::pendingChanges() const
{
    if (m_userID.isEmpty() || !m_journal)
        return 0;
    return m_journal->waitingVarieties(m_userID);
}

bool UserCollectionNotifier::needsAttention() const
{
    // Waiting changes do not count while a write is out. With none out they do, even if a retry is
    // already scheduled.
    return loadFailed() || !stoppedText().isEmpty() || (pendingChanges() > 0 && !saving());
}

// The first reason that applies wins, so the order of the tests is the order of importance. The
// first test also returns when there is no journal, which is why the later ones use m_journal
// unchecked.
QString UserCollectionNotifier::stoppedText() const
{
    if (m_userID.isEmpty())
        return {};
    if (!m_journal || !m_journal->isUsable()) {
        return u"Grades cannot be changed: no record of unsaved changes can be kept on this machine (%1)."_s.arg(
            m_journal ? m_journal->errorString() : u"none is open"_s);
    }
    if (!m_refusal.isEmpty())
        return u"Your last change was not made: it could not be recorded on this machine (%1)."_s.arg(m_refusal);
    if (!m_confirmError.isEmpty()) {
        return u"Saving stopped: saved changes could not be taken off the record on this machine (%1). "
               "Press Retry to try again."_s.arg(m_confirmError);
    }
    if (m_journal->lastReadFailed()) {
        return u"Your changes cannot be checked: the record of unsaved changes on this machine cannot be read (%1)."_s
            .arg(m_journal->errorString());
    }
    return {};
}

QString UserCollectionNotifier::journalNotice() const
{
    if (!m_journal || m_journal->setAsidePath().isEmpty())
        return {};
    return u"The record of unsaved changes on this machine could not be read. It was kept as %1, and a new "
           "one was started."_s.arg(QDir::toNativeSeparators(m_journal->setAsidePath()));
}

QString UserCollectionNotifier::saveStateText() const
{
    SaveStatus status;
    status.signedIn = !m_userID.isEmpty();
    status.waiting = pendingChanges();
    status.sending = saving();
    status.kept = m_journal && m_journal->isDurable();
    status.stopped = stoppedText();
    // A failed load takes precedence over a write error, because nothing can be sent until a load
    // succeeds.
    if (m_load == Load::Failed) {
        status.problem = u"collection not loaded, "_s + m_loadError;
        status.willRetry = m_loadWillRetry;
    } else {
        status.problem = m_writeError;
        status.willRetry = m_writeWillRetry;
    }
    // The leading colons are needed: inside the class the plain name would find this method and
    // not the free function that words the status.
    return ::saveStateText(status);
}

void UserCollectionNotifier::publish()
{
    // Filled by position, so the values must stay in the order in which Shown declares its
    // members. A new property needs a value here and a comparison below.
    const Shown now{userID(),         loading(), loadFailed(),    loadErrorText(),  years(),        totalGrades(),
                    pendingChanges(), saving(),  saveStateText(), needsAttention(), journalNotice()};
    // The new snapshot is stored before any signal goes out. A slot that leads back into publish
    // then compares with the current state and does not announce the same difference again.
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
        SaveStatus allSaved;
        // A status with nothing but signedIn set yields the "all saved" wording, so the comparison
        // follows that text if it is ever reworded.
        allSaved.signedIn = true;
        const bool saved = now.saveStateText == ::saveStateText(allSaved);
        // Going from no text to "all saved", as after signing in with nothing waiting, shows
        // nothing. Going from any other text to it shows the notice and starts its timer.
        const bool shown = !now.saveStateText.isEmpty() && (!saved || !before.saveStateText.isEmpty());
        // Stopping matters as much as starting: a timer left from an earlier save would hide the
        // message that has just replaced it.
        if (saved && shown)
            m_savedNotice->start();
        else
            m_savedNotice->stop();
        m_saveTextShown = shown;
        emit saveStateTextChanged();
    }
    if (now.needsAttention != before.needsAttention)
        emit needsAttentionChanged();
    if (now.journalNotice != before.journalNotice)
        emit journalNoticeChanged();
    // Called even if the save text did not change, since a load error or a journal notice may have
    // come or gone.
    updateSaveStateShown();
}

void UserCollectionNotifier::updateSaveStateShown()
{
    // Reads the snapshot in m_shown, so publish has to store the new one before calling this.
    const bool shown = m_saveTextShown || !m_shown.loadErrorText.isEmpty() || !m_shown.journalNotice.isEmpty();
    if (shown == m_saveStateShown)
        return;
    m_saveStateShown = shown;
    emit saveStateShownChanged();
}

int UserCollectionNotifier::totalGrades() const
{
    int total = 0;
    for (int year : m_collection.years())
        total += m_collection.gradesMap(year)->size();
    return total;
}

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
    // An ungraded variety also gives 0; hasGrade is the way to ask whether a grade exists.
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
    // An index out of range, such as -1 for no selection, gives 0 and is not passed to GradeMap.
    return index >= 0 && index < GradeMap::length ? GradeMap::indexToGrade(index) : 0;
}

int UserCollectionNotifier::gradeToIndex(int grade) const
{
    return GradeMap::gradeToIndex(grade);
}

QString UserCollectionNotifier::gradeToString(int grade) const
{
    return GradeMap::gradeToString(grade);
}

// The index follows the order of scoreLabels, as both use the same method list. One outside that
// list gives an empty map without any keys.
QVariantMap UserCollectionNotifier::summary(int methodIndex) const
{
    const QList<CollectionScore *> &methods = collectionScoreMethodList();
    if (methodIndex < 0 || methodIndex >= methods.size())
        return {};
    CollectionScore &m = *methods.at(methodIndex);
    const std::optional<qint64> maxGrades = m_collection.maxGrades(m);
    const std::optional<double> gradePercent = m_collection.gradePercent(m);
    const std::optional<double> score = m_collection.score(m);
    // Values that could not be worked out appear as 0, so ok has to be checked before maxGrades or
    // score is shown as a result. A missing gradePercent does not affect ok.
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
