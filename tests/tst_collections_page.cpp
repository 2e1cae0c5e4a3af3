/*
 * Drives the collections page through an in-process application: a small catalogue is loaded once,
 * then mouse clicks and key presses go to the real window. Checks read the result from two sides,
 * the QML items found by object name and the state objects reached through the harness, such as
 * the user's collection, settings and theme. One application serves all the tests, so tab, folding
 * and settings carry over from one to the next; only the route, an open picker and the stored
 * grades are reset in between. Each test starts and ends on the main page, with page transitions
 * finished before anything is clicked.
 */
#include "support/app_harness.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Makes the variant hold a 64-bit integer whatever integer type the caller writes; a bare 45 would
// be stored as an int.
QVariant i64(qint64 v)
{
    return QVariant::fromValue<qint64>(v);
}

// The year doubles as the document's identifier, so 1793 becomes "1793", and the varieties sit in
// a map keyed by their name.
Document yearDoc(int year, const QVariantMap &varieties)
{
    return Document{QString::number(year), {{u"varieties"_s, varieties}}};
}

// An invalid variant, the default, leaves the "finest" key out altogether instead of storing an
// empty value. S-2 is built that way, and the List tab is later expected to show 60 for it.
QVariantMap record(const QVariant &finest = QVariant())
{
    QVariantMap r{{u"obv"_s, u"obv01.jpg"_s}, {u"rev"_s, u"rev01.jpg"_s}};
    if (finest.isValid())
        r.insert(u"finest"_s, finest);
    return r;
}
} // namespace

// The collections page, its tabs, the grade picker they open and the grade line of the main
// page, driven through the real frame.
class TestCollectionsPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    // Has to run before any test that picks a tab: it expects List to be selected at first, and
    // the selected tab outlives the page. Qt Test runs the slots in the order they are declared.
    void opensFromTheMainPageOnListThenWhereItWasLeft();
    void appBarActionsFollowTheTab();
    void selectedTabIsMarkedBlueInBothThemes();
    void summaryCardsFollowTheCollection();
    void settingsSwitchesStoreAndDriveTheMainPage();
    void mainPageGradeLineSetsChangesAndClears();
    void listAndGridShowGradesAndShareFolding();
    void finestKnownWidensTheListCards();
    void gridCellOpensThePickerAndShowsTheNewGrade();
    void gridKeysMoveAcrossLinesAndDates();

private:
    // Read afresh on each call, because the current page changes with navigation; it is null when
    // that page is not a QQuickItem.
    QQuickItem *page() const { return qobject_cast<QQuickItem *>(m_app->currentPage()); }
    // Finds hidden items too, which the checks on the app bar buttons rely on. Use visibleNamed()
    // when only what shows should count.
    QQuickItem *inPage(const QString &name) const { return AppHarness::findIn(page(), name); }
    void click(QQuickItem *item);
    // Clicks land where items are only once page transitions are over.
    void waitForTransitions();
    void openCollections();
    void selectTab(const QString &label);
    QObject *pickerDialog() const;
    // Clicks "Higher"/"Lower" as given, then the named answer button, in the open picker.
    void answerPicker(int expectedStart, const QStringList &steps, const QString &answer);
    QList<QQuickItem *> visibleNamed(QQuickItem *root, const QString &name) const;
    // The List tab draws a date's card as a cell in each line across the cards: the items named
    // `name` in the shown cells of `year`.
    QList<QQuickItem *> inListCard(int year, const QString &name) const;

    // Built once in initTestCase() and shared by all tests, so whatever a test switches or folds
    // is still so in the next one unless it is put back.
    std::unique_ptr<AppHarness> m_app;
};

// Three varieties over two dates are the whole catalogue, and later counts and percentages are
// worked out from them: two rows for 1793, one for 1794. Adding a row here changes those numbers.
void TestCollectionsPage::initTestCase()
{
    prepareTestEnvironment();
    m_app = std::make_unique<AppHarness>();
    m_app->open();
    QVERIFY(m_app->loadCatalogue({
        yearDoc(1793, {{u"S-1"_s, record(i64(45))}, {u"S-2"_s, record()}}),
        yearDoc(1794, {{u"S-17"_s, record(i64(50))}}),
    }));
    QVERIFY(m_app->loadFrame());
    m_app->state().navigatorKey()->replaceNamed(u"/home"_s);
    // The whole route stack must be just "/home": cleanup() pops at most once and expects to land
    // there.
    QTRY_COMPARE(m_app->state().navigatorKey()->routes(), QStringList{u"/home"_s});
    QTRY_VERIFY(m_app->find<QQuickItem>(u"coinCard_S-1"_s));
    waitForTransitions();
}

// Fails a test at its start if the one before left another page open, rather than at some later
// lookup.
void TestCollectionsPage::init()
{
    QCOMPARE(m_app->state().navigatorKey()->currentRoute(), u"/home"_s);
}

// Runs after failed tests as well, so it cannot assume where the test stopped. The picker is
// closed before the page under it is popped, and both are waited for, so the next test does not
// click into a closing popup or a moving page.
void TestCollectionsPage::cleanup()
{
    Navigation *nav = m_app->state().navigatorKey();
    if (QObject *dialog = pickerDialog())
        QMetaObject::invokeMethod(dialog, "close");
    // One pop is enough because the tests open a single page on top of the main page.
    if (nav->currentRoute() != u"/home"_s)
        nav->pop();
    QTRY_COMPARE(nav->currentRoute(), u"/home"_s);
    QTRY_VERIFY(!pickerDialog());
    waitForTransitions();
    // Each test starts from an empty collection.
    UserCollectionNotifier *collection = m_app->state().userCollectionProvider();
    for (int year : collection->years())
        for (const QString &variety : collection->gradedVarieties(year))
            collection->removeGrade(year, variety);
}

// Polls the navigator's "busy" property, which stays true while a page is being pushed or popped.
void TestCollectionsPage::waitForTransitions()
{
    auto *stack = m_app->find<QQuickItem>(u"navigator"_s);
    QVERIFY(stack);
    QTRY_VERIFY(!stack->property("busy").toBool());
}

// Sends a real mouse click to the middle of the item, so the item on top at that point receives
// it. An item 40 by 20 whose corner is at (100, 50) in the scene is clicked at (120, 60). A null
// or hidden item fails the test before any event is sent.
void TestCollectionsPage::click(QQuickItem *item)
{
    QVERIFY(item);
    QVERIFY(item->isVisible());
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(m_app->window(), Qt::LeftButton, {}, at);
}

// Works only from the main page, where the button is. It waits for the route, then for the page
// item itself, then for the transition, since a click made earlier could miss its target.
void TestCollectionsPage::openCollections()
{
    click(m_app->find<QQuickItem>(u"myCollectionButton"_s));
    QTRY_COMPARE(m_app->state().navigatorKey()->currentRoute(), u"collections"_s);
    QTRY_COMPARE(page()->objectName(), u"collectionsPage"_s);
    waitForTransitions();
}

void TestCollectionsPage::selectTab(const QString &label)
{
    click(inPage(u"tab_"_s + label));
}

// The dialog object can exist while closed, so it counts only when visible. That lets callers wait
// for the picker to open and to close with the same call.
QObject *TestCollectionsPage::pickerDialog() const
{
    QObject *dialog = m_app->find<QObject>(u"gradePickerDialog"_s);
    return dialog && dialog->property("visible").toBool() ? dialog : nullptr;
}

// Plays a whole visit to the picker and returns once it has closed, so callers can check the
// collection straight away. The start grade is checked first, as the steps are relative to it:
// from 4, one "higher" gives 5.
void TestCollectionsPage::answerPicker(int expectedStart, const QStringList &steps, const QString &answer)
{
    QTRY_VERIFY(pickerDialog());
    QObject *dialog = pickerDialog();
    // "visible" turns true as the dialog starts to open and "opened" only when it is fully open;
    // its buttons may still be moving until then.
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(dialog->property("grade").toInt(), expectedStart);
    // The dialog is a popup and not an item, so the search for its buttons starts from its content
    // item.
    auto *content = dialog->property("contentItem").value<QQuickItem *>();
    for (const QString &step : steps)
        click(AppHarness::findIn(content, step + u"Button"_s));
    click(AppHarness::findIn(content, u"button_"_s + answer));
    QTRY_VERIFY(!pickerDialog());
}

// Collects matches depth first, a parent before its children, in child order. A null root gives an
// empty list.
QList<QQuickItem *> TestCollectionsPage::visibleNamed(QQuickItem *root, const QString &name) const
{
    QList<QQuickItem *> out;
    // A hidden item hides everything below it, so the whole branch can be left out without losing
    // a match.
    if (!root || !root->isVisible())
        return out;
    if (root->objectName() == name)
        out << root;
    for (QQuickItem *child : root->childItems())
        out << visibleNamed(child, name);
    return out;
}

QList<QQuickItem *> TestCollectionsPage::inListCard(int year, const QString &name) const
{
    QList<QQuickItem *> out;
    for (QQuickItem *cell : visibleNamed(page(), u"listCell_%1"_s.arg(year)))
        out << visibleNamed(cell, name);
    return out;
}

void TestCollectionsPage::opensFromTheMainPageOnListThenWhereItWasLeft()
{
    CollectionsPageState *pageState = m_app->state().collectionsPageState();
    openCollections();
    QCOMPARE(pageState->tab(), int(CollectionsPageState::List));
    QTRY_VERIFY(inPage(u"collectionListPage"_s));

    selectTab(u"Summary"_s);
    QCOMPARE(pageState->tab(), int(CollectionsPageState::Summary));
    QTRY_VERIFY(inPage(u"collectionSummaryPage"_s));
    // The List page must be gone and not merely hidden, because inPage() would still find a hidden
    // one.
    QVERIFY(!inPage(u"collectionListPage"_s));
    click(inPage(u"backButton"_s));
    QTRY_COMPARE(m_app->state().navigatorKey()->currentRoute(), u"/home"_s);
    waitForTransitions();

    openCollections();
    QTRY_VERIFY(inPage(u"collectionSummaryPage"_s));
}

// The selected destination's indicator, as it shows over the bottom bar, reads as blue: a clear
// blue hue, not a grey.
void TestCollectionsPage::selectedTabIsMarkedBlueInBothThemes()
{
    ThemeNotifier *theme = m_app->state().themeProvider();
    // A failed check returns from the test at once; the guard puts the theme back on that path
    // too.
    const auto restore = qScopeGuard([theme, mode = theme->mode()] { theme->setTheme(mode); });
    openCollections();
    selectTab(u"List"_s);
    QTRY_VERIFY(inPage(u"collectionListPage"_s));
    for (const auto mode : {ThemeNotifier::Dark, ThemeNotifier::Light}) {
        theme->setTheme(mode);
        QQuickItem *indicator = AppHarness::findIn(inPage(u"tab_List"_s), u"indicator"_s);
        QVERIFY(indicator);
        const QColor mark = indicator->property("color").value<QColor>();
        const QColor bar = theme->appBarColor();
        // Blends one colour channel of the indicator over the bar by the indicator's opacity. With
        // opacity 0.25, an indicator value of 1.0 over a bar value of 0.2 shows as 0.25 + 0.75 *
        // 0.2 = 0.4.
        const auto over = [&](float m, float b) { return mark.alphaF() * m + (1 - mark.alphaF()) * b; };
        const QColor shown = QColor::fromRgbF(over(mark.redF(), bar.redF()), over(mark.greenF(), bar.greenF()),
                                              over(mark.blueF(), bar.blueF()));
        const QString themeName = mode == ThemeNotifier::Dark ? u"dark"_s : u"light"_s;
        // QColor gives a hue of -1 for a pure grey, which falls outside the range; the saturation
        // limit also turns down greys with only a faint blue tint.
        QVERIFY2(shown.hsvHue() >= 190 && shown.hsvHue() <= 230 && shown.hsvSaturationF() >= 0.5,
                 qPrintable(u"%1 theme: the indicator shows as %2"_s.arg(themeName, shown.name())));
    }
}

void TestCollectionsPage::appBarActionsFollowTheTab()
{
    openCollections();
    for (const QString &label : {u"Summary"_s, u"List"_s, u"Grid"_s, u"Settings"_s}) {
        selectTab(label);
        // The button is found on every tab and only its visibility changes, so it may be
        // dereferenced here even when it should not show.
        QTRY_COMPARE(inPage(u"finestKnownButton"_s)->isVisible(), label == u"List"_s);
        QVERIFY(inPage(u"collapseAllButton"_s)->isVisible());
        // Holds because no test before this one has collapsed the dates; "Expand All" takes the
        // place of "Collapse All" only after that.
        QVERIFY(!inPage(u"expandAllButton"_s)->isVisible());
    }
}

void TestCollectionsPage::summaryCardsFollowTheCollection()
{
    openCollections();
    selectTab(u"Summary"_s);
    // Waiting for the last card lets the loop below read all four.
    QTRY_VERIFY(inPage(u"summaryCard_3"_s));
    QStringList titles;
    for (int m = 0; m < 4; ++m)
        titles << AppHarness::findIn(inPage(u"summaryCard_%1"_s.arg(m)), u"cardTitle"_s)->property("text").toString();
    QCOMPARE(titles,
             (QStringList{u"Early Dates (1793 - 1814)"_s, u"Middle Dates (1816 - 1839)"_s,
                          u"Late Dates (1840 - 1857)"_s, u"1794s (Kestrow Method)"_s}));
    QQuickItem *early = inPage(u"summaryCard_0"_s);
    // Looks the row up again on each call, because a change to the collection rebuilds the rows
    // and a kept pointer would go stale. Only the card itself is held on to.
    auto value = [early](const QString &label) {
        return AppHarness::findIn(early, u"value_"_s + label)->property("text").toString();
    };
    QCOMPARE(value(u"Total varieties"_s), u"0"_s);
    QCOMPARE(value(u"Percent complete"_s), u"0%"_s);
    QCOMPARE(value(u"Score"_s), u"0.00"_s);

    // A grade set elsewhere shows at once (the rows are rebuilt; the old ones go on a later turn).
    m_app->state().userCollectionProvider()->addGrade(1793, u"S-1"_s, 45);
    // Only this first check has to wait: once it sees the new row, the others are read from the
    // same rebuilt set.
    QTRY_COMPARE(value(u"Total varieties"_s), u"1"_s);
    // One graded variety out of the three in the catalogue, S-1 of S-1, S-2 and S-17: 1 / 3 is
    // 33.33%. With a single grade, total and average are both 45.
    QCOMPARE(value(u"Percent complete"_s), u"33.33%"_s);
    QCOMPARE(value(u"Grade total"_s), u"45"_s);
    QCOMPARE(value(u"Average grade"_s), u"45"_s);
}

// Needs the "isCollectionsActive" key to be absent at the start, so nothing that runs earlier may
// store it. The main page's grade line is kept as a pointer throughout, since that page stays in
// place under the collections page.
void TestCollectionsPage::settingsSwitchesStoreAndDriveTheMainPage()
{
    auto *gradeLine = m_app->find<QQuickItem>(u"coinCard_S-1"_s);
    QVERIFY(gradeLine);
    gradeLine = AppHarness::findIn(gradeLine, u"gradeLine"_s);
    QVERIFY(gradeLine);
    QVERIFY(gradeLine->isVisible()); // key absent: grades show on the main page

    openCollections();
    selectTab(u"Settings"_s);
    QTRY_VERIFY(inPage(u"showGradesSwitch"_s));
    QQuickItem *showGrades = AppHarness::findIn(inPage(u"showGradesSwitch"_s), u"switch"_s);
    QQuickItem *defaultGrid = AppHarness::findIn(inPage(u"defaultGridSwitch"_s), u"switch"_s);
    QVERIFY(!showGrades->property("checked").toBool()); // ... while the switch shows off

    click(showGrades); // on: stored true
    QTRY_VERIFY(showGrades->property("checked").toBool());
    QVERIFY(m_app->state().settings()->getPersistentBoolCm(u"isCollectionsActive"_s));
    click(showGrades); // off: stored false
    QTRY_VERIFY(!showGrades->property("checked").toBool());
    // Tells a stored false from an absent key: with the key absent, the main page showed its
    // grades at the start of this test.
    QVERIFY(m_app->state().settings()->contains(u"isCollectionsActive"_s));
    QVERIFY(!m_app->state().settings()->getPersistentBoolCm(u"isCollectionsActive"_s));

    click(defaultGrid);
    QTRY_VERIFY(m_app->state().settings()->getPersistentBoolCm(u"isDefaultGridView"_s));
    click(inPage(u"backButton"_s));
    QTRY_COMPARE(m_app->state().navigatorKey()->currentRoute(), u"/home"_s);
    waitForTransitions();
    // isVisible() is also false when a parent is hidden, so the grade line is judged only after
    // the main page is back in view.
    QVERIFY(!gradeLine->isVisible()); // the main page has dropped its grade lines
    openCollections();
    // The page was left on Settings, yet it opens on Grid: the stored default wins over the tab
    // last used.
    QTRY_VERIFY(inPage(u"collectionGridPage"_s));

    // Put both back for the other tests.
    m_app->state().collectionsPageState()->setShowGradesOnMainPage(true);
    m_app->state().collectionsPageState()->setDefaultToGridView(false);
    click(inPage(u"backButton"_s));
    QTRY_COMPARE(m_app->state().navigatorKey()->currentRoute(), u"/home"_s);
    waitForTransitions();
    QVERIFY(gradeLine->isVisible());
}

void TestCollectionsPage::mainPageGradeLineSetsChangesAndClears()
{
    UserCollectionNotifier *collection = m_app->state().userCollectionProvider();
    // The main page shows the varieties of the current year, and S-1 belongs to 1793.
    QCOMPARE(m_app->state().currentYearProvider()->year(), 1793);
    QQuickItem *line = AppHarness::findIn(m_app->find<QQuickItem>(u"coinCard_S-1"_s), u"gradeLine"_s);
    QQuickItem *add = AppHarness::findIn(line, u"addToCollectionButton"_s);
    QQuickItem *change = AppHarness::findIn(line, u"changeGradeButton"_s);
    QQuickItem *label = AppHarness::findIn(line, u"gradeLabel"_s);
    QVERIFY(add && change && label);
    QVERIFY(add->isVisible());
    QVERIFY(!change->isVisible());

    // Dismissing changes nothing.
    click(add);
    QTRY_VERIFY(pickerDialog());
    QTRY_VERIFY(pickerDialog()->property("opened").toBool());
    // Escape is sent only after the dialog is fully open, and the collection must then still hold
    // no grade for S-1.
    QTest::keyClick(m_app->window(), Qt::Key_Escape);
    QTRY_VERIFY(!pickerDialog());
    QVERIFY(!collection->hasGrade(1793, u"S-1"_s));

    click(add);
    // A variety without a grade starts the picker at 4; one step up gives 5, shown on the main
    // page as "G5".
    answerPicker(4, {u"higher"_s}, u"Set"_s);
    QCOMPARE(collection->getGrade(1793, u"S-1"_s), 5);
    QTRY_VERIFY(change->isVisible());
    QVERIFY(!add->isVisible());
    QCOMPARE(label->property("text").toString(), u"G5"_s);

    collection->addGrade(1793, u"S-1"_s, 45);
    // The label follows a grade set from code without the picker, and 45 takes a different prefix,
    // "XF45".
    QCOMPARE(label->property("text").toString(), u"XF45"_s);
    click(change);
    answerPicker(45, {}, u"Clear"_s);
    QVERIFY(!collection->hasGrade(1793, u"S-1"_s));
    QTRY_VERIFY(add->isVisible());
}

void TestCollectionsPage::listAndGridShowGradesAndShareFolding()
{
    UserCollectionNotifier *collection = m_app->state().userCollectionProvider();
    collection->addGrade(1793, u"S-1"_s, 45);
    collection->addGrade(1793, u"NotListed"_s, 12); // only catalogue rows show
    openCollections();
    selectTab(u"List"_s);
    QTRY_VERIFY(inPage(u"listCard_1793"_s));
    // Gives an empty string unless exactly one row matches, so a missing or doubled row fails the
    // comparison instead of passing by chance.
    auto listGrade = [this](const QString &variety) {
        const QList<QQuickItem *> rows = inListCard(1793, u"listRow_"_s + variety);
        return rows.size() == 1 ? AppHarness::findIn(rows.first(), u"grade"_s)->property("text").toString() : QString();
    };
    QCOMPARE(listGrade(u"S-1"_s), u"45"_s);
    QCOMPARE(listGrade(u"S-2"_s), u"-"_s);
    // Exactly S-1 and S-2: the graded "NotListed" adds no third row.
    QCOMPARE(inListCard(1793, u"grade"_s).size(), 2);

    // The first tap on a header folds the date, on the Grid tab as well.
    click(AppHarness::findIn(inPage(u"listCard_1793"_s), u"listHeader"_s));
    QTRY_COMPARE(inListCard(1793, u"grade"_s).size(), 0);
    QCOMPARE(inListCard(1794, u"grade"_s).size(), 1);

    selectTab(u"Grid"_s);
    QTRY_VERIFY(inPage(u"gridLine_1793"_s));
    // The fold made on the List tab already holds here. The line itself remains with its header,
    // which is what the next click uses to open it again.
    QCOMPARE(visibleNamed(inPage(u"gridLine_1793"_s), u"gradeCell"_s).size(), 0);
    QCOMPARE(visibleNamed(inPage(u"gridLine_1794"_s), u"gradeCell"_s).size(), 1);
    click(AppHarness::findIn(inPage(u"gridLine_1793"_s), u"gridHeader"_s));
    QTRY_COMPARE(visibleNamed(inPage(u"gridLine_1793"_s), u"gradeCell"_s).size(), 2);
    QQuickItem *s1 = AppHarness::findIn(inPage(u"gridLine_1793"_s), u"gridCard_S-1"_s);
    QQuickItem *s2 = AppHarness::findIn(inPage(u"gridLine_1793"_s), u"gridCard_S-2"_s);
    QCOMPARE(AppHarness::findIn(s1, u"gradeCellText"_s)->property("text").toString(), u"45"_s);
    QCOMPARE(AppHarness::findIn(s2, u"gradeCellText"_s)->property("text").toString(), u"-"_s);
    QVERIFY(!AppHarness::findIn(inPage(u"gridLine_1793"_s), u"gridCard_NotListed"_s));

    // "Collapse All" folds every date on both tabs; "Expand All" opens them again.
    click(inPage(u"collapseAllButton"_s));
    QTRY_VERIFY(inPage(u"expandAllButton"_s)->isVisible());
    QVERIFY(!inPage(u"collapseAllButton"_s)->isVisible());
    // Counts over the whole page, so a single date left open on the Grid tab would show up.
    QTRY_COMPARE(visibleNamed(page(), u"gradeCell"_s).size(), 0);
    selectTab(u"List"_s);
    QTRY_VERIFY(inPage(u"listCard_1794"_s));
    QCOMPARE(visibleNamed(page(), u"grade"_s).size(), 0);
    click(inPage(u"expandAllButton"_s));
    // Two varieties of 1793 and one of 1794. It also leaves every date unfolded, as later tests
    // expect.
    QTRY_COMPARE(visibleNamed(page(), u"grade"_s).size(), 3);
    QVERIFY(inPage(u"collapseAllButton"_s)->isVisible());
}

// Where a one-line Text paints its characters, in scene x, from its alignment and padding.
static std::pair<qreal, qreal> inkSpan(QQuickItem *text)
{
    // For a text 50 wide with paddings 4 and 6 and ink 16 wide, the room is 40. Aligned right, the
    // ink starts at 4 + 40 - 16 = 28 and ends at 44; centred, it runs from 16 to 32.
    const qreal left = text->property("leftPadding").toReal();
    const qreal room = text->width() - left - text->property("rightPadding").toReal();
    const qreal ink = text->property("contentWidth").toReal();
    const int align = text->property("horizontalAlignment").toInt();
    const qreal start = left
        + (align == Qt::AlignRight         ? room - ink
               : align == Qt::AlignHCenter ? (room - ink) / 2
                                           : 0);
    const qreal sceneX = text->mapToScene(QPointF(start, 0)).x();
    return {sceneX, sceneX + ink};
}

// Compares the painted characters and not the cell borders, because cells can sit edge to edge
// while their texts are still well apart, or the other way round.
void TestCollectionsPage::finestKnownWidensTheListCards()
{
    m_app->state().userCollectionProvider()->addGrade(1793, u"S-1"_s, 35);
    openCollections();
    selectTab(u"List"_s);
    QTRY_VERIFY(inPage(u"listCard_1793"_s));
    QQuickItem *card = inPage(u"listCard_1793"_s);
    QCOMPARE(card->width(), 108.0);
    QCOMPARE(inListCard(1793, u"finest"_s).size(), 0);

    click(inPage(u"finestKnownButton"_s));
    QTRY_COMPARE(inPage(u"listCard_1793"_s)->width(), 120.0);
    card = inPage(u"listCard_1793"_s);
    QStringList finest;
    for (QQuickItem *cell : inListCard(1793, u"finest"_s))
        finest << cell->property("text").toString();
    // The order matters as well: visibleNamed() walks the cells in child order, so S-1 comes
    // before S-2.
    QCOMPARE(finest, (QStringList{u"45"_s, u"60"_s})); // S-2 names none: 60
    // Every line of the card is as wide as its top.
    for (QQuickItem *cell : visibleNamed(page(), u"listCell_1793"_s))
        QCOMPARE(cell->width(), 120.0);
    // Two bold two-digit numbers side by side in a narrow card: "35" and "45" must not touch,
    // or they read as "3545".
    QQuickItem *row = inListCard(1793, u"listRow_S-1"_s).value(0);
    QVERIFY(row);
    QQuickItem *grade = AppHarness::findIn(row, u"grade"_s);
    QCOMPARE(grade->property("text").toString(), u"35"_s);
    QQuickItem *finestText = AppHarness::findIn(row, u"finest"_s);
    // The row places its cells when it is next laid out.
    QTRY_VERIFY2(inkSpan(finestText).first - inkSpan(grade).second >= 3,
                 qPrintable(u"%1 then %2"_s.arg(inkSpan(grade).second).arg(inkSpan(finestText).first)));
    // The wider column must still end inside the card; otherwise the gap above could be won by
    // pushing the number over the right edge.
    QVERIFY(inkSpan(finestText).second <= card->mapToScene(QPointF(card->width(), 0)).x());
    // Nor may a lone "-" sit against the finest known, where "-60" reads as minus 60.
    QQuickItem *ungraded = inListCard(1793, u"listRow_S-2"_s).value(0);
    QVERIFY(ungraded);
    QQuickItem *dash = AppHarness::findIn(ungraded, u"grade"_s);
    QCOMPARE(dash->property("text").toString(), u"-"_s);
    QVERIFY(inkSpan(AppHarness::findIn(ungraded, u"finest"_s)).first - inkSpan(dash).second >= 6);
    // The finest known column is not reset by cleanup(), so the test switches it off itself and
    // checks that the card returns to 108.
    click(inPage(u"finestKnownButton"_s));
    QTRY_COMPARE(inPage(u"listCard_1793"_s)->width(), 108.0);
}

void TestCollectionsPage::gridCellOpensThePickerAndShowsTheNewGrade()
{
    UserCollectionNotifier *collection = m_app->state().userCollectionProvider();
    openCollections();
    selectTab(u"Grid"_s);
    QTRY_VERIFY(inPage(u"gridLine_1794"_s));
    QQuickItem *card = AppHarness::findIn(inPage(u"gridLine_1794"_s), u"gridCard_S-17"_s);
    QQuickItem *cell = AppHarness::findIn(card, u"gradeCell"_s);
    QQuickItem *text = AppHarness::findIn(card, u"gradeCellText"_s);
    QCOMPARE(text->property("text").toString(), u"-"_s);
    // An ungraded cell has a fully transparent fill; the blue fill and white text arrive only with
    // a grade.
    QCOMPARE(cell->property("color").value<QColor>().alpha(), 0);

    click(cell);
    // Two steps up and one down end one step above 4, which is 5, so both buttons are tried in one
    // visit.
    answerPicker(4, {u"higher"_s, u"higher"_s, u"lower"_s}, u"Set"_s);
    QCOMPARE(collection->getGrade(1794, u"S-17"_s), 5);
    QCOMPARE(text->property("text").toString(), u"5"_s);
    QCOMPARE(cell->property("color").value<QColor>(), m_app->state().themeProvider()->blue());
    QCOMPARE(text->property("color").value<QColor>(), QColor(Qt::white));

    // Reopened from the cell, the picker starts at the held grade.
    click(cell);
    answerPicker(5, {}, u"Clear"_s);
    QVERIFY(!collection->hasGrade(1794, u"S-17"_s));
    QCOMPARE(text->property("text").toString(), u"-"_s);
}

// The grid's lines are built only while on screen, so the keys step through the cells by the
// lines' model: Tab and the arrows go on from one date's cells to the next date's.
void TestCollectionsPage::gridKeysMoveAcrossLinesAndDates()
{
    openCollections();
    selectTab(u"Grid"_s);
    QTRY_VERIFY(inPage(u"gridLine_1794"_s));
    // Returns null when the line has no card for the variety, which is how a folded date looks
    // below.
    auto cellOf = [this](int year, const QString &variety) {
        QQuickItem *card = AppHarness::findIn(inPage(u"gridLine_%1"_s.arg(year)), u"gridCard_"_s + variety);
        return card ? AppHarness::findIn(card, u"gradeCell"_s) : nullptr;
    };
    auto focused = [this] { return m_app->window()->activeFocusItem(); };
    QQuickItem *s1 = cellOf(1793, u"S-1"_s);
    QQuickItem *s2 = cellOf(1793, u"S-2"_s);
    QQuickItem *s17 = cellOf(1794, u"S-17"_s);
    QVERIFY(s1 && s2 && s17);
    // The focus reason matters: Qt Quick Controls set "visualFocus" only for focus gained by
    // keyboard, and every step below checks it.
    s1->forceActiveFocus(Qt::TabFocusReason);
    QCOMPARE(focused(), s1);

    // Each row starts where the one before ended. From S-1, Tab goes to S-2 and on to S-17 in the
    // next date, Shift+Tab returns to S-2, and Left to S-1. Down and Up cross between the dates,
    // then Right reaches S-2, and Down finds S-17 although its line has no second cell.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QQuickItem *to;
    } steps[] = {
        {Qt::Key_Tab, {}, s2},   {Qt::Key_Tab, {}, s17},  {Qt::Key_Backtab, Qt::ShiftModifier, s2},
        {Qt::Key_Left, {}, s1},  {Qt::Key_Down, {}, s17}, {Qt::Key_Up, {}, s1},
        {Qt::Key_Right, {}, s2}, {Qt::Key_Down, {}, s17}, // the nearest cell of the line below
    };
    for (const auto &step : steps) {
        QTest::keyClick(m_app->window(), step.key, step.modifiers);
        QCOMPARE(focused(), step.to);
        QVERIFY(step.to->property("visualFocus").toBool());
    }

    // A folded date has no cells to stop at.
    click(AppHarness::findIn(inPage(u"gridLine_1793"_s), u"gridHeader"_s));
    QTRY_VERIFY(!cellOf(1793, u"S-2"_s));
    // Looked up again because folding has changed the lines since the first lookup.
    s17 = cellOf(1794, u"S-17"_s);
    s17->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(m_app->window(), Qt::Key_Up);
    // The line above has no cells, so Up leaves the focus where it is.
    QCOMPARE(focused(), s17);
    // Folding is shared state that outlives the page, so the date is opened again before the test
    // ends.
    click(AppHarness::findIn(inPage(u"gridLine_1793"_s), u"gridHeader"_s));
    QTRY_VERIFY(cellOf(1793, u"S-2"_s));
}

// Supplies main() with the application object and runs the private slots. The class is declared in
// a source file, so the .moc include below is needed to define its meta-object.
QTEST_MAIN(TestCollectionsPage)
#include "tst_collections_page.moc"
