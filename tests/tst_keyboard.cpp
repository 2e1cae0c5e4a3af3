#include "support/app_harness.h"
#include "support/page_driver.h"

#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <numbers>

using namespace Qt::StringLiterals;

namespace {

Document yearDoc(int year, const QStringList &names)
{
    QVariantMap varieties;
    for (const QString &name : names)
        varieties.insert(name,
                         QVariantMap{{u"obv"_s, u"obv01.jpg"_s}, {u"rev"_s, u"rev01.jpg"_s}, {u"rarity"_s, u"R3"_s}});
    return Document{QString::number(year), {{u"varieties"_s, varieties}}};
}

QStringList names(const QString &prefix, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << prefix + QString::number(i);
    return out;
}

} // namespace

// The main page driven by the keyboard alone: finding a variety, stepping through dates and
// cards, turning the coins, opening a card and coming back.
class TestKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void findAVarietyByKeys();
    void findClearsTheNarrowingThatHidesIt();
    void noMatchSaysSo();
    void datesCardsAndTurning();
    void enterOpensTheCardAndEscapeComesBack();
    void thePickerGivesTheKeysBack();
    void tabFollowsThePageAndShowsEachCard();
    void theGridByKeysWithAVisibleRing();
    // Last: it closes the window.
    void ctrlQClosesTheWindow();

private:
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(m_app->window(), k, mods); }
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_app->window(), c.toLatin1());
    }
    QObject *finder() const { return m_app->findObject(u"varietySearch"_s); }
    QQuickItem *photoList() const { return m_app->find<QQuickItem>(u"photoList"_s); }
    // Whether the card lies wholly inside the scrolled photo list.
    bool cardInView(const QString &variety) const;
    // Presses Tab until the item with the keyboard, or one it lies in, is named `objectName`;
    // that item, or null when a round of the page never reaches it.
    QQuickItem *tabTo(const QString &objectName);
    // Whether the keys brought to `item` by Tab draw a ring round it: at least a 2-pixel line as
    // long as the circle inside the item, in pixels that differ from the item without the keys.
    // Leaves the keys on the item, as from Tab.
    bool ringShows(QQuickItem *item);

    std::unique_ptr<AppHarness> m_app;
};

void TestKeyboard::initTestCase()
{
    prepareTestEnvironment();
    m_app = std::make_unique<AppHarness>();
    m_app->open();
    QVERIFY(PageDriver::openHome(*m_app,
                                 {
                                     yearDoc(1793, names(u"S-"_s, 1, 3)),
                                     yearDoc(1794, names(u"S-"_s, 50, 66) + QStringList{u"S-63a"_s}),
                                     yearDoc(1843, names(u"N"_s, 1, 12)),
                                 }));
    m_app->window()->resize(1000, 700);
}

void TestKeyboard::init()
{
    QVERIFY(PageDriver::backHome(*m_app));
    m_app->state().currentYearProvider()->select(1793);
    m_app->state().mainPageState()->setAngle(0);
    QTRY_VERIFY(m_app->window()->activeFocusItem());
}

bool TestKeyboard::cardInView(const QString &variety) const
{
    auto *card = m_app->find<QQuickItem>(u"coinCard_"_s + variety);
    QQuickItem *list = photoList();
    if (!card || !list)
        return false;
    const QRectF inList = card->mapRectToItem(list, QRectF(0, 0, card->width(), card->height()));
    return inList.top() >= -1 && inList.top() < list->height();
}

QQuickItem *TestKeyboard::tabTo(const QString &objectName)
{
    for (int i = 0; i < 200; ++i) {
        key(Qt::Key_Tab);
        for (QQuickItem *item = m_app->window()->activeFocusItem(); item; item = item->parentItem()) {
            if (item->objectName() == objectName)
                return item;
        }
    }
    return nullptr;
}

bool TestKeyboard::ringShows(QQuickItem *item)
{
    QQuickWindow *window = m_app->window();
    const QRect around = item->mapRectToScene(QRectF(-6, -6, item->width() + 12, item->height() + 12)).toAlignedRect();
    item->setFocus(false);
    const QImage plain = window->grabWindow();
    item->forceActiveFocus(Qt::TabFocusReason);
    const QImage ringed = window->grabWindow();
    int differ = 0;
    for (int y = std::max(0, around.top()); y <= std::min(plain.height() - 1, around.bottom()); ++y) {
        for (int x = std::max(0, around.left()); x <= std::min(plain.width() - 1, around.right()); ++x)
            differ += plain.pixel(x, y) != ringed.pixel(x, y);
    }
    const double least = 2 * std::numbers::pi * std::min(item->width(), item->height());
    if (differ < least)
        qWarning() << item << "ring:" << differ << "pixels, expected at least" << least;
    return differ >= least;
}

void TestKeyboard::findAVarietyByKeys()
{
    // Ctrl+F, "6", "3", Enter: the best suggestion for "63" is 1794's S-63.
    key(Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(finder()->property("opened").toBool());
    type(u"63"_s);
    auto *suggestions = m_app->find<QQuickItem>(u"varietySuggestions"_s);
    QVERIFY(suggestions);
    QTRY_COMPARE(suggestions->property("count").toInt(), 2);
    key(Qt::Key_Return);

    QTRY_VERIFY(!finder()->property("visible").toBool());
    QCOMPARE(m_app->state().currentYearProvider()->selectedYear(), 1794);
    QTRY_VERIFY(cardInView(u"S-63"_s));
    QVERIFY(photoList()->property("contentY").toReal() > 0); // it had to scroll
    auto *mark = m_app->find<QQuickItem>(u"cardMark"_s);
    QVERIFY(mark && mark->isVisible());
    QCOMPARE(mark->property("variety").toString(), u"S-63"_s);
    QCOMPARE(m_app->find<QQuickItem>(u"statusText"_s)->property("text").toString(), u"Showing 1794 S-63"_s);

    // Down moves the marked suggestion: the second for "63" is S-63a.
    key(Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(finder()->property("opened").toBool());
    type(u"1794 s 63"_s);
    QTRY_COMPARE(suggestions->property("count").toInt(), 2);
    key(Qt::Key_Down);
    key(Qt::Key_Enter);
    QTRY_VERIFY(!finder()->property("visible").toBool());
    QCOMPARE(m_app->find<QQuickItem>(u"cardMark"_s)->property("variety").toString(), u"S-63a"_s);
}

void TestKeyboard::findClearsTheNarrowingThatHidesIt()
{
    m_app->state().currentYearProvider()->select(1843);
    CoinCurrentYearNotifier *current = m_app->state().currentYearProvider();
    current->dismissVariety(u"N10"_s);
    QVERIFY(!current->isDisplayVariety(u"N10"_s));

    key(Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(finder()->property("opened").toBool());
    type(u"n-10"_s);
    key(Qt::Key_Return);
    QTRY_VERIFY(!finder()->property("visible").toBool());
    QTRY_VERIFY(current->isDisplayVariety(u"N10"_s));
    QTRY_VERIFY(cardInView(u"N10"_s));
    QCOMPARE(m_app->find<QQuickItem>(u"statusText"_s)->property("text").toString(),
             u"Showing 1843 N10: cleared the hidden cards that hid it"_s);
}

void TestKeyboard::noMatchSaysSo()
{
    key(Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(finder()->property("opened").toBool());
    type(u"S-999"_s);
    auto *message = m_app->find<QQuickItem>(u"varietySearchMessage"_s);
    QTRY_COMPARE(message->property("text").toString(), u"No variety matches 'S-999'"_s);
    QVERIFY(message->isVisible());
    key(Qt::Key_Return); // nothing to take: stays open, nothing changes
    QVERIFY(finder()->property("visible").toBool());
    QCOMPARE(m_app->state().currentYearProvider()->selectedYear(), 1793);

    key(Qt::Key_Escape);
    QTRY_VERIFY(!finder()->property("visible").toBool());
    QCOMPARE(m_app->state().navigatorKey()->routes(), QStringList{u"/home"_s});
}

void TestKeyboard::datesCardsAndTurning()
{
    const CoinCurrentYearNotifier *current = m_app->state().currentYearProvider();
    key(Qt::Key_Down);
    QCOMPARE(current->selectedYear(), 1794);
    key(Qt::Key_Down);
    QCOMPARE(current->selectedYear(), 1843);
    key(Qt::Key_Down); // the last date stays
    QCOMPARE(current->selectedYear(), 1843);
    key(Qt::Key_Up);
    QCOMPARE(current->selectedYear(), 1794);

    // Page Down walks the cards in order, scrolling each into view; Page Up walks back.
    const QStringList list = m_app->state().currentYearProvider()->varietyFilteredList();
    QTRY_COMPARE(photoList()->property("count").toInt(), int(list.size()));
    auto *mark = m_app->find<QQuickItem>(u"cardMark"_s);
    for (int i = 1; i < list.size(); ++i) {
        key(Qt::Key_PageDown);
        QCOMPARE(mark->property("variety").toString(), list.at(i));
        QTRY_VERIFY2(cardInView(list.at(i)), qPrintable(list.at(i)));
    }
    key(Qt::Key_PageDown); // past the last card nothing moves
    QCOMPARE(mark->property("variety").toString(), list.last());
    key(Qt::Key_PageUp);
    QTRY_VERIFY(cardInView(list.at(list.size() - 2)));
    // Another date and back: the list starts at its top again.
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    QTRY_VERIFY(photoList()->property("atYBeginning").toBool());

    const MainPageState *view = m_app->state().mainPageState();
    key(Qt::Key_Left);
    QCOMPARE(view->angle(), -15.0);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    QCOMPARE(view->angle(), 15.0);
    for (int i = 0; i < 12; ++i)
        key(Qt::Key_Right);
    QCOMPARE(view->angle(), -165.0); // past half a turn it comes round the other way
}

void TestKeyboard::enterOpensTheCardAndEscapeComesBack()
{
    key(Qt::Key_PageDown);
    key(Qt::Key_Return);
    Navigation *nav = m_app->state().navigatorKey();
    QTRY_COMPARE(nav->routes(), (QStringList{u"/home"_s, u"detail"_s}));
    QTRY_COMPARE(m_app->currentPage()->property("variety").toString(), u"S-2"_s);

    key(Qt::Key_Escape);
    QTRY_COMPARE(nav->routes(), QStringList{u"/home"_s});
    // Back home the keys work again.
    QTRY_VERIFY(m_app->window()->activeFocusItem());
    key(Qt::Key_Down);
    QCOMPARE(m_app->state().currentYearProvider()->selectedYear(), 1794);
}

// A card's Add button, reached by the keyboard, opens the picker with Space; whichever way the
// picker closes, the keys are back on the button, or on the grade that took its place, showing
// their ring there, and Down steps the date again.
void TestKeyboard::thePickerGivesTheKeysBack()
{
    for (const Qt::Key close : {Qt::Key_Escape, Qt::Key_Return}) {
        m_app->state().currentYearProvider()->select(1793);
        QQuickItem *card = nullptr;
        QTRY_VERIFY((card = m_app->find<QQuickItem>(u"coinCard_S-3"_s)));
        auto *add = AppHarness::findIn(AppHarness::findIn(card, u"addToCollectionButton"_s), u"iconButton"_s);
        QVERIFY(add && add->isVisible());
        add->forceActiveFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
        QPointer<QObject> dialog;
        QTRY_VERIFY((dialog = m_app->findObject(u"gradePickerDialog"_s)) && dialog->property("opened").toBool());
        key(close);
        QTRY_VERIFY(!dialog || !dialog->property("visible").toBool());
        // Set by Enter, the grade replaces the Add button: the keys go to the grade, which Space
        // opens again.
        QQuickItem *change = AppHarness::findIn(card, u"changeGradeButton"_s);
        QQuickItem *expected = close == Qt::Key_Escape ? add : change;
        QTRY_COMPARE(m_app->window()->activeFocusItem(), expected);
        QVERIFY(ringShows(expected));
        key(Qt::Key_Down);
        QCOMPARE(m_app->state().currentYearProvider()->selectedYear(), 1794);
    }
}

// Tab goes through the page in the order it is seen, the bar first, then the cards, the footer
// last; a card's control that Tab reaches is scrolled into view.
void TestKeyboard::tabFollowsThePageAndShowsEachCard()
{
    m_app->state().currentYearProvider()->select(1794);
    QTRY_VERIFY(cardInView(u"S-50"_s));
    QStringList order;
    for (int i = 0; i < 100 && !order.contains(u"myCollectionButton"_s); ++i) {
        key(Qt::Key_Tab);
        QQuickItem *item = m_app->window()->activeFocusItem();
        QVERIFY(item);
        // The named control, and the card it lies on.
        QString control = item->objectName();
        QString card;
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (control == u"iconButton"_s || control == u"appBarButton"_s)
                control = p->objectName();
            if (p->objectName().startsWith(u"coinCard_"_s)) {
                card = p->objectName().mid(9);
                break;
            }
        }
        order << control;
        if (!card.isEmpty())
            QTRY_VERIFY2(cardInView(card), qPrintable(card + u" not in view for "_s + control));
    }
    const qsizetype bar = order.indexOf(u"findVarietyButton"_s);
    const qsizetype firstCard = order.indexOf(u"hideButton"_s);
    const qsizetype footer = order.indexOf(u"myCollectionButton"_s);
    QVERIFY2(bar >= 0 && bar < firstCard && firstCard < footer, qPrintable(order.join(u", "_s)));
}

// From the main page to My Collection's Grid and back by keys alone: Tab goes down the page in the
// order it is read; the cell with the keyboard, and only that one, shows its ring; Space opens its picker, and Escape
// gives the keys back to the cell, then to the button the page was opened with.
void TestKeyboard::theGridByKeysWithAVisibleRing()
{
    Navigation *nav = m_app->state().navigatorKey();
    m_app->state().collectionsPageState()->selectTab(CollectionsPageState::Summary);
    QQuickItem *opener = tabTo(u"myCollectionButton"_s);
    QVERIFY(opener);
    key(Qt::Key_Return);
    QTRY_COMPARE(nav->currentRoute(), u"collections"_s);
    QTRY_VERIFY(!m_app->find<QQuickItem>(u"navigator"_s)->property("busy").toBool());

    // Tab starts where the page is read from: the bar's Back first, the tabs at the foot last.
    key(Qt::Key_Tab);
    QQuickItem *firstStop = m_app->window()->activeFocusItem();
    QVERIFY(firstStop && firstStop->parentItem());
    QCOMPARE(firstStop->parentItem()->objectName(), u"backButton"_s);
    QVERIFY(tabTo(u"tab_Grid"_s));
    key(Qt::Key_Return);
    QTRY_VERIFY(m_app->find<QQuickItem>(u"collectionGridPage"_s));

    const auto ringOf = [](QQuickItem *cell) { return AppHarness::findIn(cell, u"focusRing"_s); };
    QQuickItem *first = tabTo(u"gradeCell"_s);
    QVERIFY(first);
    QVERIFY(ringShows(first));
    key(Qt::Key_Tab);
    QQuickItem *second = m_app->window()->activeFocusItem();
    QVERIFY(second && second != first && second->objectName() == u"gradeCell"_s);
    QVERIFY(ringShows(second));
    QVERIFY(!ringOf(first)->isVisible());

    key(Qt::Key_Space);
    QPointer<QObject> dialog;
    QTRY_VERIFY((dialog = m_app->findObject(u"gradePickerDialog"_s)) && dialog->property("opened").toBool());
    QCOMPARE(dialog->property("variety").toString(), u"S-2"_s);
    key(Qt::Key_Escape);
    QTRY_VERIFY(!dialog || !dialog->property("visible").toBool());
    QTRY_COMPARE(m_app->window()->activeFocusItem(), second);
    QVERIFY(ringOf(second)->isVisible());

    key(Qt::Key_Escape);
    QTRY_COMPARE(nav->routes(), QStringList{u"/home"_s});
    QTRY_COMPARE(m_app->window()->activeFocusItem(), AppHarness::findIn(opener, u"iconButton"_s));
    // With its ring, as Tab had left it.
    QVERIFY(m_app->window()->activeFocusItem()->property("visualFocus").toBool());
    key(Qt::Key_Down);
    QCOMPARE(m_app->state().currentYearProvider()->selectedYear(), 1794);
}

void TestKeyboard::ctrlQClosesTheWindow()
{
    QQuickWindow *window = m_app->window();
    QVERIFY(window->isVisible());
    // From a page on top as well as from the main page.
    m_app->state().navigatorKey()->pushNamed(u"/rarity"_s);
    QTRY_COMPARE(m_app->state().navigatorKey()->currentRoute(), u"/rarity"_s);
    key(Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!window->isVisible());
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
