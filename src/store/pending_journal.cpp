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
    return q.lastInsertId().toLongLong();
}

QList<PendingChange> PendingJournal::pending(const QString &userID) const
{
    QList<PendingChange> out;
    QSqlQuery q(database());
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
    if (q.exec())
        return true;
    m_error = q.lastError().text();
    return false;
}
