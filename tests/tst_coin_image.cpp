/*
 * Checks how coin photos are sized, clipped, turned, fetched and drawn, first as plain arithmetic
 * and then on the pixels and mouse events of a real window. The test case opens the app once, on a
 * catalogue of one date whose photos come from a loopback server. make() then places small QML
 * items in that window for the tests to look at. The window, the route, the cached photos and the
 * server's request counts are shared by all tests, so a test that changes the route has to put it
 * back and one that counts requests needs photos of its own.
 */
#include "core/coin_geometry.h"
#include "support/app_harness.h"
#include "support/http_test_server.h"
#include "ui/coin_image.h"

#include <QBuffer>
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

class TestCoinImage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void coinSide_data();
    void coinSide();
    void maskAndShift_data();
    void maskAndShift();
    void dragTurnsWithThePointer();
    void addressAndLoading_data();
    void addressAndLoading();
    void rendersTheChosenStripTurnedInsideTheCircle_data();
    void rendersTheChosenStripTurnedInsideTheCircle();
    void navRotatesOnlyWithAKey();
    void cardFetchesEachPhotoOnce();

private:
    // Returns null when the QML does not compile or its root is not an item, so callers verify the
    // result before using it.
    std::unique_ptr<QQuickItem> make(const QByteArray &qml);

    std::unique_ptr<AppHarness> m_app;
    HttpTestServer m_server;
    // Borrowed from m_app and null until initTestCase() has loaded the first frame.
    QQuickWindow *m_window = nullptr;
};

// The server starts first because its address goes into the settings, and the settings come before
// the coins that use them. The window is fetched last, once a frame has been loaded.
void TestCoinImage::initTestCase()
{
    prepareTestEnvironment();
    // Photographs whose top half and bottom half differ, so strips, turns and sides can be told
    // apart: the obverse red over blue, the reverse green over blue.
    QVERIFY(m_server.start());
    for (const auto &[path, top] : {std::pair{u"/photos/o1.png"_s, QColor(Qt::red)},
                                    {u"/photos/r1.png"_s, QColor(Qt::green)},
                                    {u"/photos/o3.png"_s, QColor(Qt::red)},
                                    {u"/photos/r3.png"_s, QColor(Qt::green)}}) {
        QImage photo(400, 400, QImage::Format_ARGB32);
        photo.fill(Qt::blue);
        // The painter is a temporary that ends with this statement, so it has let go of the image
        // before the image is saved. It covers rows 0 to 199 and leaves the lower half blue.
        QPainter(&photo).fillRect(0, 0, 400, 200, top);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "PNG");
        m_server.serve(path, png, "image/png");
    }

    m_app = std::make_unique<AppHarness>();
    m_app->open();
    m_app->state().coinStaticInfoProvider()->setGeneralSettings(
        {u"settings"_s, {{u"urlBase"_s, m_server.url(u"/photos/"_s).toString()}, {u"splashFile"_s, u""_s}}});
    // S-1 serves the drawing tests. S-2 lacks photos in two ways: its obverse is named but not on
    // the server, and its reverse has no name at all. S-3 is used only by
    // cardFetchesEachPhotoOnce(), which counts requests.
    const QVariantMap varieties{
        {u"S-1"_s, QVariantMap{{u"obv"_s, u"o1.png"_s}, {u"rev"_s, u"r1.png"_s}}},
        {u"S-2"_s, QVariantMap{{u"obv"_s, u"gone.png"_s}}},
        {u"S-3"_s, QVariantMap{{u"obv"_s, u"o3.png"_s}, {u"rev"_s, u"r3.png"_s}}},
    };
    QVERIFY(m_app->state().coinStaticInfoProvider()->setCoinData({{u"1794"_s, {{u"varieties"_s, varieties}}}}));
    // Images look up their variety in the current year, so the app must have moved to the only
    // date in the data before any of them is made.
    QCOMPARE(m_app->state().currentYearProvider()->year(), 1794);
    QVERIFY(m_app->loadFrame());
    m_window = m_app->window();
}

// Uses the engine of the running app, so the items see the same app state as the real pages. The
// window's content item is only the visual parent and does not own the item. The caller does, and
// the item leaves the window when the returned pointer goes.
std::unique_ptr<QQuickItem> TestCoinImage::make(const QByteArray &qml)
{
    QQmlComponent component(qmlEngine(m_window->contentItem()) ? qmlEngine(m_window->contentItem())
                                                               : qmlEngine(m_app->currentPage()));
    component.setData("import QtQuick\nimport Coppermark\n" + qml, QUrl(u"qrc:/test.qml"_s));
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item) {
        qWarning() << component.errors();
        return nullptr;
    }
    item->setParentItem(m_window->contentItem());
    return std::unique_ptr<QQuickItem>(item);
}

// The side is the smaller of the width and the height divided by the fraction shown. In the short
// room, 100 / 0.25 = 400 is less than 800, so height decides. A height of 0 or infinity means no
// limit, and the width alone counts.
void TestCoinImage::coinSide_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("side");
    QTest::newRow("unbounded strip") << 400.0 << 0.0 << 0.25 << 400.0;
    QTest::newRow("infinite height") << 400.0 << qInf() << 1.0 << 400.0;
    QTest::newRow("short room") << 800.0 << 100.0 << 0.25 << 400.0;
    QTest::newRow("whole coin, tall room") << 300.0 << 900.0 << 1.0 << 300.0;
    QTest::newRow("whole coin, wide room") << 900.0 << 300.0 << 1.0 << 300.0;
}

void TestCoinImage::coinSide()
{
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(double, fraction);
    QFETCH(double, side);
    QCOMPARE(CoinGeometry::coinSide(w, h, fraction), side);
}

// For a coin 400 wide with a quarter showing, the strip is 100 high. The mask is the coin square
// drawn in by 4 on each side. For the bottom strip the coin starts 300 above it, so the mask runs
// from -300 + 4 = -296 to 100 - 4 = 96. The shift is the distance between the two centres, 200 -
// 50 = 150, positive for the top strip and negative for the bottom one.
void TestCoinImage::maskAndShift_data()
{
    QTest::addColumn<int>("clip");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QRectF>("mask");
    QTest::addColumn<double>("shift");
    QTest::newRow("top quarter") << int(ViewClip::top) << 0.25 << QRectF(QPointF(4, 4), QPointF(396, 396)) << 150.0;
    QTest::newRow("bottom quarter") << int(ViewClip::bottom) << 0.25 << QRectF(QPointF(4, -296), QPointF(396, 96))
                                    << -150.0;
    QTest::newRow("whole, clip all") << int(ViewClip::all) << 1.0 << QRectF(QPointF(4, 4), QPointF(396, 396)) << 0.0;
    // With the whole coin showing there is nothing to shift, so the clip makes no difference.
    QTest::newRow("whole, clip bottom") << int(ViewClip::bottom) << 1.0 << QRectF(QPointF(4, 4), QPointF(396, 396))
                                        << 0.0;
}

void TestCoinImage::maskAndShift()
{
    QFETCH(int, clip);
    QFETCH(double, fraction);
    QFETCH(QRectF, mask);
    QFETCH(double, shift);
    const auto c = static_cast<ViewClip::Value>(clip);
    QCOMPARE(CoinGeometry::getClip(QSizeF(400, 400 * fraction), c, fraction), mask);
    QCOMPARE(CoinGeometry::verticalShift(400, c, fraction), shift);
    // The expanded rectangle of the visible strip is the whole coin square.
    const QRectF strip(100, 50, 400, 400 * fraction);
    const QRectF square = CoinGeometry::expandedRect(strip, c, fraction);
    QCOMPARE(square.size(), QSizeF(400, 400));
    // The square grows away from the edge that is kept. The top strip, 50 to 150, becomes 50 to
    // 450, while the bottom strip becomes -250 to 150.
    QCOMPARE(c == ViewClip::top ? square.top() : square.bottom(), c == ViewClip::top ? strip.top() : strip.bottom());
}

// Feeds the gesture made-up pointer positions, without a mouse. The angle follows the change in
// bearing around the coin's centre, added to the angle the drag began with.
void TestCoinImage::dragTurnsWithThePointer()
{
    auto key = make("Item { x: 100; y: 80; width: 200; height: 50 }");
    QVERIFY(key);
    GestureDetectorRotate gesture;
    gesture.setRotateKey(key.get());
    gesture.setProperty("clip", int(ViewClip::top));
    gesture.setProperty("heightFraction", 0.25);
    const QRectF whole = gesture.expandedRect();
    QCOMPARE(whole.size(), QSizeF(200, 200));
    const QPointF c = whole.center();
    // The item is only 50 high, but it shows the top quarter of a coin 200 high, so the centre
    // lies 100 below its top edge, outside the item itself.
    QCOMPARE(c, key->mapToGlobal(QPointF(100, 100)));

    // A quarter turn clockwise: from straight above the centre to straight right of it.
    gesture.dragStarted(c + QPointF(0, -60), 30);
    // Moving nowhere must give back the starting angle of 30; otherwise the coin would jump as
    // soon as it is touched.
    QCOMPARE(gesture.dragUpdated(c + QPointF(0, -60)), 30.0);
    QCOMPARE(gesture.dragUpdated(c + QPointF(60, 0)), 120.0);
    // Past straight below, the bearing wraps: the angle jumps by a whole turn, which looks the same.
    QCOMPARE(std::fmod(gesture.dragUpdated(c + QPointF(0, 60)) + 360.0, 360.0), 210.0);

    // A key that is not shown measures as nothing at the origin.
    key->setVisible(false);
    QCOMPARE(gesture.absoluteRect(), QRectF());
}

// Error stands for two cases, and the path tells them apart: with no photo name the address is
// empty, while a photo missing on the server has a full address that fails.
void TestCoinImage::addressAndLoading_data()
{
    QTest::addColumn<QString>("variety");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("obverse") << u"S-1"_s << int(ViewSide::obverse) << u"/photos/o1.png"_s << int(CachedImage::Ready);
    QTest::newRow("reverse") << u"S-1"_s << int(ViewSide::reverse) << u"/photos/r1.png"_s << int(CachedImage::Ready);
    QTest::newRow("both uses reverse") << u"S-1"_s << int(ViewSide::both) << u"/photos/r1.png"_s
                                       << int(CachedImage::Ready);
    // Without a photo name nothing is requested (an empty address), not the bare base address.
    QTest::newRow("no reverse photo") << u"S-2"_s << int(ViewSide::reverse) << QString() << int(CachedImage::Error);
    QTest::newRow("unknown variety") << u"S-9"_s << int(ViewSide::obverse) << QString() << int(CachedImage::Error);
    QTest::newRow("photo missing on server")
        << u"S-2"_s << int(ViewSide::obverse) << u"/photos/gone.png"_s << int(CachedImage::Error);
}

void TestCoinImage::addressAndLoading()
{
    QFETCH(QString, variety);
    QFETCH(int, side);
    QFETCH(QString, path);
    QFETCH(int, status);
    auto coin = make("CoinImage { maxWidth: 400; heightFraction: 0.25; clip: ViewClip.Top; variety: \""
                     + variety.toUtf8() + "\"; side: " + QByteArray::number(side) + " }");
    QVERIFY(coin);
    // Address and size are compared before the wait because they must be right while the photo is
    // still loading; a size that depended on the photo would make the page jump.
    QCOMPARE(coin->property("url").toUrl(), path.isEmpty() ? QUrl() : m_server.url(path));
    QCOMPARE(QSizeF(coin->width(), coin->height()), QSizeF(400, 100));
    // Loading runs in the background, so the status is polled. The error mark and the progress
    // sign are looked at only after it has settled, and by then progress must be hidden for
    // success and failure alike.
    QTRY_COMPARE(coin->property("status").toInt(), status);
    auto *error = coin->findChild<QQuickItem *>(u"coinError"_s);
    QVERIFY(error);
    QCOMPARE(error->isVisible(), status == CachedImage::Error);
    QVERIFY(!coin->findChild<QQuickItem *>(u"coinProgress"_s)->isVisible());
}

// Points are in the control's own coordinates. A "?" marks a point that is not compared, such as
// one on the line where the two halves meet.
void TestCoinImage::rendersTheChosenStripTurnedInsideTheCircle_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("clip");
    QTest::addColumn<double>("angle");
    // Points of the 200 px wide control and the colour the screen shows there; "white" is the
    // backdrop: a masked corner, or the turned square outside its strip.
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QStringList>("colours");
    const QList<QPoint> whole{{100, 40}, {100, 160}, {40, 100}, {160, 100}, {2, 2}, {197, 197}};
    QTest::newRow("whole, 0 degrees") << int(ViewSide::obverse) << int(ViewClip::all) << 0.0 << whole
                                      << QStringList{u"red"_s, u"blue"_s, u"?"_s, u"?"_s, u"white"_s, u"white"_s};
    // A positive angle turns clockwise: the red top half moves to the right, so (160, 100) is red
    // and (40, 100) is blue.
    QTest::newRow("whole, 90 degrees") << int(ViewSide::obverse) << int(ViewClip::all) << 90.0 << whole
                                       << QStringList{u"?"_s, u"?"_s, u"blue"_s, u"red"_s, u"white"_s, u"white"_s};
    QTest::newRow("whole, 180 degrees") << int(ViewSide::obverse) << int(ViewClip::all) << 180.0 << whole
                                        << QStringList{u"blue"_s, u"red"_s, u"?"_s, u"?"_s, u"white"_s, u"white"_s};
    QTest::newRow("whole, flipped") << int(ViewSide::reverse) << int(ViewClip::all) << 0.0 << whole
                                    << QStringList{u"green"_s, u"blue"_s, u"?"_s, u"?"_s, u"white"_s, u"white"_s};
    // Strips are 50 high; below them (y 60) and above them (y -10) lies the backdrop.
    const QList<QPoint> strip{{100, 25}, {100, 4}, {100, 46}, {2, 2}, {100, 60}, {100, -10}};
    QTest::newRow("top strip") << int(ViewSide::obverse) << int(ViewClip::top) << 0.0 << strip
                               << QStringList{u"red"_s, u"red"_s, u"red"_s, u"white"_s, u"white"_s, u"white"_s};
    QTest::newRow("bottom strip") << int(ViewSide::obverse) << int(ViewClip::bottom) << 0.0 << strip
                                  << QStringList{u"blue"_s, u"?"_s, u"blue"_s, u"white"_s, u"white"_s, u"white"_s};
    // Turning goes round the coin's centre, not the strip's: half round, the top strip shows blue.
    QTest::newRow("top strip, 180 degrees")
        << int(ViewSide::obverse) << int(ViewClip::top) << 180.0 << strip
        << QStringList{u"blue"_s, u"blue"_s, u"blue"_s, u"white"_s, u"white"_s, u"white"_s};
}

void TestCoinImage::rendersTheChosenStripTurnedInsideTheCircle()
{
    QFETCH(int, side);
    QFETCH(int, clip);
    QFETCH(double, angle);
    QFETCH(QList<QPoint>, points);
    QFETCH(QStringList, colours);
    const double fraction = clip == ViewClip::all ? 1.0 : 0.25;
    // The backdrop lies above the app's page and reaches 100 beyond the coin on the top and left.
    // Points outside the strip, such as y = -10, therefore still fall on white and not on whatever
    // the page shows there.
    auto backdrop = make("Rectangle { color: \"white\"; width: 400; height: 400; z: 1000\n"
                         "  property alias coin: coin\n"
                         "  CoinImage { id: coin; x: 100; y: 100; maxWidth: 200; variety: \"S-1\"; side: "
                         + QByteArray::number(side) + "; clip: " + QByteArray::number(clip) + "; heightFraction: "
                         + QByteArray::number(fraction) + "; angle: " + QByteArray::number(angle) + " } }");
    QVERIFY(backdrop);
    auto *coin = backdrop->property("coin").value<QQuickItem *>();
    QTRY_COMPARE(coin->property("status").toInt(), int(CachedImage::Ready));
    QCOMPARE(QSizeF(coin->width(), coin->height()), QSizeF(200, 200 * fraction));

    // Taken only after the status is Ready, since an earlier picture would show the coin without
    // its photo.
    const QImage screen = m_window->grabWindow();
    const QList<std::pair<QString, QColor>> named{
        {u"red"_s, Qt::red}, {u"blue"_s, Qt::blue}, {u"green"_s, Qt::green}, {u"white"_s, Qt::white}};
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (colours.at(i) == u"?"_s)
            continue;
        // The grabbed picture is in device pixels and the item in logical ones, so at a ratio of 2
        // the scene point (200, 140) is read at (400, 280).
        const QPoint at = coin->mapToScene(points.at(i)).toPoint() * m_window->effectiveDevicePixelRatio();
        const QColor seen = screen.pixelColor(at);
        QString nearest;
        int best = INT_MAX;
        for (const auto &[name, colour] : named) {
            // The distance is the sum of the differences in red, green and blue. Any two of the
            // four colours are 510 apart, so a pixel within 60 of one cannot be taken for another,
            // and a blended edge pixel fails instead of passing as its nearest colour.
            const int d = qAbs(seen.red() - colour.red()) + qAbs(seen.green() - colour.green())
                + qAbs(seen.blue() - colour.blue());
            if (d < best) {
                best = d;
                nearest = name;
            }
        }
        QVERIFY2(nearest == colours.at(i) && best < 60,
                 qPrintable(u"at (%1, %2): %3, expected %4"_s.arg(points.at(i).x())
                                .arg(points.at(i).y())
                                .arg(seen.name(), colours.at(i))));
    }
}

// The control does not keep the angle itself. It reports a dragged angle, the parent stores it,
// and the binding brings it back, so the parent's value shows whether a drag was heeded.
void TestCoinImage::navRotatesOnlyWithAKey()
{
    auto nav = make("Item { width: 400; height: 400; property real angle: 10; property alias nav: nav\n"
                    "  CoinImageNav { id: nav; maxWidth: 200; variety: \"S-1\"; angle: parent.angle;"
                    "    rotateKey: keyed ? nav : null; property bool keyed: false;"
                    "    onAngleDragged: (a) => parent.angle = a } }");
    QVERIFY(nav);
    auto *coin = nav->property("nav").value<QQuickItem *>();
    QVERIFY(coin);
    QTRY_COMPARE(coin->property("status").toInt(), int(CachedImage::Ready));
    const QPointF centre = coin->mapToScene(QPointF(100, 100));
    const auto drag = [&] {
        QTest::mousePress(m_window, Qt::LeftButton, {}, (centre + QPointF(0, -80)).toPoint());
        for (int i = 1; i <= 8; ++i) {
            // Eight steps of a sixteenth of pi add up to a quarter turn, from straight above the
            // centre to straight right of it, on a circle of radius 80 that stays inside the
            // coin's 100.
            const double t = i * std::numbers::pi / 16; // a quarter turn clockwise in steps
            QTest::mouseMove(m_window, (centre + QPointF(80 * std::sin(t), -80 * std::cos(t))).toPoint());
        }
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, (centre + QPointF(80, 0)).toPoint());
    };
    drag();
    // No rotate key has been set, so the same drag that turns the coin below must leave the angle
    // alone.
    QCOMPARE(nav->property("angle").toReal(), 10.0);

    coin->setProperty("keyed", true);
    drag();
    // The starting angle of 10 plus a quarter turn is 100. One degree of slack is left because the
    // mouse positions are rounded to whole pixels.
    QVERIFY2(qAbs(nav->property("angle").toReal() - 100.0) < 1.0, qPrintable(nav->property("angle").toString()));
    // Neither drag may count as a tap, which would have opened the photo page.
    QCOMPARE(m_app->state().navigatorKey()->currentRoute(), u"/"_s);

    // A tap opens the photo detail route.
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    QTRY_COMPARE(m_app->state().navigatorKey()->currentRoute(), u"detail"_s);
    // The navigator is shared with the other tests, so the route is put back before this one ends.
    m_app->state().navigatorKey()->pop();
    QTRY_COMPARE(m_app->state().navigatorKey()->currentRoute(), u"/"_s);
}

// The exact counts hold because no other test here shows the photos of S-3.
void TestCoinImage::cardFetchesEachPhotoOnce()
{
    // Both sides: two images shown, the card's single image hidden.
    auto card = make("CoinCard { width: 800; variety: \"S-3\"; firstDRN: \"\"; graded: false; gradeLabel: \"\" }");
    QVERIFY(card);
    auto *obverse = AppHarness::findIn(card.get(), u"coin_0"_s);
    auto *reverse = AppHarness::findIn(card.get(), u"coin_1"_s);
    QVERIFY(obverse && reverse);
    QTRY_COMPARE(obverse->property("status").toInt(), int(CachedImage::Ready));
    QTRY_COMPARE(reverse->property("status").toInt(), int(CachedImage::Ready));
    // Counted after both images are ready. The hidden single image must not have asked for a photo
    // of its own.
    QCOMPARE(m_server.requestCount(u"/photos/o3.png"_s), 1);
    QCOMPARE(m_server.requestCount(u"/photos/r3.png"_s), 1);
    // Stored as a number now, as the pair may be laid out differently once a single side is
    // chosen.
    const qreal pairWidth = obverse->width();

    // One side, larger: decoded again from the disk cache, not fetched again.
    card->setProperty("viewSide", int(ViewSide::obverse));
    auto *single = AppHarness::findIn(card.get(), u"coin_single"_s);
    QVERIFY(single && single->isVisible());
    QTRY_COMPARE(single->property("status").toInt(), int(CachedImage::Ready));
    QVERIFY(single->width() > pairWidth);
    // Still the one request from the pair view. The check that the single image is wider matters
    // here, because it shows the photo was really needed at another size.
    QCOMPARE(m_server.requestCount(u"/photos/o3.png"_s), 1);
}

QTEST_MAIN(TestCoinImage)
#include "tst_coin_image.moc"
