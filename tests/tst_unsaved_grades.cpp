#include "store/firestore_store.h"
#include "store/local_store.h"
#include "store/pending_journal.h"
#include "store/store_choice.h"
#include "support/app_harness.h"
#include "support/firestore_test_server.h"
#include "support/page_driver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QVariant i64(qint64 v)
{
    return QVariant::fromValue<qint64>(v);
}

const QVariantMap otherYears{{u"_1795"_s, QVariantMap{{u"S-75"_s, i64(40)}}},
                             {u"_1800"_s, QVariantMap{{u"S-190"_s, i64(12)}}}};

} // namespace

// The whole app over the loopback REST server, run twice on the same machine: grades set while
// the store is away are kept, shown as waiting, and stored after the next start and sign-in.
class TestUnsavedGrades : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_machine; // the data folder and settings that outlive one run of the app

    std::unique_ptr<AppHarness> startApp(FirestoreTestServer &server)
    {
        auto app = std::make_unique<AppHarness>();
        app->setSettingsFile(m_machine.filePath(u"settings.ini"_s));
        app->setDataDir(m_machine.filePath(u"data"_s));
        app->open(std::make_unique<FirestoreStore>(server.clientOptions()));
        app->state().coinStaticInfoProvider()->setAllowLocalUrlBase(true);
        app->state().userCollectionProvider()->setRetryRange(20, 200);
        // "All changes saved" stays until the test has seen it.
        app->state().userCollectionProvider()->setSavedNoticeMs(600000);
        if (!app->loadFrame())
            return nullptr;
        return app;
    }

    // Types the User ID unless the form already holds it, presses "Login", waits for the main page.
    static bool signIn(AppHarness &app, const QString &userId)
    {
        // The form is built a moment after the page, once the splash is done.
        QQuickItem *field = nullptr;
        if (!QTest::qWaitFor([&] {
                field = app.find<QQuickItem>(u"userIdField"_s);
                return field && field->isVisible();
            }))
            return false;
        if (field->property("text").toString() != userId)
            field->setProperty("text", userId);
        if (!PageDriver::click(app, app.find<QQuickItem>(u"button_Login"_s)))
            return false;
        auto *stack = app.find<QQuickItem>(u"navigator"_s);
        return QTest::qWaitFor(
            [&] {
                return app.state().navigatorKey()->currentRoute() == u"/home"_s && !stack->property("busy").toBool();
            },
            10000);
    }

    static QVariantMap stored(FirestoreTestServer &server)
    {
        const auto reply = StoreTest::getDocument(*server.store(), u"collections"_s, u"demo"_s);
        return reply.ok() ? reply.value->fields : QVariantMap{{u"missing"_s, reply.error.code}};
    }

    static QString barText(AppHarness &app)
    {
        auto *text = app.find<QQuickItem>(u"saveStateText"_s);
        return text && text->isVisible() ? text->property("text").toString() : u"<not shown>"_s;
    }

private slots:
    void initTestCase() { prepareTestEnvironment(); }

    // The journal found at the start cannot be read: it is set aside and named on screen, and a
    // grade set while the store is away is kept in the new one, and stored after the next start.
    void gradeSetDuringOutageIsStoredAfterRestart()
    {
        FirestoreTestServer server;
        QVERIFY(server.start());
        QVERIFY(server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)));
        QVERIFY(StoreTest::updateFields(*server.store(), u"collections"_s, u"demo"_s, otherYears).ok());
        const QVariantMap before = stored(server);
        QVERIFY(before.contains(u"_1795"_s) && !before.contains(u"_1793"_s));
        QString journalFile;
        {
            auto app = startApp(server);
            QVERIFY(app);
            journalFile = app->state().journal()->filePath();
        }
        QFile damaged(journalFile);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(5000, '\x17'));
        damaged.close();

        QString variety;
        {
            auto app = startApp(server);
            QVERIFY(app);
            QVERIFY(signIn(*app, u"demo"_s));
            UserCollectionNotifier *collection = app->state().userCollectionProvider();
            QTRY_COMPARE(collection->userID(), u"demo"_s);
            QTRY_COMPARE(collection->saveStateText(), u"All changes saved"_s);
            const QString kept = app->state().journal()->setAsidePath();
            QVERIFY(kept.startsWith(journalFile.chopped(QStringLiteral(".sqlite").size()) + u"-unreadable-"_s));
            QCOMPARE(QFileInfo(kept).size(), qint64(5000));
            QQuickItem *notice = nullptr;
            QTRY_VERIFY((notice = app->find<QQuickItem>(u"journalNotice"_s)) && notice->isVisible());
            QCOMPARE(notice->property("text").toString(),
                     u"The record of unsaved changes on this machine could not be read. It was kept as %1, and a "
                     "new one was started."_s.arg(QDir::toNativeSeparators(kept)));

            server.setFault(FirestoreTestServer::Fault::ErrorStatus, 503, u"UNAVAILABLE"_s);
            server.setFaultOnly(u"commit"_s);
            const int year = app->state().currentYearProvider()->year();
            QCOMPARE(year, 1793);
            variety = app->state().currentYearProvider()->varietyFilteredList().value(0);
            auto *card = app->find<QQuickItem>(u"coinCard_"_s + variety);
            QVERIFY(card);
            QVERIFY(PageDriver::click(*app, AppHarness::findIn(card, u"addToCollectionButton"_s)));
            QObject *dialog = nullptr;
            QTRY_VERIFY((dialog = app->find<QObject>(u"gradePickerDialog"_s)) && dialog->property("opened").toBool());
            auto *content = dialog->property("contentItem").value<QQuickItem *>();
            QVERIFY(PageDriver::click(*app, AppHarness::findIn(content, u"higherButton"_s)));
            QVERIFY(PageDriver::click(*app, AppHarness::findIn(content, u"button_Set"_s)));
            QTRY_VERIFY(!app->find<QObject>(u"gradePickerDialog"_s)
                        || !app->find<QObject>(u"gradePickerDialog"_s)->property("visible").toBool());
            QCOMPARE(collection->getGrade(1793, variety), 5);

            QTRY_VERIFY2(barText(*app).startsWith(u"1 change waiting to be saved — will retry (code 14: "_s),
                         qPrintable(barText(*app)));
            QVERIFY(barText(*app).contains(u"kept for the next start"_s));
            QVERIFY(app->find<QQuickItem>(u"saveRetryButton"_s)->isVisible());
            QVERIFY(!stored(server).contains(u"_1793"_s));
        }
        // The window is gone with its grade unsaved; the store comes back.
        server.setFault(FirestoreTestServer::Fault::None);
        QVERIFY(!stored(server).contains(u"_1793"_s));

        auto app = startApp(server);
        QVERIFY(app);
        QVERIFY(signIn(*app, u"demo"_s));
        QTRY_COMPARE(barText(*app), u"All changes saved"_s);
        QVERIFY(!app->find<QQuickItem>(u"journalNotice"_s)->isVisible());
        QVariantMap expected = before;
        expected.insert(u"_1793"_s, QVariantMap{{variety, i64(5)}});
        QVERIFY2(StoreTest::sameTyped(stored(server), expected), qPrintable(StoreTest::describe(stored(server))));
        QCOMPARE(app->state().userCollectionProvider()->getGrade(1793, variety), 5);
    }

    // A collection that cannot be read says so on the main page and on the collections page, with
    // a Retry that reads it again.
    void unreadableCollectionNotice()
    {
        FirestoreTestServer server;
        QVERIFY(server.start());
        QVERIFY(server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)));
        QVERIFY(StoreTest::updateFields(*server.store(), u"collections"_s, u"demo"_s,
                                        {{u"_1794"_s, QVariantMap{{u"S-17"_s, u"thirty"_s}}}})
                    .ok());
        auto app = startApp(server);
        QVERIFY(app);
        QVERIFY(signIn(*app, u"demo"_s));
        auto *notice = app->find<QQuickItem>(u"loadErrorText"_s);
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        QCOMPARE(notice->property("text").toString(),
                 u"Your collection could not be loaded: grade of S-17 in _1794 is not an integer"_s);
        QVERIFY(PageDriver::pushWith(*app, u"myCollectionButton"_s, u"collections"_s));
        QQuickItem *page = qobject_cast<QQuickItem *>(app->currentPage());
        QQuickItem *pageNotice = AppHarness::findIn(page, u"loadErrorText"_s);
        QVERIFY(pageNotice && pageNotice->isVisible());
        QCOMPARE(pageNotice->property("text"), notice->property("text"));

        QVERIFY(StoreTest::commit(
                    *server.store(),
                    {u"collections"_s, u"demo"_s, {{FieldPath{u"_1794"_s}, QVariantMap{{u"S-17"_s, i64(30)}}}}, {}})
                    .ok());
        QVERIFY(PageDriver::click(*app, AppHarness::findIn(page, u"saveRetryButton"_s)));
        QTRY_VERIFY(!pageNotice->isVisible());
        QCOMPARE(app->state().userCollectionProvider()->getGrade(1794, u"S-17"_s), 30);
        QCOMPARE(AppHarness::findIn(page, u"saveStateText"_s)->property("text").toString(), u"All changes saved"_s);
    }

    // The save state says nothing while all is saved; after a save, "All changes saved" shows for
    // the given time, then goes. While it shows, the page keeps its room free: it lies over none
    // of the cards or dates, on the main page or on the collections page's List tab.
    void saveStateShowsOnlyWhenThereIsSomethingToSay()
    {
        FirestoreTestServer server;
        QVERIFY(server.start() && server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)));
        auto app = startApp(server);
        QVERIFY(app);
        app->window()->resize(1000, 700);
        QVERIFY(signIn(*app, u"demo"_s));
        UserCollectionNotifier *collection = app->state().userCollectionProvider();
        QTRY_COMPARE(collection->saveStateText(), u"All changes saved"_s);
        QTRY_COMPARE(collection->userID(), u"demo"_s);
        QCOMPARE(barText(*app), u"<not shown>"_s);
        QVERIFY(!collection->saveStateShown());

        const auto bottomOf = [](QQuickItem *item) { return item->mapToScene(QPointF(0, item->height())).y(); };
        const auto topOf = [](QQuickItem *item) { return item->mapToScene(QPointF(0, 0)).y(); };
        const int year = app->state().currentYearProvider()->year();
        const QString variety = app->state().currentYearProvider()->varietyFilteredList().value(0);
        collection->addGrade(year, variety, 20);
        QTRY_COMPARE(barText(*app), u"All changes saved"_s);
        QVERIFY(collection->saveStateShown());
        auto *chip = app->find<QQuickItem>(u"saveStateBar"_s);
        for (const char *name : {"photoList", "datePickerList"}) {
            auto *area = app->find<QQuickItem>(QString::fromLatin1(name));
            QVERIFY(area);
            QTRY_VERIFY2(bottomOf(area) <= topOf(chip),
                         qPrintable(u"%1 ends at %2, the save state starts at %3"_s.arg(QString::fromLatin1(name))
                                        .arg(bottomOf(area))
                                        .arg(topOf(chip))));
        }

        QVERIFY(PageDriver::pushWith(*app, u"myCollectionButton"_s, u"collections"_s));
        auto *page = qobject_cast<QQuickItem *>(app->currentPage());
        app->state().collectionsPageState()->selectTab(CollectionsPageState::List);
        QQuickItem *listTab = nullptr;
        QTRY_VERIFY((listTab = AppHarness::findIn(page, u"collectionListPage"_s)));
        chip = AppHarness::findIn(page, u"saveStateBar"_s);
        QTRY_VERIFY(chip && chip->isVisible());
        QTRY_VERIFY2(
            bottomOf(listTab) <= topOf(chip),
            qPrintable(u"the List ends at %1, the save state starts at %2"_s.arg(bottomOf(listTab)).arg(topOf(chip))));

        // Said once, it goes, and the tab has its room back.
        collection->setSavedNoticeMs(1);
        QSignalSpy shown(collection, &UserCollectionNotifier::saveStateShownChanged);
        collection->addGrade(year, variety, 25);
        QTRY_VERIFY(!shown.isEmpty() && !collection->saveStateShown());
        QTRY_VERIFY(!chip->isVisible());
        QTRY_COMPARE(bottomOf(listTab), bottomOf(page->property("contentItem").value<QQuickItem *>()));
    }
};

QTEST_MAIN(TestUnsavedGrades)
#include "tst_unsaved_grades.moc"
