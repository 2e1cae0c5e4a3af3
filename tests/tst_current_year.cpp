/*
 * Checks what is shown for the selected date: which varieties pass the filters, the DRN picks and
 * the hiding, and who is told when that changes. The first tests call CoinCurrentYear directly;
 * the later ones set data on CoinStaticInfoNotifier and watch CoinCurrentYearNotifier follow it
 * with signals. The last two go one step further, to the rows of VarietyListModel and to QML
 * bindings. One small catalogue record serves nearly all of them, so the expected lists can be
 * worked out from it by hand.
 */
#include "core/coin_current_year.h"
#include "state/coin_current_year_notifier.h"
#include "state/coin_static_info_notifier.h"
#include "state/variety_list_model.h"

#include <QAbstractItemModelTester>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <functional>
#include <map>

// A QML plugin that is linked in statically must be imported by name, or the engine in
// qmlBindingsFollowChanges() could not load the Coppermark module.
Q_IMPORT_QML_PLUGIN(CoppermarkPlugin)

using namespace Qt::StringLiterals;

namespace {

// A null `drn` leaves the key out, which is how N4 gets to have no DRN data. The filter key is put
// in even when its text is null, as for N5.
QVariantMap variety(const QString &filter, const QString &drn = QString())
{
    QVariantMap rec{{u"filter"_s, filter}};
    if (!drn.isNull())
        rec.insert(u"drn"_s, drn);
    return rec;
}

// A six-column date with two filter groups: A = {a1, a2}, B = {b1}; "x" is in no group.
QVariantMap fixtureFields()
{
    // The order list differs from both the key order and the group order, so a test can tell which
    // one was used. "nolabel" is listed there but has a null label. A plus lets a number count as
    // the next one too: "4+" also matches 5, and "9+" also matches 0, which follows 9.
    return {
        {u"varieties"_s,
         QVariantMap{
             {u"N1"_s, variety(u"a1,b1"_s, u"1 2 3 4 5 6"_s)},
             {u"N2"_s, variety(u"a2,b1"_s, u"2 2 3 4+ 5 6"_s)},
             {u"N3"_s, variety(u"a1"_s, u"3 2 3 4 5 6"_s)},
             {u"N4"_s, variety(u"a2"_s)}, // no DRN data
             {u"N5"_s, variety(QString(), u"9+ 1 1 1 1 1"_s)},
         }},
        {u"order"_s, QVariantList{u"b1"_s, u"a2"_s, u"a1"_s, u"nolabel"_s}},
        {u"filters"_s,
         QVariantList{QVariantMap{{u"a1"_s, u"Alpha one"_s}, {u"a2"_s, u"Alpha two"_s}},
                      QVariantMap{{u"b1"_s, u"Beta"_s}, {u"nolabel"_s, QVariant()}}}},
    };
}

// The number of DRN columns goes with the date and not with the fields: the same record has six
// columns under 1850 and starts with four under 1843.
CoinStaticYear fixtureYear(int date = 1850)
{
    CoinStaticYear y;
    y.set(date, fixtureFields());
    return y;
}

// The date travels as the document's text name, "1850" for 1850, apart from the fields.
Document doc(int date, const QVariantMap &fields)
{
    return Document{QString::number(date), fields};
}

// The catalogue and the current date as the application wires them.
struct Holders
{
    // Must stay declared before `current`, which is given its address: members are built in this
    // order and destroyed in reverse, so the pointer holds for the whole life of `current`.
    CoinStaticInfoNotifier info;
    CoinCurrentYearNotifier current{&info};
};

} // namespace

// The tests up to columnQueries() need no signals and use a plain CoinCurrentYear; those after it
// go through Holders.
class TestCurrentYear : public QObject
{
    Q_OBJECT

private slots:
    void filterNarrowing_data();
    void filterNarrowing();
    void filtersString_data();
    void filtersString();
    void drnNarrowingAndStatus();
    void missingDate();
    void hiding();
    void columnQueries();

    void startsWithSelectedDate();
    void sameDateAgainResetsAndNotifiesOnce();
    void switchingCountsLeavesNoPicks();
    void settingsChangeDoesNotRebuild();
    void replacedDataRebuilds();
    void eachPropertyNotifiesItsOwnChange_data();
    void eachPropertyNotifiesItsOwnChange();
    void varietyModelInsertsAndRemovesRows();
    void qmlBindingsFollowChanges();
};

// Keys of one group widen the choice and groups narrow each other. a1 with a2 lets N1 to N4
// through; adding b1 leaves N1 and N2, the two that carry b1 as well. N5 has no filter keys, so
// checking any key of a group removes it. The order of checking must not matter.
void TestCurrentYear::filterNarrowing_data()
{
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("shown");
    const QStringList all = {u"N1"_s, u"N2"_s, u"N3"_s, u"N4"_s, u"N5"_s};
    QTest::newRow("none checked") << QStringList{} << all;
    QTest::newRow("one item") << QStringList{u"a1"_s} << QStringList{u"N1"_s, u"N3"_s};
    QTest::newRow("OR within a group") << QStringList{u"a1"_s, u"a2"_s}
                                       << QStringList{u"N1"_s, u"N2"_s, u"N3"_s, u"N4"_s};
    QTest::newRow("AND across groups") << QStringList{u"a1"_s, u"b1"_s} << QStringList{u"N1"_s};
    QTest::newRow("all three") << QStringList{u"a1"_s, u"a2"_s, u"b1"_s} << QStringList{u"N1"_s, u"N2"_s};
    QTest::newRow("checked late in group") << QStringList{u"b1"_s, u"a2"_s, u"a1"_s} << QStringList{u"N1"_s, u"N2"_s};
    QTest::newRow("key in no group") << QStringList{u"x"_s} << all;
    QTest::newRow("key in no group with a1") << QStringList{u"x"_s, u"a1"_s} << QStringList{u"N1"_s, u"N3"_s};
}

void TestCurrentYear::filterNarrowing()
{
    QFETCH(QStringList, checked);
    QFETCH(QStringList, shown);
    CoinCurrentYear state(fixtureYear());
    for (const QString &key : checked)
        state.toggleUserFilter(key);
    QCOMPARE(state.varietyFilteredList(), shown);
    // Checked filters do not touch the DRN count.
    QCOMPARE(state.numCoinsMatchingDRNFilter(), 5);
}

// Labels follow the order list b1, a2, a1, nolabel. A null label adds empty text: alone it ends as
// "None Selected", but after Beta the separator remains, giving "Beta, ".
void TestCurrentYear::filtersString_data()
{
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << QStringList{} << u"None Selected"_s;
    QTest::newRow("display order, not check order") << QStringList{u"a1"_s, u"b1"_s} << u"Beta, Alpha one"_s;
    QTest::newRow("reverse of display order") << QStringList{u"a1"_s, u"a2"_s} << u"Alpha two, Alpha one"_s;
    QTest::newRow("not in order is not named") << QStringList{u"x"_s} << u"None Selected"_s;
    QTest::newRow("no label names nothing") << QStringList{u"nolabel"_s} << u"None Selected"_s;
    QTest::newRow("no label still separated") << QStringList{u"nolabel"_s, u"b1"_s} << u"Beta, "_s;
}

void TestCurrentYear::filtersString()
{
    QFETCH(QStringList, checked);
    QFETCH(QString, text);
    CoinCurrentYear state(fixtureYear());
    for (const QString &key : checked)
        state.toggleUserFilter(key);
    QCOMPARE(state.buildFiltersString(), text);
}

void TestCurrentYear::drnNarrowingAndStatus()
{
    CoinCurrentYear state(fixtureYear());
    QCOMPARE(state.drnCount(), 6);
    QVERIFY(state.isAllCoinsMatchDRNFilter());
    QCOMPARE(state.drnStatusText(), u"All coins match the DRN filter."_s);

    // N2 reaches 5 through "4+"; N4 has no DRN data and always counts.
    QVERIFY(state.selectDRN(3, 5, true));
    // Columns count from 0, so column 3 is the fourth number. N1 and N3 have a plain 4 there and
    // N5 a 1, so none of them matches 5.
    QCOMPARE(state.varietyFilteredList(), (QStringList{u"N2"_s, u"N4"_s}));
    QCOMPARE(state.numCoinsMatchingDRNFilter(), 2);
    QVERIFY(!state.isAllCoinsMatchDRNFilter());
    QCOMPARE(state.drnStatusText(), u"Coins matching DRN Filter: 2"_s);

    // A second pick in another column: only N4 is left, so the status still counts it.
    state.selectDRN(0, 7, true);
    // Picks in different columns must all hold: N2 passes column 3 but has 2 in column 0, not 7.
    QCOMPARE(state.varietyFilteredList(), QStringList{u"N4"_s});
    QCOMPARE(state.drnStatusText(), u"Coins matching DRN Filter: 1"_s);

    // Both picks are dropped again so that the next one is tested alone.
    state.selectDRN(3, 5, false);
    state.selectDRN(0, 7, false);
    QVERIFY(!state.isAnyDRNSelected());
    state.selectDRN(0, 0, true); // N5's "9+" reaches 0
    QCOMPARE(state.varietyFilteredList(), (QStringList{u"N4"_s, u"N5"_s}));

    // Without a variety lacking DRN data, nothing matching gives the "no coins" line.
    CoinStaticYear noFree = fixtureYear();
    // The name has to leave both containers, the records and the list of names, to make a
    // consistent year without N4.
    noFree.varieties.remove(u"N4"_s);
    noFree.varietyList.removeAll(u"N4"_s);
    CoinCurrentYear strict(noFree);
    // The last column holds 6, 6, 6 and 1 in the four varieties left, so 8 matches none.
    strict.selectDRN(5, 8, true);
    QCOMPARE(strict.numCoinsMatchingDRNFilter(), 0);
    QCOMPARE(strict.drnStatusText(), u"No coins match the DRN filter."_s);
    strict.clearAllDRN();
    QVERIFY(!strict.isAnyDRNSelected());
    // Cleared means six empty lists, one for each column; an outer list emptied altogether would
    // fail here.
    QCOMPARE(strict.drn.selectedDRNs, QList<QList<int>>(6));
}

void TestCurrentYear::missingDate()
{
    // The catalogue is empty, so staticYear() yields a year with date 0, no columns and no
    // varieties. Each query must still answer: empty lists, -1 for an index, false for a pick.
    // With nothing to match, the status says that no coins match although no pick was made.
    CoinStaticData data;
    CoinCurrentYear state(data.staticYear(1850));
    QCOMPARE(state.year(), 0);
    QCOMPARE(state.drnCount(), 0);
    QCOMPARE(state.numVarietiesForSelectedYear(), 0);
    QVERIFY(state.varietyFilteredList().isEmpty());
    QCOMPARE(state.drnStatusText(), u"No coins match the DRN filter."_s);
    QCOMPARE(state.buildFiltersString(), u"None Selected"_s);
    QVERIFY(!state.selectDRN(0, 1, true));
    QCOMPARE(state.varietyToIndex(u"N1"_s), -1);
}

void TestCurrentYear::hiding()
{
    CoinCurrentYear state(fixtureYear());
    QCOMPARE(state.varietyToIndex(u"N3"_s), 2);
    state.dismissVariety(u"N2"_s);
    // Hiding the same variety twice must count once; the indexes below would show a second shift.
    state.dismissVariety(u"N2"_s);
    QVERIFY(state.isDismissedVariety(u"N2"_s));
    QVERIFY(!state.isDisplayVariety(u"N2"_s));
    QCOMPARE(state.varietyToIndex(u"N2"_s), -1);
    // The index counts displayed varieties: with N2 gone N3 moves from 2 to 1, and N2 itself has
    // none.
    QCOMPARE(state.varietyToIndex(u"N3"_s), 1);
    QCOMPARE(state.varietyFilteredList(), (QStringList{u"N1"_s, u"N3"_s, u"N4"_s, u"N5"_s}));
    // Hidden varieties still count for the DRN status line.
    QCOMPARE(state.drnStatusText(), u"All coins match the DRN filter."_s);
    // Names are compared with their case, so "n2" is not the hidden "N2".
    QVERIFY(!state.isDismissedVariety(u"n2"_s));
}

void TestCurrentYear::columnQueries()
{
    CoinCurrentYear state(fixtureYear());
    // Column 0 offers ten values, with ordinals 0 to 9, and the last of them is the number 0.
    // Column 4 offers eight, so ordinal 8 is the first past its end and gives -1 below.
    QCOMPARE(state.getNumDRNsInColumn(0), 10);
    QCOMPARE(state.getOrdinalToDRN(0, 9), 0);
    QCOMPARE(state.getNumDRNsInColumn(4), 8);
    // Six columns run from 0 to 5: 6 lies just past them and -1 just before. Both must answer 0
    // without touching the column data.
    QCOMPARE(state.getNumDRNsInColumn(6), 0);
    QCOMPARE(state.getNumDRNsInColumn(-1), 0);
    QCOMPARE(state.getOrdinalToDRN(4, 8), -1);
    QCOMPARE(state.getOrdinalToDRN(7, 0), -1);
    QVERIFY(!state.isDRNSelected(9, 1));
    state.selectDRN(2, 3, true);
    QVERIFY(state.isDRNSelected(2, 3));
    // A value is enabled when some variety reaches it in that column: 9 through N5's "9+", while 7
    // is reached by none. The pick of 3 in column 2 does not disable 9, although N5 has 1 there;
    // and N4, lacking DRN data, does not enable 7.
    QVERIFY(state.isDRNFieldEnabled(0, 9));
    QVERIFY(!state.isDRNFieldEnabled(0, 7));
}

void TestCurrentYear::startsWithSelectedDate()
{
    Holders h;
    // Before any data there is no date, which reads as 0.
    QCOMPARE(h.current.year(), 0);
    QSignalSpy spy(&h.current, &CoinCurrentYearNotifier::changed);
    // The holder of the catalogue selects a date itself, here the first document's, and `current`
    // must follow with a single signal for the whole load.
    QVERIFY(h.info.setCoinData({doc(1843, fixtureFields()), doc(1850, fixtureFields())}));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(h.current.year(), 1843);
    QCOMPARE(h.current.drnCount(), 4);
    // 1843 can be shown with four or six columns, and four is what it starts with.
    QCOMPARE(h.current.drnCounts(), (QList<int>{4, 6}));
    QCOMPARE(h.current.varietyFilteredList().size(), 5);
}

void TestCurrentYear::sameDateAgainResetsAndNotifiesOnce()
{
    Holders h;
    h.info.setCoinData({doc(1850, fixtureFields()), doc(1851, fixtureFields())});
    h.current.dismissVariety(u"N1"_s);
    h.current.toggleUserFilter(u"a1"_s);
    h.current.selectDRN(0, 3, true);
    // Three kinds of state are in play: a1 leaves N1 and N3, hiding takes N1, and N3 has the
    // picked 3 in column 0. N4 would pass the pick but lacks a1.
    QCOMPARE(h.current.varietyFilteredList(), QStringList{u"N3"_s});

    QSignalSpy spy(&h.current, &CoinCurrentYearNotifier::changed);
    h.current.select(1850);
    // Filters, picks and hidden varieties are all dropped in one step, so watchers hear of it once
    // and not three times.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(h.current.varietyFilteredList().size(), 5);
    QVERIFY(!h.current.isAnyFiltersSelected());
    QVERIFY(!h.current.isAnyDRNSelected());
    QVERIFY(h.current.currentYear().dismissedVarieties.isEmpty());

    // Another date and back: the first date starts clean again.
    h.current.dismissVariety(u"N5"_s);
    h.current.select(1851);
    h.current.select(1850);
    // Counted since the spy was made: the reselection, the hiding of N5 and the two changes of
    // date make 4.
    QCOMPARE(spy.count(), 4);
    QVERIFY(h.current.isDisplayVariety(u"N5"_s));
}

void TestCurrentYear::switchingCountsLeavesNoPicks()
{
    Holders h;
    h.info.setCoinData({doc(1843, fixtureFields())});
    // 1843 starts with four columns; column 5, picked next, exists with six alone.
    h.current.setDRNCount(6);
    h.current.selectDRN(5, 6, true);
    QVERIFY(h.current.isAnyDRNSelected());
    h.current.setDRNCount(4);
    QCOMPARE(h.current.drnCount(), 4);
    QVERIFY(!h.current.isAnyDRNSelected());
    // Column 5 is back, but its earlier pick must not be. A pick kept out of sight would narrow
    // the list with nothing on show to explain it.
    h.current.setDRNCount(6);
    QVERIFY(!h.current.isAnyDRNSelected());
    QVERIFY(!h.current.isDRNSelected(5, 6));
    QCOMPARE(h.current.varietyFilteredList().size(), 5);
}

void TestCurrentYear::settingsChangeDoesNotRebuild()
{
    Holders h;
    h.info.setCoinData({doc(1850, fixtureFields())});
    h.current.dismissVariety(u"N1"_s);
    // Made after the hiding, so the signal of that step is not counted.
    QSignalSpy spy(&h.current, &CoinCurrentYearNotifier::changed);
    // The settings come from the same holder as the catalogue. If its signal for them led to a
    // rebuild, N1 would reappear, losing what the user had hidden.
    h.info.setGeneralSettings(
        {u"settings"_s, {{u"urlBase"_s, u"https://elsewhere.example.org/"_s}, {u"splashFile"_s, u"s.png"_s}}});
    QCOMPARE(spy.count(), 0);
    QVERIFY(h.current.isDismissedVariety(u"N1"_s));
}

void TestCurrentYear::replacedDataRebuilds()
{
    Holders h;
    h.info.setCoinData({doc(1850, fixtureFields())});
    h.current.dismissVariety(u"N1"_s);

    CoinStaticData other;
    // The date stays 1850 while its varieties differ, so comparing dates would not reveal the
    // change. S-7 has neither filter keys nor DRN data and must still be listed.
    other.addDocuments({doc(1850, {{u"varieties"_s, QVariantMap{{u"S-7"_s, QVariantMap{}}}}})});
    QSignalSpy spy(&h.current, &CoinCurrentYearNotifier::changed);
    h.info.replaceData(other);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(h.current.varietyFilteredList(), QStringList{u"S-7"_s});
    QCOMPARE(h.current.year(), 1850);
}

// `setup` runs before the spies exist and is not counted; `operation` is watched. `notified` names
// the properties whose own signals must fire, and `changed` tells whether the signal for the whole
// state does. A property whose value stays equal must keep quiet.
void TestCurrentYear::eachPropertyNotifiesItsOwnChange_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("notified");
    QTest::addColumn<bool>("changed");
    // A pick of 1 in column 0 alters all five: the matches go from 5 to 2, N1 and N4, and the
    // list, the status text and both flags change with them.
    const QStringList drnPick{u"numCoinsMatchingDRNFilter"_s, u"isAllCoinsMatchDRNFilter"_s, u"drnStatusText"_s,
                              u"varietyFilteredList"_s, u"isAnyDRNSelected"_s};
    QTest::newRow("first DRN pick") << QString() << u"pick"_s << drnPick << true;
    QTest::newRow("pick dropped") << u"pick"_s << u"unpick"_s << drnPick << true;
    QTest::newRow("clear with picks") << u"pick"_s << u"clearDRN"_s << drnPick << true;
    QTest::newRow("clear without picks") << QString() << u"clearDRN"_s << QStringList{} << false;
    // Column 9 is beyond the six of 1850, so the pick is refused and nothing is told.
    QTest::newRow("pick outside the columns") << QString() << u"pickColumn9"_s << QStringList{} << false;
    QTest::newRow("same column count") << QString() << u"count6"_s << QStringList{} << false;
    // Only the list changes: the DRN count and its status line go on counting hidden varieties.
    QTest::newRow("hide") << QString() << u"hide"_s << QStringList{u"varietyFilteredList"_s} << true;
    QTest::newRow("hide again") << u"hide"_s << u"hide"_s << QStringList{} << false;
    QTest::newRow("filter item") << QString() << u"filterA1"_s
                                 << QStringList{u"varietyFilteredList"_s, u"filtersString"_s, u"userFilters"_s,
                                                u"isAnyFiltersSelected"_s}
                                 << true;
    // A key in no group narrows nothing and names nothing.
    QTest::newRow("filter key in no group")
        << QString() << u"filterX"_s << QStringList{u"userFilters"_s, u"isAnyFiltersSelected"_s} << true;
    QTest::newRow("clear without filters") << QString() << u"clearFilters"_s << QStringList{} << false;
    // Reselecting the date starts afresh: nothing visible differs, yet watchers of the whole
    // state learn of it.
    QTest::newRow("same date again") << QString() << u"date1850"_s << QStringList{} << true;
    QTest::newRow("same date after hiding")
        << u"hide"_s << u"date1850"_s << QStringList{u"varietyFilteredList"_s} << true;
    // Both dates hold the same five varieties, so the list and the DRN status come out equal and
    // stay quiet while the date and its columns are told.
    QTest::newRow("date with other columns")
        << QString() << u"date1843"_s << QStringList{u"year"_s, u"drnCount"_s, u"drnCounts"_s} << true;
}

void TestCurrentYear::eachPropertyNotifiesItsOwnChange()
{
    QFETCH(QString, setup);
    QFETCH(QString, operation);
    QFETCH(QStringList, notified);
    QFETCH(bool, changed);
    Holders h;
    // 1850 comes first, so it is the selected date when the steps begin; 1843 is there to switch
    // to.
    h.info.setCoinData({doc(1850, fixtureFields()), doc(1843, fixtureFields())});
    // QFAIL returns from the lambda alone, yet it records the failure, so a misspelt step in a row
    // cannot pass unseen.
    const auto run = [&h](const QString &step) {
        if (step == u"pick")
            h.current.selectDRN(0, 1, true);
        else if (step == u"unpick")
            h.current.selectDRN(0, 1, false);
        else if (step == u"pickColumn9")
            h.current.selectDRN(9, 1, true);
        else if (step == u"clearDRN")
            h.current.clearAllDRN();
        else if (step == u"count6")
            h.current.setDRNCount(6);
        else if (step == u"hide")
            h.current.dismissVariety(u"N3"_s);
        else if (step == u"filterA1")
            h.current.toggleUserFilter(u"a1"_s);
        else if (step == u"filterX")
            h.current.toggleUserFilter(u"x"_s);
        else if (step == u"clearFilters")
            h.current.clearUserFilters();
        else if (step == u"date1850")
            h.current.select(1850);
        else if (step == u"date1843")
            h.current.select(1843);
        else
            QFAIL(qPrintable(step));
    };
    if (!setup.isEmpty())
        run(setup);
    QCOMPARE(h.current.year(), 1850);

    // One spy per property's own signal.
    const QMetaObject *meta = h.current.metaObject();
    // A std::map runs through its keys in sorted order, so `fired` comes out sorted and can be
    // compared with `notified` once that is sorted too.
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    // Starting at propertyOffset() leaves out inherited properties such as objectName. A property
    // added to the notifier later is watched without a change here.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        QVERIFY2(property.hasNotifySignal(), property.name());
        // The name rule, drnCount with drnCountChanged, also keeps two properties from sharing one
        // signal, which would make it impossible to tell which of them changed.
        QCOMPARE(property.notifySignal().name(), QByteArray(property.name()) + "Changed");
        spies[QString::fromLatin1(property.name())] = std::make_unique<QSignalSpy>(&h.current, property.notifySignal());
    }
    QSignalSpy changedSpy(&h.current, &CoinCurrentYearNotifier::changed);
    run(operation);

    QStringList fired;
    for (const auto &[name, spy] : spies) {
        // One operation may tell of a property once at most, even if it alters several parts of
        // the state.
        QVERIFY2(spy->size() <= 1, qPrintable(name));
        if (spy->size() == 1)
            fired << name;
    }
    std::sort(notified.begin(), notified.end());
    QCOMPARE(fired, notified);
    QCOMPARE(changedSpy.size(), changed ? 1 : 0);
}

void TestCurrentYear::varietyModelInsertsAndRemovesRows()
{
    Holders h;
    h.info.setCoinData({doc(1850, fixtureFields()), doc(1843, fixtureFields())});
    VarietyListModel model(&h.current, nullptr);
    // Checks the model each time it signals a change and reports through QtTest, so a wrong row
    // range fails at the step that caused it.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Reads the names through the model's roles, as a view does, so the comparison covers the
    // model and not its source.
    const auto shown = [&model] {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.index(row, 0).data(VarietyListModel::VarietyRole).toString();
        return names;
    };
    QCOMPARE(shown(), h.current.varietyFilteredList());
    QCOMPARE(model.index(0, 0).data(VarietyListModel::FirstDRNRole).toString(), u"1 2 3 4 5 6"_s);
    QCOMPARE(model.index(3, 0).data(VarietyListModel::FirstDRNRole).toString(), QString()); // N4: none
    QCOMPARE(model.roleNames().value(VarietyListModel::VarietyRole), QByteArray("variety"));

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // Each step leaves the rows equal to the list; none of them resets the model.
    const QList<std::function<void()>> steps = {
        [&] { h.current.toggleUserFilter(u"a1"_s); }, // N1, N3
        [&] { h.current.toggleUserFilter(u"a2"_s); }, // N1 to N4
        [&] { h.current.selectDRN(0, 2, true); }, // N2, N4
        [&] { h.current.dismissVariety(u"N4"_s); }, // N2
        [&] { h.current.clearAllDRN(); }, // N1 to N3
        [&] { h.current.clearUserFilters(); }, // N1, N2, N3, N5
    };
    // The steps build on one another and must run in this order. At the end N5 returns with the
    // filters cleared, but N4 stays away because it was hidden.
    for (const auto &step : steps) {
        step();
        QCOMPARE(shown(), h.current.varietyFilteredList());
    }
    QCOMPARE(shown(), (QStringList{u"N1"_s, u"N2"_s, u"N3"_s, u"N5"_s}));
    QCOMPARE(resets.size(), 0);
    QVERIFY(removed.size() > 0);
    QVERIFY(inserted.size() > 0);
    // The first filter drops N2 and then N4, N5: two runs, not one signal per variety.
    QCOMPARE(removed.first().at(1).toInt(), 1);
    // Arguments 1 and 2 of rowsRemoved are the first and last row, so the first run is row 1
    // alone, N2.
    QCOMPARE(removed.first().at(2).toInt(), 1);

    // A new date starts a new list.
    h.current.select(1843);
    // A reset is expected even though the names are nearly the same: the rows now belong to
    // another date, and the hidden N4 is back.
    QCOMPARE(resets.size(), 1);
    QCOMPARE(shown(), h.current.varietyFilteredList());
}

void TestCurrentYear::qmlBindingsFollowChanges()
{
    Holders h;
    QVariantMap fields = fixtureFields();
    QVariantMap varieties = fields.value(u"varieties"_s).toMap();
    QVariantMap n1 = varieties.value(u"N1"_s).toMap();
    n1.insert(u"obv"_s, u"n1-o.jpg"_s);
    n1.insert(u"rev"_s, u"n1-r.jpg"_s);
    // toMap() gives copies, so the changed record must be put back at both levels, N1 into the
    // varieties and these into the fields.
    varieties.insert(u"N1"_s, n1);
    fields.insert(u"varieties"_s, varieties);
    h.info.setCoinData({doc(1850, fields)});

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    // `shown` falls back to -1 without a notifier, a value no list length can have, so an unset
    // property is not mistaken for an empty list.
    component.setData(R"(
        import QtQml
        import Coppermark
        QtObject {
            property CoinCurrentYearNotifier current
            readonly property int shown: current ? current.varietyFilteredList.length : -1
            readonly property string status: current ? current.drnStatusText : ""
            // 1 is ViewSide::reverse: QML cannot name lower-case enum keys.
            function reverseOf(v) { return current.getPhotoName(v, 1) }
            function pick() { current.selectDRN(3, 5, true) }
        })",
                      QUrl(u"qrc:/tst_current_year/Probe.qml"_s));
    // The notifier is set as an initial property, so it is in place before the object is complete.
    // The probe is declared after the engine and the holders and is therefore destroyed before
    // them.
    QScopedPointer<QObject> probe(
        component.createWithInitialProperties({{u"current"_s, QVariant::fromValue(&h.current)}}));
    QVERIFY2(probe, qPrintable(component.errorString()));
    QCOMPARE(probe->property("shown").toInt(), 5);

    QVariant photo;
    // A QML function without type annotations takes and returns QVariant, so both macros must say
    // so or the call is not found.
    QVERIFY(
        QMetaObject::invokeMethod(probe.get(), "reverseOf", Q_RETURN_ARG(QVariant, photo), Q_ARG(QVariant, u"N1"_s)));
    QCOMPARE(photo.toString(), u"n1-r.jpg"_s);

    QVERIFY(QMetaObject::invokeMethod(probe.get(), "pick"));
    // N2 and N4 remain. Nothing on the C++ side refreshes the probe: the binding must run again
    // because of the property's own signal.
    QCOMPARE(probe->property("shown").toInt(), 2);
    QCOMPARE(probe->property("status").toString(), u"Coins matching DRN Filter: 2"_s);
    // Selecting the same date again drops the pick, and the binding must see that as well.
    h.current.select(1850);
    QCOMPARE(probe->property("shown").toInt(), 5);
}

QTEST_MAIN(TestCurrentYear)
#include "tst_current_year.moc"
