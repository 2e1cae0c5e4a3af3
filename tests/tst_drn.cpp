#include "core/coin_static.h"
#include "core/drn.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Picks = QList<QPair<int, int>>; // (column, value)

namespace {

CoinStaticYear yearOf(int date, const QVariantMap &varieties)
{
    CoinStaticYear y;
    y.set(date, {{u"varieties"_s, varieties}});
    return y;
}

QList<QStringList> dieStatesOf(const QVariantMap &record)
{
    return yearOf(1850, {{u"V"_s, record}}).getDRNsWithDieStates(u"V"_s);
}

} // namespace

class TestDRN : public QObject
{
    Q_OBJECT

private slots:
    void dieStates_data();
    void dieStates();
    void dieStatesVisitOrder();

    void match_data();
    void match();

    void initFromDate_data();
    void initFromDate();
    void switchingCountsDropsPicks();
    void columnBounds();

    void enabledList();
};

void TestDRN::dieStates_data()
{
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<QList<QStringList>>("expected");

    const QList<QStringList> twoStates = {{u"1 2 3 4 5 6"_s, u"Early"_s}, {u"1 2 3 4+ 5 6"_s, u"Late"_s}};
    QTest::newRow("tight") << QVariantMap{{u"drn_diestates"_s, u"Early:1 2 3 4 5 6,Late:1 2 3 4+ 5 6"_s}} << twoStates;
    QTest::newRow("blanks everywhere") << QVariantMap{{u"drn_diestates"_s,
                                                       u"  Early :  1 2 3 4 5 6 ,  Late:1 2 3 4+ 5 6  "_s}}
                                       << twoStates;
    QTest::newRow("bad entries skipped") << QVariantMap{{u"drn_diestates"_s,
                                                         u"Early:1 2 3 4 5 6,no colon,a:b:c,Late:1 2 3 4+ 5 6"_s}}
                                         << twoStates;
    QTest::newRow("drn_diestates wins over drn")
        << QVariantMap{{u"drn_diestates"_s, u"Early:1 2 3 4 5 6,Late:1 2 3 4+ 5 6"_s}, {u"drn"_s, u"9 9 9 9 9 9"_s}}
        << twoStates;
    QTest::newRow("no valid entry, drn not consulted")
        << QVariantMap{{u"drn_diestates"_s, u"nothing here,x:y:z"_s}, {u"drn"_s, u"9 9 9 9 9 9"_s}}
        << QList<QStringList>{};
    QTest::newRow("empty drn_diestates, drn not consulted")
        << QVariantMap{{u"drn_diestates"_s, QString()}, {u"drn"_s, u"9 9 9 9"_s}} << QList<QStringList>{};
    QTest::newRow("drn taken unchanged") << QVariantMap{{u"drn"_s, u" 1  2 3 "_s}}
                                         << QList<QStringList>{{u" 1  2 3 "_s, QString()}};
    QTest::newRow("drn_diestates not text falls back to drn")
        << QVariantMap{{u"drn_diestates"_s, qint64(5)}, {u"drn"_s, u"1 2 3 4"_s}}
        << QList<QStringList>{{u"1 2 3 4"_s, QString()}};
    QTest::newRow("drn not text") << QVariantMap{{u"drn"_s, qint64(1234)}} << QList<QStringList>{};
    QTest::newRow("neither field") << QVariantMap{{u"obv"_s, u"x.jpg"_s}} << QList<QStringList>{};
}

void TestDRN::dieStates()
{
    QFETCH(QVariantMap, record);
    QFETCH(QList<QStringList>, expected);
    const QList<QStringList> pairs = dieStatesOf(record);
    QCOMPARE(pairs, expected);
    QStringList drns;
    for (const QStringList &pair : pairs)
        drns.append(pair.first());
    QCOMPARE(yearOf(1850, {{u"V"_s, record}}).getDRNs(u"V"_s), drns);
}

void TestDRN::dieStatesVisitOrder()
{
    const CoinStaticYear y =
        yearOf(1850, {{u"V"_s, QVariantMap{{u"drn_diestates"_s, u"b:2,a:1,c:3"_s}}}, {u"W"_s, u"not a record"_s}});
    QStringList seen;
    y.forEachDRN(u"V"_s, [&seen](const QString &drn, const QString &label) { seen << label + drn; });
    QCOMPARE(seen, (QStringList{u"b2"_s, u"a1"_s, u"c3"_s}));
    seen.clear();
    y.forEachDRN(u"W"_s, [&seen](const QString &drn, const QString &) { seen << drn; });
    y.forEachDRN(u"missing"_s, [&seen](const QString &drn, const QString &) { seen << drn; });
    QVERIFY(seen.isEmpty());
}

void TestDRN::match_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Picks>("picks");
    QTest::addColumn<QString>("drnString");
    QTest::addColumn<bool>("matches");

    const Picks fourthIs5 = {{3, 5}};
    QTest::newRow("exact value") << 6 << fourthIs5 << u"1 2 3 5 5 6"_s << true;
    QTest::newRow("4+ reaches 5") << 6 << fourthIs5 << u"1 2 3 4+ 5 6"_s << true;
    QTest::newRow("4 does not") << 6 << fourthIs5 << u"1 2 3 4 5 6"_s << false;
    QTest::newRow("5+ matches 5") << 6 << fourthIs5 << u"1 2 3 5+ 5 6"_s << true;
    QTest::newRow("3+ is not 5") << 6 << fourthIs5 << u"1 2 3 3+ 5 6"_s << false;
    QTest::newRow("9+ matches 0") << 6 << Picks{{0, 0}} << u"9+ 2 3 4 5 6"_s << true;
    QTest::newRow("9+ matches 9") << 6 << Picks{{0, 9}} << u"9+ 2 3 4 5 6"_s << true;
    QTest::newRow("9 does not match 0") << 6 << Picks{{0, 0}} << u"9 2 3 4 5 6"_s << false;
    QTest::newRow("0+ matches 0") << 6 << Picks{{0, 0}} << u"0+ 2 3 4 5 6"_s << true;
    QTest::newRow("0+ does not match 1") << 6 << Picks{{0, 1}} << u"0+ 2 3 4 5 6"_s << false;
    QTest::newRow("any pick of a column") << 6 << Picks{{1, 7}, {1, 2}} << u"1 2 3 4 5 6"_s << true;
    QTest::newRow("all picked columns required") << 6 << Picks{{0, 1}, {5, 5}} << u"1 2 3 4 5 6"_s << false;
    QTest::newRow("no picks, short string") << 6 << Picks{} << u"1"_s << true;
    QTest::newRow("no picks, empty string") << 4 << Picks{} << QString() << true;
    QTest::newRow("no picks, junk") << 6 << Picks{} << u"x y ++ -1"_s << true;
    QTest::newRow("3 tokens, pick in column 4") << 4 << Picks{{3, 4}} << u"1 2 3"_s << false;
    QTest::newRow("3 tokens, pick in column 3") << 4 << Picks{{2, 3}} << u"1 2 3"_s << true;
    QTest::newRow("judged on 4 of 6 tokens") << 4 << Picks{{3, 4}} << u"1 2 3 4 9 9"_s << true;
    QTest::newRow("tokens past 4 ignored") << 4 << Picks{{3, 4}} << u"1 2 3 5 4 4"_s << false;
    QTest::newRow("empty token takes its place") << 4 << Picks{{1, 3}} << u"1  3 4"_s << false;
    QTest::newRow("empty token in unpicked column") << 4 << Picks{{3, 4}} << u"1  3 4"_s << true;
    QTest::newRow("letters") << 6 << Picks{{0, 1}} << u"1a 2 3 4 5 6"_s << false;
    QTest::newRow("sign") << 6 << Picks{{0, 1}} << u"-1 2 3 4 5 6"_s << false;
    QTest::newRow("only plus") << 6 << Picks{{0, 1}} << u"+ 2 3 4 5 6"_s << false;
    QTest::newRow("huge number") << 6 << Picks{{0, 1}} << u"99999999999999999999 2"_s << false;
    QTest::newRow("trailing blank") << 4 << Picks{{3, 4}} << u"1 2 3 4 "_s << true;
    QTest::newRow("tab is not a separator") << 4 << Picks{{0, 1}} << u"1\t2 3 4"_s << false;
    QTest::newRow("no columns in use") << 0 << Picks{} << u"1 2 3 4"_s << true;
}

void TestDRN::match()
{
    QFETCH(int, count);
    QFETCH(Picks, picks);
    QFETCH(QString, drnString);
    QFETCH(bool, matches);
    DRN drn;
    drn.setDRNCount(count);
    for (const auto &[column, value] : picks)
        drn.selectedDRNs[column].append(value);
    QCOMPARE(drn.isAnySelected(), !picks.isEmpty());
    QCOMPARE(drn.isDRNMatch(drnString), matches);
}

void TestDRN::initFromDate_data()
{
    QTest::addColumn<int>("date");
    QTest::addColumn<int>("count");
    QTest::newRow("1839 none") << 1839 << 0;
    QTest::newRow("1841 four") << 1841 << 4;
    QTest::newRow("1843 four first") << 1843 << 4;
    QTest::newRow("1850 six") << 1850 << 6;
}

void TestDRN::initFromDate()
{
    QFETCH(int, date);
    QFETCH(int, count);
    DRN drn;
    drn.init(yearOf(date, {}));
    QCOMPARE(drn.drnCount, count);
    QCOMPARE(drn.drnLists, count == 4 ? DRN::values4() : count == 6 ? DRN::values6() : QList<QList<int>>{});
    QCOMPARE(drn.selectedDRNs, QList<QList<int>>(count));
    QCOMPARE(drn.enabledList.size(), 6);
    QVERIFY(!drn.isAnySelected());
}

void TestDRN::switchingCountsDropsPicks()
{
    DRN drn;
    drn.init(yearOf(1843, {}));
    drn.selectedDRNs[3].append(5);
    drn.setDRNCount(6);
    QVERIFY(!drn.isAnySelected());
    QCOMPARE(drn.drnLists.at(0).last(), 0); // 0 is the step above 9
    drn.selectedDRNs[5].append(9);
    drn.setDRNCount(4);
    QVERIFY(!drn.isAnySelected());
    QCOMPARE(drn.selectedDRNs.size(), 4);
    drn.setDRNCount(6);
    QVERIFY(!drn.isAnySelected());

    drn.setDRNCount(5);
    QCOMPARE(drn.drnCount, 5);
    QVERIFY(drn.drnLists.isEmpty());
    QVERIFY(drn.selectedDRNs.isEmpty());
    QVERIFY(drn.isDRNMatch(u"1 2 3"_s)); // a count without columns imposes nothing
    QCOMPARE(drn.enabledList.size(), 6); // not rebuilt by a count switch
}

void TestDRN::columnBounds()
{
    DRN fresh;
    QCOMPARE(fresh.drnCount, 0);
    QVERIFY(!fresh.isValidDRN(0, 1));
    QVERIFY(!fresh.isDRNFieldEnabled(0, 1));

    DRN drn;
    drn.setDRNCount(4);
    QVERIFY(drn.isValidDRN(1, 9));
    QVERIFY(!drn.isValidDRN(0, 9));
    QVERIFY(!drn.isValidDRN(4, 1));
    QVERIFY(!drn.isValidDRN(-1, 1));
    drn.setDRNCount(6);
    QVERIFY(drn.isValidDRN(0, 0));
    QVERIFY(!drn.isValidDRN(2, 0));
    QVERIFY(drn.isValidDRN(5, 9));
    QVERIFY(!drn.isValidDRN(6, 1));

    drn.clear();
    QCOMPARE(drn.drnCount, 6); // clear keeps the count
    QVERIFY(!drn.isValidDRN(0, 1));
    QVERIFY(!drn.isAnySelected());
}

void TestDRN::enabledList()
{
    const CoinStaticYear y =
        yearOf(1850,
               {
                   {u"A"_s, QVariantMap{{u"drn"_s, u"1 2 3 4+ 5 6 7"_s}}},
                   {u"B"_s, QVariantMap{{u"drn_diestates"_s, u"e:2  8 x 0 1,l:9+ 3 1 1 1 1"_s}}},
                   {u"C"_s, QVariantMap{{u"drn"_s, u"4 4 4 4 4 4"_s}, {u"drn_diestates"_s, u"no entry"_s}}},
                   {u"D"_s, u"not a record"_s},
               });
    DRN drn;
    drn.init(y);
    QCOMPARE(drn.enabledList.size(), 6);
    QCOMPARE(drn.enabledList.at(0), (QSet<int>{1, 2, 9}));
    QCOMPARE(drn.enabledList.at(1), (QSet<int>{2, 3})); // the empty token adds nothing
    QCOMPARE(drn.enabledList.at(2), (QSet<int>{3, 8, 1}));
    QCOMPARE(drn.enabledList.at(3), (QSet<int>{4, 1})); // "x" adds nothing, "4+" reads 4
    QCOMPARE(drn.enabledList.at(4), (QSet<int>{5, 0, 1}));
    QCOMPARE(drn.enabledList.at(5), (QSet<int>{6, 1})); // the seventh token "7" is dropped
    QVERIFY(!drn.isDRNFieldEnabled(2, 9));
    QVERIFY(drn.isDRNFieldEnabled(0, 9));
    QVERIFY(!drn.isDRNFieldEnabled(6, 7));
    QVERIFY(!drn.isDRNFieldEnabled(-1, 1));
}

QTEST_GUILESS_MAIN(TestDRN)
#include "tst_drn.moc"
