#include "store/sqlite_connection.h"

#include <QSqlDatabase>

#include <atomic>

namespace SqliteConnection {

QString newName(const QString &prefix)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("%1-%2").arg(prefix).arg(++counter);
}

void remove(QString &name)
{
    if (name.isEmpty())
        return;
    {
        // Every handle on the connection must be gone before it can be removed cleanly.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    name.clear();
}

} // namespace SqliteConnection
