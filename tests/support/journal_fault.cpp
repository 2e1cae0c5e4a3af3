/*
 * Plants a trigger in a SQLite file, or takes it out, so the fault stays in the file after this
 * connection closes.
 */
#include "support/journal_fault.h"

#include <QSqlDatabase>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace StoreTest {

bool failJournalAt(const QString &path, const QString &variety)
{
    const QString connection = u"journal-fault"_s;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            // Dropping first lets a later call replace the variety; an empty one stops here.
            ok = q.exec(u"DROP TRIGGER IF EXISTS disk_full"_s);
            if (ok && !variety.isEmpty()) {
                // A trigger takes no bound values; the name is quoted as an SQL string.
                QString quoted = variety;
                quoted.replace(u"'"_s, u"''"_s);
                ok = q.exec(u"CREATE TRIGGER disk_full BEFORE INSERT ON pending WHEN NEW.variety = '%1' "
                            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"_s.arg(quoted));
            }
        }
        db.close();
    }
    // The inner block has destroyed query and handle, which Qt requires before a connection is
    // removed.
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace StoreTest
