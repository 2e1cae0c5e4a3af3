/*
 * Drives the filters page of the running app with clicks and checks the result in three places:
 * the page's rows, the current-year provider and the main page behind it. One app instance serves
 * the whole run and is loaded once with two dates. Before a test, 1850 is selected and the page
 * opened from the main page; afterwards the app goes back home. Checks live in the provider rather
 * than in the page, so they outlast the page but not a change of date.
 */
#include "support/app_harness.h"
#include "support/page_driver.h"

#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QVariantMap variety(const QString &filter)
{
    // Without a filter the key is left out altogether, so the record matches no check box.
    QVariantMap record{{u"obv"_s, u"obv01.jpg"_s}, {u"rev"_s, u"rev01.jpg"_s}};
    if (!filter.isEmpty())
        record.insert(u"filter"_s, filter);
    return record;
}

// Group A: a1, a2; group B: b1. "zz" is in the display order but has no label.
Document filteredDate()
{
    // Each map under "filters" is one group, from key to label, and a variety lists its keys in
    // one comma-separated string. The order puts b1 ahead of group A, so display order and group
    // order differ and the tests can tell them apart. N-4 has no keys and is listed only while
    // nothing is checked.
    const QVariantMap filters{{u"order"_s, QVariantList{u"b1"_s, u"zz"_s, u"a1"_s, u"a2"_s}},
                              {u"filters"_s,
                               QVariantList{QVariantMap{{u"a1"_s, u"Alpha one"_s}, {u"a2"_s, u"Alpha two"_s}},
                                            QVariantMap{{u"b1"_s, u"Beta"_s}}}},
                              {u"varieties"_s,
                               QVariantMap{{u"N-1"_s, variety(u"a1"_s)},
                                           {u"N-2"_s, variety(u"a2,b1"_s)},
                                           {u"N-3"_s, variety(u"a1,b1"_s)},
                                           {u"N-4"_s, variety(QString())},
                                           {u"N-5"_s, variety(u"b1"_s)}}}};
    return Document{u"1850"_s, filters};
}
} // namespace

// The filters page pushed over the real main page: check boxes narrow the list behind it.
class TestFiltersWizard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowsFollowTheDisplayOrder();
    void checkingNarrowsTheMainList_data();
    void checkingNarrowsTheMainList();
    void clearUnchecksEverything();
    void checksSurviveReopeningButNotAnotherDate();

private:
    void openPage();
    // Asked anew on each call, since a page pointer kept by a test could be stale once the page is
    // closed and reopened.
    QQuickItem *page() const { return qobject_cast<QQuickItem *>(m_app->currentPage()); }
    QQuickItem *row(const QString &key) const { return AppHarness::findIn(page(), u"filterRow_"_s + key); }
    void click(QQuickItem *item);
    QString footerLine() const;

    std::unique_ptr<AppHarness> m_app;
};

void TestFiltersWizard::initTestCase()
{
    prepareTestEnvironment();
    m_app = std::make_unique<AppHarness>();
    m_app->open();
    // 1851 has neither filters nor varieties; the last test goes there to leave 1850 and come
    // back.
    QVERIFY(PageDriver::openHome(*m_app, {filteredDate(), Document{u"1851"_s, {{u"varieties"_s, QVariantMap{}}}}}));
}

void TestFiltersWizard::init()
{
    // A test has to begin with nothing checked, because a click toggles: with a1 still checked
    // from the previous data row, the next click on a1 would uncheck it.
    m_app->state().currentYearProvider()->select(1850);
    openPage();
}

void TestFiltersWizard::cleanup()
{
    QVERIFY(PageDriver::backHome(*m_app));
}

void TestFiltersWizard::openPage()
{
    // Through the footer's own button, as the user gets there.
    QVERIFY(PageDriver::pushWith(*m_app, u"setFiltersButton"_s, u"filters"_s));
    QCOMPARE(page()->objectName(), u"filtersWizard"_s);
}

void TestFiltersWizard::click(QQuickItem *item)
{
    QVERIFY(PageDriver::click(*m_app, item));
}

QString TestFiltersWizard::footerLine() const
{
    const QStringList texts = m_app->find<QQuickItem>(u"filtersLine"_s)->property("texts").toStringList();
    // Any count other than one gives an empty string, which cannot equal the non-empty lines the
    // tests expect.
    return texts.size() == 1 ? texts.constFirst() : QString();
}

void TestFiltersWizard::rowsFollowTheDisplayOrder()
{
    QList<QQuickItem *> rows;
    for (const QString &key : {u"b1"_s, u"a1"_s, u"a2"_s})
        rows << row(key);
    // The y positions are read through these pointers next, so a row that was not found has to end
    // the test here.
    QVERIFY(rows.at(0) && rows.at(1) && rows.at(2));
    QVERIFY(!row(u"zz"_s));
    QVERIFY(rows.at(0)->y() < rows.at(1)->y() && rows.at(1)->y() < rows.at(2)->y());
    QCOMPARE(AppHarness::findIn(rows.at(1), u"filterLabel"_s)->property("text").toString(), u"Alpha one"_s);
    for (QQuickItem *r : rows)
        QVERIFY(!r->property("value").toBool());
    QVERIFY(!AppHarness::findIn(page(), u"clearFiltersButton"_s)->isVisible());
    QCOMPARE(footerLine(), u"<bw>Filters:</bw>  <nalt>None Selected</nalt>"_s);
}

void TestFiltersWizard::checkingNarrowsTheMainList_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("names");
    QTest::newRow("one item") << QStringList{u"a1"_s} << QStringList{u"N-1"_s, u"N-3"_s} << u"Alpha one"_s;
    QTest::newRow("two of one group: either")
        << QStringList{u"a1"_s, u"a2"_s} << QStringList{u"N-1"_s, u"N-2"_s, u"N-3"_s} << u"Alpha one, Alpha two"_s;
    // Keys of one group are alternatives, and the groups must all match. N-1 has a1 but nothing
    // from group B, N-5 has b1 but nothing from group A, and so N-2 and N-3 remain.
    QTest::newRow("a second group: both required")
        << QStringList{u"a1"_s, u"a2"_s, u"b1"_s} << QStringList{u"N-2"_s, u"N-3"_s} << u"Beta, Alpha one, Alpha two"_s;
    // N-3 has b1 but a1 instead of a2, which leaves N-2.
    QTest::newRow("named in display order, not click order")
        << QStringList{u"a2"_s, u"b1"_s} << QStringList{u"N-2"_s} << u"Beta, Alpha two"_s;
    QTest::newRow("second click unchecks")
        << QStringList{u"b1"_s, u"a1"_s, u"b1"_s} << QStringList{u"N-1"_s, u"N-3"_s} << u"Alpha one"_s;
}

void TestFiltersWizard::checkingNarrowsTheMainList()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, shown);
    QFETCH(QString, names);
    CoinCurrentYearNotifier *current = m_app->state().currentYearProvider();
    for (const QString &key : clicks)
        click(row(key));

    QCOMPARE(current->varietyFilteredList(), shown);
    for (const QString &key : {u"a1"_s, u"a2"_s, u"b1"_s})
        QCOMPARE(row(key)->property("value").toBool(), current->isCheckedFilterItem(key));
    QVERIFY(AppHarness::findIn(page(), u"clearFiltersButton"_s)->isVisible());
    QCOMPARE(footerLine(), u"<bw>Filters:</bw>  <nalt>"_s + names + u"</nalt>"_s);
    // The cards of the main page below follow at once.
    for (const QString &name : {u"N-1"_s, u"N-2"_s, u"N-3"_s, u"N-4"_s, u"N-5"_s})
        QTRY_COMPARE(m_app->find<QQuickItem>(u"coinCard_"_s + name) != nullptr, shown.contains(name));
}

void TestFiltersWizard::clearUnchecksEverything()
{
    click(row(u"a1"_s));
    click(AppHarness::findIn(row(u"b1"_s), u"checkBox"_s)); // the box itself toggles too
    CoinCurrentYearNotifier *current = m_app->state().currentYearProvider();
    QCOMPARE(current->userFilters(), (QStringList{u"a1"_s, u"b1"_s}));
    // N-3 is the one variety with both a1 and b1.
    QCOMPARE(current->varietyFilteredList(), QStringList{u"N-3"_s});

    auto *undo = AppHarness::findIn(page(), u"clearFiltersButton"_s);
    QVERIFY(undo->isVisible());
    click(undo);
    QVERIFY(!current->isAnyFiltersSelected());
    QVERIFY(!undo->isVisible());
    for (const QString &key : {u"a1"_s, u"a2"_s, u"b1"_s})
        QVERIFY(!row(key)->property("value").toBool());
    // The five include N-4, which no check box can bring up.
    QCOMPARE(current->varietyFilteredList().size(), 5);
    QCOMPARE(footerLine(), u"<bw>Filters:</bw>  <nalt>None Selected</nalt>"_s);
}

void TestFiltersWizard::checksSurviveReopeningButNotAnotherDate()
{
    click(row(u"a2"_s));
    // Called by hand to return to the main page, where the button that openPage() presses is
    // found.
    cleanup();
    openPage();
    QVERIFY(row(u"a2"_s)->property("value").toBool());
    QVERIFY(AppHarness::findIn(page(), u"clearFiltersButton"_s)->isVisible());
    cleanup();

    m_app->state().currentYearProvider()->select(1851);
    QVERIFY(!m_app->find<QQuickItem>(u"setFiltersButton"_s)->isVisible()); // a date without filters
    // The same date is shown again, but passing through 1851 has dropped the check on a2.
    m_app->state().currentYearProvider()->select(1850);
    openPage();
    QVERIFY(!row(u"a2"_s)->property("value").toBool());
    QCOMPARE(m_app->state().currentYearProvider()->varietyFilteredList().size(), 5);
}

// Qt Quick items need a GUI application object, which this macro creates.
QTEST_MAIN(TestFiltersWizard)
#include "tst_filters_wizard.moc"
