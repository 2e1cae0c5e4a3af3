/*
 * Runs the collection export and import commands in process and checks their exit code, both text
 * streams and what the stores hold afterwards. Before each test, a fresh temporary directory and
 * local store are filled with a small coin catalogue, one user and three grades, and the expected
 * counts and CSV rows follow from that data. Tests write a CSV file, pass a command through the
 * run helpers and read the store back to see whether it changed. Store replies arrive through
 * callbacks, so the helpers spin the event loop until an answer comes. One test replaces the local
 * store with a loopback server and a journal on disk, and a table-driven test covers command line
 * parsing alone.
 */
#include "core/collection_csv.h"
#include "state/collection_command.h"
#include "store/firestore_store.h"
#include "store/local_store.h"
#include "store/pending_journal.h"
#include "support/firestore_test_server.h"
#include "support/journal_fault.h"
#include "support/store_warnings.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

// The headless export and import, run against an embedded store file as the app would.
class TestCollectionCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void exportEditImport();
    void importWithProblemsWritesNothing();
    void unknownUserIsRefused();
    void importWaitsForTheStore();
    void importThatCannotBeRecordedChangesNothing();
    void hostileFiles();
    void options_data();
    void options();

private:
    struct Result
    {
        // Starts at a value that matches neither 0 (success) nor 1 (failure), the two codes these
        // tests expect.
        int code = -1;
        QString out;
        QString err;
    };
    Result run(CollectionCommand::Command::Kind kind, const QString &user, const QString &file, bool dryRun = false);
    static Result run(const CollectionCommand::Command &command, DocumentStore &store, PendingJournal &journal);
    void put(const QString &collection, const QString &id, const QVariantMap &fields);
    QVariantMap stored(const QString &collection, const QString &id);
    QString path(const QString &name) const { return m_dir->filePath(name); }
    static QByteArray readFile(const QString &path);
    static void writeFile(const QString &path, const QByteArray &bytes);

    // Declared before the store so that it is destroyed after it: members go in reverse order, and
    // the store's file lives in this directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LocalStore> m_store;
};

// Qt Test calls this before every test function and every data row, so no test sees another's
// changes.
void TestCollectionCommand::init()
{
    failOnStoreWarnings();
    // The old store goes first, because replacing m_dir deletes the directory that holds its file.
    m_store.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<LocalStore>(path(u"store.sqlite"_s));
    QVERIFY(m_store->isOpen());
    const QVariantMap record{{u"rarity"_s, u"R4"_s}, {u"finest"_s, qint64(58)}};
    // The catalogue has three varieties for 1794 but the collection below grades only two. NC-3 is
    // left ungraded so that an import has something valid to add.
    put(u"coins"_s, u"1794"_s,
        {{u"varieties"_s, QVariantMap{{u"S-63"_s, record}, {u"S-45/S-46"_s, record}, {u"NC-3"_s, record}}}});
    put(u"coins"_s, u"1843"_s, {{u"varieties"_s, QVariantMap{{u"N10"_s, record}}}});
    put(u"users"_s, u"ann"_s, {{u"name"_s, u"Ann"_s}});
    // Each date is a field named with a leading underscore, mapping variety to numeric grade.
    // These three grades are the "3 unchanged" and "Exported 3 grades" of the tests below.
    put(u"collections"_s, u"ann"_s,
        {{u"_1794"_s, QVariantMap{{u"S-63"_s, qint64(45)}, {u"S-45/S-46"_s, qint64(20)}}},
         {u"_1843"_s, QVariantMap{{u"N10"_s, qint64(12)}}}});
}

void TestCollectionCommand::put(const QString &collection, const QString &id, const QVariantMap &fields)
{
    bool done = false;
    m_store->updateFields(collection, id, fields, this, [&](const StoreReply<WriteDone> &r) {
        // A failing QVERIFY returns from this lambda only. The flag then stays false, and the wait
        // below fails the helper as well.
        QVERIFY(r.ok());
        done = true;
    });
    QTRY_VERIFY(done);
}

// Reads a document synchronously. A failed read gives a map with a "failed" marker, so a document
// that does not exist can be told from one that exists without fields.
QVariantMap TestCollectionCommand::stored(const QString &collection, const QString &id)
{
    std::optional<QVariantMap> fields;
    m_store->getDocument(collection, id, this, [&](const StoreReply<Document> &r) {
        fields = r.ok() ? r.value->fields : QVariantMap{{u"failed"_s, true}};
    });
    // QTRY_VERIFY expands to a plain return on failure, which would not compile in a function that
    // returns a map. The lambda gives it a void scope, and after a timeout the next line falls
    // back to an empty map.
    [&] { QTRY_VERIFY(fields); }();
    return fields.value_or(QVariantMap());
}

// A file that cannot be opened reads as empty, which then fails the comparison with the expected
// CSV text.
QByteArray TestCollectionCommand::readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestCollectionCommand::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

TestCollectionCommand::Result TestCollectionCommand::run(CollectionCommand::Command::Kind kind, const QString &user,
                                                         const QString &file, bool dryRun)
{
    // A new journal for each call means no waiting change carries over from one run to the next.
    PendingJournal journal; // in memory: the store is what these runs are about
    // The braces fill the command's fields by position, so this order must match their
    // declaration.
    return run({kind, user, file, dryRun}, *m_store, journal);
}

TestCollectionCommand::Result TestCollectionCommand::run(const CollectionCommand::Command &command,
                                                         DocumentStore &store, PendingJournal &journal)
{
    Result r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = CollectionCommand::run(command, store, &journal, out, err);
    // QTextStream buffers its output. Without the flushes the strings could still be incomplete
    // when the result is returned.
    out.flush();
    err.flush();
    return r;
}

void TestCollectionCommand::exportEditImport()
{
    using Kind = CollectionCommand::Command::Kind;
    const QString file = path(u"ann.csv"_s);
    const Result exported = run(Kind::Export, u"ann"_s, file);
    QCOMPARE(exported.code, 0);
    QCOMPARE(exported.out, u"Exported 3 grades of 'ann' to %1\n"_s.arg(file));
    const QByteArray original = readFile(file);
    // Grade text is derived from the stored number (20 becomes VF20), while rarity and finest
    // known come from the catalogue record. The stored collection has neither.
    QCOMPARE(original,
             QByteArray("date,variety,grade,grade text,rarity,finest known\r\n"
                        "1794,S-45/S-46,20,VF20,R4,58\r\n"
                        "1794,S-63,45,XF45,R4,58\r\n"
                        "1843,N10,12,F12,R4,58\r\n"));

    // The file as exported changes nothing.
    const QVariantMap before = stored(u"collections"_s, u"ann"_s);
    const Result same = run(Kind::Import, u"ann"_s, file);
    QCOMPARE(same.code, 0);
    QCOMPARE(same.out, u"0 added, 0 changed, 0 cleared, 3 unchanged\n"_s);
    QCOMPARE(stored(u"collections"_s, u"ann"_s), before);

    // One grade raised, one cleared, one added, as a collector would in a spreadsheet.
    QByteArray edited = original;
    // The three edits cover one case each: S-63 goes from 45 to 50, an empty grade clears N10, and
    // a new row adds NC-3. That row is in lower case with its last three columns blank, so the
    // import has to match the catalogue's spelling and do without them. S-45/S-46 is left alone
    // and makes up the "1 unchanged".
    edited.replace("1794,S-63,45,XF45", "1794,S-63,50,AU50");
    edited.replace("1843,N10,12,F12", "1843,N10,,");
    edited.append("1794,nc-3,8,,,\r\n");
    writeFile(file, edited);

    const Result dry = run(Kind::Import, u"ann"_s, file, true);
    QCOMPARE(dry.code, 0);
    // The changes are listed in the order of the file's rows, which puts NC-3 last although it
    // belongs to 1794.
    QCOMPARE(dry.out,
             u"Change 1794 S-63 XF45 to AU50\nClear 1843 N10 (was F12)\nAdd 1794 NC-3 VG8\n"
             "1 added, 1 changed, 1 cleared, 1 unchanged (dry run: nothing written)\n"_s);
    QCOMPARE(stored(u"collections"_s, u"ann"_s), before);

    // The same file as in the dry run, so the only difference between the two runs is that this
    // one may write.
    const Result applied = run(Kind::Import, u"ann"_s, file);
    QCOMPARE(applied.code, 0);
    QVERIFY(applied.err.isEmpty());
    const QVariantMap after = stored(u"collections"_s, u"ann"_s);
    QCOMPARE(after.value(u"_1794"_s).toMap(),
             (QVariantMap{{u"S-63"_s, qint64(50)}, {u"S-45/S-46"_s, qint64(20)}, {u"NC-3"_s, qint64(8)}}));
    // toMap() gives an empty map for an absent field too, so this holds whether clearing the last
    // grade removes the date or leaves it empty.
    QCOMPARE(after.value(u"_1843"_s).toMap(), QVariantMap());

    // What the store now holds exports as the edit said.
    QCOMPARE(run(Kind::Export, u"ann"_s, path(u"again.csv"_s)).code, 0);
    QCOMPARE(readFile(path(u"again.csv"_s)),
             QByteArray("date,variety,grade,grade text,rarity,finest known\r\n"
                        "1794,S-45/S-46,20,VF20,R4,58\r\n"
                        "1794,S-63,50,AU50,R4,58\r\n"
                        "1794,NC-3,8,VG8,R4,58\r\n"));
}

void TestCollectionCommand::importWithProblemsWritesNothing()
{
    const QString file = path(u"bad.csv"_s);
    writeFile(file, "date,variety,grade\n1794,S-63,58\n1794,S-64,45\n1843,N10,44\n");
    const QVariantMap before = stored(u"collections"_s, u"ann"_s);
    const Result r = run(CollectionCommand::Command::Kind::Import, u"ann"_s, file);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err,
             u"%1: line 3: unknown variety 'S-64' of 1794\n"
             "%1: line 4: grade '44' is not on the grade scale\nNothing was imported.\n"_s.arg(file));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(stored(u"collections"_s, u"ann"_s), before);

    const Result missing = run(CollectionCommand::Command::Kind::Import, u"ann"_s, path(u"none.csv"_s));
    QCOMPARE(missing.code, 1);
    QVERIFY(missing.err.startsWith(u"Could not read "_s));
}

void TestCollectionCommand::unknownUserIsRefused()
{
    const QString file = path(u"x.csv"_s);
    // The row itself is valid for the catalogue, so the user is the only reason to refuse it.
    writeFile(file, "date,variety,grade\n1794,S-63,58\n");
    const Result r = run(CollectionCommand::Command::Kind::Import, u"bob"_s, file);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, u"No user 'bob'.\n"_s);
    // The marker means the read failed: the refused import did not leave a new collection document
    // behind for 'bob'.
    QCOMPARE(stored(u"collections"_s, u"bob"_s), (QVariantMap{{u"failed"_s, true}}));
}

// Against the loopback REST server with commits refused, an import records every change on this
// machine, keeps trying for a while, then says how many wait and fails. Once the store is back the
// same import is compared with what the store holds (the waiting changes are not "unchanged"),
// stores every change and succeeds.
void TestCollectionCommand::importWaitsForTheStore()
{
    FirestoreTestServer server;
    QVERIFY(server.start());
    QVariantMap varieties;
    QByteArray csv = "date,variety,grade\n";
    for (int i = 1; i <= 400; ++i) {
        varieties.insert(u"S-%1"_s.arg(i), QVariantMap{{u"finest"_s, qint64(60)}});
        csv += "1794,S-" + QByteArray::number(i) + ",45\n";
    }
    // Set-up and later checks go through the server's own store, while the import uses the
    // separate client created below.
    QVERIFY(StoreTest::updateFields(*server.store(), u"coins"_s, u"1794"_s, {{u"varieties"_s, varieties}}).ok());
    QVERIFY(StoreTest::updateFields(*server.store(), u"users"_s, u"ann"_s, {{u"name"_s, u"Ann"_s}}).ok());
    const QString file = path(u"ann.csv"_s);
    writeFile(file, csv);
    FirestoreStore store(server.clientOptions());
    PendingJournal journal;
    QVERIFY(journal.open(path(u"journal.sqlite"_s)));
    CollectionCommand::Command importing{CollectionCommand::Command::Kind::Import, u"ann"_s, file};
    // Three attempts give two "not yet" messages, one after each of the first two failures; the
    // third failure ends in the final report. The short first delay keeps the test quick.
    importing.sendAttempts = 3;
    importing.retryFirstMs = 5;

    server.setFault(FirestoreTestServer::Fault::ErrorStatus, 503, u"UNAVAILABLE"_s);
    // Only commits fail. Reads still work, so the import can check the user and the catalogue,
    // compare grades and fill the journal before it is stopped. The 503 UNAVAILABLE shows up in
    // the messages as code 14.
    server.setFaultOnly(u"commit"_s);
    const Result refused = run(importing, store, journal);
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.out.endsWith(u"400 added, 0 changed, 0 cleared, 0 unchanged\n"
                                  "Recorded 400 changes on this machine; sending them to the store.\n"_s),
             qPrintable(refused.out));
    const QString tryAgain = u"Could not store the changes yet (code 14: "_s;
    QCOMPARE(refused.err.count(tryAgain), 2);
    QVERIFY2(refused.err.contains(u"Stored 0 of 400 changes. 400 changes wait in the journal of unsaved changes on "
                                  "this machine; Coppermark sends them when it next opens the collection of 'ann' "
                                  "(or run this import again). The store answered: code 14: "_s),
             qPrintable(refused.err));
    // The changes outlive the failed command here, and the next run starts with all 400 still
    // waiting.
    QCOMPARE(journal.waitingVarieties(u"ann"_s), 400);
    QCOMPARE(StoreTest::getDocument(*server.store(), u"collections"_s, u"ann"_s).error.code, int(GrpcCode::NotFound));

    server.setFault(FirestoreTestServer::Fault::None);
    // The journal is not counted as stored: the comparison is with the server, which has no
    // collection yet, so the same 400 grades are again "added" rather than "unchanged".
    const Result back = run(importing, store, journal);
    QCOMPARE(back.code, 0);
    QVERIFY2(back.out.endsWith(u"400 added, 0 changed, 0 cleared, 0 unchanged\n"
                               "Recorded 400 changes on this machine; sending them to the store.\n"
                               "Stored 400 changes in the collection of 'ann'.\n"_s),
             qPrintable(back.out));
    QVERIFY2(back.err.isEmpty(), qPrintable(back.err));
    const auto stored = StoreTest::getDocument(*server.store(), u"collections"_s, u"ann"_s);
    QVERIFY(stored.ok());
    const QVariantMap grades = stored.value->fields.value(u"_1794"_s).toMap();
    QCOMPARE(grades.size(), 400);
    QCOMPARE(grades.value(u"S-400"_s), QVariant::fromValue<qint64>(45));
    // Once the store has accepted the changes they must leave the journal, or they would be sent
    // again later.
    QVERIFY(journal.pending(u"ann"_s).isEmpty());

    // Now the file matches the store: nothing to record, nothing sent.
    server.resetRequestCount();
    const Result again = run(importing, store, journal);
    QCOMPARE(again.code, 0);
    QCOMPARE(again.out, u"0 added, 0 changed, 0 cleared, 400 unchanged\n"_s);
}

// A journal that cannot record the whole file records none of it: the store keeps what it held and
// the command says that nothing was imported.
void TestCollectionCommand::importThatCannotBeRecordedChangesNothing()
{
    const QString file = path(u"ann.csv"_s);
    // One change, one clear and one addition, all valid for the catalogue and the user, so nothing
    // but the journal can stop this import.
    writeFile(file, "date,variety,grade\n1794,S-63,50\n1843,N10,\n1794,NC-3,8\n");
    const QString journalPath = path(u"journal.sqlite"_s);
    PendingJournal journal;
    QVERIFY(journal.open(journalPath));
    // The fault is aimed at the variety in the last row. Had the journal kept the rows before it,
    // S-63 and N10 would show up as pending below.
    QVERIFY(StoreTest::failJournalAt(journalPath, u"NC-3"_s));
    const QVariantMap before = stored(u"collections"_s, u"ann"_s);

    const Result r = run({CollectionCommand::Command::Kind::Import, u"ann"_s, file}, *m_store, journal);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.startsWith(u"Nothing was imported: the changes could not be recorded on this machine ("_s),
             qPrintable(r.err));
    QVERIFY(journal.pending(u"ann"_s).isEmpty());
    QCOMPARE(stored(u"collections"_s, u"ann"_s), before);
}

// A file too large to be a collection is refused before anything else; a long field is quoted
// short; a pipe is neither read nor replaced.
void TestCollectionCommand::hostileFiles()
{
    using Kind = CollectionCommand::Command::Kind;
    const QString huge = path(u"huge.csv"_s);
    {
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte over the limit, the smallest size that must be refused. The inner block closes
        // the file before the import opens it.
        QVERIFY(f.resize(CollectionCsv::MaxFileBytes + 1)); // sparse: nothing is written
    }
    const Result tooLarge = run(Kind::Import, u"ann"_s, huge);
    QCOMPARE(tooLarge.code, 1);
    QCOMPARE(tooLarge.err,
             u"Could not read %1: it is larger than 16 MiB, too large to be a collection file\n"
             "Nothing was imported.\n"_s.arg(huge));

    const QString wide = path(u"wide.csv"_s);
    writeFile(wide, "date,variety,grade\n1794," + QByteArray(4 * 1024 * 1024, 'x') + ",45\n1794,S-63,44\n");
    const Result quoted = run(Kind::Import, u"ann"_s, wide);
    QCOMPARE(quoted.code, 1);
    QCOMPARE(quoted.err,
             u"%1: line 2: unknown variety '%2\u2026' of 1794\n"
             "%1: line 3: grade '44' is not on the grade scale\nNothing was imported.\n"_s.arg(
                 wide, QString(CollectionCsv::MaxQuotedChars, u'x')));

#ifdef Q_OS_UNIX
    const QString pipe = path(u"pipe.csv"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const Result exported = run(Kind::Export, u"ann"_s, pipe);
    QCOMPARE(exported.code, 1);
    QCOMPARE(exported.err, u"Could not write %1: it exists and is not a regular file\n"_s.arg(pipe));
    // The path still names something that is not a regular file, so the export did not put a CSV
    // file in the pipe's place.
    QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
    // Opening a pipe for reading would wait for a writer that never comes.
    const Result imported = run(Kind::Import, u"ann"_s, pipe);
    QCOMPARE(imported.code, 1);
    QCOMPARE(imported.err, u"Could not read %1: it is not a regular file\nNothing was imported.\n"_s.arg(pipe));
#endif
}

// The error column is empty when parsing should succeed. isCommand is separate from it: "no file"
// is a recognised command with an error, whereas "dry run alone" has an error and no command. The
// export row also shows the user ID being trimmed and lower-cased, from " Ann " to "ann".
void TestCollectionCommand::options_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("isCommand");
    QTest::addColumn<QString>("userID");
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<QString>("error");
    QTest::newRow("none") << QStringList{} << false << QString() << false << QString();
    QTest::newRow("export") << QStringList{u"--export-collection"_s, u" Ann "_s, u"a.csv"_s} << true << u"ann"_s
                            << false << QString();
    QTest::newRow("import dry run") << QStringList{u"--import-collection=ann"_s, u"--dry-run"_s, u"a.csv"_s} << true
                                    << u"ann"_s << true << QString();
    QTest::newRow("no file") << QStringList{u"--export-collection"_s, u"ann"_s} << true << u"ann"_s << false
                             << u"Give exactly one CSV file after the options."_s;
    QTest::newRow("both") << QStringList{u"--export-collection=a"_s, u"--import-collection=a"_s, u"f"_s} << true
                          << QString() << false
                          << u"Give either --export-collection or --import-collection, not both."_s;
    QTest::newRow("dry run alone") << QStringList{u"--dry-run"_s} << false << QString() << false
                                   << u"--dry-run goes with --import-collection."_s;
    QTest::newRow("blank user") << QStringList{u"--import-collection"_s, u" "_s, u"f"_s} << true << QString() << false
                                << u"The User ID is empty."_s;
}

void TestCollectionCommand::options()
{
    QFETCH(QStringList, args);
    QFETCH(bool, isCommand);
    QFETCH(QString, userID);
    QFETCH(bool, dryRun);
    QFETCH(QString, error);
    QCommandLineParser parser;
    CollectionCommand::addOptions(parser);
    // The parser takes the first entry as the program name, so one has to be put in front of the
    // arguments.
    QVERIFY(parser.parse(QStringList{u"coppermark"_s} + args));
    QString got;
    const std::optional<CollectionCommand::Command> command = CollectionCommand::fromParser(parser, &got);
    QCOMPARE(got, error);
    QCOMPARE(command.has_value(), isCommand);
    // The command's fields are compared only when parsing succeeded, so the userID and dryRun
    // values of the error rows are not checked.
    if (command && error.isEmpty()) {
        QCOMPARE(command->userID, userID);
        QCOMPARE(command->dryRun, dryRun);
        // Rows that succeed must therefore keep the CSV file as their last argument.
        QCOMPARE(command->file, args.constLast());
    }
}

// Provides a main() with a QCoreApplication: the event loop the waits need, without a display. The
// moc include follows because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCollectionCommand)
#include "tst_collection_command.moc"
