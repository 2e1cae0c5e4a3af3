/*
 * Runs the operator's commands (export, check, publish and user) against loopback servers and
 * judges them by exit code, printed text, and the commits, writes and documents the server ends up
 * with. Each command goes through run(), which collects its code and both output streams. init()
 * gives each test an empty folder and a fixed clock, while the photo server is started once and
 * shared. Tests on the demo catalogue call exportDemo() first, and those that need credentials
 * call authorisedStore() on a server that is already started. One test goes the whole way, from
 * exported folder to the app showing the published dates.
 */
#include "admin/admin_commands.h"
#include "admin/catalogue_check.h"
#include "admin/catalogue_folder.h"
#include "admin/catalogue_publish.h"
#include "admin/service_account_token.h"
#include "admin/store_wait.h"
#include "core/app_config.h"
#include "core/coin_notes.h"
#include "core/coin_static.h"
#include "state/app_state.h"
#include "state/coin_static_info_notifier.h"
#include "state/coinnotes_state.h"
#include "state/navigation.h"
#include "store/firestore_store.h"
#include "store/local_store.h"
#include "store/store_choice.h"
#include "support/app_harness.h"
#include "support/firestore_test_server.h"
#include "support/http_test_server.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The operator's program run as it runs for real: against the loopback server standing in for
// the cloud store and its token endpoint, with a test key pair (tests/fixtures/admin: a
// service-account key file with a private key made for these tests only, and the public half the
// endpoint checks with).
class TestAdmin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void tokenGrantIsSignedAndCached();
    void tokenEndpointRefusesAnotherKey();
    void exportCheckPublishAndSignIn();
    void publishSendsOnlyWhatDiffers();
    void publishCommitsAtMostFiveHundredWrites();
    void plantedMistakesAreAllNamed();
    void checkRules_data();
    void checkRules();
    void usersAreAddedListedAndRemoved();
    // Qt Test calls the slots in the order declared here, and this one leaves the system settings
    // path changed for the rest of the process. A test placed after it would look for system-wide
    // settings in this test's folder.
    void projectComesFromTheSystemSetting();

private:
    struct Run
    {
        // Starts at a value no test expects, so a Run that was never filled in cannot pass for a
        // success (0) or a reported failure (1).
        int code = -1;
        QString out;
        QString err;
    };
    // The command is any callable taking the two streams and returning the exit code. A
    // QTextStream on a QString appends straight to it, so both texts are complete when the result
    // is returned, without a flush.
    template<typename Command> static Run run(Command command)
    {
        Run result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        result.code = command(out, err);
        return result;
    }
    ServiceAccountToken::Key key(const QString &file) const;
    // A store on the server with the credentials of a key file of the fixtures (m_tokens), both
    // reading the test's clock; the server then asks every request for the token it grants.
    std::unique_ptr<FirestoreStore> authorisedStore(FirestoreTestServer &server, const QString &keyFile);
    // The demo catalogue exported to `dir`, its photographs on a loopback host as they would be
    // on a public one.
    bool exportDemo(const QString &dir);
    static bool editJson(const QString &file, const std::function<void(QJsonObject &)> &edit);

    // The one clock behind both the token endpoint and the client's token: each reads it through a
    // lambda at the moment of use, so changing this value moves both together.
    QDateTime m_now;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Kept as a member because a test may replace its clock after the store has been made. Each
    // call of authorisedStore() replaces the object, so a test should work with one authorised
    // store at a time.
    std::unique_ptr<ServiceAccountToken> m_tokens;
    HttpTestServer m_photos;
};

static const QString kIssuer = u"publisher@coppermark-test.iam.gserviceaccount.com"_s;

void TestAdmin::initTestCase()
{
    prepareTestEnvironment();
    QVERIFY(m_photos.start());
}

// Qt Test calls this before each test and also before each data row. checkRules() relies on that:
// a file written for one row would otherwise still lie in the folder when the next row is checked.
// Replacing m_dir also deletes the folder of the previous test.
void TestAdmin::init()
{
    m_now = QDateTime(QDate(2026, 12, 18), QTime(8, 0), Qt::UTC);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// A key file that cannot be read gives a warning and an empty key instead of stopping here, so the
// calling test fails later at its own comparisons, with the reason in the log. CM_TEST_SOURCE_DIR
// must be a string literal, since it is joined to the path at compile time.
ServiceAccountToken::Key TestAdmin::key(const QString &file) const
{
    QString error;
    const auto key =
        ServiceAccountToken::readKeyFile(QStringLiteral(CM_TEST_SOURCE_DIR "/fixtures/admin/") + file, &error);
    if (!key)
        qWarning() << error;
    return key.value_or(ServiceAccountToken::Key{});
}

std::unique_ptr<FirestoreStore> TestAdmin::authorisedStore(FirestoreTestServer &server, const QString &keyFile)
{
    // The token address is replaced before the token object is built from the key, so grants go to
    // the loopback server and not to the address in the key file. The server must be running
    // already, or it has no address to give.
    ServiceAccountToken::Key account = key(keyFile);
    account.tokenUri = server.tokenUrl();
    m_tokens = std::make_unique<ServiceAccountToken>(account);
    QFile publicKey(QStringLiteral(CM_TEST_SOURCE_DIR "/fixtures/admin/token-endpoint-public.pem"));
    publicKey.open(QIODevice::ReadOnly);
    // The public key is the same whichever key file the caller names. That is what lets a grant
    // signed with another private key be refused. Tokens last 3600 seconds, the figure the renewal
    // step in tokenGrantIsSignedAndCached() counts from.
    server.serveTokens(publicKey.readAll(), kIssuer, "test-access-token", 3600, [this] { return m_now; });
    server.requireAuthorization("Bearer test-access-token");
    m_tokens->setClock([this] { return m_now; });
    FirestoreOptions options = server.clientOptions();
    options.authorize = m_tokens->authorizer();
    return std::make_unique<FirestoreStore>(options);
}

// Seeds a local store from the built-in demo, exports it with the real command and then changes
// the result, so the tests start from a folder the exporter itself wrote. A false return means the
// folder may be missing or half prepared, and callers must stop there.
bool TestAdmin::exportDemo(const QString &dir)
{
    LocalStore demo(m_dir->filePath(u"demo.sqlite"_s));
    if (!demo.seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)))
        return false;
    const Run exported =
        run([&](QTextStream &out, QTextStream &err) { return AdminCommands::exportCatalogue(demo, dir, out, err); });
    if (exported.code != 0) {
        qWarning() << exported.err;
        return false;
    }
    // The demo's photos are built into the app; a published catalogue names a web host.
    const QStringList photos = QDir(u":/demo/photos"_s).entryList(QDir::Files);
    for (const QString &name : photos) {
        QFile photo(u":/demo/photos/"_s + name);
        if (!photo.open(QIODevice::ReadOnly))
            return false;
        m_photos.serve(u"/photos/"_s + name, photo.readAll(), "image/jpeg");
    }
    // Comes after the export, because the export is what writes settings.json. Only the base
    // address changes; the photo names in the coin files stay valid, since each photo is served
    // under its own name below /photos/.
    return editJson(dir + u"/general/settings.json"_s,
                    [this](QJsonObject &o) { o.insert("urlBase"_L1, m_photos.url(u"/photos/"_s).toString()); });
}

// Reads the whole file, closes it and opens it again truncated, so a shorter result leaves no tail
// of the old text behind. A file that does not hold a JSON object reaches the edit as an empty
// object. An object with no members still writes its braces, so a count of 0 or less means the
// write failed.
bool TestAdmin::editJson(const QString &file, const std::function<void(QJsonObject &)> &edit)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QJsonObject object = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    edit(object);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(QJsonDocument(object).toJson()) > 0;
}

// The documents asked for do not exist, so NotFound is the good answer: it shows that the request
// got past authorisation. Unauthenticated means it did not.
void TestAdmin::tokenGrantIsSignedAndCached()
{
    FirestoreTestServer server;
    QVERIFY(server.start());
    auto store = authorisedStore(server, u"service-account.json"_s);

    // Without a token the server refuses, as the real one does.
    FirestoreStore anonymous(server.clientOptions());
    QCOMPARE(StoreTest::getDocument(anonymous, u"users"_s, u"x"_s).error.code, int(GrpcCode::Unauthenticated));

    QCOMPARE(StoreTest::getDocument(*store, u"users"_s, u"x"_s).error.code, int(GrpcCode::NotFound));
    QCOMPARE(StoreTest::getDocument(*store, u"users"_s, u"y"_s).error.code, int(GrpcCode::NotFound));
    // Two reads but one token request: the second read used the token fetched for the first.
    QCOMPARE(server.tokenRequestCount(), 1);

    // Near its expiry the token is renewed, with a grant issued at the new time.
    m_now = m_now.addSecs(3600 - ServiceAccountToken::RenewalMarginSeconds + 1);
    // The clock now stands one second inside the renewal margin. With a margin of 60, for example,
    // 3541 of the 3600 seconds have passed and 59 are left, so the token is replaced although it
    // has not yet run out.
    QCOMPARE(StoreTest::getDocument(*store, u"users"_s, u"x"_s).error.code, int(GrpcCode::NotFound));
    QCOMPARE(server.tokenRequestCount(), 2);

    // A grant from a clock the endpoint disagrees with is refused, and the store says why.
    m_tokens->setClock([this] { return m_now.addSecs(7200); });
    // The client now reads two hours ahead of the endpoint. Moving the shared clock on as well
    // takes the cached token far past its expiry, so the next read must ask for a new one, and the
    // issue time in that grant is 7200 seconds away from the endpoint's own.
    m_now = m_now.addSecs(3600);
    const auto refused = StoreTest::getDocument(*store, u"users"_s, u"x"_s);
    QCOMPARE(refused.error.code, int(GrpcCode::Unauthenticated));
    QVERIFY2(refused.error.message.contains(u"iat is not now"_s), qPrintable(refused.error.message));
}

void TestAdmin::tokenEndpointRefusesAnotherKey()
{
    FirestoreTestServer server;
    QVERIFY(server.start());
    auto store = authorisedStore(server, u"service-account-other-key.json"_s);
    const auto refused = StoreTest::getDocument(*store, u"users"_s, u"x"_s);
    QCOMPARE(refused.error.code, int(GrpcCode::Unauthenticated));
    QVERIFY2(refused.error.message.contains(u"Invalid JWT Signature"_s), qPrintable(refused.error.message));
    // The refusal is shown to the operator, so it must not carry any of the key text along.
    QVERIFY(!refused.error.message.contains(u"PRIVATE KEY"_s));
}

// The steps build on each other: the folder is read as the reference, checked, listed in a dry
// run, published, read back, published again, and last opened in the app. Changing the folder or
// the server between them would spoil the later comparisons.
void TestAdmin::exportCheckPublishAndSignIn()
{
    const QString dir = m_dir->filePath(u"catalogue"_s);
    QVERIFY(exportDemo(dir));
    CatalogueProblems problems;
    const Catalogue folder = CatalogueFolder::read(dir, &problems);
    QVERIFY(problems.isEmpty());
    const int dates = int(std::count_if(folder.documents.cbegin(), folder.documents.cend(),
                                        [](const CatalogueDocument &d) { return d.collection == Catalogue::Coins; }));
    // Guards the comparisons further down: with an empty or tiny export they would hold without
    // proving anything.
    QVERIFY(dates > 10);

    const Run checked =
        run([&](QTextStream &out, QTextStream &err) { return AdminCommands::check(dir, {}, out, err); });
    QVERIFY2(checked.code == 0, qPrintable(checked.err));

    FirestoreTestServer server;
    QVERIFY(server.start());
    auto store = authorisedStore(server, u"service-account.json"_s);

    // A dry run lists every document of the empty database as an addition, and writes nothing.
    const Run dry =
        run([&](QTextStream &out, QTextStream &err) { return AdminCommands::publish(*store, dir, true, out, err); });
    QCOMPARE(dry.code, 0);
    // The line break is part of the text looked for, so a path counts only when it ends its line
    // and not when it is merely the start of a longer one.
    for (const CatalogueDocument &document : folder.documents)
        QVERIFY2(dry.out.contains(u"add    "_s + document.path() + u'\n'), qPrintable(document.path()));
    QCOMPARE(server.commitCount(), 0);

    const Run published =
        run([&](QTextStream &out, QTextStream &err) { return AdminCommands::publish(*store, dir, false, out, err); });
    QVERIFY2(published.code == 0, qPrintable(published.err));
    // One write for each document, whatever number of commits they were spread over.
    QCOMPARE(server.writeCount(), int(folder.documents.size()));
    QVERIFY(published.err.contains(u"Written %1 of %1"_s.arg(folder.documents.size())));

    // What the database now holds reads back as the folder, value for value and kind for kind.
    QString error;
    // Reads the server's own store directly, not through the client that published, so a mistake
    // made the same way in sending and in receiving cannot cancel itself out.
    const auto stored = Catalogue::read(*server.store(), &error);
    QVERIFY2(stored, qPrintable(error));
    QCOMPARE(stored->documents.size(), folder.documents.size());
    QVERIFY(CataloguePublish::plan(folder, *stored).isEmpty());

    // A second publish of the same folder writes nothing.
    const int commits = server.commitCount();
    const Run again =
        run([&](QTextStream &out, QTextStream &err) { return AdminCommands::publish(*store, dir, false, out, err); });
    QCOMPARE(again.code, 0);
    // Compared with the count taken just before and not with 0, since the first publish has
    // already committed.
    QCOMPARE(server.commitCount(), commits);

    // The blanks and the capital are deliberate input: the name has to be stored as "collector",
    // which is what is typed into the sign-in form below.
    const Run added = run([&](QTextStream &out, QTextStream &err) {
        return AdminCommands::user(*store, u"add"_s, {u" Collector "_s}, out, err);
    });
    QCOMPARE(added.code, 0);

    // The app signs in to the published catalogue as any collector does (without credentials)
    // and shows every date, each with its notes.
    server.requireAuthorization({});
    AppHarness app;
    // This store has no authorizer. It works only because the demand for a token was lifted just
    // before; with the demand still in place its reads would be refused as those of the anonymous
    // store are in tokenGrantIsSignedAndCached().
    app.open(std::make_unique<FirestoreStore>(server.clientOptions()));
    QVERIFY(app.loadFrame());
    QTRY_VERIFY(app.find<QQuickItem>(u"signInFormArea"_s)->isVisible());
    auto *field = app.find<QQuickItem>(u"userIdField"_s);
    QVERIFY(field);
    // Key clicks are sent to the window, which passes them to the item with focus. Without this
    // the letters might not reach the field.
    field->forceActiveFocus();
    for (const QChar c : u"collector"_s)
        QTest::keyClick(app.window(), c.toLatin1());
    QTest::keyClick(app.window(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(app.state().navigatorKey()->currentRoute(), u"/home"_s, 20000);
    const CoinStaticData &shown = app.state().coinStaticInfoProvider()->info().data;
    // The count comes from the folder, so a date lost in publishing, reading or parsing shows up
    // here.
    QCOMPARE(shown.yearList().size(), dates);
    for (const CatalogueDocument &notes : folder.documents) {
        if (notes.collection != Catalogue::CoinNotes)
            continue;
        const int year = CoinStaticData::parseDate(notes.id);
        CoinNotesNotifier *holder = app.state().coinNotesProvider()->show(year);
        // Notes are fetched when their date is first shown, so the result has to be waited for.
        // Only then does fetchFailed() say anything about this date.
        QTRY_VERIFY(holder->loaded());
        QVERIFY(!holder->fetchFailed());
        // Each variety with notes shows lines beyond the catalogue's own.
        for (auto it = notes.fields.cbegin(); it != notes.fields.cend(); ++it) {
            // The list the catalogue gives without notes is the baseline. A variety passes if its
            // lines differ from that baseline or if it has die state texts; if the two are equal
            // and there are no texts, its notes never arrived.
            const QStringList catalogueOnly = CoinNotes::defaultCoinInfoList(shown.staticYear(year), it.key());
            QVERIFY2(holder->getCoinInfoList(it.key()) != catalogueOnly
                         || !holder->getDieStateTextList(it.key()).isEmpty(),
                     qPrintable(notes.path() + u' ' + it.key()));
        }
    }
}

// Publishes the demo once to fill the database, changes the folder, and then expects the dry run
// to name just those changes and the real run to write just them. No token is needed, as this
// server was never told to ask for one.
void TestAdmin::publishSendsOnlyWhatDiffers()
{
    const QString dir = m_dir->filePath(u"catalogue"_s);
    QVERIFY(exportDemo(dir));
    FirestoreTestServer server;
    QVERIFY(server.start());
    FirestoreStore store(server.clientOptions());
    QCOMPARE(run([&](QTextStream &o, QTextStream &e) { return AdminCommands::publish(store, dir, false, o, e); }).code,
             0);

    // One field changed, one document gone, one document the database has that the folder lacks.
    QVERIFY(editJson(dir + u"/coins/1794.json"_s, [](QJsonObject &o) {
        // QJsonObject hands out copies, so the changed variety must be put back into the varieties
        // and those into the document. Leaving out either step would lose the change without an
        // error.
        QJsonObject varieties = o.value("varieties"_L1).toObject();
        QJsonObject variety = varieties.value("S-13"_L1).toObject();
        variety.insert("rarity"_L1, "R8"_L1);
        varieties.insert("S-13"_L1, variety);
        o.insert("varieties"_L1, varieties);
    }));
    QVERIFY(QFile::remove(dir + u"/coinNotes/1796.json"_s));
    const Run dry = run([&](QTextStream &o, QTextStream &e) { return AdminCommands::publish(store, dir, true, o, e); });
    QCOMPARE(dry.code, 0);
    // A change names the fields that differ, here only varieties, and comes before the removal.
    // Only the first two lines are compared, so closing lines may follow them.
    QCOMPARE(dry.out.split(u'\n', Qt::SkipEmptyParts).mid(0, 2),
             (QStringList{u"change coins/1794 (varieties)"_s, u"remove coinNotes/1796"_s}));

    const int writes = server.writeCount();
    QCOMPARE(run([&](QTextStream &o, QTextStream &e) { return AdminCommands::publish(store, dir, false, o, e); }).code,
             0);
    // Two more writes than before: the changed date and the removed notes. A document that did not
    // change must not be sent again.
    QCOMPARE(server.writeCount(), writes + 2);
    QCOMPARE(StoreTest::getDocument(*server.store(), u"coinNotes"_s, u"1796"_s).error.code, int(GrpcCode::NotFound));
    const auto date = StoreTest::getDocument(*server.store(), u"coins"_s, u"1794"_s);
    // Looks right down at the changed value, because a write to the correct document could still
    // carry the old content.
    QCOMPARE(date.value->fields.value(u"varieties"_s).toMap().value(u"S-13"_s).toMap().value(u"rarity"_s),
             QVariant(u"R8"_s));
}

// 1001 is two full commits and one write over, so both the full size and the remainder are
// covered: 500 + 500 + 1.
void TestAdmin::publishCommitsAtMostFiveHundredWrites()
{
    FirestoreTestServer server;
    QVERIFY(server.start());
    FirestoreStore store(server.clientOptions());
    Catalogue folder;
    for (int i = 0; i < 1001; ++i)
        folder.documents.append({u"coinNotes"_s, QString::number(10000 + i), {{u"n"_s, qint64(i)}}});
    QList<int> progress;
    // Planning against an empty catalogue makes each of the 1001 documents an addition, so the
    // plan needs no read of the database.
    const QString error =
        CataloguePublish::apply(store, CataloguePublish::plan(folder, {}), [&](int done, int) { progress << done; });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The server refuses a commit of more than 500 writes, so three commits mean none was larger.
    QCOMPARE(server.commitCount(), 3);
    // The callback gets the running total after each commit, not the size of that commit, so the
    // last value equals the number of documents.
    QCOMPARE(progress, (QList<int>{500, 1000, 1001}));
    QCOMPARE(StoreTest::getCollection(*server.store(), u"coinNotes"_s).value->size(), 1001);
}

// Three separate mistakes in three files: a grade off the scale, notes for a variety its date does
// not have, and a photo address on a public host without https. The checker must carry on after
// the first one it finds.
void TestAdmin::plantedMistakesAreAllNamed()
{
    const QString dir = m_dir->filePath(u"catalogue"_s);
    QVERIFY(exportDemo(dir));
    QVERIFY(editJson(dir + u"/coins/1794.json"_s, [](QJsonObject &o) {
        QJsonObject varieties = o.value("varieties"_L1).toObject();
        QJsonObject variety = varieties.value("S-13"_L1).toObject();
        variety.insert("finest"_L1, 11); // between two steps of the scale
        varieties.insert("S-13"_L1, variety);
        o.insert("varieties"_L1, varieties);
    }));
    QVERIFY(editJson(dir + u"/coinNotes/1794.json"_s, [](QJsonObject &o) {
        o.insert("S-99"_L1, QJsonObject{{"o"_L1, 1}});
    }));
    QVERIFY(editJson(dir + u"/general/settings.json"_s,
                     [](QJsonObject &o) { o.insert("urlBase"_L1, "http://photos.example.org/"_L1); }));

    const Run checked =
        run([&](QTextStream &out, QTextStream &err) { return AdminCommands::check(dir, {}, out, err); });
    QCOMPARE(checked.code, 1);
    QVERIFY2(checked.err.contains(u"coins/1794.json: varieties.S-13.finest: not a whole number on the grade scale"_s),
             qPrintable(checked.err));
    QVERIFY(checked.err.contains(u"coinNotes/1794.json: S-99: not a variety of coins/1794"_s));
    QVERIFY(checked.err.contains(u"general/settings.json: urlBase:"_s));
    // The exact count also shows that no sound part of the demo is reported by mistake.
    QVERIFY(checked.err.contains(u"3 problem(s)"_s));

    // Nor is a folder with problems published.
    FirestoreTestServer server;
    QVERIFY(server.start());
    FirestoreStore store(server.clientOptions());
    QCOMPARE(run([&](QTextStream &o, QTextStream &e) { return AdminCommands::publish(store, dir, false, o, e); }).code,
             1);
    // Publishing runs the check itself and stops before the first commit, so a bad folder cannot
    // leave the database half changed.
    QCOMPARE(server.commitCount(), 0);
}

// Each row gives a path without its .json ending, the content, and a piece of the message
// expected. Most coin rows change a single field of a variety that is otherwise sound, so that the
// message can only come from that field.
void TestAdmin::checkRules_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("problem"); // "" for none

    const QByteArray date = R"({"order":["a"],"filters":[{"a":"Tall"}],"varieties":{"S-1":%1}})";
    // Works on a copy, so the template keeps its %1 for the next row. It defines the filter item
    // "a", which is why "a" passes in the sound row while "a,b" is refused further down.
    auto variety = [&](const char *record) { return QByteArray(date).replace("%1", record); };
    QTest::newRow("sound") << u"coins/1794"_s
                           << variety(R"({"obv":"o.jpg","rarity":"R5+","finest":70,"filter":"a","drn":"1 2+ 3"})")
                           << QString();
    QTest::newRow("rarity off the scale")
        << u"coins/1794"_s << variety(R"({"rarity":"R9"})") << u"varieties.S-1.rarity"_s;
    // The number 70 is accepted in the sound row, so it is the kind of value and not its size that
    // is refused here.
    QTest::newRow("finest as text") << u"coins/1794"_s << variety(R"({"finest":"70"})") << u"varieties.S-1.finest"_s;
    QTest::newRow("two blanks in a DRN") << u"coins/1794"_s << variety(R"({"drn":"1  2"})") << u"varieties.S-1.drn"_s;
    QTest::newRow("seven DRN numbers") << u"coins/1794"_s << variety(R"({"drn":"1 2 3 4 5 6 7"})")
                                       << u"varieties.S-1.drn"_s;
    // Only the first of the two parts has a label before a colon; "3 4" has none.
    QTest::newRow("die state without label")
        << u"coins/1794"_s << variety(R"({"drn_diestates":"Early:1 2,3 4"})") << u"varieties.S-1.drn_diestates"_s;
    QTest::newRow("unknown filter item") << u"coins/1794"_s << variety(R"({"filter":"a,b"})")
                                         << u"varieties.S-1.filter"_s;
    QTest::newRow("photo leaving the base")
        << u"coins/1794"_s << variety(R"({"obv":"../x.jpg"})") << u"varieties.S-1.obv"_s;
    QTest::newRow("misspelt field") << u"coins/1794"_s << variety(R"({"rarty":"R5"})") << u"varieties.S-1.rarty"_s;
    QTest::newRow("date outside the series") << u"coins/1900"_s << variety("{}") << u"outside the series"_s;
    QTest::newRow("name is no date") << u"coins/early"_s << variety("{}") << u"not a date"_s;
    QTest::newRow("order item in no group")
        << u"coins/1794"_s << QByteArray(R"({"order":["a","b"],"filters":[{"a":"Tall"}],"varieties":{"S-1":{}}})")
        << u"the item \"b\" is in no filter group"_s;
    QTest::newRow("notes tag unknown") << u"coinNotes/1794"_s << QByteArray(R"({"S-1":{"variety":"<big>x</big>"}})")
                                       << u"S-1.variety: <big> is not a tag"_s;
    QTest::newRow("notes span unclosed") << u"coinNotes/1794"_s << QByteArray(R"({"S-1":{"variety":"<b>x"}})")
                                         << u"<b> is never closed"_s;
    // A "<" followed by a blank is plain text and must not be taken for a tag. The number given
    // for "o" is accepted here, while the list in the next row is not.
    QTest::newRow("notes sound") << u"coinNotes/1794"_s << QByteArray(R"({"S-1":{"variety":"<b>x</b> 1 < 2","o":3}})")
                                 << QString();
    QTest::newRow("notes die as a list") << u"coinNotes/1794"_s << QByteArray(R"({"S-1":{"o":[1]}})") << u"S-1.o"_s;
}

void TestAdmin::checkRules()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, json);
    QFETCH(QString, problem);
    const QString dir = m_dir->filePath(u"catalogue"_s);
    QDir().mkpath(dir + u"/coins"_s);
    QDir().mkpath(dir + u"/coinNotes"_s);
    auto put = [&](const QString &name, const QByteArray &body) {
        QFile f(dir + u'/' + name + u".json"_s);
        return f.open(QIODevice::WriteOnly) && f.write(body) == body.size();
    };
    // A sound 1794 is written first, so that the notes rows have a date and the variety S-1 to
    // refer to. Rows that are themselves about coins/1794 then overwrite it.
    QVERIFY(put(u"coins/1794"_s, R"({"varieties":{"S-1":{}}})"));
    QVERIFY(put(file, json));
    const Run checked =
        run([&](QTextStream &out, QTextStream &err) { return AdminCommands::check(dir, {}, out, err); });
    if (problem.isEmpty()) {
        QVERIFY2(checked.code == 0, qPrintable(checked.err));
    } else {
        QCOMPARE(checked.code, 1);
        // Both the file name and the message must appear, so that a problem reported against the
        // wrong file does not pass.
        QVERIFY2(checked.err.contains(file + u".json: "_s) && checked.err.contains(problem), qPrintable(checked.err));
    }
}

// Names are trimmed and put in lower case both when adding and when removing, so "  Ann " is
// stored as "ann" and "ANN" removes it. Both names go in one commit. A user is a document without
// fields: that it exists is the whole record.
void TestAdmin::usersAreAddedListedAndRemoved()
{
    FirestoreTestServer server;
    QVERIFY(server.start());
    FirestoreStore store(server.clientOptions());
    const Run added = run([&](QTextStream &o, QTextStream &e) {
        return AdminCommands::user(store, u"add"_s, {u"  Ann "_s, u"BOB"_s}, o, e);
    });
    QCOMPARE(added.code, 0);
    QCOMPARE(server.commitCount(), 1);
    QVERIFY(StoreTest::getDocument(*server.store(), u"users"_s, u"ann"_s).ok());
    QVERIFY(StoreTest::getDocument(*server.store(), u"users"_s, u"ann"_s).value->fields.isEmpty());
    const Run listed =
        run([&](QTextStream &o, QTextStream &e) { return AdminCommands::user(store, u"list"_s, {}, o, e); });
    QCOMPARE(listed.out, u"ann\nbob\n"_s);
    QCOMPARE(run([&](QTextStream &o, QTextStream &e) {
                 return AdminCommands::user(store, u"remove"_s, {u"ANN"_s}, o, e);
             }).code,
             0);
    QCOMPARE(StoreTest::getDocument(*server.store(), u"users"_s, u"ann"_s).error.code, int(GrpcCode::NotFound));
    // A slash separates the parts of a document path, so "a/b" cannot be the name of one user
    // document and is refused with code 1.
    QCOMPARE(run([&](QTextStream &o, QTextStream &e) {
                 return AdminCommands::user(store, u"add"_s, {u"a/b"_s}, o, e);
             }).code,
             1);
}

// A package can name the project in a system-wide settings file instead of a rebuild.
void TestAdmin::projectComesFromTheSystemSetting()
{
    // Read before the settings path changes, so that it can be compared with the value after the
    // file is gone.
    const QString builtIn = AppConfig::firestoreProject();
    // Affects only QSettings objects made afterwards, so the project name must be read through a
    // new one on each call for this to show.
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, m_dir->path());
    QVERIFY(QDir(m_dir->path()).mkpath(u"Coppermark"_s));
    QFile conf(m_dir->filePath(u"Coppermark/Coppermark.ini"_s));
    QVERIFY(conf.open(QIODevice::WriteOnly) && conf.write("[firestore]\nproject=my-cents-1234\n") > 0);
    // Closing puts the buffered text on disk before the settings are read.
    conf.close();
    QCOMPARE(AppConfig::firestoreProject(), u"my-cents-1234"_s);
    QCOMPARE(FirestoreStore().databasePath(), u"projects/my-cents-1234/databases/(default)/documents"_s);
    QVERIFY(conf.remove());
    // Falling back to the earlier value shows that the name is looked up on each call and not
    // remembered from the first.
    QCOMPARE(AppConfig::firestoreProject(), builtIn);
}

// The class with Q_OBJECT is defined in a .cpp file, so the code moc makes for it has to be
// included at the end, after the class.
QTEST_MAIN(TestAdmin)
#include "tst_admin.moc"
