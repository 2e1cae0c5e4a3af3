/*
 * Records grade changes per user as numbered rows in SQLite until they are confirmed up to some
 * number. append and appendAll insert rows, pending lists those above the user's confirmed mark,
 * and confirm raises the mark and deletes the rows up to it. The marks live in m_confirmed, in
 * memory only; m_waiting caches the newest number per variety so that counting need not query
 * again. Before open() the work goes to an in-memory database, which open() drops; after a failed
 * open() nothing is recorded.
 */
#include "store/pending_journal.h"

#include "store/sqlite_connection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

PendingJournal::PendingJournal() = default;

PendingJournal::~PendingJournal()
{
    close();
}

void PendingJournal::close()
{
    SqliteConnection::remove(m_connection);
}

bool PendingJournal::open(const QString &filePath)
{
    m_setAsidePath.clear();
    m_usable = true;
    if (openConnection(filePath)) {
        m_filePath = filePath;
        return true;
    }
    // What is in an unreadable file may still matter to someone who can read it: it is moved
    // out of the way, whole, and the journal starts afresh beside it.
    const QString unreadable = m_error;
    // The file must be closed before it is renamed: Windows refuses to rename an open one, and
    // elsewhere the connection would follow the moved file.
    close();
    if (QFileInfo(filePath).isFile() && setAside(filePath) && openConnection(filePath)) {
        m_filePath = filePath;
        // The second openConnection cleared the error. Putting it back lets a true result still
        // carry the reason the old file was set aside.
        m_error = unreadable;
        return true;
    }
    close();
    // Keeps database() from falling back to memory, where changes would seem recorded and be lost
    // at exit.
    m_usable = false;
    return false;
}

bool PendingJournal::setAside(const QString &filePath)
{
    const QFileInfo info(filePath);
    const QString stamp = QDateTime::currentDateTime().toString(u"yyyy-MM-dd-HHmmss"_s);
    const QString suffix = info.suffix().isEmpty() ? QString() : u"."_s + info.suffix();
    QString target;
    // Tries names until one is free: for journal.db first journal-unreadable-STAMP.db, then
    // journal-unreadable-STAMP-2.db, so an earlier file set aside in the same second is not
    // overwritten.
    for (int n = 1; target.isEmpty() || QFileInfo::exists(target); ++n) {
        const QString count = n == 1 ? QString() : u"-%1"_s.arg(n);
        target = info.dir().filePath(u"%1-unreadable-%2%3%4"_s.arg(info.completeBaseName(), stamp, count, suffix));
    }
    QFile file(filePath);
    if (!file.rename(target)) {
        m_error =
            u"Cannot set aside the unreadable journal of unsaved changes %1: %2"_s.arg(filePath, file.errorString());
        return false;
    }
    m_setAsidePath = target;
    return true;
}

bool PendingJournal::openConnection(const QString &databaseName)
{
    close();
    m_connection = SqliteConnection::newName(u"coppermark-pending-journal"_s);
    m_filePath.clear();
    m_error.clear();
    m_waiting.clear();
    // Marks belong to one file's numbering: a mark of 40 carried into a fresh file would hide its
    // rows 1 to 40.
    m_confirmed.clear();
    m_readFailed = false;
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(databaseName);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    const auto fail = [&](const QString &why) {
        m_error = u"Cannot open the journal of unsaved changes %1: %2"_s.arg(databaseName, why);
        db.close();
        return false;
    };
    if (!db.open())
        return fail(db.lastError().text());
    // A damaged file can open and fail only at its first real use; the journal is small enough
    // to check whole. Nothing is written before the file is known sound and not newer than this
    // version, so a file that is set aside is kept exactly as it was found.
    {
        QSqlQuery check(db);
        if (!check.exec(u"PRAGMA quick_check"_s) || !check.next())
            return fail(check.lastError().text());
        // A sound file gives the single row "ok"; otherwise the rows describe problems, and the
        // first becomes the error text.
        if (check.value(0).toString() != "ok"_L1)
            return fail(check.value(0).toString());
    }
    // AUTOINCREMENT never hands out a number twice. Without it, once rows 1 to 5 were confirmed
    // and deleted, the next insert could be 1 again, below the mark of 5, and pending() would not
    // list it.
    static const QList<QStringList> migrations = {
        {u"CREATE TABLE pending (seq INTEGER PRIMARY KEY AUTOINCREMENT, user TEXT NOT NULL, "
         "year INTEGER NOT NULL, variety TEXT NOT NULL, grade INTEGER)"_s,
         u"CREATE INDEX pending_user ON pending (user, seq)"_s},
    };
    static_assert(SchemaVersion == 1, "one migration step per schema version");
    QString error = SqliteConnection::migrate(db, migrations);
    if (!error.isEmpty())
        return fail(error);
    // FULL: a transaction is on disk before commit returns, so the change is safe before the
    // request that carries it leaves.
    if (!SqliteConnection::exec(db, u"PRAGMA journal_mode=WAL"_s, &error)
        || !SqliteConnection::exec(db, u"PRAGMA synchronous=FULL"_s, &error))
        return fail(error);
    return true;
}

QSqlDatabase PendingJournal::database() const
{
    if (!m_usable)
        return {};
    // Until a file is opened the journal works in memory, made on first use: the app's start
    // does not load the database driver before its first frame for a journal it replaces.
    if (m_connection.isEmpty())
        const_cast<PendingJournal *>(this)->openConnection(u":memory:"_s);
    return QSqlDatabase::database(m_connection, false);
}

std::optional<qint64> PendingJournal::append(const QString &userID, int year, const QString &variety,
                                             std::optional<qint64> grade)
{
    if (!m_usable)
        return std::nullopt;
    QSqlQuery q(database());
    q.prepare(u"INSERT INTO pending (user, year, variety, grade) VALUES (?, ?, ?, ?)"_s);
    q.addBindValue(userID);
    q.addBindValue(year);
    q.addBindValue(variety);
    // No grade is stored as NULL, which pending() reads back as no grade, distinct from a grade of
    // 0.
    q.addBindValue(grade ? QVariant::fromValue<qint64>(*grade) : QVariant(QMetaType::fromType<qint64>()));
    if (!q.exec()) {
        m_error = q.lastError().text();
        return std::nullopt;
    }
    const qint64 seq = q.lastInsertId().toLongLong();
    // Noted only once the row exists, so the cached count never runs ahead of the table.
    noteRecorded(userID, {year, variety}, seq);
    return seq;
}

bool PendingJournal::appendAll(const QString &userID, const QList<GradeChange> &changes)
{
    if (!m_usable)
        return false;
    QSqlDatabase db = database();
    if (!db.transaction()) {
        m_error = db.lastError().text();
        return false;
    }
    QList<qint64> seqs;
    seqs.reserve(changes.size());
    {
        QSqlQuery q(db);
        q.prepare(u"INSERT INTO pending (user, year, variety, grade) VALUES (?, ?, ?, ?)"_s);
        for (const GradeChange &change : changes) {
            q.bindValue(0, userID);
            q.bindValue(1, change.year);
            q.bindValue(2, change.variety);
            q.bindValue(
                3, change.grade ? QVariant::fromValue<qint64>(*change.grade) : QVariant(QMetaType::fromType<qint64>()));
            if (!q.exec()) {
                m_error = q.lastError().text();
                q.finish();
                db.rollback();
                return false;
            }
            seqs.append(q.lastInsertId().toLongLong());
        }
    }
    if (!db.commit()) {
        m_error = db.lastError().text();
        db.rollback();
        return false;
    }
    // The cache is touched only after the commit, since a rollback would leave it counting rows
    // that are gone.
    for (qsizetype i = 0; i < changes.size(); ++i)
        noteRecorded(userID, {changes.at(i).year, changes.at(i).variety}, seqs.at(i));
    return true;
}

// An empty list can mean nothing waiting or a failed read; `ok` tells them apart.
QList<PendingChange> PendingJournal::pending(const QString &userID, bool *ok) const
{
    QList<PendingChange> out;
    if (ok)
        *ok = false;
    if (!m_usable)
        return out;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.prepare(u"SELECT seq, year, variety, grade FROM pending WHERE user = ? AND seq > ? ORDER BY seq"_s);
    q.addBindValue(userID);
    // Leaves out rows that were confirmed but could not be deleted: with a mark of 7, a leftover
    // row 6 is skipped and row 8 is listed.
    q.addBindValue(m_confirmed.value(userID, 0));
    m_readFailed = !q.exec();
    if (m_readFailed) {
        m_error = q.lastError().text();
        return out;
    }
    while (q.next()) {
        PendingChange change;
        change.seq = q.value(0).toLongLong();
        change.userID = userID;
        change.year = q.value(1).toInt();
        change.variety = q.value(2).toString();
        if (!q.value(3).isNull())
            change.grade = q.value(3).toLongLong();
        out.append(change);
    }
    if (ok)
        *ok = true;
    return out;
}

// Confirms the user's rows up to and including `seq`, not that row alone. Memory is updated before
// the delete, so false can mean just that rows remain in the file; takeOutConfirmed can try again.
// Rows still there when the journal is next opened count as pending once more.
bool PendingJournal::confirm(const QString &userID, qint64 seq)
{
    if (!m_usable)
        return false;
    qint64 &confirmed = m_confirmed[userID];
    // A late confirmation of 5 after one of 8 leaves the mark at 8.
    confirmed = std::max(confirmed, seq);
    noteConfirmed(userID, seq);
    return takeOutConfirmed(userID);
}

bool PendingJournal::takeOutConfirmed(const QString &userID)
{
    if (!m_usable)
        return false;
    QSqlQuery q(database());
    q.prepare(u"DELETE FROM pending WHERE user = ? AND seq <= ?"_s);
    q.addBindValue(userID);
    q.addBindValue(m_confirmed.value(userID, 0));
    if (q.exec())
        return true;
    m_error = q.lastError().text();
    return false;
}

int PendingJournal::waitingVarieties(const QString &userID) const
{
    if (!m_usable)
        return 0;
    if (const auto known = m_waiting.constFind(userID); known != m_waiting.cend())
        return int(known->size());
    QSqlQuery q(database());
    q.setForwardOnly(true);
    // Counts varieties, not rows: changes 3 and 5 to the same year and variety make one entry
    // holding 5.
    q.prepare(u"SELECT year, variety, MAX(seq) FROM pending WHERE user = ? AND seq > ? GROUP BY year, variety"_s);
    q.addBindValue(userID);
    q.addBindValue(m_confirmed.value(userID, 0));
    // A failed count is not cached, so the next call queries again.
    if (!q.exec())
        return 0;
    QHash<VarietyKey, qint64> newest;
    while (q.next())
        newest.insert({q.value(0).toInt(), q.value(1).toString()}, q.value(2).toLongLong());
    m_waiting.insert(userID, newest);
    return int(newest.size());
}

void PendingJournal::noteRecorded(const QString &userID, const VarietyKey &key, qint64 seq)
{
    // With no cached entry nothing is added: a partial one would be taken for the full count,
    // whereas the first query finds this row in the table anyway.
    if (const auto known = m_waiting.find(userID); known != m_waiting.end())
        known->insert(key, seq);
}

void PendingJournal::noteConfirmed(const QString &userID, qint64 seq)
{
    // A variety whose newest change is confirmed has nothing left waiting.
    if (const auto known = m_waiting.find(userID); known != m_waiting.end())
        known->removeIf([seq](const auto &entry) { return entry.value() <= seq; });
}
