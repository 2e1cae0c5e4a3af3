#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// Named QSqlDatabase connections, one per open file, for the SQLite files the app keeps.
namespace SqliteConnection {

// A name no other connection of this run has, e.g. "coppermark-local-store-3".
QString newName(const QString &prefix);
// Closes the connection and forgets it; `name` is cleared. Nothing happens for an empty name.
void remove(QString &name);

// Runs one statement (a PRAGMA, say) on the open `db`; false with the reason in `error`.
bool exec(QSqlDatabase &db, const QString &sql, QString *error);

// Brings the schema of the open `db` up to version migrations.size(): step N (migrations[N-1])
// takes a file from version N-1 to N, in one transaction with the version bump; statements run
// one at a time. Refuses a file written by a newer schema, and a file that is not one of ours: one
// with a table the steps do not make, or with tables and no schema version. Returns why it
// failed, or "".
QString migrate(QSqlDatabase &db, const QList<QStringList> &migrations);

} // namespace SqliteConnection
