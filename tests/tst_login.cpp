#include "store/firestore_store.h"
#include "store/local_store.h"
#include "store/store_choice.h"
#include "support/app_harness.h"
#include "support/firestore_test_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

// The sign-in page driven for real: typed User IDs, the Login button, a real store behind it.
class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void successCountsStoresAndHandsOver();
    void unregisteredUserIdKeepsTheForm();
    void blankOrHostileIds();
    void catalogueFailureAfterCheck_data();
    void catalogueFailureAfterCheck();
    void noConnectionThenRetry();
    void noConnectionOffersTheDemo();
    void coinsReadFailureKeepsSettings();
    void hostileCatalogueAnswers_data();
    void hostileCatalogueAnswers();
    void longMessageStaysInTheWindow_data();
    void longMessageStaysInTheWindow();
    void attemptCounter_data();
    void attemptCounter();
    void stalledStoreEndsTheAttempt();
    void countsOnlyRegisteredTriesOnceLookedUp();
    void twoSignInsAtOnceCountTwice();
    void lostCounterAnswerIsToldNotResent();
    void readsGoSideBySide();
    void mainPageWaitsMadeAndReadsNothingBeforeTheCheck();
    void keyboardAloneSignsIn();
    void shortWindowScrollsToTheForm_data();
    void shortWindowScrollsToTheForm();

private:
    // A store file seeded with the demo catalogue, shared by the tests that only read it.
    std::unique_ptr<LocalStore> seededStore(const QString &path);
    bool typeAndLogin(AppHarness &app, const QString &text);
    static void clickLogin(AppHarness &app);
    // The app on the cloud store of a loopback server holding the demo catalogue, its form shown.
    static bool openOnDemoServer(FirestoreTestServer &server, AppHarness &app);
    qint64 tries(DocumentStore *store, const QString &userId);
    // What the app asks of the server, in order: each read by the document it reads, anything
    // else by its method.
    void recordRequests(FirestoreTestServer &server, QStringList &asked);
    // The loopback server with the demo catalogue, where "demo" has tried `tries` times before.
    static bool serveDemo(FirestoreTestServer &server, qint64 tries);
    // The app over `server`, its sign-in form shown.
    static bool openForm(AppHarness &app, FirestoreTestServer &server);

    QTemporaryDir m_dir;
};

void TestLogin::initTestCase()
{
    prepareTestEnvironment();
}

std::unique_ptr<LocalStore> TestLogin::seededStore(const QString &path)
{
    auto store = std::make_unique<LocalStore>();
    if (!store->open(path) || !store->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)))
        return nullptr;
    return store;
}

bool TestLogin::typeAndLogin(AppHarness &app, const QString &text)
{
    auto *field = app.find<QQuickItem>(u"userIdField"_s);
    auto *button = app.find<QQuickItem>(u"button_Login"_s);
    if (!field || !button || !field->isVisible() || !button->isVisible()) {
        qWarning() << "form not ready" << field << button;
        return false;
    }
    field->setProperty("text", QString());
    field->forceActiveFocus();
    for (const QChar c : text)
        QTest::keyClick(app.window(), c.toLatin1());
    // Enter in the field signs in, as "Login" does.
    QTest::keyClick(app.window(), Qt::Key_Return);
    return true;
}

bool TestLogin::openOnDemoServer(FirestoreTestServer &server, AppHarness &app)
{
    if (!server.start() || !server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)))
        return false;
    app.open(std::make_unique<FirestoreStore>(server.clientOptions()));
    return app.loadFrame() && QTest::qWaitFor([&] { return app.find<QQuickItem>(u"signInFormArea"_s)->isVisible(); });
}

void TestLogin::clickLogin(AppHarness &app)
{
    auto *button = app.find<QQuickItem>(u"button_Login"_s);
    QVERIFY(button);
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(app.window(), Qt::LeftButton, {}, centre.toPoint());
}

qint64 TestLogin::tries(DocumentStore *store, const QString &userId)
{
    qint64 result = -1;
    bool done = false;
    store->getDocument(u"login"_s, userId, this, [&](const StoreReply<Document> &reply) {
        if (reply.ok())
            result = reply.value->fields.value(u"tries"_s).toLongLong();
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }))
        return -2;
    return result;
}

void TestLogin::recordRequests(FirestoreTestServer &server, QStringList &asked)
{
    connect(&server, &FirestoreTestServer::requestReceived, this,
            [&asked](const QByteArray &, const QByteArray &target, const QByteArray &body) {
                const QByteArray rpc = target.split(':').last();
                const qsizetype at = body.indexOf("/documents/");
                asked << QString::fromLatin1(rpc == "batchGet" && at >= 0 ? body.mid(at + 11).split('"').first() : rpc);
            });
}

bool TestLogin::serveDemo(FirestoreTestServer &server, qint64 tries)
{
    return server.start() && server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath))
        && StoreTest::updateFields(*server.store(), u"login"_s, u"demo"_s, {{u"tries"_s, tries}}).ok();
}

bool TestLogin::openForm(AppHarness &app, FirestoreTestServer &server)
{
    app.open(std::make_unique<FirestoreStore>(server.clientOptions()));
    app.state().coinStaticInfoProvider()->setAllowLocalUrlBase(true);
    return app.loadFrame()
        && QTest::qWaitFor([&app] { return app.find<QQuickItem>(u"signInFormArea"_s)->isVisible(); });
}

void TestLogin::successCountsStoresAndHandsOver()
{
    const QString storePath = m_dir.filePath(u"success.sqlite"_s);
    const QString settingsFile = m_dir.filePath(u"success.ini"_s);
    {
        AppHarness app;
        app.setSettingsFile(settingsFile);
        app.open(seededStore(storePath));
        QVERIFY(app.loadFrame());
        QTRY_VERIFY(app.find<QQuickItem>(u"signInFormArea"_s)->isVisible());
        QCOMPARE(app.find<QQuickItem>(u"userIdField"_s)->property("text").toString(), u""_s);

        QSignalSpy statuses(app.state().session(), &Session::statusChanged);
        // The first frame after the hand-over shows the main page whole, not sliding in.
        QQuickItem *pageAtFirstFrame = nullptr;
        qreal opacityAtFirstFrame = -1, xAtFirstFrame = -1;
        connect(app.window(), &QQuickWindow::frameSwapped, this, [&] {
            auto *page = app.find<QQuickItem>(u"mainPage"_s);
            if (pageAtFirstFrame || app.state().navigatorKey()->currentRoute() != u"/home"_s || !page)
                return;
            pageAtFirstFrame = page;
            opacityAtFirstFrame = page->opacity();
            xAtFirstFrame = page->x();
        });
        QVERIFY(typeAndLogin(app, u"  Demo "_s));
        QTRY_COMPARE(app.state().navigatorKey()->routes(), QStringList{u"/home"_s});
        QTRY_VERIFY(pageAtFirstFrame);
        QCOMPARE(opacityAtFirstFrame, 1.0);
        QCOMPARE(xAtFirstFrame, 0.0);
        QVERIFY(!app.find<QQuickItem>(u"loginPage"_s));
        QCOMPARE(statuses.count(), 3); // Authenticating, LoadingCatalogue, SignedIn
        QCOMPARE(app.state().session()->status(), Session::SignedIn);
        QCOMPARE(app.state().session()->error(), u""_s);
        QCOMPARE(app.state().session()->userId(), u"demo"_s);
        QCOMPARE(app.state().settings()->getPersistentCm(u"email"_s), u"demo"_s);
        QCOMPARE(app.state().currentYearProvider()->selectedYear(), 1793);
        QCOMPARE(app.state().currentYearProvider()->year(), 1793);
        QVERIFY(app.state().currentYearProvider()->numVarietiesForSelectedYear() > 0);
        QCOMPARE(tries(app.state().store(), u"demo"_s), 1);
        QVERIFY(!app.state().settings()->getPersistentCm(u"splashFile"_s).isEmpty());
        auto *photos = app.find<QQuickItem>(u"photoList"_s);
        QVERIFY(photos);
        QTRY_VERIFY(photos->isVisible());
        QVERIFY(!app.find<QQuickItem>(u"mainLoading"_s)->isVisible());
    }
    // The next start: the field holds the stored User ID and nothing happens by itself.
    AppHarness app;
    app.setSettingsFile(settingsFile);
    app.open(seededStore(storePath));
    QVERIFY(app.loadFrame());
    QTRY_VERIFY(app.find<QQuickItem>(u"signInFormArea"_s)->isVisible());
    QCOMPARE(app.state().session()->userId(), u"demo"_s);
    QCOMPARE(app.find<QQuickItem>(u"userIdField"_s)->property("text").toString(), u"demo"_s);
    // A round trip through the store: a sign-in started by the page would have asked first.
    QCOMPARE(tries(app.state().store(), u"demo"_s), 1);
    QCOMPARE(app.state().session()->status(), Session::SignedOut);
    clickLogin(app);
    QTRY_COMPARE(app.state().navigatorKey()->currentRoute(), u"/home"_s);
    QCOMPARE(tries(app.state().store(), u"demo"_s), 2);
}

void TestLogin::unregisteredUserIdKeepsTheForm()
{
    AppHarness app;
    app.open(seededStore(m_dir.filePath(u"unregistered.sqlite"_s)));
    QQuickWindow *window = app.loadFrame();
    QVERIFY(window);
    // The smallest window: the message sits below the picture, field and button.
    window->resize(800, 600);
    QTRY_VERIFY(app.find<QQuickItem>(u"signInFormArea"_s)->isVisible());
    QVERIFY(typeAndLogin(app, u"Nobody"_s));
    QTRY_VERIFY(!app.state().session()->error().isEmpty());
    // ... and is brought into view, not left under the fold.
    auto *message = app.find<QQuickItem>(u"signInErrorText"_s);
    const auto shownBottom = [&] { return message->mapToScene(QPointF(0, message->height())).y(); };
    const qreal barTop = app.find<QQuickItem>(u"copyrightText"_s)->mapToScene(QPointF(0, 0)).y();
    QTRY_VERIFY2(shownBottom() <= barTop,
                 qPrintable(u"message ends at %1, the bar starts at %2"_s.arg(shownBottom()).arg(barTop)));
    QVERIFY(message->mapToScene(QPointF(0, 0)).y() >= 0);
    // The demo store has no support address to write to: it names its own User IDs.
    QCOMPARE(app.state().session()->error(),
             u"This User ID is not in the demo catalogue.\nThe demo's User IDs are: demo, guest."_s);
    QCOMPARE(app.state().session()->status(), Session::SignedOut);
    QVERIFY(app.find<QQuickItem>(u"signInForm"_s)->isVisible());
    QVERIFY(app.find<QQuickItem>(u"signInError"_s)->isVisible());
    QVERIFY(!app.find<QQuickItem>(u"signInProgress"_s)->isVisible());
    QCOMPARE(app.find<QQuickItem>(u"userIdField"_s)->property("text").toString(), u"Nobody"_s);
    QCOMPARE(app.state().settings()->getPersistentCm(u"email"_s), u""_s);
    QCOMPARE(app.state().session()->userId(), u"nobody"_s);
    // Only a registered User ID's tries are counted.
    QCOMPARE(tries(app.state().store(), u"nobody"_s), -1);
    QCOMPARE(app.state().navigatorKey()->currentRoute(), u"/"_s);
}

void TestLogin::blankOrHostileIds()
{
    FirestoreTestServer server;
    QVERIFY(server.start());
    AppHarness app;
    app.open(std::make_unique<FirestoreStore>(server.clientOptions()));
    QVERIFY(app.loadFrame());
    QTRY_VERIFY(app.find<QQuickItem>(u"signInFormArea"_s)->isVisible());

    // A sign-in says so as it starts, before the click returns.
    QVERIFY(typeAndLogin(app, u"   "_s));
    QCOMPARE(app.state().session()->status(), Session::SignedOut);
    QCOMPARE(app.state().session()->error(), u""_s);
    QVERIFY(app.state().session()->userId().isEmpty());

    QVERIFY(typeAndLogin(app, u"a/b"_s));
    QTRY_VERIFY(!app.state().session()->error().isEmpty());
    QVERIFY(app.state().session()->error().startsWith(u"This User ID cannot be used"_s));
    QCOMPARE(app.state().session()->status(), Session::SignedOut);
    QVERIFY(app.find<QQuickItem>(u"signInForm"_s)->isVisible());
    QCOMPARE(server.requestCount(), 0);
}

void TestLogin::catalogueFailureAfterCheck_data()
{
    QTest::addColumn<QString>("collection");
    QTest::addColumn<QString>("message");
    QTest::newRow("no general settings") << u"general"_s
                                         << u"Unknown error (5) loading coins.\nPlease contact "_s
            + AppConfig::supportEmail() + u" for assistance."_s;
    QTest::newRow("no dates") << u"coins"_s << Session::emptyCatalogueMessage();
}

void TestLogin::catalogueFailureAfterCheck()
{
    QFETCH(QString, collection);
    QFETCH(QString, message);
    // A catalogue that lacks a whole collection.
    const QString path = m_dir.filePath(u"without-%1.sqlite"_s.arg(collection));
    {
        auto store = seededStore(path);
        QVERIFY(store);
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"surgery"_s);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        q.prepare(u"DELETE FROM documents WHERE collection = ?"_s);
        q.addBindValue(collection);
        QVERIFY(q.exec());
        QVERIFY(q.numRowsAffected() >= 1);
    }
    QSqlDatabase::removeDatabase(u"surgery"_s);

    AppHarness app;
    app.open(seededStore(path));
    QVERIFY(app.loadFrame());
    QTRY_VERIFY(app.find<QQuickItem>(u"signInFormArea"_s)->isVisible());
    QVERIFY(typeAndLogin(app, u"demo"_s));
    QTRY_VERIFY(!app.state().session()->error().isEmpty());
    QCOMPARE(app.state().session()->error(), message);
    QCOMPARE(app.state().session()->status(), Session::SignedOut);
    QCOMPARE(app.state().settings()->getPersistentCm(u"email"_s), u"demo"_s);
    QCOMPARE(app.state().currentYearProvider()->selectedYear(), 0);
    QVERIFY(app.find<QQuickItem>(u"signInForm"_s)->isVisible());
    QCOMPARE(app.state().navigatorKey()->currentRoute(), u"/"_s);
}

void TestLogin::noConnectionThenRetry()
{
    FirestoreTestServer server;
    AppHarness app;
    QVERIFY(openOnDemoServer(server, app));

    server.setFault(FirestoreTestServer::Fault::Refuse);
    QVERIFY(typeAndLogin(app, u"demo"_s));
    QTRY_VERIFY(!app.state().session()->error().isEmpty());
    QCOMPARE(app.state().session()->error(),
             u"No Internet connection detected.\nPlease check your internet connection settings and try again."_s);
    QCOMPARE(app.state().settings()->getPersistentCm(u"email"_s), u""_s);

    server.setFault(FirestoreTestServer::Fault::None);
    clickLogin(app);
    QTRY_COMPARE_WITH_TIMEOUT(app.state().navigatorKey()->currentRoute(), u"/home"_s, 10000);
    QCOMPARE(app.state().session()->error(), u""_s);
    QCOMPARE(app.state().settings()->getPersistentCm(u"email"_s), u"demo"_s);
    QCOMPARE(tries(server.store(), u"demo"_s), 1);
}

// Where the cloud cannot be reached, the form offers the demo catalogue beside the message; taking
// it opens the embedded store and signs in to it. An unknown User ID is not offered it.
void TestLogin::noConnectionOffersTheDemo()
{
    FirestoreTestServer server;
    AppHarness app;
    QVERIFY(openOnDemoServer(server, app));
    auto *offer = app.find<QQuickItem>(u"openDemoButtons"_s);
    QVERIFY(offer);

    QVERIFY(typeAndLogin(app, u"nobody"_s));
    QTRY_VERIFY(!app.state().session()->error().isEmpty());
    QVERIFY(!offer->isVisible());

    server.setFault(FirestoreTestServer::Fault::Refuse);
    QVERIFY(typeAndLogin(app, u"someone"_s));
    QTRY_VERIFY(app.state().session()->error().startsWith(u"No Internet connection detected."_s));
    QTRY_VERIFY(offer->isVisible());
    auto *button = AppHarness::findIn(offer, u"button_Open the demo catalogue"_s);
    QVERIFY(button);
    QTest::mouseClick(app.window(), Qt::LeftButton, {},
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(app.state().navigatorKey()->currentRoute(), u"/home"_s, 10000);
    QVERIFY(qobject_cast<LocalStore *>(app.state().store()));
    QCOMPARE(app.state().session()->userId(), u"demo"_s);
    QVERIFY(!app.state().session()->demoOffered());
}

void TestLogin::coinsReadFailureKeepsSettings()
{
    FirestoreTestServer server;
    QVERIFY(server.start());
    QVERIFY(server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)));
    AppHarness app;
    app.open(std::make_unique<FirestoreStore>(server.clientOptions()));
    app.state().coinStaticInfoProvider()->setAllowLocalUrlBase(true);
    QVERIFY(app.loadFrame());
    QTRY_VERIFY(app.find<QQuickItem>(u"signInFormArea"_s)->isVisible());

    server.setFault(FirestoreTestServer::Fault::ErrorStatus, 403, u"PERMISSION_DENIED"_s);
    server.setFaultOnly(u"runQuery"_s);
    QVERIFY(typeAndLogin(app, u"demo"_s));
    QTRY_VERIFY(!app.state().session()->error().isEmpty());
    QCOMPARE(app.state().session()->error(),
             u"Unknown error (7) loading coins.\nPlease contact "_s + AppConfig::supportEmail()
                 + u" for assistance."_s);
    // What was read before the failure stays: the general settings and the stored splash file.
    QCOMPARE(app.state().coinStaticInfoProvider()->urlBase(), u"qrc:/demo/photos/"_s);
    QVERIFY(!app.state().settings()->getPersistentCm(u"splashFile"_s).isEmpty());
    QCOMPARE(app.state().settings()->getPersistentCm(u"splashFile"_s),
             app.state().coinStaticInfoProvider()->splashFile());
    QVERIFY(app.state().coinStaticInfoProvider()->yearList().isEmpty());
    QCOMPARE(app.state().currentYearProvider()->selectedYear(), 0);
    QCOMPARE(app.state().session()->status(), Session::SignedOut);

    // A malformed answer to the catalogue read is reported, never left loading: its one document
    // has no name, so no date is left to show.
    server.setFault(FirestoreTestServer::Fault::MalformedDocument);
    clickLogin(app);
    QTRY_COMPARE(app.state().session()->error(), Session::emptyCatalogueMessage());
    QCOMPARE(app.state().session()->status(), Session::SignedOut);

    server.setFault(FirestoreTestServer::Fault::None);
    clickLogin(app);
    QTRY_COMPARE_WITH_TIMEOUT(app.state().navigatorKey()->currentRoute(), u"/home"_s, 10000);
    QCOMPARE(app.state().currentYearProvider()->selectedYear(), 1793);
}

void TestLogin::hostileCatalogueAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QList<int>>("years"); // the dates the user can pick, when sign-in succeeds
    QTest::addColumn<QString>("message"); // what the sign-in page says otherwise

    FirestoreTestServer names; // for its document names only
    const QString database = names.databasePath();
    const auto coin = [&](const QString &path) { return StoreTest::coinDocument(database + u'/' + path); };
    QJsonObject outOfRange = coin(u"coins/1795"_s);
    QJsonObject fields = outOfRange.value("fields"_L1).toObject();
    fields.insert("finest"_L1, QJsonObject{{"integerValue"_L1, "9223372036854775808"_L1}});
    outOfRange.insert("fields"_L1, fields);

    QTest::newRow("documents named elsewhere are left out") << StoreTest::runQueryAnswer(
        {coin(u"coins/1793"_s), StoreTest::coinDocument(u"projects/x/databases/(default)/documents/coins/1794"_s),
         coin(u"other/1796"_s), coin(u"coins/1797/deep/1797"_s)})
                                                            << QList<int>{1793} << QString();
    QTest::newRow("an undecodable document costs only itself")
        << StoreTest::runQueryAnswer({coin(u"coins/1794"_s), outOfRange}) << QList<int>{1794} << QString();
    QTest::newRow("no date survives") << StoreTest::runQueryAnswer({outOfRange, coin(u"other/1793"_s)}) << QList<int>{}
                                      << Session::emptyCatalogueMessage();
    QTest::newRow("an answer over the size cap")
        << StoreTest::runQueryAnswer({coin(u"coins/1793"_s), QJsonObject{{"name"_L1, QString(70 * 1024, u'x')}}})
        << QList<int>{}
        << u"Unknown error (8) loading coins.\nPlease contact "_s + AppConfig::supportEmail() + u" for assistance."_s;
}

// Crafted answers to the catalogue read, over the real sign-in: what the user is left with.
void TestLogin::hostileCatalogueAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QList<int>, years);
    QFETCH(QString, message);
    FirestoreTestServer server;
    QVERIFY(server.start());
    QVERIFY(server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)));
    FirestoreOptions options = server.clientOptions();
    options.maxReplyBytes = 64 * 1024;
    AppHarness app;
    app.open(std::make_unique<FirestoreStore>(options));
    QVERIFY(app.loadFrame());
    QTRY_VERIFY(app.find<QQuickItem>(u"signInFormArea"_s)->isVisible());

    server.setCannedAnswer(answer);
    server.setFaultOnly(u"runQuery"_s);
    QVERIFY(typeAndLogin(app, u"demo"_s));
    if (message.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(app.state().navigatorKey()->currentRoute(), u"/home"_s, 10000);
        QCOMPARE(app.state().coinStaticInfoProvider()->yearList(), years);
        QCOMPARE(app.state().currentYearProvider()->selectedYear(), years.constFirst());
    } else {
        QTRY_VERIFY(!app.state().session()->error().isEmpty());
        QCOMPARE(app.state().session()->error(), message);
        QVERIFY(app.state().coinStaticInfoProvider()->yearList().isEmpty());
        QCOMPARE(app.state().navigatorKey()->currentRoute(), u"/"_s);
    }
}

void TestLogin::longMessageStaysInTheWindow_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("2 KB of words") << QString(u"Unknown error (13). "_s).repeated(100);
    QTest::newRow("2 KB without a break") << QString(2048, u'x');
}

// Messages can carry text from the store; however long, they wrap inside the window and can be
// scrolled to.
void TestLogin::longMessageStaysInTheWindow()
{
    QFETCH(QString, message);
    AppHarness app;
    app.open();
    QQuickWindow *window = app.loadFrame();
    QVERIFY(window);
    QTRY_VERIFY(app.find<QQuickItem>(u"signInFormArea"_s)->isVisible());
    app.state().session()->fail(message);
    auto *text = app.find<QQuickItem>(u"signInErrorText"_s);
    QVERIFY(text);
    QTRY_VERIFY(text->isVisible());
    const qreal contentWidth = text->property("contentWidth").toReal();
    QVERIFY2(contentWidth <= text->width() + 0.5, qPrintable(u"%1 > %2"_s.arg(contentWidth).arg(text->width())));
    const QRectF shown = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
    QVERIFY2(shown.left() >= 0 && shown.right() <= window->width(),
             qPrintable(u"%1..%2 in %3"_s.arg(shown.left()).arg(shown.right()).arg(window->width())));
    QVERIFY(text->property("lineCount").toInt() > 5); // wrapped into many lines, not cut to one
}

// The counter is raised over whatever is stored there; a count that is not a whole number counts
// as none.
void TestLogin::attemptCounter_data()
{
    QTest::addColumn<QVariant>("before"); // invalid: no document
    QTest::addColumn<QVariant>("after");
    const qint64 max = std::numeric_limits<qint64>::max();
    const auto whole = [](qint64 n) { return QVariant::fromValue<qint64>(n); };
    QTest::newRow("first attempt") << QVariant() << whole(1);
    QTest::newRow("counted before") << whole(41) << whole(42);
    QTest::newRow("not a number") << QVariant(u"41"_s) << whole(1);
    QTest::newRow("at the limit") << whole(max) << whole(max);
    QTest::newRow("a fraction") << QVariant(2.5) << whole(1);
    QTest::newRow("not a real number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << whole(1);
    QTest::newRow("a whole real") << QVariant(41.0) << QVariant(42.0);
}

void TestLogin::attemptCounter()
{
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    FirestoreTestServer server;
    QVERIFY(server.start());
    QVERIFY(server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)));
    if (before.isValid()) {
        QVERIFY(StoreTest::updateFields(*server.store(), u"login"_s, u"demo"_s,
                                        {{u"tries"_s, before}, {u"note"_s, u"kept"_s}})
                    .ok());
    }
    AppHarness app;
    app.open(std::make_unique<FirestoreStore>(server.clientOptions()));
    app.state().coinStaticInfoProvider()->setAllowLocalUrlBase(true);
    QVERIFY(app.loadFrame());
    QTRY_VERIFY(app.find<QQuickItem>(u"signInFormArea"_s)->isVisible());
    QVERIFY(typeAndLogin(app, u"demo"_s));
    QTRY_COMPARE_WITH_TIMEOUT(app.state().navigatorKey()->currentRoute(), u"/home"_s, 10000);

    const auto stored = StoreTest::getDocument(*server.store(), u"login"_s, u"demo"_s);
    QVERIFY(stored.ok());
    QVERIFY2(StoreTest::sameTyped(stored.value->fields.value(u"tries"_s), after),
             qPrintable(StoreTest::describe(stored.value->fields.value(u"tries"_s))));
    QCOMPARE(stored.value->fields.value(u"note"_s).toString(), before.isValid() ? u"kept"_s : QString());
}

// A store that takes the request and never answers ends the attempt at the sign-in deadline with
// the message for DEADLINE_EXCEEDED, and the next press starts afresh.
void TestLogin::stalledStoreEndsTheAttempt()
{
    FirestoreTestServer server;
    QVERIFY(server.start());
    QVERIFY(server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)));
    AppHarness app;
    app.open(std::make_unique<FirestoreStore>(server.clientOptions(60000)));
    app.state().coinStaticInfoProvider()->setAllowLocalUrlBase(true);
    app.state().session()->setSignInDeadlineMs(300);
    QVERIFY(app.loadFrame());
    QTRY_VERIFY(app.find<QQuickItem>(u"signInFormArea"_s)->isVisible());

    server.setFault(FirestoreTestServer::Fault::Stall);
    QVERIFY(typeAndLogin(app, u"demo"_s));
    QCOMPARE(app.state().session()->status(), Session::Authenticating);
    QTRY_COMPARE(app.state().session()->error(),
                 u"Unknown error (4).\nPlease contact "_s + AppConfig::supportEmail()
                     + u" for assistance.\nThe server did not answer in time."_s);
    QCOMPARE(app.state().session()->status(), Session::SignedOut);
    QTRY_VERIFY(app.find<QQuickItem>(u"button_Login"_s)->isVisible());

    server.setFault(FirestoreTestServer::Fault::None);
    app.state().session()->setSignInDeadlineMs(Session::DefaultSignInDeadlineMs);
    clickLogin(app);
    QTRY_COMPARE_WITH_TIMEOUT(app.state().navigatorKey()->currentRoute(), u"/home"_s, 10000);
    QCOMPARE(app.state().session()->error(), u""_s);
}

// The User ID is looked up before anything is written: an unregistered one leaves no counter
// behind, a registered one's try is counted before the catalogue is loaded.
void TestLogin::countsOnlyRegisteredTriesOnceLookedUp()
{
    FirestoreTestServer server;
    QVERIFY(serveDemo(server, 41));
    QStringList asked;
    recordRequests(server, asked);
    AppHarness app;
    QVERIFY(openForm(app, server));

    QVERIFY(typeAndLogin(app, u"nobody"_s));
    QTRY_COMPARE(app.state().session()->error(), Session::loginMessage({GrpcCode::NotFound, {}}));
    QVERIFY(!asked.contains(u"commit"_s));
    QCOMPARE(StoreTest::getDocument(*server.store(), u"login"_s, u"nobody"_s).error.code, int(GrpcCode::NotFound));

    asked.clear();
    QVERIFY(typeAndLogin(app, u"demo"_s));
    QTRY_COMPARE_WITH_TIMEOUT(app.state().navigatorKey()->currentRoute(), u"/home"_s, 10000);
    QCOMPARE(asked.count(u"commit"_s), 1);
    const qsizetype counted = asked.indexOf(u"commit"_s);
    QVERIFY2(asked.indexOf(u"users/demo"_s) < counted, qPrintable(asked.join(u", "_s)));
    QVERIFY2(asked.indexOf(u"general/settings"_s) > counted, qPrintable(asked.join(u", "_s)));
    QVERIFY2(asked.indexOf(u"runQuery"_s) > counted, qPrintable(asked.join(u", "_s)));
    QCOMPARE(tries(server.store(), u"demo"_s), 42);
}

// Two machines signing in with one User ID at the same moment: both tries count.
void TestLogin::twoSignInsAtOnceCountTwice()
{
    FirestoreTestServer server;
    QVERIFY(serveDemo(server, 41));
    AppHarness first, second;
    for (AppHarness *app : {&first, &second}) {
        app->open(std::make_unique<FirestoreStore>(server.clientOptions()));
        app->state().coinStaticInfoProvider()->setAllowLocalUrlBase(true);
    }
    // Both read the stored count before either writes.
    QVERIFY(first.state().session()->pressLogin(u"demo"_s));
    QVERIFY(second.state().session()->pressLogin(u"demo"_s));
    QTRY_COMPARE_WITH_TIMEOUT(first.state().session()->status(), Session::SignedIn, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(second.state().session()->status(), Session::SignedIn, 10000);
    QCOMPARE(tries(server.store(), u"demo"_s), 43);
}

// The store applies the count and the connection drops before its answer: the press is counted
// once, and the page says that the store could not be reached.
void TestLogin::lostCounterAnswerIsToldNotResent()
{
    FirestoreTestServer server;
    QVERIFY(serveDemo(server, 41));
    QStringList asked;
    recordRequests(server, asked);
    AppHarness app;
    QVERIFY(openForm(app, server));

    server.setFault(FirestoreTestServer::Fault::AppliedThenDropped);
    server.setFaultOnly(u"commit"_s);
    QVERIFY(typeAndLogin(app, u"demo"_s));
    QTRY_COMPARE(app.state().session()->error(), Session::loginMessage({GrpcCode::Unavailable, {}}));
    QCOMPARE(asked.count(u"commit"_s), 1);
    QCOMPARE(tries(server.store(), u"demo"_s), 42);
    QCOMPARE(app.state().settings()->getPersistentCm(u"email"_s), u""_s);
    QCOMPARE(app.state().navigatorKey()->currentRoute(), u"/"_s);
}

// The sign-in asks two things at a time where it can: the stored count is read while the user is
// looked up, and the catalogue is read while the general settings are. A failure of the first of
// a pair is the one told, even when the other has answered.
void TestLogin::readsGoSideBySide()
{
    FirestoreTestServer server;
    QVERIFY(server.start());
    QVERIFY(server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)));
    QStringList asked;
    recordRequests(server, asked);
    AppHarness app;
    app.open(std::make_unique<FirestoreStore>(server.clientOptions(1500)));
    app.state().coinStaticInfoProvider()->setAllowLocalUrlBase(true);
    app.state().session()->setSignInDeadlineMs(1000);
    QVERIFY(app.loadFrame());
    QTRY_VERIFY(app.find<QQuickItem>(u"signInFormArea"_s)->isVisible());

    // The stored count never comes, yet the user is looked up; nothing is counted without it.
    server.setFault(FirestoreTestServer::Fault::Stall);
    server.setFaultOnly(u"batchGet"_s, "login/");
    QVERIFY(typeAndLogin(app, u"demo"_s));
    QTRY_COMPARE(asked.size(), 2);
    QCOMPARE(QSet<QString>(asked.begin(), asked.end()), (QSet<QString>{u"users/demo"_s, u"login/demo"_s}));
    QTRY_VERIFY(!app.state().session()->error().isEmpty());
    QCOMPARE(app.state().session()->error(), Session::loginMessage({GrpcCode::DeadlineExceeded, {}}));
    QVERIFY(!asked.contains(u"commit"_s));

    // The settings never answer, yet the catalogue is read; it is not taken without them.
    asked.clear();
    server.setFaultOnly(u"batchGet"_s, "general/settings");
    clickLogin(app);
    QTRY_VERIFY(asked.contains(u"runQuery"_s));
    QVERIFY(asked.contains(u"general/settings"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!app.state().session()->error().isEmpty(), 5000);
    QCOMPARE(app.state().session()->error(), Session::loadCoinsMessage({GrpcCode::DeadlineExceeded, {}}));
    QVERIFY(app.state().coinStaticInfoProvider()->yearList().isEmpty());
    QCOMPARE(app.state().session()->status(), Session::SignedOut);
    QCOMPARE(app.state().navigatorKey()->currentRoute(), u"/"_s);

    server.setFault(FirestoreTestServer::Fault::None);
    clickLogin(app);
    QTRY_COMPARE_WITH_TIMEOUT(app.state().navigatorKey()->currentRoute(), u"/home"_s, 10000);
}

void TestLogin::mainPageWaitsMadeAndReadsNothingBeforeTheCheck()
{
    FirestoreTestServer server;
    QVERIFY(server.start());
    QVERIFY(server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)));
    QStringList asked;
    recordRequests(server, asked);
    const QString settingsFile = m_dir.filePath(u"remembered.ini"_s);
    {
        // Someone signed in on this machine before: the field starts with their User ID.
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(u"email"_s, u"demo"_s);
    }
    AppHarness app;
    app.setSettingsFile(settingsFile);
    app.open(std::make_unique<FirestoreStore>(server.clientOptions(1500)));
    app.state().coinStaticInfoProvider()->setAllowLocalUrlBase(true);
    app.state().session()->setSignInDeadlineMs(1000);
    QQuickWindow *window = app.loadFrame();
    QVERIFY(window);
    QTRY_VERIFY(app.find<QQuickItem>(u"signInFormArea"_s)->isVisible());

    // The main page is made, unseen, while the form waits; nothing is read for the remembered
    // User ID meanwhile.
    QPointer<QObject> early;
    QTRY_VERIFY((early = app.find(u"mainPage"_s)));
    // A read of the app's own, answered: what the page had asked for would have come first.
    QCOMPARE(StoreTest::getDocument(*app.state().store(), u"general"_s, u"settings"_s).error.code, 0);
    QCOMPARE(asked, QStringList{u"general/settings"_s});
    asked.clear();

    // While the user is looked up, their collection is not read.
    server.setFault(FirestoreTestServer::Fault::Stall);
    server.setFaultOnly(u"batchGet"_s, "users/");
    clickLogin(app);
    QTRY_VERIFY(!app.state().session()->error().isEmpty());
    QCOMPARE(QSet<QString>(asked.begin(), asked.end()), (QSet<QString>{u"users/demo"_s, u"login/demo"_s}));

    // Once the user is known, it is, beside the catalogue, and the page made early is the one shown.
    asked.clear();
    server.setFault(FirestoreTestServer::Fault::None);
    clickLogin(app);
    QTRY_COMPARE_WITH_TIMEOUT(app.state().navigatorKey()->currentRoute(), u"/home"_s, 10000);
    QVERIFY(early);
    QCOMPARE(app.currentPage(), early.data());
    QTRY_VERIFY(asked.contains(u"collections/demo"_s));
    QVERIFY(asked.indexOf(u"collections/demo"_s) > asked.indexOf(u"users/demo"_s));
}

void TestLogin::keyboardAloneSignsIn()
{
    AppHarness app;
    app.open(seededStore(m_dir.filePath(u"keyboard.sqlite"_s)));
    QVERIFY(app.loadFrame());
    QTRY_VERIFY(app.find<QQuickItem>(u"signInFormArea"_s)->isVisible());
    auto *field = app.find<QQuickItem>(u"userIdField"_s);
    auto *button = app.find<QQuickItem>(u"button_Login"_s);
    QVERIFY(field && button);
    const auto outline = [button] {
        auto *background = button->property("background").value<QQuickItem *>();
        return background ? background->property("border").value<QObject *>()->property("width").toReal() : -1;
    };
    // The field has the keys as the form shows: typing needs no click or Tab first.
    QTRY_VERIFY(field->hasActiveFocus());
    for (const QChar c : u"demo"_s)
        QTest::keyClick(app.window(), c.toLatin1());

    // Tab reaches the button, which shows that it has the keys; Shift+Tab goes back.
    QCOMPARE(outline(), 0.0);
    QTest::keyClick(app.window(), Qt::Key_Tab);
    QTRY_VERIFY(button->hasActiveFocus());
    QVERIFY(outline() > 0);
    QTest::keyClick(app.window(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(field->hasActiveFocus());
    QCOMPARE(outline(), 0.0);

    // Return on the button signs in.
    QTest::keyClick(app.window(), Qt::Key_Tab);
    QTRY_VERIFY(button->hasActiveFocus());
    QTest::keyClick(app.window(), Qt::Key_Return);
    QTRY_COMPARE(app.state().navigatorKey()->currentRoute(), u"/home"_s);
}

void TestLogin::shortWindowScrollsToTheForm_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x900 screen at 2x") << QSize(640, 450);
    QTest::newRow("shorter still") << QSize(480, 320);
}

// A window too short for the picture and the form scrolls to what the user came for: the field
// with its button, then the message once there is one, and whatever Tab moves to.
void TestLogin::shortWindowScrollsToTheForm()
{
    QFETCH(QSize, size);
    AppHarness app;
    app.open(seededStore(m_dir.filePath(u"short.sqlite"_s)));
    QQuickWindow *window = app.loadFrame();
    QVERIFY(window);
    window->resize(size);
    QTRY_VERIFY(app.find<QQuickItem>(u"signInFormArea"_s)->isVisible());
    auto *field = app.find<QQuickItem>(u"userIdField"_s);
    auto *button = app.find<QQuickItem>(u"button_Login"_s);
    auto *bar = app.find<QQuickItem>(u"copyrightText"_s);
    QVERIFY(field && button && bar);
    // Between the top of the window and the copyright bar at its foot.
    const auto shown = [bar](QQuickItem *item) {
        const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return area.top() >= 0 && area.bottom() <= bar->parentItem()->mapToScene(QPointF(0, 0)).y();
    };
    QTRY_VERIFY(shown(field) && shown(button));

    app.state().session()->fail(u"This User ID is not registered."_s);
    auto *message = app.find<QQuickItem>(u"signInErrorText"_s);
    QVERIFY(message);
    // Both fit: the field to try again, and the message.
    QTRY_VERIFY(message->isVisible() && shown(message) && shown(field));
    QVERIFY(field->hasActiveFocus());
    QTest::keyClick(window, Qt::Key_Tab);
    QTRY_VERIFY(button->hasActiveFocus());
    QTRY_VERIFY(shown(button));
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
