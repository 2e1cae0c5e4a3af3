/*
 * Checks the detail view of a coin photograph at two levels: a PhotoDetailState on its own, and
 * the page the running app builds around it. One app harness, with a small catalogue of two years,
 * is made at the start and shared by the cases, so open routes and the window carry over from one
 * to the next. The first cases set up a state object directly and read it back. The later ones
 * need the frame loaded: they push the detail route, find items by object name and drive them
 * through signals, wheel events and mouse drags.
 */
#include "state/photo_detail_state.h"
#include "store/local_store.h"
#include "support/app_harness.h"
#include "support/firestore_test_server.h"
#include "support/page_driver.h"
#include "ui/cached_image.h"

#include <QGuiApplication>
#include <QLineF>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// Every variety gets the same pictures, rarity and numbers, so expected texts differ only by year
// and name. The two file names differ, which lets a test tell from the picture's url which side is
// shown.
Document yearDoc(int year, const QStringList &names)
{
    QVariantMap varieties;
    for (const QString &name : names)
        varieties.insert(name,
                         QVariantMap{{u"obv"_s, u"obv01.jpg"_s},
                                     {u"rev"_s, u"rev02.jpg"_s},
                                     {u"rarity"_s, u"R5"_s},
                                     {u"drn"_s, u"1 2 3 4"_s}});
    return Document{QString::number(year), {{u"varieties"_s, varieties}}};
}

// One notch of a mouse wheel at a point of the window, as the window system delivers it.
void wheelNotch(QQuickWindow *window, QPointF at, bool up)
{
    // Qt counts wheel angles in eighths of a degree, so 120 is the usual 15 degree notch; the
    // empty QPoint says there is no pixel delta.
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns, so a caller can read the zoom straight afterwards.
    QGuiApplication::sendEvent(window, &event);
}

// Whether the middle of the viewer shows a point of the coin's round picture (a circle 0.98 of
// its square), so that some of the coin is in view.
bool coinUnderViewerCentre(QQuickItem *viewer, QQuickItem *coin)
{
    // Mapping into the coin's own coordinates takes out zoom and scrolling, so the same radius
    // applies at any zoom.
    const QPointF centre = coin->mapFromItem(viewer, QPointF(viewer->width() / 2, viewer->height() / 2));
    // 0.49 of the width is the radius of a circle 0.98 wide, and the extra 0.5 allows for
    // rounding: a coin 500 wide accepts distances up to 245.5.
    return std::hypot(centre.x() - coin->width() / 2, centre.y() - coin->height() / 2) <= coin->width() * 0.49 + 0.5;
}
} // namespace

// Qt Test runs the slots in the order they are declared, so pageFromATap has to stay ahead of
// notesWithARarityLink, which uses the window without loading it.
class TestPhotoDetail : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void steps_data();
    void steps();
    void hides_data();
    void hides();
    void pageFromATap();
    void notesWithARarityLink();
    void wheelZoomKeepsThePointUnderThePointer_data();
    void wheelZoomKeepsThePointUnderThePointer();
    void coinStaysInView();

private:
    // The zoomable photograph of the detail page of a variety, opened on a landscape window on
    // top of the first route once its coin is loaded; all null when it did not get there.
    struct Zoomable
    {
        QQuickItem *photo = nullptr; // the zoom, from 1 to its maxZoom
        QQuickItem *viewer = nullptr; // the Flickable, with contentX and contentY
        QQuickItem *coin = nullptr; // the coin picture inside it, laid out unzoomed
    };
    Zoomable openZoomable(const QString &variety);

    std::unique_ptr<AppHarness> m_app;
};

void TestPhotoDetail::initTestCase()
{
    prepareTestEnvironment();
    m_app = std::make_unique<AppHarness>();
    auto store = std::make_unique<LocalStore>();
    // The database goes into the harness's directory, which is why the harness is made before the
    // store.
    QVERIFY(store->open(m_app->dir() + u"/store.sqlite"_s));
    // Only S-C gets stored notes; notesWithARarityLink expects these values back as formatted
    // lines.
    QVERIFY(StoreTest::updateFields(*store, u"coinNotes"_s, u"1795"_s,
                                    {{u"S-C"_s,
                                      QVariantMap{{u"o"_s, QVariant::fromValue<qint64>(2)},
                                                  {u"opair"_s, u"S-A"_s},
                                                  {u"diestates"_s, u"Perfect"_s}}}})
                .ok());
    // The store is filled before this line because ownership passes to the harness here and the
    // local pointer is null afterwards.
    m_app->open(std::move(store));
    // Four varieties give a middle and two ends to step from; the single one in 1796 has only
    // itself to wrap to.
    QVERIFY(m_app->loadCatalogue({yearDoc(1795, {u"S-A"_s, u"S-B"_s, u"S-C"_s, u"S-D"_s}), yearDoc(1796, {u"S-X"_s})}));
}

// Qt Test calls this before each data row too. The second row of hides() relies on that: it
// expects S-B in the list although the first row hid it.
void TestPhotoDetail::init()
{
    // Every case starts from 1795 with nothing hidden.
    m_app->state().currentYearProvider()->select(1795);
}

void TestPhotoDetail::steps_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("after");
    const int next = PhotoDirection::next, prev = PhotoDirection::prev;
    QTest::newRow("next") << 1795 << u"S-B"_s << next << u"S-C"_s;
    QTest::newRow("previous") << 1795 << u"S-B"_s << prev << u"S-A"_s;
    QTest::newRow("next wraps") << 1795 << u"S-D"_s << next << u"S-A"_s;
    QTest::newRow("previous wraps") << 1795 << u"S-A"_s << prev << u"S-D"_s;
    QTest::newRow("single, next") << 1796 << u"S-X"_s << next << u"S-X"_s;
    QTest::newRow("single, previous") << 1796 << u"S-X"_s << prev << u"S-X"_s;
    // S-Z is in neither year, so there is no position in the list to step from.
    QTest::newRow("not listed") << 1795 << u"S-Z"_s << next << u""_s;
}

void TestPhotoDetail::steps()
{
    QFETCH(int, year);
    QFETCH(QString, shown);
    QFETCH(int, direction);
    QFETCH(QString, after);
    // Overrides the 1795 chosen by init(), which the rows for 1796 need.
    m_app->state().currentYearProvider()->select(year);
    PhotoDetailState detail;
    detail.setCurrentYear(m_app->state().currentYearProvider());
    detail.setVariety(shown);
    // Side and angle are set before the step so that the checks below can show it leaves both
    // alone.
    detail.setSide(ViewSide::reverse);
    detail.setAngle(33);
    detail.stepVariety(direction);
    QCOMPARE(detail.variety(), after);
    QCOMPARE(detail.side(), int(ViewSide::reverse));
    QCOMPARE(detail.angle(), 33.0);
}

void TestPhotoDetail::hides_data()
{
    QTest::addColumn<QStringList>("hides");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("listAfter");
    QTest::newRow("shows the next") << QStringList{u"S-B"_s} << u"S-C"_s << QStringList{u"S-A"_s, u"S-C"_s, u"S-D"_s};
    QTest::newRow("last shows the first")
        << QStringList{u"S-D"_s} << u"S-A"_s << QStringList{u"S-A"_s, u"S-B"_s, u"S-C"_s};
    // Only the number of entries and the first name are used, so the fifth entry just adds one
    // more press after the four varieties are gone.
    QTest::newRow("every one") << QStringList{u"S-A"_s, u"S-B"_s, u"S-C"_s, u"S-D"_s, u"-"_s} << u""_s << QStringList{};
}

void TestPhotoDetail::hides()
{
    QFETCH(QStringList, hides);
    QFETCH(QString, shown);
    QFETCH(QStringList, listAfter);
    PhotoDetailState detail;
    // The state works on the app's own year provider, so what it hides can be read from that
    // provider's list below.
    detail.setCurrentYear(m_app->state().currentYearProvider());
    detail.setVariety(hides.constFirst());
    // Each press hides whatever the previous one moved to. In the last row S-A goes first, then
    // S-B, S-C and S-D.
    for (qsizetype i = 0; i < hides.size(); ++i)
        detail.hideCoin(); // the last press, with nothing left, changes nothing
    QCOMPARE(detail.variety(), shown);
    QCOMPARE(detail.title(), shown.isEmpty() ? u""_s : u"1795 "_s + shown);
    QCOMPARE(m_app->state().currentYearProvider()->varietyFilteredList(), listAfter);
}

void TestPhotoDetail::pageFromATap()
{
    QVERIFY(m_app->loadFrame());
    QQuickWindow *window = m_app->window();
    window->resize(1000, 800);
    Navigation *nav = m_app->state().navigatorKey();
    nav->pushNamed(u"detail"_s, {{u"variety"_s, u"S-B"_s}, {u"side"_s, int(ViewSide::obverse)}});
    QTRY_COMPARE(nav->currentRoute(), u"detail"_s);
    auto *title = m_app->find<QQuickItem>(u"detailTitle"_s);
    QVERIFY(title);
    QCOMPARE(title->property("text").toString(), u"1795 S-B"_s);
    auto *coin = m_app->find<QQuickItem>(u"detailCoin"_s);
    QVERIFY(coin);
    // The picture loads asynchronously, so its status is polled until it is ready.
    QTRY_COMPARE(coin->property("status").toInt(), int(CachedImage::Ready));
    QVERIFY(coin->property("url").toUrl().toString().endsWith(u"obv01.jpg"_s));

    // Landscape: the photograph takes the left half.
    auto *photo = m_app->find<QQuickItem>(u"detailPhoto"_s);
    QCOMPARE(photo->width(), 500.0);

    auto *slider = m_app->find<QQuickItem>(u"angleSlider"_s);
    QVERIFY(slider);
    // The value is set first and the signal emitted by hand after it, standing in for a user's
    // drag, so the handler finds 90 when it runs.
    slider->setProperty("value", 90.0);
    QMetaObject::invokeMethod(slider, "moved");
    QCOMPARE(coin->property("angle").toReal(), 90.0);

    // Invoked on the same thread, the signal's handlers run before the call returns, so plain
    // checks can follow without waiting.
    QMetaObject::invokeMethod(m_app->find<QQuickItem>(u"flipButton"_s), "pressed");
    QVERIFY(coin->property("url").toUrl().toString().endsWith(u"rev02.jpg"_s));
    QMetaObject::invokeMethod(m_app->find<QQuickItem>(u"nextButton"_s), "pressed");
    QCOMPARE(title->property("text").toString(), u"1795 S-C"_s);
    QCOMPARE(coin->property("angle").toReal(), 90.0);

    // Portrait keeps what is shown.
    window->resize(800, 800);
    // A square window already counts as portrait: the photograph goes from half of 1000 to the
    // full 800.
    QTRY_COMPARE(photo->width(), 800.0);
    QCOMPARE(title->property("text").toString(), u"1795 S-C"_s);
    QCOMPARE(coin->property("angle").toReal(), 90.0);

    // Hide from the page: the main list loses it too.
    QMetaObject::invokeMethod(m_app->find<QQuickItem>(u"detailHideButton"_s), "pressed");
    QCOMPARE(title->property("text").toString(), u"1795 S-D"_s);
    QVERIFY(!m_app->state().currentYearProvider()->varietyFilteredList().contains(u"S-C"_s));

    nav->pop();
    QTRY_COMPARE(nav->currentRoute(), u"/"_s);
    // Opening again starts unturned.
    nav->pushNamed(u"detail"_s, {{u"variety"_s, u"S-A"_s}, {u"side"_s, int(ViewSide::reverse)}});
    QTRY_COMPARE(nav->currentRoute(), u"detail"_s);
    // Lookups from here on start at the current page, because the page just popped used the same
    // object names.
    QQuickItem *page = qobject_cast<QQuickItem *>(m_app->currentPage());
    QVERIFY(page);
    QTRY_COMPARE(AppHarness::findIn(page, u"detailTitle"_s)->property("text").toString(), u"1795 S-A"_s);
    QCOMPARE(AppHarness::findIn(page, u"detailCoin"_s)->property("angle").toReal(), 0.0);
    QCOMPARE(AppHarness::findIn(page, u"detailCoin"_s)->property("side").toInt(), int(ViewSide::reverse));
}

void TestPhotoDetail::notesWithARarityLink()
{
    // Runs after pageFromATap, which loaded the frame; landscape again.
    m_app->window()->resize(1000, 800);
    Navigation *nav = m_app->state().navigatorKey();
    nav->pushNamed(u"detail"_s, {{u"variety"_s, u"S-C"_s}, {u"side"_s, int(ViewSide::obverse)}});
    QTRY_COMPARE(nav->currentRoute(), u"detail"_s);
    auto *page = qobject_cast<QQuickItem *>(m_app->currentPage());
    QVERIFY(page);
    QQuickItem *notes = AppHarness::findIn(page, u"detailNotes"_s);
    QVERIFY(notes && notes->isVisible());
    // The first two lines come from the catalogue document, the obverse and die state lines from
    // the notes stored in initTestCase(): o = 2 and opair = S-A become "Obv 2" with S-A in
    // brackets.
    const QStringList expected{u"<h>1795 S-C</h> <linkrr>R5</linkrr>"_s,
                               u"1 2 3 4"_s,
                               u"<b>Obv 2</b> (S-A)"_s,
                               u""_s,
                               u"<h>Die States</h>"_s,
                               u"Perfect."_s};
    QTRY_COMPARE(notes->property("lines").toStringList(), expected);

    // Landscape: the right half, above the controls, with the notes' margin.
    auto *controls = AppHarness::findIn(page, u"detailControls"_s);
    QTRY_COMPARE(page->width(), 1000.0);
    QTRY_COMPARE(notes->x(), 500.0);
    QCOMPARE(notes->y() + notes->height(), controls->y());
    QQuickItem *heading = AppHarness::findIn(notes, u"styledParagraph0"_s);
    QTRY_VERIFY(heading && heading->isVisible() && heading->height() > 0);
    QCOMPARE(heading->mapToItem(notes, QPointF(0, 0)), QPointF(8, 8));

    // A step shows the next variety's notes.
    QMetaObject::invokeMethod(AppHarness::findIn(page, u"nextButton"_s), "pressed");
    // value(0) gives an empty string if the list has no lines at that moment, where at(0) would
    // assert.
    QTRY_COMPARE(notes->property("lines").toStringList().value(0), u"<h>1795 S-D</h> <linkrr>R5</linkrr>"_s);

    // The rarity opens the rarity page with that rarity picked.
    QTRY_VERIFY((heading = AppHarness::findIn(notes, u"styledParagraph0"_s)) && heading->width() > 0);
    QTRY_VERIFY(!m_app->find<QQuickItem>(u"navigator"_s)->property("busy").toBool());
    QVERIFY(PageDriver::clickLink(*m_app, heading));
    QTRY_COMPARE(nav->currentRoute(), u"/rarity"_s);
    QQuickItem *rarityPage = nullptr;
    QTRY_VERIFY((rarityPage = m_app->find<QQuickItem>(u"rarityPage"_s)));
    QCOMPARE(rarityPage->property("rarity").toString(), u"R5"_s);
}

TestPhotoDetail::Zoomable TestPhotoDetail::openZoomable(const QString &variety)
{
    if (!m_app->window() && !m_app->loadFrame())
        return {};
    m_app->window()->resize(1000, 800);
    Navigation *nav = m_app->state().navigatorKey();
    // Earlier cases and data rows leave their pages open. Each pop is waited for until the depth
    // drops, so the loop never pops again on a stale count.
    while (nav->routes().size() > 1) {
        const qsizetype depth = nav->routes().size();
        nav->pop();
        if (!QTest::qWaitFor([&] { return nav->routes().size() < depth; }))
            return {};
    }
    nav->pushNamed(u"detail"_s, {{u"variety"_s, variety}, {u"side"_s, int(ViewSide::obverse)}});
    auto *stack = m_app->find<QQuickItem>(u"navigator"_s);
    // The route name may match while the transition is still running, so the navigator must also
    // have stopped being busy before positions are read.
    if (!QTest::qWaitFor([&] { return nav->currentRoute() == u"detail"_s && !stack->property("busy").toBool(); }))
        return {};
    auto *page = qobject_cast<QQuickItem *>(m_app->currentPage());
    if (!page)
        return {};
    const Zoomable found{AppHarness::findIn(page, u"detailPhoto"_s), AppHarness::findIn(page, u"zoomViewer"_s),
                         AppHarness::findIn(page, u"detailCoin"_s)};
    // The null checks come first because the waits use the pointers. The width check makes sure
    // the layout has followed the resize.
    if (!found.photo || !found.viewer || !found.coin
        || !QTest::qWaitFor([&] { return found.coin->property("status").toInt() == int(CachedImage::Ready); })
        || !QTest::qWaitFor([&] { return page->width() == 1000.0; }))
        return {};
    return found;
}

void TestPhotoDetail::wheelZoomKeepsThePointUnderThePointer_data()
{
    // Where the pointer is, from the coin's centre, in parts of its radius.
    QTest::addColumn<QPointF>("offset");
    QTest::newRow("centre") << QPointF(0, 0);
    QTest::newRow("upper left") << QPointF(-0.45, -0.35);
    // This offset is about 0.81 of the radius long, so the point is still on the coin.
    QTest::newRow("near the lower right rim") << QPointF(0.6, 0.55);
}

// Up to the largest zoom and back, one notch at a time: the point of the coin under the pointer
// stays under it at every step.
void TestPhotoDetail::wheelZoomKeepsThePointUnderThePointer()
{
    QFETCH(QPointF, offset);
    const Zoomable zoomable = openZoomable(u"S-A"_s);
    QQuickItem *photo = zoomable.photo, *viewer = zoomable.viewer, *coin = zoomable.coin;
    // Testing one pointer is enough, as openZoomable() returns either all three or none.
    QVERIFY(photo);
    const double radius = coin->width() * 0.49;
    QVERIFY(radius > 100);
    // Kept in the coin's coordinates: with a coin 500 wide the radius is 245, and an x offset of
    // 0.6 gives 250 + 147 = 397.
    const QPointF onCoin(coin->width() / 2 + offset.x() * radius, coin->height() / 2 + offset.y() * radius);
    const QPointF pointer = coin->mapToScene(onCoin);

    // Maps the same coin point to the scene again after each notch and allows less than half a
    // pixel of drift from the fixed pointer.
    const auto stillUnder = [&] { return QLineF(coin->mapToScene(onCoin), pointer).length() < 0.5; };
    for (int notch = 1; photo->property("zoom").toReal() < photo->property("maxZoom").toReal(); ++notch) {
        // Ends the loop with a failure if the zoom stops responding, instead of turning the wheel
        // forever.
        QVERIFY2(notch <= 20, "the wheel never reached the largest zoom");
        wheelNotch(m_app->window(), pointer, true);
        QVERIFY2(stillUnder(), qPrintable(u"zooming in, notch %1"_s.arg(notch)));
    }
    QCOMPARE(photo->property("zoom").toReal(), 8.0);
    QVERIFY(coinUnderViewerCentre(viewer, coin));
    for (int notch = 1; photo->property("zoom").toReal() > 1; ++notch) {
        QVERIFY2(notch <= 20, "the wheel never came back to the whole coin");
        wheelNotch(m_app->window(), pointer, false);
        QVERIFY2(stillUnder(), qPrintable(u"zooming out, notch %1"_s.arg(notch)));
    }
    QCOMPARE(photo->property("zoom").toReal(), 1.0);
    // Back at zoom 1 the view must have no leftover scroll. A fixed tolerance is used because Qt's
    // relative comparison of doubles does not work against zero.
    QVERIFY(qAbs(viewer->property("contentX").toReal()) < 1e-6);
    QVERIFY(qAbs(viewer->property("contentY").toReal()) < 1e-6);
}

// Zoomed over the page background beside the coin, and dragged far towards a corner, the view
// still shows the coin.
void TestPhotoDetail::coinStaysInView()
{
    const Zoomable zoomable = openZoomable(u"S-B"_s);
    QQuickItem *photo = zoomable.photo, *viewer = zoomable.viewer, *coin = zoomable.coin;
    QVERIFY(photo);
    const QPointF corner = viewer->mapToScene(QPointF(4, 4));
    // The case depends on the pointer being over the background; if the coin reached this corner,
    // the zoom below would test something else.
    QVERIFY(!coin->contains(coin->mapFromScene(corner)));
    for (int notch = 0; notch < 15; ++notch)
        wheelNotch(m_app->window(), corner, true);
    QCOMPARE(photo->property("zoom").toReal(), 8.0);
    // Holding the corner point still at zoom 8 could leave only background in view, so here
    // keeping the coin visible matters more.
    QVERIFY(coinUnderViewerCentre(viewer, coin));

    // Dragged up and to the left, right across the coin and on past its far side.
    QQuickWindow *window = m_app->window();
    const qreal startX = viewer->property("contentX").toReal();
    QPoint at = viewer->mapToScene(QPointF(viewer->width() / 2, viewer->height() / 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    // 80 steps of 40 pixels make 3200 each way, far beyond the window. Checking at each step also
    // catches a coin that is lost only for a moment.
    for (int step = 0; step < 80; ++step) {
        at -= QPoint(40, 40);
        QTest::mouseMove(window, at, 5);
        QVERIFY2(coinUnderViewerCentre(viewer, coin), qPrintable(u"drag step %1"_s.arg(step)));
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, at, 5);
    // The view may coast on after the release, so the final check waits until it rests.
    QTRY_VERIFY(!viewer->property("moving").toBool());
    QVERIFY(coinUnderViewerCentre(viewer, coin));
    // The checks above would also pass if the drag did nothing; this shows that the view really
    // travelled.
    QVERIFY(viewer->property("contentX").toReal() > startX + 1000);
}

QTEST_MAIN(TestPhotoDetail)
#include "tst_photo_detail.moc"
