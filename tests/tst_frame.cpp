#include "state/app_state.h"
#include "state/coin_static_info_notifier.h"
#include "state/persistent_settings.h"
#include "state/startup.h"
#include "store/caching_store.h"
#include "store/firestore_store.h"
#include "store/pending_journal.h"
#include "support/app_harness.h"
#include "ui/cached_image.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The real frame loaded offscreen.
class TestFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { prepareTestEnvironment(); }
    void splashGateThenForm();
    void splashShowsOnlyTheFontsStartUpReadies();
    void firstFrameIsTheSplashThenThePageTakesOver();
    void unknownRouteIsRefused();
    void pageLeftIsFreed();
    void mainPageMadeAheadWaitsUnseenThenTakesOver();
    void localDataOpensOnceTheFirstFrameIsOut();
    void storedSplashPictureComesThroughTheImageCache();
};

void TestFrame::splashGateThenForm()
{
    AppHarness app(2000);
    app.open();
    QElapsedTimer sinceLoad;
    sinceLoad.start();
    QQuickWindow *window = app.loadWindow();
    QVERIFY(window);
    // What each frame showing the sign-in page shows, whenever it comes: the form never before the
    // gate has opened.
    bool pageFramed = false;
    bool formBeforeGate = false;
    double lineTop = -1;
    connect(
        window, &QQuickWindow::beforeSynchronizing, this,
        [&] {
            if (!app.find<QQuickItem>(u"loginPage"_s))
                return;
            if (!pageFramed) {
                if (auto *line = app.find<QQuickItem>(u"splashEmptyLine"_s))
                    lineTop = line->mapToScene({0, 0}).y();
            }
            pageFramed = true;
            auto *form = app.find<QQuickItem>(u"signInFormArea"_s);
            formBeforeGate |= form && form->isVisible() && app.state().session()->splashShowing();
        },
        Qt::DirectConnection);
    QTRY_VERIFY_WITH_TIMEOUT(app.frame() && !app.find<QQuickItem>(u"splashCover"_s), 20000);
    QCOMPARE(window->title(), u"Coppermark"_s);
    QCOMPARE(window->minimumSize(), QSize(800, 600));
    QTRY_COMPARE(app.state().navigatorKey()->routes(), QStringList{u"/"_s});

    auto *title = app.find<QQuickItem>(u"splashTitle"_s);
    auto *form = app.find<QQuickItem>(u"signInFormArea"_s);
    auto *emptyLine = app.find<QQuickItem>(u"splashEmptyLine"_s);
    QVERIFY(title && form && emptyLine);
    QCOMPARE(title->property("text").toString(), u"Coppermark"_s);
    QCOMPARE(title->property("font").value<QFont>().pixelSize(), 25);
    QVERIFY(title->isVisible());

    // Without a stored splash file the built-in picture shows, 350 wide in any allowed window.
    QQuickItem *picture = app.find<QQuickItem>(u"splashPicture"_s);
    QVERIFY(picture);
    // The cover may go between two frames: the page is framed by the next one.
    QTRY_VERIFY_WITH_TIMEOUT(pageFramed, 20000);
    QCOMPARE(picture->property("source").toUrl(), QUrl(u"image://splash/built-in"_s));
    QCOMPARE(picture->width(), 350.0);
    QTRY_COMPARE(picture->property("status").toInt(), 1); // Image.Ready
    QCOMPARE(emptyLine->mapToScene({0, 0}).y(), lineTop);

    // The gate opens two seconds after the page was built (a coarse timer may be up to 5% early),
    // and the form shows from then on.
    QTRY_VERIFY_WITH_TIMEOUT(form->isVisible(), 20000);
    QVERIFY2(sinceLoad.elapsed() >= 1900, qPrintable(QString::number(sinceLoad.elapsed())));
    QVERIFY(!formBeforeGate);
    QVERIFY(!emptyLine->isVisible());
    QVERIFY(title->isVisible());

    auto *version = app.find<QQuickItem>(u"versionText"_s);
    QVERIFY(version);
    QCOMPARE(version->property("text").toString(), u"V" COPPERMARK_VERSION ""_s);
}

namespace {
void collectTexts(QQuickItem *item, QList<QQuickItem *> &texts)
{
    if (!item || !item->isVisible() || qFuzzyIsNull(item->opacity()))
        return;
    if (item->inherits("QQuickText"))
        texts << item;
    for (QQuickItem *child : item->childItems())
        collectTexts(child, texts);
}

void collectControls(QQuickItem *item, QStringList &controls)
{
    if (!item)
        return;
    if (item->inherits("QQuickControl") || item->inherits("QQuickStackView"))
        controls << QString::fromLatin1(item->metaObject()->className());
    for (QQuickItem *child : item->childItems())
        collectControls(child, controls);
}
} // namespace

// Start-up makes the splash's font engines while the window's types load; a text on the first
// frame in any other size or weight would make its own on the way to that frame.
void TestFrame::splashShowsOnlyTheFontsStartUpReadies()
{
    AppHarness app;
    app.open();
    QQuickWindow *window = app.loadWindow();
    QVERIFY(window);
    QList<QPair<int, int>> readied;
    for (const QFont &font : app.state().themeProvider()->splashFonts())
        readied << qMakePair(font.pixelSize(), int(font.weight()));

    // As loaded, before any frame: the splash alone.
    QList<QQuickItem *> texts;
    collectTexts(window->contentItem(), texts);
    QStringList shown;
    for (QQuickItem *text : std::as_const(texts)) {
        const QFont font = text->property("font").value<QFont>();
        QVERIFY2(
            readied.contains(qMakePair(font.pixelSize(), int(font.weight()))),
            qPrintable(u"%1: %2 px, weight %3"_s.arg(text->objectName()).arg(font.pixelSize()).arg(font.weight())));
        QCOMPARE(font.family(), QFont().family());
        shown << text->objectName();
    }
    // The title, the empty line under the picture, the copyright and the version.
    for (const QString &name : {u"splashTitle"_s, u"splashEmptyLine"_s, u"copyrightText"_s, u"versionText"_s})
        QVERIFY2(shown.contains(name), qPrintable(shown.join(u", "_s)));
}

// The window's first frame shows the splash made of Qt Quick's own items; the frame with the
// toolkit's controls is made behind it and its sign-in page takes over showing the very same
// splash, so nothing on the screen moves.
void TestFrame::firstFrameIsTheSplashThenThePageTakesOver()
{
    AppHarness app(2000);
    app.open();
    QQuickWindow *window = app.loadWindow();
    QVERIFY(window);
    QVERIFY(app.find<QQuickItem>(u"splashCover"_s));
    QStringList controls;
    collectControls(window->contentItem(), controls);
    QVERIFY2(controls.isEmpty(), qPrintable(controls.join(u", "_s)));

    // Where the first frame puts the title and the copyright line.
    const auto placeOf = [&app](const QString &name) {
        auto *item = app.find<QQuickItem>(name);
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    };
    // The built-in picture is there for the first frame, decoded beside the window's loading.
    auto *cover = app.find<QQuickItem>(u"splashPicture"_s);
    QVERIFY(cover);
    QCOMPARE(cover->property("status").toInt(), 1); // Image.Ready
    QVERIFY(cover->property("sourceSize").toSize().width() >= 350);
    QSignalSpy frames(window, &QQuickWindow::frameSwapped);
    QVERIFY(frames.wait());
    const QRectF title = placeOf(u"splashTitle"_s);
    const QRectF copyright = placeOf(u"copyrightText"_s);
    const QRectF picture = placeOf(u"splashPicture"_s);
    QVERIFY(title.width() > 0 && copyright.width() > 0 && picture.width() == 350);
    QVERIFY(app.find<QQuickItem>(u"splashCover"_s));
    // Drawn: the middle of the coin is not the page's ground.
    const QImage shown = window->grabWindow();
    QVERIFY(shown.pixelColor(picture.center().toPoint()) != window->color());

    // The page takes over: the cover goes, and the page's splash lies where the cover's lay.
    QTRY_VERIFY_WITH_TIMEOUT(app.frame() && !app.find<QQuickItem>(u"splashCover"_s), 20000);
    QCOMPARE(app.state().navigatorKey()->routes(), QStringList{u"/"_s});
    QTRY_VERIFY(app.find<QQuickItem>(u"loginPage"_s));
    QCOMPARE(placeOf(u"splashTitle"_s), title);
    QCOMPARE(placeOf(u"copyrightText"_s), copyright);
    QCOMPARE(placeOf(u"splashPicture"_s), picture);
    QVERIFY(!app.find<QQuickItem>(u"signInFormArea"_s)->isVisible());
}

// A route without a page is a mistake in the app: it is said, and the stack stays as it was.
void TestFrame::unknownRouteIsRefused()
{
    AppHarness app;
    app.open();
    QVERIFY(app.loadFrame());
    Navigation *nav = app.state().navigatorKey();
    QTRY_COMPARE(nav->currentRoute(), u"/"_s);
    QObject *login = app.currentPage();
    QVERIFY(login);
    for (const auto &change : {&Navigation::pushNamed, &Navigation::replaceNamed}) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"No page for the route /not-built$"_s));
        (nav->*change)(u"/not-built"_s, {});
        QCOMPARE(nav->routes(), QStringList{u"/"_s});
        QCOMPARE(app.currentPage(), login);
    }
    // The first page cannot be popped: a route pushed after the pop lies on top of it.
    nav->pop();
    nav->pushNamed(u"/credits"_s);
    QTRY_COMPARE(nav->routes(), (QStringList{u"/"_s, u"/credits"_s}));
}

// Each visit makes its page with what it was asked with, and the page goes when it is left.
void TestFrame::pageLeftIsFreed()
{
    AppHarness app;
    app.open();
    QVERIFY(app.loadFrame());
    Navigation *nav = app.state().navigatorKey();
    QTRY_COMPARE(nav->currentRoute(), u"/"_s);
    nav->pushNamed(u"/credits"_s);
    QTRY_COMPARE(nav->routes(), (QStringList{u"/"_s, u"/credits"_s}));
    const QPointer<QObject> first = app.currentPage();
    QVERIFY(first);
    QCOMPARE(first->property("routeName").toString(), u"/credits"_s);

    nav->pop();
    QTRY_VERIFY(first.isNull());
    QCOMPARE(nav->routes(), QStringList{u"/"_s});
    nav->pushNamed(u"/credits"_s);
    QTRY_COMPARE(nav->currentRoute(), u"/credits"_s);
    QVERIFY(app.currentPage());

    // A replace lets every page below go too.
    const QPointer<QObject> login = app.find(u"loginPage"_s);
    QVERIFY(login);
    nav->replaceNamed(u"/preferences"_s);
    QTRY_COMPARE(nav->routes(), QStringList{u"/preferences"_s});
    QTRY_VERIFY(login.isNull());
}

// The main page is made while the form waits: unseen, it must neither take the keys from the
// form nor be clicked, yet be laid out for the navigator already. Once signed in, that very page is
// shown, takes the keys and follows the window; it goes when it is left.
void TestFrame::mainPageMadeAheadWaitsUnseenThenTakesOver()
{
    AppHarness app;
    app.open();
    QQuickWindow *window = app.loadFrame();
    QVERIFY(window);
    window->requestActivate();
    Navigation *nav = app.state().navigatorKey();
    QTRY_COMPARE(nav->currentRoute(), u"/"_s);
    QQuickItem *userId = nullptr;
    QTRY_VERIFY((userId = app.find<QQuickItem>(u"userIdField"_s)));
    QTRY_VERIFY(userId->hasActiveFocus());
    auto *stack = app.find<QQuickItem>(u"navigator"_s);
    QVERIFY(stack);

    QPointer<QQuickItem> page;
    QTRY_VERIFY((page = app.find<QQuickItem>(u"mainPage"_s)));
    QCOMPARE(page->size(), stack->size());
    QVERIFY(!page->isEnabled());
    QCOMPARE(page->parentItem()->opacity(), 0.0);
    for (const char key : {'d', 'e', 'm', 'o'})
        QTest::keyClick(window, key);
    QVERIFY(userId->hasActiveFocus());
    QCOMPARE(userId->property("text").toString(), u"demo"_s);

    nav->replaceNamed(u"/home"_s);
    QTRY_COMPARE(nav->routes(), QStringList{u"/home"_s});
    QCOMPARE(app.currentPage(), page.data());
    QVERIFY(page->isEnabled());
    QTRY_VERIFY(page->hasActiveFocus());
    window->resize(window->width() + 120, window->height() + 80);
    QTRY_COMPARE(page->size(), stack->size());

    nav->replaceNamed(u"/preferences"_s);
    QTRY_VERIFY(page.isNull());
}

void TestFrame::localDataOpensOnceTheFirstFrameIsOut()
{
    AppHarness app;
    AppState &state = app.state();
    state.openSettings(app.settingsFile());
    FirestoreOptions cloud;
    cloud.project = u"frame"_s;
    cloud.baseUrl = QUrl(u"http://127.0.0.1:9"_s); // never asked: nobody signs in here
    state.openStore(std::make_unique<FirestoreStore>(cloud));
    state.openImageCache(app.dir() + u"/cache"_s);
    QQuickWindow *window = app.loadFrame();
    QVERIFY(window);
    const QString data = app.dir() + u"/data"_s;
    Startup::afterFirstFrame(window, state, true, data);
    QVERIFY(state.journal()->filePath().isEmpty());

    // Once a frame is out, changes are kept on disk and the cloud store keeps its offline copy.
    QTRY_VERIFY(!state.journal()->filePath().isEmpty());
    QVERIFY(state.journal()->filePath().startsWith(data));
    QVERIFY(QFileInfo::exists(state.journal()->filePath()));
    QVERIFY(qobject_cast<CachingStore *>(state.store()));
}

// The catalogue may name its own splash picture, kept from the last sign-in: it is read through
// the image cache and laid out as the built-in one.
void TestFrame::storedSplashPictureComesThroughTheImageCache()
{
    AppHarness app;
    app.open();
    CoinStaticInfoNotifier *catalogue = app.state().coinStaticInfoProvider();
    catalogue->setAllowLocalUrlBase(true);
    catalogue->setGeneralSettings({u"settings"_s, {{u"urlBase"_s, u"qrc:/demo/photos/"_s}}});
    app.state().settings()->setPersistentCm(QString::fromLatin1(PersistentSettings::kSplashFile), u"obv01.jpg"_s);
    QVERIFY(app.loadFrame());
    QQuickItem *picture = nullptr;
    QTRY_VERIFY((picture = app.find<QQuickItem>(u"splashPicture"_s)));
    QCOMPARE(picture->property("url").toUrl(), QUrl(u"qrc:/demo/photos/obv01.jpg"_s));
    QCOMPARE(picture->width(), 350.0);
    QCOMPARE(picture->height(), 350.0);
    auto *cached = app.find<QQuickItem>(u"cachedPicture"_s);
    QVERIFY(cached);
    QTRY_COMPARE(cached->property("status").toInt(), int(CachedImage::Ready));
}

QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
