#pragma once

#include <QString>

// Named QSqlDatabase connections, one per open file, for the SQLite files the app keeps.
namespace SqliteConnection {

// A name no other connection of this run has, e.g. "coppermark-local-store-3".
QString newName(const QString &prefix);
// Closes the connection and forgets it; `name` is cleared. Nothing happens for an empty name.
void remove(QString &name);

} // namespace SqliteConnection
