/*
 * Names SQLite connections, closes them and raises a file's schema to the newest version. A
 * connection is known by its name alone: newName() hands one out, and remove() looks the
 * connection up by it, closes it and clears the name. migrate() works on an already open database
 * and checks the version, then the tables, and only then writes. Failures come back as text, not
 * as exceptions.
 */
#include "store/sqlite_connection.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace SqliteConnection {

// The counter is shared by all prefixes and goes up atomically, so two threads cannot get the same
// number: "a" and then "b" on a fresh run give "a-1" and "b-2".
QString newName(const QString &prefix)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("%1-%2").arg(prefix).arg(++counter);
}

// `error` must not be null; it is written only on failure, so after a success it still holds its
// earlier text.
bool exec(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    *error = q.lastError().text();
    return false;
}

void remove(QString &name)
{
    if (name.isEmpty())
        return;
    {
        // Every handle on the connection must be gone before it can be removed cleanly.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        // Looking the connection up with `false` keeps Qt from opening a closed one just to close
        // it here.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    name.clear();
}

QString migrate(QSqlDatabase &db, const QList<QStringList> &migrations)
{
    // Stays -1 when the version cannot be read; SQLite itself reports 0 for a file where none was
    // set.
    int current = -1;
    QString error;
    {
        QSqlQuery version(db);
        if (version.exec(QStringLiteral("PRAGMA user_version")) && version.next())
            current = version.value(0).toInt();
        else
            error = version.lastError().text();
    }
    if (current < 0)
        return error;
    const int latest = int(migrations.size());
    if (current > latest)
        return QStringLiteral("it was written by a newer Coppermark (schema %1)").arg(current);
    // Another program's database given by mistake must not be changed: a file is ours when it is
    // new, or when every table in it is one our steps make and it carries a schema version.
    static const QRegularExpression created(QStringLiteral("^CREATE TABLE (?:IF NOT EXISTS )?\\\"?(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Holds the tables of all steps, also those this file has not reached, in lower case because
    // SQLite ignores case in table names. Only a statement that begins with CREATE TABLE adds a
    // name, so a step that makes a view or renames a table would get its own file refused at the
    // next call.
    QSet<QString> ours;
    for (const QStringList &step : migrations)
        for (const QString &sql : step)
            if (const QRegularExpressionMatch m = created.match(sql); m.hasMatch())
                ours.insert(m.captured(1).toLower());
    {
        // The underscore is escaped because LIKE takes a bare one for any character; SQLite's
        // internal tables, such as sqlite_sequence, are skipped.
        QSqlQuery tables(db);
        if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                        "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name")))
            return tables.lastError().text();
        while (tables.next()) {
            const QString name = tables.value(0).toString();
            if (current == 0 || !ours.contains(name.toLower()))
                return QStringLiteral("it is not a file of Coppermark (it holds a table '%1')").arg(name);
        }
    }
    // With three migrations, a file at version 1 runs the lists at index 1 and 2. Should the last
    // fail, the file stays at version 2 and the next call resumes there.
    for (int step = current + 1; step <= latest; ++step) {
        if (!db.transaction())
            return db.lastError().text();
        QStringList statements = migrations.at(step - 1);
        // The version goes up inside the step's own transaction, so tables and number change
        // together or not at all.
        statements << QStringLiteral("PRAGMA user_version = %1").arg(step);
        for (const QString &sql : std::as_const(statements)) {
            QSqlQuery query(db);
            if (!query.exec(sql)) {
                error = query.lastError().text();
                // Lets go of the failed statement before the transaction is rolled back.
                query.finish();
                db.rollback();
                return error;
            }
        }
        if (!db.commit())
            return db.lastError().text();
    }
    return {};
}

} // namespace SqliteConnection
