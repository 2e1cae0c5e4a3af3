#include "state/drn_wizard_state.h"
#include "support/app_harness.h"
#include "support/page_driver.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QVariantMap variety(const QString &drn)
{
    QVariantMap record{{u"obv"_s, u"obv01.jpg"_s}, {u"rev"_s, u"rev01.jpg"_s}};
    if (!drn.isEmpty())
        record.insert(u"drn"_s, drn);
    return record;
}

Document date(int year, const QVariantMap &varieties)
{
    return Document{QString::number(year), {{u"varieties"_s, varieties}}};
}

const QString kAllMatch = u"All coins match the DRN filter."_s;
const QString kNoneMatch = u"No coins match the DRN filter."_s;
} // namespace

// The DRN wizard page pushed over the real main page: picks narrow the list behind it.
class TestDRNWizard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pickingNarrowsAndCounts();
    void absentValuesAreDimmedAndInert();
    void switchingColumnSetsDropsPicks();
    void clearAllDropsEveryPick();
    void aDateOfSixColumnsOnly();
    void statusBarInTheAppBarColour_data();
    void statusBarInTheAppBarColour();
    void shortWindowKeepsTheStatusBar();

private:
    void openPage();
    QQuickItem *page() const { return qobject_cast<QQuickItem *>(m_app->currentPage()); }
    QQuickItem *onPage(const QString &name) const { return AppHarness::findIn(page(), name); }
    QQuickItem *cell(int value) const { return onPage(u"drnCell_"_s + QString::number(value)); }
    bool isPicked(int value) const;
    void click(QQuickItem *item);
    void showColumn(int column);
    QString status() const { return onPage(u"drnStatus"_s)->property("text").toString(); }
    int columnButtons() const;

    std::unique_ptr<AppHarness> m_app;
};

void TestDRNWizard::initTestCase()
{
    prepareTestEnvironment();
    m_app = std::make_unique<AppHarness>();
    m_app->open();
    // 1843 offers four and six columns; at the first position only 1 and 2 occur.
    QVERIFY(
        PageDriver::openHome(*m_app,
                             {
                                 date(1843,
                                      {{u"N-1"_s, variety(u"1 2 3 4 5 6"_s)},
                                       {u"N-2"_s, variety(u"2 3 3 5 5 6"_s)},
                                       {u"N-3"_s, variety(u"1+ 3 4 4 5 7"_s)}}),
                                 date(1850, {{u"N-1"_s, variety(u"1 2 3 4 5 6"_s)}, {u"N-2"_s, variety(QString())}}),
                             }));
}

void TestDRNWizard::init()
{
    m_app->state().currentYearProvider()->select(1843);
    openPage();
}

void TestDRNWizard::cleanup()
{
    QVERIFY(PageDriver::backHome(*m_app));
}

void TestDRNWizard::openPage()
{
    // Through the main page's own button, as the user gets there.
    QVERIFY(PageDriver::pushWith(*m_app, u"drnFilterButton"_s, u"wiz"_s));
    QCOMPARE(page()->objectName(), u"drnWizard"_s);
}

bool TestDRNWizard::isPicked(int value) const
{
    const QQuickItem *border = AppHarness::findIn(cell(value), u"cellBorder"_s);
    return border->property("border").value<QObject *>()->property("color").value<QColor>() == QColor(Qt::red);
}

void TestDRNWizard::click(QQuickItem *item)
{
    QVERIFY(PageDriver::click(*m_app, item));
}

void TestDRNWizard::showColumn(int column)
{
    click(onPage(u"drnColumnButton_"_s + QString::number(column)));
}

int TestDRNWizard::columnButtons() const
{
    int n = 0;
    while (onPage(u"drnColumnButton_"_s + QString::number(n)))
        ++n;
    return n;
}

void TestDRNWizard::pickingNarrowsAndCounts()
{
    CoinCurrentYearNotifier *current = m_app->state().currentYearProvider();
    auto *undo = onPage(u"clearDRNButton"_s);
    auto *mainIcon = m_app->find<QQuickItem>(u"drnFilterIcon"_s);
    QCOMPARE(columnButtons(), 4);
    QCOMPARE(onPage(u"drnDescription"_s)->property("text").toString(), u"Vertical alignment point of bust to 18"_s);
    QCOMPARE(status(), kAllMatch);
    QVERIFY(!undo->isVisible());
    QCOMPARE(mainIcon->property("name").toString(), u"filter-outline"_s);

    click(cell(1));
    QVERIFY(isPicked(1));
    QCOMPARE(status(), u"Coins matching DRN Filter: 2"_s);
    QCOMPARE(current->varietyFilteredList(), (QStringList{u"N-1"_s, u"N-3"_s}));
    QVERIFY(undo->isVisible());
    QCOMPARE(mainIcon->property("name").toString(), u"filter"_s);

    // The second measurement: the first pick stays, a second narrows further.
    showColumn(1);
    QCOMPARE(onPage(u"drnDescription"_s)->property("text").toString(),
             u"Vertical alignment center of point of curl to 4"_s);
    QVERIFY(!isPicked(3));
    click(cell(3));
    QCOMPARE(status(), u"Coins matching DRN Filter: 1"_s);
    QCOMPARE(current->varietyFilteredList(), QStringList{u"N-3"_s});
    click(cell(2));
    QCOMPARE(status(), u"Coins matching DRN Filter: 2"_s); // 2 or 3 in this measurement

    // A third and a fourth measurement that no DRN string of the date satisfies together.
    showColumn(2);
    click(cell(4));
    QCOMPARE(status(), u"Coins matching DRN Filter: 1"_s);
    showColumn(3);
    click(cell(5));
    QCOMPARE(status(), kNoneMatch);
    QCOMPARE(current->varietyFilteredList(), QStringList());
    QTRY_COMPARE(m_app->find<QQuickItem>(u"photoListMessage"_s)->property("text").toString(), kNoneMatch);

    // Un-picking every value by tapping takes the undo button away.
    click(cell(5));
    showColumn(2);
    click(cell(4));
    showColumn(1);
    click(cell(2));
    click(cell(3));
    showColumn(0);
    QVERIFY(undo->isVisible());
    click(cell(1));
    QVERIFY(!current->isAnyDRNSelected());
    QVERIFY(!undo->isVisible());
    QCOMPARE(status(), kAllMatch);
}

void TestDRNWizard::absentValuesAreDimmedAndInert()
{
    // Only 1 and 2 (and 1+) occur at the first position.
    QQuickItem *absent = cell(5);
    QQuickItem *present = cell(2);
    QVERIFY(absent && present);
    QVERIFY(AppHarness::findIn(absent, u"dimmer"_s)->isVisible());
    QVERIFY(!AppHarness::findIn(absent, u"drnBadge"_s)->isVisible());
    QVERIFY(!AppHarness::findIn(present, u"dimmer"_s)->isVisible());
    QVERIFY(AppHarness::findIn(present, u"drnBadge"_s)->isVisible());
    click(absent);
    // The page's state refuses it too, whatever asks.
    auto *wizard = page()->findChild<DRNWizardState *>();
    QVERIFY(wizard);
    wizard->tapCell(4); // 5 is the fifth value of the first measurement
    QVERIFY(!m_app->state().currentYearProvider()->isAnyDRNSelected());
    QVERIFY(!isPicked(5));
    QCOMPARE(status(), kAllMatch);

    // The picture itself is there, drawn no larger than its cell.
    auto *picture = qobject_cast<QQuickItem *>(AppHarness::findIn(absent, u"drnPicture"_s));
    QTRY_COMPARE(picture->property("status").toInt(), 1 /* Image.Ready */);
    QVERIFY(picture->width() <= absent->width());
}

void TestDRNWizard::switchingColumnSetsDropsPicks()
{
    CoinCurrentYearNotifier *current = m_app->state().currentYearProvider();
    auto *sixColumns = onPage(u"drnCountCheckbox"_s);
    QVERIFY(sixColumns->isVisible());
    QVERIFY(!sixColumns->property("value").toBool());

    click(cell(1));
    showColumn(3);
    click(cell(4));
    QVERIFY(current->isAnyDRNSelected());

    click(sixColumns);
    QCOMPARE(current->drnCount(), 6);
    QVERIFY(sixColumns->property("value").toBool());
    QCOMPARE(columnButtons(), 6);
    QVERIFY(!current->isAnyDRNSelected());
    QCOMPARE(status(), kAllMatch);
    QVERIFY(!onPage(u"clearDRNButton"_s)->isVisible());
    QCOMPARE(onPage(u"drnDescription"_s)->property("text").toString(), u"Distance from top of first 4 to curl"_s);

    // From the sixth measurement back to four columns: the page shows the first.
    showColumn(5);
    click(cell(7));
    click(sixColumns);
    QCOMPARE(current->drnCount(), 4);
    QCOMPARE(columnButtons(), 4);
    QVERIFY(!current->isAnyDRNSelected());
    QCOMPARE(onPage(u"drnDescription"_s)->property("text").toString(), u"Vertical alignment point of bust to 18"_s);
    QVERIFY(cell(8) && !cell(9) && !cell(0)); // the first of four runs 1 to 8
}

void TestDRNWizard::clearAllDropsEveryPick()
{
    CoinCurrentYearNotifier *current = m_app->state().currentYearProvider();
    click(cell(2));
    showColumn(1);
    click(cell(3));
    QCOMPARE(status(), u"Coins matching DRN Filter: 2"_s);

    click(onPage(u"clearDRNButton"_s));
    QVERIFY(!current->isAnyDRNSelected());
    QCOMPARE(current->drnCount(), 4); // the columns in use stay
    QVERIFY(!isPicked(3));
    QVERIFY(!onPage(u"clearDRNButton"_s)->isVisible());
    QCOMPARE(status(), kAllMatch);
    QCOMPARE(current->varietyFilteredList().size(), 3);

    // Picks live in the date's state: leaving the page keeps them, a new date drops them.
    click(cell(3));
    cleanup();
    openPage();
    QCOMPARE(status(), u"Coins matching DRN Filter: 2"_s);
    QCOMPARE(onPage(u"drnDescription"_s)->property("text").toString(), u"Vertical alignment point of bust to 18"_s);
}

void TestDRNWizard::aDateOfSixColumnsOnly()
{
    cleanup();
    m_app->state().currentYearProvider()->select(1850);
    openPage();
    QVERIFY(!onPage(u"drnCountCheckbox"_s)->isVisible());
    QCOMPARE(columnButtons(), 6);
    showColumn(3);
    QCOMPARE(onPage(u"drnDescription"_s)->property("text").toString(), u"Relation of top of 5 to curl"_s);
    auto *picture = AppHarness::findIn(cell(4), u"drnPicture"_s);
    QCOMPARE(picture->property("source").toUrl(), QUrl(u"qrc:/assets/Graphics/drn4_4_5.png"_s));
    QCOMPARE(picture->property("status").toInt(), 1 /* Image.Ready */);

    // A variety without DRN data stays whatever is picked.
    click(cell(4));
    QCOMPARE(status(), kAllMatch);
    QCOMPARE(m_app->state().currentYearProvider()->varietyFilteredList(), (QStringList{u"N-1"_s, u"N-2"_s}));
}

void TestDRNWizard::statusBarInTheAppBarColour_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("dark") << int(ThemeNotifier::Dark) << QColor(0xFF202020u);
    QTest::newRow("light") << int(ThemeNotifier::Light) << QColor(0xFF795548u);
}

void TestDRNWizard::statusBarInTheAppBarColour()
{
    QFETCH(int, mode);
    QFETCH(QColor, colour);
    ThemeNotifier *theme = m_app->state().themeProvider();
    const auto restore = qScopeGuard([theme] { theme->setTheme(ThemeNotifier::Dark); });
    theme->setTheme(ThemeNotifier::Mode(mode));
    QQuickItem *bar = onPage(u"drnStatusBar"_s);
    QVERIFY(bar);
    QCOMPARE(bar->property("color").value<QColor>(), colour);
}

// A window shorter than the column of measurement buttons (large scaling) scrolls the buttons and
// keeps the status bar, with its way to clear the picks, inside the window.
void TestDRNWizard::shortWindowKeepsTheStatusBar()
{
    QQuickWindow *window = m_app->window();
    const QSize before = window->size();
    const auto restore = qScopeGuard([window, before] { window->resize(before); });
    window->resize(640, 320);
    QQuickItem *bar = onPage(u"drnStatusBar"_s);
    QVERIFY(bar);
    QTRY_COMPARE(bar->mapToScene(QPointF(0, bar->height())).y(), qreal(window->height()));
    QTRY_VERIFY(bar->mapToScene(QPointF(0, 0)).y() < window->height());
    // The last button is reached by scrolling the column.
    QQuickItem *last = onPage(u"drnColumnButton_"_s + QString::number(columnButtons() - 1));
    last->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(last->mapToScene(QPointF(0, last->height())).y() <= bar->mapToScene(QPointF(0, 0)).y());
}

QTEST_MAIN(TestDRNWizard)
#include "tst_drn_wizard.moc"
