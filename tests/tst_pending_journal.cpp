#include "store/pending_journal.h"
#include "support/store_warnings.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr char kChildPathVariable[] = "CM_JOURNAL_CHILD_PATH";

// The child: records three changes, says so, and waits to be killed. Nothing closes the journal.
int runChild(const QString &path)
{
    PendingJournal journal;
    if (!journal.open(path))
        return 3;
    journal.append(u"alice"_s, 1794, u"S-1"_s, 45);
    journal.append(u"bob"_s, 1800, u"S-9"_s, 12);
    journal.append(u"alice"_s, 1794, u"S-2"_s, std::nullopt);
    std::fputs("recorded\n", stdout);
    std::fflush(stdout);
    for (;;)
        QTest::qSleep(1000);
}

QStringList describe(const QList<PendingChange> &changes)
{
    QStringList out;
    for (const PendingChange &c : changes) {
        out << u"%1 %2 %3 %4"_s.arg(c.userID).arg(c.year).arg(c.variety,
                                                             c.grade ? QString::number(*c.grade) : u"cleared"_s);
    }
    return out;
}

} // namespace

class TestPendingJournal : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnStoreWarnings(); }
    // Before any file is opened (the app opens it after its first frame) the journal still keeps
    // what it is given, in memory.
    void worksInMemoryUntilOpened()
    {
        PendingJournal journal;
        QVERIFY(journal.pending(u"alice"_s).isEmpty());
        const auto seq = journal.append(u"alice"_s, 1794, u"S-1"_s, 45);
        QVERIFY(seq);
        QCOMPARE(describe(journal.pending(u"alice"_s)), QStringList{u"alice 1794 S-1 45"_s});
        QVERIFY(journal.confirm(u"alice"_s, *seq));
        QVERIFY(journal.pending(u"alice"_s).isEmpty());
    }

    // A process killed right after recording loses none of it: the changes are on disk before
    // append returns, not in a buffer that closing would flush.
    void survivesKill()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"journal.sqlite"_s);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildPathVariable), path);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("recorded")
                                     || child.state() == QProcess::NotRunning,
                                 20000);
        QCOMPARE(child.state(), QProcess::Running);
        child.kill();
        QVERIFY(child.waitForFinished());

        PendingJournal journal;
        QVERIFY2(journal.open(path), qPrintable(journal.errorString()));
        QCOMPARE(describe(journal.pending(u"alice"_s)),
                 (QStringList{u"alice 1794 S-1 45"_s, u"alice 1794 S-2 cleared"_s}));
        QCOMPARE(describe(journal.pending(u"bob"_s)), QStringList{u"bob 1800 S-9 12"_s});
    }

    // Confirming takes out the user's changes up to the confirmed one; later ones, and other
    // users', stay in order, and survive a reopen.
    void confirmTakesOutOnlyWhatWasConfirmed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"journal.sqlite"_s);
        {
            PendingJournal journal;
            QVERIFY(journal.open(path));
            const auto first = journal.append(u"alice"_s, 1794, u"S-1"_s, 45);
            journal.append(u"bob"_s, 1794, u"S-1"_s, 10);
            const auto second = journal.append(u"alice"_s, 1794, u"S-1"_s, std::numeric_limits<qint64>::max());
            journal.append(u"alice"_s, 1795, u"S-2"_s, 0);
            QVERIFY(first && second && *first < *second);
            QVERIFY(journal.confirm(u"alice"_s, *second));
            QCOMPARE(describe(journal.pending(u"alice"_s)), QStringList{u"alice 1795 S-2 0"_s});
        }
        PendingJournal journal;
        QVERIFY(journal.open(path));
        QCOMPARE(describe(journal.pending(u"alice"_s)), QStringList{u"alice 1795 S-2 0"_s});
        QCOMPARE(describe(journal.pending(u"bob"_s)), QStringList{u"bob 1794 S-1 10"_s});
        // Numbers keep growing after a reopen, so a new change never sorts before an old one.
        const auto next = journal.append(u"bob"_s, 1796, u"S-3"_s, 5);
        QVERIFY(next);
        QCOMPARE(describe(journal.pending(u"bob"_s)), (QStringList{u"bob 1794 S-1 10"_s, u"bob 1796 S-3 5"_s}));
    }

    // A file from a newer version is left alone; the journal still works, in memory.
    void refusesNewerSchema()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"journal.sqlite"_s);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"newer"_s);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery(db).exec(u"PRAGMA user_version = 99"_s);
            db.close();
        }
        QSqlDatabase::removeDatabase(u"newer"_s);
        PendingJournal journal;
        QVERIFY(!journal.open(path));
        QVERIFY(journal.errorString().contains(u"newer"_s));
        QVERIFY(journal.append(u"alice"_s, 1794, u"S-1"_s, 45));
        QCOMPARE(journal.pending(u"alice"_s).size(), 1);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString childPath = qEnvironmentVariable(kChildPathVariable);
    if (!childPath.isEmpty())
        return runChild(childPath);
    TestPendingJournal test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pending_journal.moc"
