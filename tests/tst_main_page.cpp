/*
 * Drives the main page over a three-date catalogue and checks its cards, labels, messages, shared
 * angle and footer. One harness is built before the tests, and Qt Test runs the slots in
 * declaration order on that same page, so the view, the details switch and the selected date carry
 * over from one slot to the next. A test picks a date with show(), changes the page through the
 * app state or by invoking "pressed" on a button, then looks items up by object name. Bindings and
 * delegates may need several turns of the event loop, which is why many checks poll with the QTRY
 * macros. Tests that change the side or the details switch put them back at their end.
 */
#include "core/view_buttons.h"
#include "support/app_harness.h"
#include "ui/cached_image.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
Document yearDoc(int year, const QVariantMap &varieties, const QVariantMap &extra = {})
{
    QVariantMap fields = extra;
    // Inserted after the copy of `extra`, so a "varieties" entry in `extra` would be overwritten.
    // The document's id is the year as text, such as "1793".
    fields.insert(u"varieties"_s, varieties);
    return Document{QString::number(year), fields};
}

QVariantMap variety(const QString &drn = QString(), const QString &filter = QString())
{
    QVariantMap record{{u"obv"_s, u"obv01.jpg"_s}, {u"rev"_s, u"rev01.jpg"_s}};
    // An empty argument leaves the key out altogether instead of storing an empty string, so the
    // record looks like one that has no such field.
    if (!drn.isEmpty())
        record.insert(u"drn"_s, drn);
    if (!filter.isEmpty())
        record.insert(u"filter"_s, filter);
    return record;
}
} // namespace

// The main page built by the real frame, over a small catalogue.
class TestMainPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void viewButtons_data();
    void viewButtons();
    void cardsFollowTheViewAndDetails();
    void labelsFollowTheView_data();
    void labelsFollowTheView();
    void messagesWhenNothingShows();
    void angleSharedAndResetByDate();
    void footerShowsFiltersOnlyWhenTheDateHasThem();

private:
    QList<QQuickItem *> cards() const;
    void show(int year);

    // Shared by the slots and freed with the test object. QTEST_MAIN creates the application
    // before that object, so the page's items are gone before the application is.
    std::unique_ptr<AppHarness> m_app;
};

// Builds the fixture once; if a check fails here, Qt Test runs none of the test slots. Each date
// serves a different case: 1793 has three varieties without a DRN string or filters, 1794 has no
// varieties, and 1843 has two varieties with both.
void TestMainPage::initTestCase()
{
    prepareTestEnvironment();
    m_app = std::make_unique<AppHarness>();
    m_app->open();
    // "order" lists the filter keys, and "filters" holds one single-entry map per key with the
    // name to show. The keys match the `filter` values of N1 and N2, and "Beta" is the name the
    // footer test expects for b1.
    const QVariantMap filters{
        {u"order"_s, QVariantList{u"a1"_s, u"b1"_s}},
        {u"filters"_s, QVariantList{QVariantMap{{u"a1"_s, u"Alpha"_s}}, QVariantMap{{u"b1"_s, u"Beta"_s}}}}};
    QVERIFY(m_app->loadCatalogue({
        yearDoc(1793, {{u"S-1"_s, variety()}, {u"S-2"_s, variety()}, {u"S-3"_s, variety()}}),
        yearDoc(1794, {}),
        yearDoc(1843, {{u"N1"_s, variety(u"1 2 3 4"_s, u"a1"_s)}, {u"N2"_s, variety(u"2 2 3 4"_s, u"b1"_s)}}, filters),
    }));
    QVERIFY(m_app->loadFrame());
    // Replaces the starting route instead of pushing over it. The comparison with the whole route
    // list makes sure that nothing is left beneath "/home".
    m_app->state().navigatorKey()->replaceNamed(u"/home"_s);
    QTRY_COMPARE(m_app->state().navigatorKey()->routes(), QStringList{u"/home"_s});
}

// Returns the cards in the order of the provider's filtered list, so the first one belongs to the
// first variety. A name whose card does not exist yet is skipped, so the result can be shorter
// than the list for a moment; callers poll its size before using it.
QList<QQuickItem *> TestMainPage::cards() const
{
    QList<QQuickItem *> out;
    for (const QString &name : m_app->state().currentYearProvider()->varietyFilteredList())
        if (auto *card = m_app->find<QQuickItem>(u"coinCard_"_s + name))
            out << card;
    return out;
}

// Handles the pending events once, which does not promise that the new cards exist. Callers that
// need them wait for the count.
void TestMainPage::show(int year)
{
    m_app->state().currentYearProvider()->select(year);
    QCoreApplication::processEvents();
}

void TestMainPage::viewButtons_data()
{
    using namespace ViewButtons;
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("clip");
    const int o = ViewSide::obverse, r = ViewSide::reverse, b = ViewSide::both;
    const int all = ViewClip::all, top = ViewClip::top, bottom = ViewClip::bottom;
    QTest::newRow("start") << QList<int>{} << b << all;
    // Each row starts from both sides, unclipped. One strip cannot show two sides, so Upper also
    // moves the side from both to obverse.
    QTest::newRow("top from both") << QList<int>{Upper} << o << top;
    QTest::newRow("flip on both") << QList<int>{Flip} << b << all;
    QTest::newRow("flip the bottom of the reverse") << QList<int>{Lower, Flip} << r << bottom;
    QTest::newRow("flip twice") << QList<int>{Lower, Flip, Flip} << o << bottom;
    // Single clears the clip but keeps the side: Lower gives obverse and bottom, Flip gives
    // reverse and bottom, Single gives reverse and all.
    QTest::newRow("single after bottom") << QList<int>{Lower, Flip, Single} << r << all;
    // Single after Double falls back to the obverse: Upper gives obverse and top, Double gives
    // both and top, Single gives obverse and all.
    QTest::newRow("both after top, then single") << QList<int>{Upper, Double, Single} << o << all;
    QTest::newRow("both keeps the clip") << QList<int>{Upper, Double} << b << top;
    // Numbers just outside the buttons' range must change nothing, so the result of Upper stands.
    QTest::newRow("no such button") << QList<int>{Upper, Lower + 1, -1} << o << top;
}

void TestMainPage::viewButtons()
{
    QFETCH(QList<int>, presses);
    QFETCH(int, side);
    QFETCH(int, clip);
    MainPageState *view = m_app->state().mainPageState();
    view->setView(ViewSide::both, ViewClip::all);
    // The page's later tests start from the view the app starts with.
    const auto restore = qScopeGuard([view] { view->setView(ViewSide::both, ViewClip::all); });
    for (const int button : presses)
        view->pressViewButton(button);
    // A failed comparison returns from the function at once; the scope guard still restores the
    // view for the next row.
    QCOMPARE(view->side(), side);
    QCOMPARE(view->clip(), clip);
}

void TestMainPage::cardsFollowTheViewAndDetails()
{
    AppState &app = m_app->state();
    show(1793);
    QTRY_COMPARE(cards().size(), 3);
    QCOMPARE(app.mainPageState()->side(), int(ViewSide::both));
    QCOMPARE(app.mainPageState()->showInfo(), true);

    QQuickItem *card = cards().constFirst();
    auto *obverse = AppHarness::findIn(card, u"coin_0"_s);
    auto *reverse = AppHarness::findIn(card, u"coin_1"_s);
    QQuickItem *single = AppHarness::findIn(card, u"coin_single"_s);
    QVERIFY(obverse && reverse);
    QVERIFY(obverse->isVisible() && reverse->isVisible());
    QVERIFY(!single); // one-sided view: not made while both sides show
    QCOMPARE(obverse->width(), reverse->width());
    // The photograph may finish loading after the card appears, so its status is polled.
    QTRY_COMPARE(obverse->property("status").toInt(), int(CachedImage::Ready));
    // The notes tell the name: no label over the photographs.
    const QQuickItem *hidden = AppHarness::findIn(card, u"varietyLabel"_s);
    QVERIFY(!hidden || !hidden->isVisible());

    // "Show Details" off puts the labels over the photographs.
    QMetaObject::invokeMethod(m_app->find<QQuickItem>(u"showDetailsButton"_s), "pressed");
    QVERIFY(!app.mainPageState()->showInfo());
    QQuickItem *label = AppHarness::findIn(card, u"varietyLabel"_s);
    QVERIFY(label && label->isVisible());
    QCOMPARE(label->property("text").toString(), u"S-1"_s);

    // "Top": one strip a quarter as high as wide, of the obverse.
    QMetaObject::invokeMethod(m_app->find<QQuickItem>(u"view_upper"_s), "pressed");
    // Looked up again because the earlier search found nothing: this item is made when a one-sided
    // view is first needed.
    single = AppHarness::findIn(card, u"coin_single"_s);
    QVERIFY(single && single->isVisible());
    // Either outcome is accepted for the two-sided layout, removed or merely hidden. The lookup is
    // repeated on each try, so no pointer to a removed item is used.
    QTRY_VERIFY(!AppHarness::findIn(card, u"coin_0"_s) || !AppHarness::findIn(card, u"coin_0"_s)->isVisible());
    QCOMPARE(single->property("side").toInt(), int(ViewSide::obverse));
    QCOMPARE(single->height(), single->width() / 4);
    QCOMPARE(label->y(), 0.0); // no DRN string: the name stands on the strip's top edge

    // Double brings back both sides but leaves the clip at top, as the "both keeps the clip" row
    // shows. The second press turns the details on again.
    QMetaObject::invokeMethod(m_app->find<QQuickItem>(u"view_double"_s), "pressed");
    QMetaObject::invokeMethod(m_app->find<QQuickItem>(u"showDetailsButton"_s), "pressed");
    QVERIFY(app.mainPageState()->showInfo());

    // "Hide" takes the card out of the list.
    QMetaObject::invokeMethod(AppHarness::findIn(card, u"hideButton"_s), "pressed");
    QTRY_COMPARE(cards().size(), 2);
    QVERIFY(!app.currentYearProvider()->varietyFilteredList().contains(u"S-1"_s));
}

namespace {
enum class Place { CentreTop, CentreBottom, StartTop, StartBottom, StartBelowTop, StartAboveBottom };

// Where a label over the photographs should stand inside its area.
QPointF expectedAt(Place place, const QQuickItem *label)
{
    // Positions are relative to the label's parent. In an area 200 wide and 100 high, a label 60
    // by 20 has its centred x at 70 and its bottom y at 80, and StartAboveBottom puts it at y 62.
    const QQuickItem *area = label->parentItem();
    const qreal centre = (area->width() - label->width()) / 2;
    const qreal bottom = area->height() - label->height();
    switch (place) {
    case Place::CentreTop:
        return {centre, 0};
    case Place::CentreBottom:
        return {centre, bottom};
    case Place::StartTop:
        return {0, 0};
    case Place::StartBottom:
        return {0, bottom};
    case Place::StartBelowTop:
        return {0, 18};
    case Place::StartAboveBottom:
        return {0, bottom - 18};
    }
    return {};
}
} // namespace
// addColumn() and QFETCH need the enum known to the meta-type system. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Place)

void TestMainPage::labelsFollowTheView_data()
{
    using namespace ViewButtons;
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<Place>("name");
    QTest::addColumn<Place>("drn");
    // Every case passes through "Both Sides" first, whose centred labels must not stick.
    QTest::newRow("both sides again") << QList<int>{Upper, Double} << Place::CentreTop << Place::CentreBottom;
    QTest::newRow("single") << QList<int>{Double, Single} << Place::StartTop << Place::StartBottom;
    // In a strip the DRN string takes the clipped edge and the name stands 18 further in: below it
    // for the top, above it for the bottom.
    QTest::newRow("top") << QList<int>{Double, Upper} << Place::StartBelowTop << Place::StartTop;
    QTest::newRow("bottom") << QList<int>{Double, Lower} << Place::StartAboveBottom << Place::StartBottom;
}

void TestMainPage::labelsFollowTheView()
{
    QFETCH(QList<int>, presses);
    QFETCH(Place, name);
    QFETCH(Place, drn);
    AppState &app = m_app->state();
    show(1843);
    QTRY_COMPARE(cards().size(), 2);
    app.mainPageState()->setShowInfo(false);
    // The first card is N1, whose DRN string is checked below.
    QQuickItem *card = cards().constFirst();
    auto *nameLabel = AppHarness::findIn(card, u"varietyLabel"_s);
    auto *drnLabel = AppHarness::findIn(card, u"drnLabel"_s);
    QVERIFY(nameLabel && drnLabel);
    for (const int press : presses) {
        app.mainPageState()->pressViewButton(press);
        // Waits until the area has a real height before the next press. Pressing on at once could
        // skip the layout in between, and the row would no longer test the change from centred
        // labels to those at the start.
        QTRY_VERIFY(nameLabel->parentItem()->height() > 2 * nameLabel->height());
    }
    QVERIFY(nameLabel->isVisible() && drnLabel->isVisible());
    QCOMPARE(drnLabel->property("text").toString(), u"1 2 3 4"_s);
    // The expected point is worked out again on each try, so it follows the sizes of the label and
    // its area while they settle. Once the name is in place, the DRN string is checked without
    // waiting.
    QTRY_COMPARE(nameLabel->position(), expectedAt(name, nameLabel));
    QCOMPARE(drnLabel->position(), expectedAt(drn, drnLabel));
    if (name == Place::CentreTop)
        QVERIFY(nameLabel->x() > 0); // centred in a wider area, not merely at its start

    // The name is in the bold style at 18, the DRN string in the normal one.
    const QFont nameFont = nameLabel->property("font").value<QFont>();
    QCOMPARE(nameFont.pixelSize(), 18);
    QCOMPARE(nameFont.weight(), QFont::Bold);
    QCOMPARE(drnLabel->property("font").value<QFont>().weight(), QFont::Normal);

    app.mainPageState()->pressViewButton(ViewButtons::Double);
    app.mainPageState()->setShowInfo(true);
}

void TestMainPage::messagesWhenNothingShows()
{
    auto *message = m_app->find<QQuickItem>(u"photoListMessage"_s);
    QVERIFY(message);
    // An empty list has two messages: this date has no varieties to begin with, while 1793 below
    // has its cards dismissed one by one.
    show(1794);
    QTRY_VERIFY(message->isVisible());
    QCOMPARE(message->property("text").toString(), u"No coins match the DRN filter."_s);

    show(1793);
    QTRY_VERIFY(!message->isVisible());
    for (const QString &name : {u"S-1"_s, u"S-2"_s, u"S-3"_s})
        m_app->state().currentYearProvider()->dismissVariety(name);
    QTRY_VERIFY(message->isVisible());
    QCOMPARE(message->property("text").toString(), u"No matching coins."_s);
    QVERIFY(!m_app->find<QQuickItem>(u"photoList"_s)->isVisible());
}

void TestMainPage::angleSharedAndResetByDate()
{
    AppState &app = m_app->state();
    // The previous test dismissed the three cards of this same date. Waiting for three again
    // relies on select() bringing them back, even when the date is already the selected one.
    show(1793);
    QTRY_COMPARE(cards().size(), 3);
    app.mainPageState()->pressViewButton(ViewButtons::Single);
    MainPageState *view = app.mainPageState();
    // Set once on the shared state, and expected on the single photograph of each card.
    view->setAngle(45);
    for (QQuickItem *card : cards())
        QCOMPARE(AppHarness::findIn(card, u"coin_single"_s)->property("angle").toReal(), 45.0);
    // The two-sided layout never turns.
    app.mainPageState()->pressViewButton(ViewButtons::Double);
    QCOMPARE(AppHarness::findIn(cards().constFirst(), u"coin_0"_s)->property("angle").toReal(), 0.0);

    // Selecting another date must reset the angle itself, not just what the cards show; the state
    // is therefore checked before the single view is opened again.
    show(1843);
    QCOMPARE(view->angle(), 0.0);
    app.mainPageState()->pressViewButton(ViewButtons::Single);
    QTRY_COMPARE(cards().size(), 2);
    QCOMPARE(AppHarness::findIn(cards().constFirst(), u"coin_single"_s)->property("angle").toReal(), 0.0);
    app.mainPageState()->pressViewButton(ViewButtons::Double);
}

void TestMainPage::footerShowsFiltersOnlyWhenTheDateHasThem()
{
    auto *setFilters = m_app->find<QQuickItem>(u"setFiltersButton"_s);
    auto *line = m_app->find<QQuickItem>(u"filtersLine"_s);
    auto *collection = m_app->find<QQuickItem>(u"myCollectionButton"_s);
    auto *drnButton = m_app->find<QQuickItem>(u"drnFilterButton"_s);
    QVERIFY(setFilters && line && collection && drnButton);

    // 1793 was loaded without the "order" and "filters" fields, so the filter controls must be
    // hidden while the collection button stays.
    show(1793);
    QVERIFY(!setFilters->isVisible());
    QVERIFY(!line->isVisible());
    QVERIFY(collection->isVisible());
    QVERIFY(!drnButton->isVisible());

    show(1843);
    QVERIFY(setFilters->isVisible());
    QVERIFY(line->isVisible());
    QVERIFY(drnButton->isVisible());
    QCOMPARE(line->property("texts").toStringList(), QStringList{u"<bw>Filters:</bw>  <nalt>None Selected</nalt>"_s});
    // The footer must show the name from the catalogue, "Beta", and not the key b1. The filter
    // stays switched on, which affects no other test because this slot runs last.
    m_app->state().currentYearProvider()->toggleUserFilter(u"b1"_s);
    QCOMPARE(line->property("texts").toStringList(), QStringList{u"<bw>Filters:</bw>  <nalt>Beta</nalt>"_s});

    QMetaObject::invokeMethod(setFilters, "pressed");
    QTRY_COMPARE(m_app->state().navigatorKey()->currentRoute(), u"filters"_s);
    // Leaves the filters page first, so that the collection button is pressed from the main page
    // and the last pop ends at "/home".
    m_app->state().navigatorKey()->pop();
    QMetaObject::invokeMethod(collection, "pressed");
    QTRY_COMPARE(m_app->state().navigatorKey()->currentRoute(), u"collections"_s);
    m_app->state().navigatorKey()->pop();
    QTRY_COMPARE(m_app->state().navigatorKey()->currentRoute(), u"/home"_s);
}

QTEST_MAIN(TestMainPage)
#include "tst_main_page.moc"
