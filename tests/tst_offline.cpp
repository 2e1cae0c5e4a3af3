#include "store/caching_store.h"
#include "store/firestore_store.h"
#include "store/local_store.h"
#include "store/offline_copy.h"
#include "store/store_choice.h"
#include "support/app_harness.h"
#include "support/firestore_test_server.h"

#include <QDir>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// Working from this machine's copy: the copy itself, signing in without a connection, and coming
// back online with the changes made meanwhile.
class TestOffline : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void copyKeepsTypedValues_data();
    void copyKeepsTypedValues();
    void copyKnowsWhatItHolds();
    void copyFollowsConfirmedWrites();
    void answersAreKeptInOrderBeforeAnyRead();
    void readsNeverWaitForTheCopy();
    void copyKeepsWhatFollowsAFailedSignIn();
    void workOfflineOffer_data();
    void workOfflineOffer();
    void reconnectSendsChangesAndRefreshes();
    void reconnectTellsASignInItCouldNotCount();

private:
    // Signs `userId` in over the server's network, so the copy in `copyDir` holds its data.
    void signInOnline(FirestoreTestServer &server, const QString &copyDir, const QString &userId);
    struct OfflineSession
    {
        FirestoreTestServer server;
        QTemporaryDir copyDir;
        std::unique_ptr<AppHarness> app;
    };
    // Signs demo in online, then starts the app again without a connection and works offline.
    void workOffline(OfflineSession &session);
    // A fresh app over the server with the copy in `copyDir`, its form showing.
    std::unique_ptr<AppHarness> startApp(FirestoreTestServer &server, const QString &copyDir);
    static void click(AppHarness &app, const QString &objectName);
    static bool typeUserId(AppHarness &app, const QString &userId);
};

void TestOffline::initTestCase()
{
    prepareTestEnvironment();
}

void TestOffline::init()
{
    // The copy's connection is used on one thread only, and every answer it is given is kept.
    QTest::failOnWarning(QRegularExpression(u"does not belong to the calling thread|Driver not loaded|"
                                            "kept nothing of an answer|QSqlDatabasePrivate|QSqlQuery::"_s));
}

void TestOffline::copyKeepsTypedValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("int64 max") << QVariant::fromValue(std::numeric_limits<qint64>::max());
    QTest::newRow("int64 min") << QVariant::fromValue(std::numeric_limits<qint64>::min());
    QTest::newRow("whole real stays real") << QVariant(2.0);
    QTest::newRow("real") << QVariant(-0.125);
    QTest::newRow("nan") << QVariant(std::nan(""));
    QTest::newRow("bool") << QVariant(false);
    QTest::newRow("null") << QVariant::fromValue(nullptr);
    QTest::newRow("text") << QVariant(u"S-15 \"Jefferson\" / 1794.b"_s);
    QTest::newRow("nested") << QVariant(
        QVariantMap{{u"_1794"_s, QVariantMap{{u"S-15"_s, qint64(40)}, {u"NC-1"_s, 2.5}}},
                    {u"list"_s, QVariantList{qint64(1), u"two"_s, QVariantList{true}}}});
}

void TestOffline::copyKeepsTypedValues()
{
    QFETCH(QVariant, value);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"copy.sqlite"_s);
    {
        OfflineCopy copy;
        QVERIFY2(copy.open(file), qPrintable(copy.errorString()));
        QVERIFY(copy.keepDocument(u"coins"_s, {u"1794"_s, {{u"v"_s, value}}}));
        QVERIFY(copy.keepCollection(u"coinNotes"_s, {{u"1795"_s, {{u"v"_s, value}}}}));
    }
    // Read back from a reopened file: nothing is served from memory.
    OfflineCopy copy;
    QVERIFY2(copy.open(file), qPrintable(copy.errorString()));
    const auto kept = copy.document(u"coins"_s, u"1794"_s);
    QVERIFY(kept && kept->ok());
    QVERIFY2(StoreTest::sameTyped(kept->value->fields.value(u"v"_s), value),
             qPrintable(StoreTest::describe(kept->value->fields.value(u"v"_s))));
    const auto list = copy.collection(u"coinNotes"_s);
    QVERIFY(list && list->size() == 1);
    QVERIFY(StoreTest::sameTyped(list->first().fields.value(u"v"_s), value));
}

void TestOffline::copyKnowsWhatItHolds()
{
    QTemporaryDir dir;
    OfflineCopy copy;
    QVERIFY(copy.open(dir.filePath(u"copy.sqlite"_s)));

    // Never read: the copy cannot say, which is not the same as "missing".
    QVERIFY(!copy.document(u"collections"_s, u"demo"_s));
    QVERIFY(!copy.collection(u"coins"_s));
    QVERIFY(copy.keepMissing(u"collections"_s, u"demo"_s));
    const auto missing = copy.document(u"collections"_s, u"demo"_s);
    QVERIFY(missing && !missing->ok());
    QCOMPARE(missing->error.code, int(GrpcCode::NotFound));

    // A whole collection read again replaces the old one; an empty one is still known.
    QVERIFY(copy.keepCollection(u"coins"_s, {{u"1793"_s, {}}, {u"1794"_s, {}}}));
    QVERIFY(copy.keepCollection(u"coins"_s, {{u"1794"_s, {{u"x"_s, qint64(1)}}}}));
    QCOMPARE(StoreTest::idsOf(*copy.collection(u"coins"_s)), QStringList{u"1794"_s});
    QVERIFY(copy.keepCollection(u"coins"_s, {}));
    QVERIFY(copy.collection(u"coins"_s) && copy.collection(u"coins"_s)->isEmpty());

    // Only a User ID that signed in here has a copy; the time comes back to the millisecond.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1765864800123, Qt::UTC);
    QVERIFY(copy.recordSync(u"demo"_s, when));
    QCOMPARE(copy.lastSync(u"demo"_s).value_or(QDateTime()), when);
    QVERIFY(!copy.lastSync(u"other"_s));
}

void TestOffline::copyFollowsConfirmedWrites()
{
    QTemporaryDir dir;
    OfflineCopy copy;
    QVERIFY(copy.open(dir.filePath(u"copy.sqlite"_s)));
    const QVariantMap stored{{u"_1794"_s, QVariantMap{{u"S-15"_s, qint64(40)}, {u"S-17a"_s, qint64(12)}}},
                             {u"_1795"_s, QVariantMap{{u"S-75"_s, qint64(8)}}}};
    QVERIFY(copy.keepDocument(u"collections"_s, {u"demo"_s, stored}));

    DocumentWrite write{u"collections"_s, u"demo"_s, {}, {}};
    write.fields.append({FieldPath{u"_1794"_s, u"S-15"_s}, QVariant::fromValue<qint64>(45)});
    write.fields.append({FieldPath{u"_1794"_s, u"S-17a"_s}, std::nullopt});
    write.fields.append({FieldPath{u"_1796"_s, u"S-84"_s}, QVariant::fromValue<qint64>(3)});
    QVERIFY(copy.keepWrite(write));
    const QVariantMap expected{{u"_1794"_s, QVariantMap{{u"S-15"_s, qint64(45)}}},
                               {u"_1795"_s, QVariantMap{{u"S-75"_s, qint64(8)}}},
                               {u"_1796"_s, QVariantMap{{u"S-84"_s, qint64(3)}}}};
    const auto after = copy.document(u"collections"_s, u"demo"_s);
    QVERIFY(after && after->ok());
    QVERIFY2(StoreTest::sameTyped(after->value->fields, expected),
             qPrintable(StoreTest::describe(after->value->fields)));

    // A write to a document the copy never held cannot make it known: its other fields are not.
    QVERIFY(copy.keepWrite({u"collections"_s, u"other"_s, {{FieldPath{u"_1794"_s}, QVariantMap{}}}, {}}));
    QVERIFY(!copy.document(u"collections"_s, u"other"_s));
    // A known-missing document starts empty.
    QVERIFY(copy.keepMissing(u"collections"_s, u"new"_s));
    QVERIFY(copy.keepWrite(
        {u"collections"_s, u"new"_s, {{FieldPath{u"_1800"_s, u"S-1"_s}, QVariant::fromValue<qint64>(2)}}, {}}));
    const auto created = copy.document(u"collections"_s, u"new"_s);
    QVERIFY(created && created->ok());
    QVERIFY(
        StoreTest::sameTyped(created->value->fields, QVariantMap{{u"_1800"_s, QVariantMap{{u"S-1"_s, qint64(2)}}}}));
}

void TestOffline::answersAreKeptInOrderBeforeAnyRead()
{
    // Answers are written to the copy off the UI thread; whatever reads the copy next must find
    // them all, the whole catalogue first and the sign-in record after it.
    FirestoreTestServer server;
    QVERIFY(server.start() && server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)));
    QTemporaryDir dir;
    CachingStore store(std::make_unique<FirestoreStore>(server.clientOptions()), dir.filePath(u"copy.sqlite"_s));
    const auto online = StoreTest::getCollection(store, u"coins"_s);
    QVERIFY(online.ok() && !online.value->isEmpty());
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1765864800123, Qt::UTC);
    store.recordSync(u"demo"_s, when);

    std::optional<std::optional<QDateTime>> synced;
    store.lastSync(u"demo"_s, &store, [&](std::optional<QDateTime> at) { synced = at; });
    QVERIFY(!synced);
    QTRY_VERIFY(synced);
    QCOMPARE(synced->value_or(QDateTime()), when);
    store.setOffline(true);
    const auto kept = StoreTest::getCollection(store, u"coins"_s);
    QVERIFY(kept.ok());
    QCOMPARE(StoreTest::idsOf(*kept.value), StoreTest::idsOf(*online.value));
}

void TestOffline::readsNeverWaitForTheCopy()
{
    FirestoreTestServer server;
    QVERIFY(server.start() && server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)));
    QTemporaryDir dir;
    AppHarness app;
    app.open(std::make_unique<FirestoreStore>(server.clientOptions()));
    QVERIFY(app.state().openOfflineCopy(dir.path()));
    auto *store = qobject_cast<CachingStore *>(app.state().store());
    QVERIFY(store);
    // A first answer kept and read back: the copy's file is open and in use.
    QVERIFY(StoreTest::getDocument(*store, u"general"_s, u"settings"_s).ok());
    store->setOffline(true);
    QVERIFY(StoreTest::getDocument(*store, u"general"_s, u"settings"_s).ok());
    store->setOffline(false);
    const QStringList files = QDir(dir.path()).entryList({u"offline-copy-*.sqlite"_s}, QDir::Files);
    QCOMPARE(files.size(), 1);

    // Another program writes to the file, so keeping the catalogue must wait for it.
    const QString blockerName = u"tst_offline-blocker"_s;
    {
        QSqlDatabase blocker = QSqlDatabase::addDatabase(u"QSQLITE"_s, blockerName);
        blocker.setDatabaseName(dir.filePath(files.first()));
        QVERIFY(blocker.open());
        QSqlQuery begin(blocker);
        QVERIFY(begin.exec(u"BEGIN IMMEDIATE"_s));
        const auto online = StoreTest::getCollection(*store, u"coins"_s);
        QVERIFY(online.ok());

        // Offline now: the read is asked for, and answered later, while the copy still waits for the
        // file. Had the call waited for the copy, the file would still be held at its end.
        store->setOffline(true);
        std::optional<StoreReply<DocumentList>> kept;
        store->getCollection(u"coins"_s, this, [&](const StoreReply<DocumentList> &reply) { kept = reply; });
        QVERIFY(!kept);
        QSqlQuery end(blocker);
        QVERIFY(end.exec(u"COMMIT"_s));

        // The read was asked for after the catalogue was kept, so it sees the catalogue.
        QTRY_VERIFY(kept);
        QVERIFY2(kept->ok(), qPrintable(kept->error.message));
        QCOMPARE(StoreTest::idsOf(*kept->value), StoreTest::idsOf(*online.value));
    }
    QSqlDatabase::removeDatabase(blockerName);
}

void TestOffline::copyKeepsWhatFollowsAFailedSignIn()
{
    FirestoreTestServer server;
    QVERIFY(server.start() && server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)));
    QTemporaryDir copyDir;
    {
        // The User ID is found, then the catalogue cannot be reached: the sign-in fails after the
        // copy has begun keeping answers.
        server.setFault(FirestoreTestServer::Fault::ErrorStatus, 503, u"UNAVAILABLE"_s);
        server.setFaultOnly(u"runQuery"_s);
        auto app = startApp(server, copyDir.path());
        QVERIFY(app);
        QVERIFY(typeUserId(*app, u"demo"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!app->state().session()->error().isEmpty(), 10000);
        QCOMPARE(app->state().navigatorKey()->currentRoute(), u"/"_s);

        // The second attempt gets through; what it reads is kept, and it is recorded as a sync.
        server.setFault(FirestoreTestServer::Fault::None);
        click(*app, u"button_Login"_s);
        QTRY_COMPARE_WITH_TIMEOUT(app->state().navigatorKey()->currentRoute(), u"/home"_s, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!app->state().userCollectionProvider()->loading(), 10000);
    }

    // The next run, without a connection, offers the copy and shows the catalogue it kept.
    server.setFault(FirestoreTestServer::Fault::Refuse);
    auto app = startApp(server, copyDir.path());
    QVERIFY(app);
    QVERIFY(typeUserId(*app, u"demo"_s));
    QTRY_VERIFY_WITH_TIMEOUT(app->state().offlineProvider()->canWorkOffline(), 10000);
    QVERIFY(app->state().session()->workOffline());
    QTRY_COMPARE_WITH_TIMEOUT(app->state().navigatorKey()->currentRoute(), u"/home"_s, 10000);
    QVERIFY(!app->state().coinStaticInfoProvider()->yearList().isEmpty());
}

std::unique_ptr<AppHarness> TestOffline::startApp(FirestoreTestServer &server, const QString &copyDir)
{
    auto app = std::make_unique<AppHarness>();
    app->open(std::make_unique<FirestoreStore>(server.clientOptions()));
    if (!app->state().openOfflineCopy(copyDir))
        return nullptr;
    app->state().offlineProvider()->setRetryRange(50, 200);
    if (!app->loadFrame())
        return nullptr;
    if (!QTest::qWaitFor([&] {
            auto *form = app->find<QQuickItem>(u"signInFormArea"_s);
            return form && form->isVisible();
        }))
        return nullptr;
    return app;
}

bool TestOffline::typeUserId(AppHarness &app, const QString &userId)
{
    auto *field = app.find<QQuickItem>(u"userIdField"_s);
    if (!field || !field->isVisible())
        return false;
    field->setProperty("text", userId);
    click(app, u"button_Login"_s);
    return true;
}

void TestOffline::click(AppHarness &app, const QString &objectName)
{
    auto *button = app.find<QQuickItem>(objectName);
    QVERIFY2(button && button->isVisible(), qPrintable(objectName));
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(app.window(), Qt::LeftButton, {}, centre.toPoint());
}

void TestOffline::signInOnline(FirestoreTestServer &server, const QString &copyDir, const QString &userId)
{
    auto app = startApp(server, copyDir);
    QVERIFY(app);
    QVERIFY(typeUserId(*app, userId));
    QTRY_COMPARE_WITH_TIMEOUT(app->state().navigatorKey()->currentRoute(), u"/home"_s, 10000);
    // The notes of the first date and the collection are read once the main page shows.
    QTRY_VERIFY_WITH_TIMEOUT(
        app->state().coinNotesProvider()->show(app->state().currentYearProvider()->selectedYear())->loaded(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!app->state().userCollectionProvider()->loading(), 10000);
}

void TestOffline::workOffline(OfflineSession &session)
{
    FirestoreTestServer &server = session.server;
    const QString copyDir = session.copyDir.path();
    std::unique_ptr<AppHarness> &app = session.app;
    QVERIFY(server.start());
    QVERIFY(server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)));
    signInOnline(server, copyDir, u"demo"_s);
    if (QTest::currentTestFailed())
        return;
    server.setFault(FirestoreTestServer::Fault::Refuse);
    app = startApp(server, copyDir);
    QVERIFY(app);
    QVERIFY(typeUserId(*app, u"demo"_s));
    QTRY_VERIFY_WITH_TIMEOUT(app->state().offlineProvider()->canWorkOffline(), 10000);
    click(*app, u"button_Work Offline"_s);
    QTRY_COMPARE_WITH_TIMEOUT(app->state().navigatorKey()->currentRoute(), u"/home"_s, 10000);
}

void TestOffline::workOfflineOffer_data()
{
    QTest::addColumn<QString>("signedInBefore"); // "" for nobody
    QTest::addColumn<QString>("userId");
    QTest::addColumn<bool>("offered");
    QTest::newRow("this user signed in here") << u"demo"_s << u"demo"_s << true;
    QTest::newRow("nobody signed in here") << u""_s << u"demo"_s << false;
    QTest::newRow("another user's copy") << u"other"_s << u"demo"_s << false;
}

void TestOffline::workOfflineOffer()
{
    QFETCH(QString, signedInBefore);
    QFETCH(QString, userId);
    QFETCH(bool, offered);

    FirestoreTestServer server;
    QVERIFY(server.start());
    QVERIFY(server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)));
    QVERIFY(StoreTest::updateFields(*server.store(), u"users"_s, u"other"_s, {{u"name"_s, u"Other"_s}}).ok());
    QTemporaryDir copyDir;
    if (!signedInBefore.isEmpty())
        signInOnline(server, copyDir.path(), signedInBefore);
    if (QTest::currentTestFailed())
        return;

    server.setFault(FirestoreTestServer::Fault::Refuse);
    auto app = startApp(server, copyDir.path());
    QVERIFY(app);
    QVERIFY(typeUserId(*app, userId));
    QTRY_COMPARE_WITH_TIMEOUT(
        app->state().session()->error(),
        u"No Internet connection detected.\nPlease check your internet connection settings and try again."_s, 10000);
    // The offer follows the copy's answer; a question asked of the copy after it is answered after it.
    bool copyAnswered = false;
    qobject_cast<CachingStore *>(app->state().store())->lastSync(u"demo"_s, nullptr, [&](auto) {
        copyAnswered = true;
    });
    QTRY_VERIFY(copyAnswered);
    auto *offline = app->find<QQuickItem>(u"button_Work Offline"_s);
    QCOMPARE(offline && offline->isVisible(), offered);
    QCOMPARE(app->state().session()->workOffline(), offered);
    if (!offered) {
        QCOMPARE(app->state().navigatorKey()->currentRoute(), u"/"_s);
        return;
    }

    QTRY_COMPARE_WITH_TIMEOUT(app->state().navigatorKey()->currentRoute(), u"/home"_s, 10000);
    QVERIFY(!app->state().coinStaticInfoProvider()->yearList().isEmpty());
    auto *banner = app->find<QQuickItem>(u"offlineBannerText"_s);
    QVERIFY(banner);
    QTRY_VERIFY(banner->isVisible());
    QVERIFY2(banner->property("text").toString().startsWith(u"Offline \u2014 catalogue as of "_s),
             qPrintable(banner->property("text").toString()));
    QVERIFY(
        banner->property("text").toString().endsWith(u". Grade changes will be saved when the connection returns."_s));
    // The notes of the first date come from the copy: its attribution lines, not the catalogue's alone.
    const int year = app->state().currentYearProvider()->selectedYear();
    const auto stored = StoreTest::getDocument(*server.store(), u"coinNotes"_s, QString::number(year));
    QVERIFY(stored.ok());
    QString variety;
    QString line;
    for (auto it = stored.value->fields.cbegin(); it != stored.value->fields.cend() && line.isEmpty(); ++it) {
        variety = it.key();
        line = it.value().toMap().value(u"variety"_s).toString();
    }
    QVERIFY2(!line.isEmpty(), "the demo notes of the first date have no attribution line");
    CoinNotesNotifier *notes = app->state().coinNotesProvider()->show(year);
    QTRY_VERIFY(notes->loaded());
    QVERIFY(notes->coinInfoTextLines(variety).contains(line));
}

void TestOffline::reconnectSendsChangesAndRefreshes()
{
    OfflineSession session;
    workOffline(session);
    if (QTest::currentTestFailed())
        return;
    FirestoreTestServer &server = session.server;
    AppHarness *app = session.app.get();
    app->state().userCollectionProvider()->setRetryRange(50, 200);
    const auto triesBefore = StoreTest::getDocument(*server.store(), u"login"_s, u"demo"_s);
    QVERIFY(triesBefore.ok());

    // Browse to another date and set a grade there while offline.
    const QList<int> years = app->state().coinStaticInfoProvider()->yearList();
    QVERIFY(years.size() >= 2);
    const int year = years.at(1);
    app->state().currentYearProvider()->select(year);
    const QString variety = app->state().currentYearProvider()->varietyFilteredList().value(0);
    QVERIFY(!variety.isEmpty());
    UserCollectionNotifier *collection = app->state().userCollectionProvider();
    QTRY_VERIFY(!collection->loading());
    collection->addGrade(year, variety, 45);
    QCOMPARE(collection->getGrade(year, variety), 45);
    QTRY_VERIFY(collection->pendingChanges() == 1);
    QVERIFY(app->state().offlineProvider()->offline());

    // Meanwhile the notes of that date changed on the server.
    CoinNotesNotifier *notes = app->state().coinNotesProvider()->show(year);
    QTRY_VERIFY(notes->loaded());
    QVERIFY(StoreTest::updateFields(*server.store(), u"coinNotes"_s, QString::number(year),
                                    {{variety, QVariantMap{{u"variety"_s, u"Seen again at the show."_s}}}})
                .ok());

    server.setFault(FirestoreTestServer::Fault::None);
    QTRY_VERIFY_WITH_TIMEOUT(!app->state().offlineProvider()->offline(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!app->find<QQuickItem>(u"offlineBanner"_s)->isVisible(), 10000);

    // The grade reached the server, the journal is empty, and the user is still on that date.
    QTRY_COMPARE_WITH_TIMEOUT(collection->pendingChanges(), 0, 10000);
    const auto stored = StoreTest::getDocument(*server.store(), u"collections"_s, u"demo"_s);
    QVERIFY(stored.ok());
    QCOMPARE(stored.value->fields.value(u"_%1"_s.arg(year)).toMap().value(variety), QVariant::fromValue<qint64>(45));
    QCOMPARE(app->state().currentYearProvider()->selectedYear(), year);
    QCOMPARE(collection->getGrade(year, variety), 45);
    // The notes were fetched again.
    QTRY_VERIFY_WITH_TIMEOUT(notes->coinInfoTextLines(variety).contains(u"Seen again at the show."_s), 10000);
    // The sign-in made offline is counted now.
    const auto triesAfter = StoreTest::getDocument(*server.store(), u"login"_s, u"demo"_s);
    QVERIFY(triesAfter.ok());
    QTRY_COMPARE(
        StoreTest::getDocument(*server.store(), u"login"_s, u"demo"_s).value->fields.value(u"tries"_s).toLongLong(),
        triesBefore.value->fields.value(u"tries"_s).toLongLong() + 1);
}

void TestOffline::reconnectTellsASignInItCouldNotCount()
{
    OfflineSession session;
    workOffline(session);
    if (QTest::currentTestFailed())
        return;
    FirestoreTestServer &server = session.server;
    AppHarness *app = session.app.get();

    // The store answers again but refuses to count the sign-in made offline. The count is not
    // sent twice, so the user is told.
    server.setFaultOnly(u"commit"_s);
    server.setFault(FirestoreTestServer::Fault::ErrorStatus, 500, u"INTERNAL"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!app->state().offlineProvider()->offline(), 10000);
    auto *banner = app->find<QQuickItem>(u"offlineBanner"_s);
    auto *text = app->find<QQuickItem>(u"offlineBannerText"_s);
    QVERIFY(banner && text);
    QTRY_VERIFY_WITH_TIMEOUT(banner->isVisible(), 10000);
    QVERIFY2(text->property("text").toString().startsWith(
                 u"Back online, but this sign-in could not be counted (error 13)"_s),
             qPrintable(text->property("text").toString()));
    click(*app, u"dismissNoticeButton"_s);
    QTRY_VERIFY(!banner->isVisible());
}

QTEST_MAIN(TestOffline)
#include "tst_offline.moc"
