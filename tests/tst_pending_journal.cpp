#include "store/pending_journal.h"
#include "support/journal_fault.h"
#include "support/store_warnings.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <limits>

using namespace Qt::StringLiterals;

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define UNDER_THREAD_SANITIZER 1
#endif
#endif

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
#ifdef UNDER_THREAD_SANITIZER
        QSKIP("clang 14's ThreadSanitizer aborts a process that starts a child once it has threads; "
              "the plain build runs this test.");
#endif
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

    // A set of changes (an import) is recorded whole or not at all: a disk that fails partway
    // leaves none of it, and what was recorded before stays.
    void appendAllIsAllOrNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"journal.sqlite"_s);
        PendingJournal journal;
        QVERIFY(journal.open(path));
        QVERIFY(journal.append(u"alice"_s, 1793, u"S-9"_s, 5));
        const QList<GradeChange> changes{
            {1794, u"S-1"_s, 45}, {1794, u"S-2"_s, std::nullopt}, {1795, u"S-3"_s, 12}, {1795, u"S-4"_s, 20}};

        QVERIFY(StoreTest::failJournalAt(path, u"S-3"_s));
        QVERIFY(!journal.appendAll(u"alice"_s, changes));
        QVERIFY2(journal.errorString().contains(u"disk is full"_s), qPrintable(journal.errorString()));
        QCOMPARE(describe(journal.pending(u"alice"_s)), QStringList{u"alice 1793 S-9 5"_s});
        QCOMPARE(journal.waitingVarieties(u"alice"_s), 1);

        QVERIFY(StoreTest::failJournalAt(path, {}));
        QVERIFY2(journal.appendAll(u"alice"_s, changes), qPrintable(journal.errorString()));
        const QStringList all{u"alice 1793 S-9 5"_s, u"alice 1794 S-1 45"_s, u"alice 1794 S-2 cleared"_s,
                              u"alice 1795 S-3 12"_s, u"alice 1795 S-4 20"_s};
        QCOMPARE(describe(journal.pending(u"alice"_s)), all);
        PendingJournal reopened;
        QVERIFY(reopened.open(path));
        QCOMPARE(describe(reopened.pending(u"alice"_s)), all);
    }

    // The count of varieties with a change waiting, kept as changes come and go, is what reading
    // the file afresh gives at every step: a variety stays until its newest change is confirmed.
    void waitingCountFollowsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"journal.sqlite"_s);
        PendingJournal journal;
        QVERIFY(journal.open(path));
        const auto afresh = [&](const QString &user) {
            PendingJournal other;
            return other.open(path) ? other.waitingVarieties(user) : -1;
        };
        const auto check = [&](int alice, int bob) {
            QCOMPARE(journal.waitingVarieties(u"alice"_s), alice);
            QCOMPARE(afresh(u"alice"_s), alice);
            QCOMPARE(journal.waitingVarieties(u"bob"_s), bob);
            QCOMPARE(afresh(u"bob"_s), bob);
        };
        check(0, 0);
        const auto first = journal.append(u"alice"_s, 1794, u"S-1"_s, 45);
        const auto second = journal.append(u"alice"_s, 1794, u"S-1"_s, 50);
        journal.append(u"bob"_s, 1794, u"S-1"_s, 10);
        QVERIFY(first && second);
        check(1, 1);
        QVERIFY(
            journal.appendAll(u"alice"_s, {{1794, u"S-2"_s, 8}, {1795, u"S-1"_s, 12}, {1794, u"S-1"_s, std::nullopt}}));
        const qint64 last = journal.pending(u"alice"_s).constLast().seq;
        check(3, 1);
        QVERIFY(journal.confirm(u"alice"_s, *first));
        check(3, 1);
        // S-1 of 1794 still has its newer clearing waiting.
        QVERIFY(journal.confirm(u"alice"_s, *second));
        check(3, 1);
        QVERIFY(journal.confirm(u"alice"_s, last));
        check(0, 1);
        QVERIFY(journal.append(u"alice"_s, 1796, u"S-5"_s, 4));
        check(1, 1);
    }

    // A file that cannot be opened is moved aside whole, under a dated name beside it, and a new
    // journal starts in its place and outlives a reopen.
    void setsAsideWhatItCannotOpen_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("not a database") << u"garbage"_s;
        QTest::newRow("cut short") << u"truncated"_s;
        QTest::newRow("newer version") << u"newer"_s;
    }
    void setsAsideWhatItCannotOpen()
    {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"journal.sqlite"_s);
        if (damage == u"newer"_s) {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"newer"_s);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery(db).exec(u"PRAGMA user_version = 99"_s);
            db.close();
            db = {};
            QSqlDatabase::removeDatabase(u"newer"_s);
        } else if (damage == u"truncated"_s) {
            {
                PendingJournal journal;
                QVERIFY(journal.open(path));
                for (int i = 0; i < 300; ++i)
                    QVERIFY(journal.append(u"alice"_s, 1794, u"S-%1 with a longer name to fill pages"_s.arg(i), i));
            }
            QFile file(path);
            QVERIFY(file.size() > 3 * 4096);
            QVERIFY(file.resize(file.size() / 2));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(3000, 'x'));
        }
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();

        PendingJournal journal;
        const QString dayBefore = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        QVERIFY2(journal.open(path), qPrintable(journal.errorString()));
        const QString dayAfter = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        const QStringList aside = QDir(dir.path()).entryList({u"journal-unreadable-*.sqlite"_s}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QVERIFY2(aside.at(0).startsWith(u"journal-unreadable-"_s + dayBefore)
                     || aside.at(0).startsWith(u"journal-unreadable-"_s + dayAfter),
                 qPrintable(aside.at(0)));
        QCOMPARE(journal.setAsidePath(), dir.filePath(aside.at(0)));
        QFile kept(journal.setAsidePath());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);

        QVERIFY(journal.isUsable() && journal.isDurable());
        QVERIFY(journal.append(u"alice"_s, 1795, u"S-1"_s, 45));
        PendingJournal again;
        QVERIFY(again.open(path));
        QVERIFY(again.setAsidePath().isEmpty());
        QCOMPARE(describe(again.pending(u"alice"_s)), QStringList{u"alice 1795 S-1 45"_s});
    }

    // Where no file can be made the journal records nothing and says why; it never pretends to
    // keep changes in memory.
    void unusableWithoutAFile()
    {
        QTemporaryDir dir;
        PendingJournal journal;
        QVERIFY(!journal.open(dir.filePath(u"missing/folder/journal.sqlite"_s)));
        QVERIFY(!journal.isUsable());
        QVERIFY(!journal.isDurable());
        QVERIFY(!journal.errorString().isEmpty());
        QVERIFY(!journal.append(u"alice"_s, 1794, u"S-1"_s, 45));
        bool ok = true;
        QVERIFY(journal.pending(u"alice"_s, &ok).isEmpty());
        QVERIFY(!ok);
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
