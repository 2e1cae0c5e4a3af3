#include "store/pending_journal.h"

#include "store/sqlite_connection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

PendingJournal::PendingJournal() = default;

PendingJournal::~PendingJournal() { close(); }

void PendingJournal::close() { SqliteConnection::remove(m_connection); }

bool PendingJournal::open(const QString &filePath)
{
    if (openConnection(filePath)) {
        m_filePath = filePath;
        return true;
    }
    const QString error = m_error;
    openConnection(u":memory:"_s);
    m_error = error;
    return false;
}

bool PendingJournal::openConnection(const QString &databaseName)
{
    close();
    m_connection = SqliteConnection::newName(u"coppermark-pending-journal"_s);
    m_filePath.clear();
    m_error.clear();
    m_waiting.clear();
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
    QString error;
    // FULL: a transaction is on disk before commit returns, so the change is safe before the
    // request that carries it leaves.
    if (!SqliteConnection::exec(db, u"PRAGMA journal_mode=WAL"_s, &error)
        || !SqliteConnection::exec(db, u"PRAGMA synchronous=FULL"_s, &error))
        return fail(error);

    static const QList<QStringList> migrations = {
        {u"CREATE TABLE pending (seq INTEGER PRIMARY KEY AUTOINCREMENT, user TEXT NOT NULL, "
         "year INTEGER NOT NULL, variety TEXT NOT NULL, grade INTEGER)"_s,
         u"CREATE INDEX pending_user ON pending (user, seq)"_s},
    };
    static_assert(SchemaVersion == 1, "one migration step per schema version");
    error = SqliteConnection::migrate(db, migrations);
    return error.isEmpty() || fail(error);
}

QSqlDatabase PendingJournal::database() const
{
    // Until a file is opened the journal works in memory, made on first use: the app's start
    // does not load the database driver before its first frame for a journal it replaces.
    if (m_connection.isEmpty())
        const_cast<PendingJournal *>(this)->openConnection(u":memory:"_s);
    return QSqlDatabase::database(m_connection, false);
}

std::optional<qint64> PendingJournal::append(const QString &userID, int year, const QString &variety,
                                             std::optional<qint64> grade)
{
    QSqlQuery q(database());
    q.prepare(u"INSERT INTO pending (user, year, variety, grade) VALUES (?, ?, ?, ?)"_s);
    q.addBindValue(userID);
    q.addBindValue(year);
    q.addBindValue(variety);
    q.addBindValue(grade ? QVariant::fromValue<qint64>(*grade) : QVariant(QMetaType::fromType<qint64>()));
    if (!q.exec()) {
        m_error = q.lastError().text();
        return std::nullopt;
    }
    const qint64 seq = q.lastInsertId().toLongLong();
    noteRecorded(userID, {year, variety}, seq);
    return seq;
}

bool PendingJournal::appendAll(const QString &userID, const QList<GradeChange> &changes)
{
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
            q.bindValue(3, change.grade ? QVariant::fromValue<qint64>(*change.grade)
                                        : QVariant(QMetaType::fromType<qint64>()));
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
    for (qsizetype i = 0; i < changes.size(); ++i)
        noteRecorded(userID, {changes.at(i).year, changes.at(i).variety}, seqs.at(i));
    return true;
}

QList<PendingChange> PendingJournal::pending(const QString &userID) const
{
    QList<PendingChange> out;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.prepare(u"SELECT seq, year, variety, grade FROM pending WHERE user = ? ORDER BY seq"_s);
    q.addBindValue(userID);
    if (!q.exec())
        return out;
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
    return out;
}

bool PendingJournal::confirm(const QString &userID, qint64 seq)
{
    QSqlQuery q(database());
    q.prepare(u"DELETE FROM pending WHERE user = ? AND seq <= ?"_s);
    q.addBindValue(userID);
    q.addBindValue(seq);
    if (q.exec()) {
        noteConfirmed(userID, seq);
        return true;
    }
    m_error = q.lastError().text();
    return false;
}

int PendingJournal::waitingVarieties(const QString &userID) const
{
    if (const auto known = m_waiting.constFind(userID); known != m_waiting.cend())
        return int(known->size());
    QSqlQuery q(database());
    q.setForwardOnly(true);
    q.prepare(u"SELECT year, variety, MAX(seq) FROM pending WHERE user = ? GROUP BY year, variety"_s);
    q.addBindValue(userID);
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
    if (const auto known = m_waiting.find(userID); known != m_waiting.end())
        known->insert(key, seq);
}

void PendingJournal::noteConfirmed(const QString &userID, qint64 seq)
{
    // A variety whose newest change is confirmed has nothing left waiting.
    if (const auto known = m_waiting.find(userID); known != m_waiting.end())
        known->removeIf([seq](const auto &entry) { return entry.value() <= seq; });
}
