/*
 * Checks the four scoring methods against small catalogues whose sums can be done by hand. A test
 * builds a CoinStaticData, gives a UserCollection a callback that returns its address, adds
 * grades, and passes a method to the collection's figure functions. Totals and maxima come from
 * the catalogue, while owned counts, grade sums and averages come from the user's grades; scores
 * and percentages combine the two. The collection reaches the catalogue through the callback, so
 * the catalogue is declared first and outlives it. Figures that can be unavailable are compared
 * through value_or(-1), because -1 is no valid figure.
 */
#include "core/coin_static.h"
#include "core/collection_score.h"
#include "core/user_collection.h"

#include <QTest>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Both fields are left out rather than stored empty, so a test can tell a record without "finest"
// or "rarity" from one that holds an odd value.
QVariantMap record(const QVariant &finest, const QString &rarity = QString())
{
    QVariantMap r;
    // Tests for validity and not for null: the {} of S-3 is invalid and gives no key, while the
    // nullptr variant of S-4 is valid and gives a "finest" key that holds null. Both must count as
    // 60.
    if (finest.isValid())
        r.insert(u"finest"_s, finest);
    if (!rarity.isNull())
        r.insert(u"rarity"_s, rarity);
    return r;
}

// Fixes the stored type to a 64-bit integer. The type matters, because finestNotAnInteger expects
// other types to be refused.
QVariant fin(qint64 v)
{
    return QVariant::fromValue<qint64>(v);
}

// A second call for the same year replaces the earlier entry; finestNotAnInteger uses this to swap
// bad data for good.
void addDate(CoinStaticData &data, int year, const QVariantMap &varieties)
{
    CoinStaticYear entry;
    entry.set(year, {{u"varieties"_s, varieties}});
    data.years.insert(year, entry);
}

// Small enough to add up by hand:
//   Early   (no Restrike):  S-1 50, S-2 40, S-3 60 (no finest), NC-1 30, S-4 60 (null)  -> 5, 240
//   Middle: N1 63, N2 64                                                               -> 2, 127
//   Late:   N5 62                                                                      -> 1, 62
//   1794s (no N...):  S-1 50x8, S-2 40x4, S-3 60x2, Restrike 65x1, S-4 60x1            -> 5, 275, 805
CoinStaticData sampleCatalogue()
{
    CoinStaticData data;
    addDate(data, 1794,
            {{u"S-1"_s, record(fin(50), u"R6"_s)},
             {u"S-2"_s, record(fin(40), u"R5+"_s)},
             {u"S-3"_s, record({}, u"R4"_s)},
             {u"NC-1"_s, record(fin(30), u"R8"_s)},
             {u"Restrike"_s, record(fin(65), u"R3"_s)},
             {u"S-4"_s, record(QVariant::fromValue(nullptr))}});
    // 1815 lies between the early range, which ends in 1814, and the middle one, which starts in
    // 1816, so S-300 must show up in none of the expected totals.
    addDate(data, 1815, {{u"S-300"_s, record(fin(50))}});
    addDate(data, 1820, {{u"N1"_s, record(fin(63))}, {u"N2"_s, record(fin(64))}});
    addDate(data, 1850, {{u"N5"_s, record(fin(62))}});
    return data;
}

// Returns a new object on each call, so nothing a method might remember passes from one row to the
// next. A name other than the first three gives the 1794 method, so a misspelt name in a row would
// be scored by that one.
std::unique_ptr<CollectionScore> makeMethod(const QString &name)
{
    if (name == u"early")
        return std::make_unique<CollectionScoreEarly>();
    if (name == u"middle")
        return std::make_unique<CollectionScoreMiddle>();
    if (name == u"late")
        return std::make_unique<CollectionScoreLate>();
    return std::make_unique<CollectionScore1794Kestrow>();
}

} // namespace

// Qt Test runs the private slots in order and calls a slot once for each row of the slot with the
// same name plus "_data".
class TestCollectionScore : public QObject
{
    Q_OBJECT

private slots:
    void figures_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<qint64>("totalVarieties");
        QTest::addColumn<qint64>("maxGrades");
        QTest::addColumn<qint64>("maxGradesWeighted");
        QTest::addColumn<qint64>("owned");
        QTest::addColumn<qint64>("userGrades");
        QTest::addColumn<qint64>("userGradesWeighted");
        // Despite their names, both percentages are fractions: 3 owned of 5 is 0.6, not 60.
        QTest::addColumn<double>("percentComplete");
        QTest::addColumn<double>("gradePercent");
        QTest::addColumn<double>("average");
        // The early score is the mean of grade share and completeness, times 100: (75/240 + 3/5) /
        // 2 * 100 = 45.625. The 75 is S-1 45, NC-1 20 and X-99 10; Restrike is left out, and X-99
        // counts although the catalogue lacks it.
        QTest::addColumn<double>("score");
        // User: 1794 S-1 45, NC-1 20, Restrike 30, X-99 10 (not catalogued); 1815 S-300 50; 1820 N1 60.
        QTest::newRow("early: NC counts, Restrike and 1815 do not")
            << u"early"_s << qint64(5) << qint64(240) << qint64(240) << qint64(3) << qint64(75) << qint64(75) << 0.6
            << 75.0 / 240 << 25.0 << (75.0 / 240 + 0.6) / 2 * 100;
        // Same formula as the early row but times 1000: (60/127 + 1/2) / 2 * 1000 is about 486.2.
        QTest::newRow("middle") << u"middle"_s << qint64(2) << qint64(127) << qint64(127) << qint64(1) << qint64(60)
                                << qint64(60) << 0.5 << 60.0 / 127 << 60.0 << (60.0 / 127 + 0.5) / 2 * 1000;
        // No grade falls in 1840 to 1857. The catalogue side still gives 1 and 62, and the average
        // must be 0 instead of a division by zero owned.
        QTest::newRow("late: nothing owned") << u"late"_s << qint64(1) << qint64(62) << qint64(62) << qint64(0)
                                             << qint64(0) << qint64(0) << 0.0 << 0.0 << 0.0 << 0.0;
        // This score has no completeness part, just weighted grades over weighted maxima: 400/805
        // * 1000, about 496.9. The 400 is S-1 45 times 8, Restrike 30 times 1 and X-99 10 times 1,
        // as a variety without a known rarity weighs 1. NC-1 is dropped for its leading N.
        QTest::newRow("1794s: weighted, N dropped, Restrike kept")
            << u"kestrow"_s << qint64(5) << qint64(275) << qint64(805) << qint64(3) << qint64(85)
            << qint64(45 * 8 + 30 + 10) << 0.6 << 85.0 / 275 << 85.0 / 3 << 400.0 / 805 * 1000;
    }
    // One set of grades serves all four methods, so each row also proves that a method ignores the
    // grades outside its own dates.
    void figures()
    {
        QFETCH(QString, method);
        const CoinStaticData catalogue = sampleCatalogue();
        UserCollection c([&] { return &catalogue; }, u"me"_s);
        c.addGrade(1794, u"S-1"_s, 45);
        c.addGrade(1794, u"NC-1"_s, 20);
        c.addGrade(1794, u"Restrike"_s, 30);
        c.addGrade(1794, u"X-99"_s, 10);
        c.addGrade(1815, u"S-300"_s, 50);
        c.addGrade(1820, u"N1"_s, 60);
        const auto m = makeMethod(method);

        // QTEST compares with the column of that name in the current row, and the types must
        // agree, which is why the rows spell out qint64.
        QTEST(c.totalVarieties(*m), "totalVarieties");
        QTEST(c.maxGrades(*m).value_or(-1), "maxGrades");
        QTEST(c.maxGradesWeighted(*m).value_or(-1), "maxGradesWeighted");
        QTEST(c.varietiesOwned(*m), "owned");
        QTEST(c.totalUserGrades(*m), "userGrades");
        QTEST(c.totalUserGradesWeighted(*m), "userGradesWeighted");
        QFETCH(double, percentComplete);
        QFETCH(double, gradePercent);
        QFETCH(double, average);
        QFETCH(double, score);
        // QCOMPARE on doubles allows a tiny relative difference, so the order of the divisions and
        // sums does not matter here.
        QCOMPARE(c.percentComplete(*m), percentComplete);
        QCOMPARE(c.gradePercent(*m).value_or(-1), gradePercent);
        QCOMPARE(c.averageGrade(*m), average);
        QCOMPARE(c.score(*m).value_or(-1), score);
    }

    // Nothing graded, and a catalogue with nothing in range: every ratio is 0, never NaN.
    void emptyGivesZeros_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("emptyCatalogue");
        for (const QString &m : {u"early"_s, u"middle"_s, u"late"_s, u"kestrow"_s}) {
            QTest::newRow(qPrintable(m + u" empty collection"_s)) << m << false;
            QTest::newRow(qPrintable(m + u" empty catalogue"_s)) << m << true;
        }
    }
    void emptyGivesZeros()
    {
        QFETCH(QString, method);
        QFETCH(bool, emptyCatalogue);
        const CoinStaticData catalogue = emptyCatalogue ? CoinStaticData() : sampleCatalogue();
        UserCollection c([&] { return &catalogue; }, u"me"_s);
        // With a grade but no maxima the early and 1794 methods would divide 45 by 0; the expected
        // result is 0.
        if (emptyCatalogue)
            c.addGrade(1794, u"S-1"_s, 45); // graded, but the catalogue counts nothing
        const auto m = makeMethod(method);
        // Against an expected 0.0 the tolerance of QCOMPARE shrinks to nothing, so NaN, infinity
        // and small remainders fail.
        QCOMPARE(c.percentComplete(*m), 0.0);
        QCOMPARE(c.gradePercent(*m).value_or(-1), 0.0);
        QCOMPARE(c.score(*m).value_or(-1), 0.0);
        // Checked for the full catalogue alone: with the empty one, the early and 1794 methods
        // still see the user's S-1, so they own 1 with an average of 45.
        if (!emptyCatalogue) {
            QCOMPARE(c.varietiesOwned(*m), 0);
            QCOMPARE(c.totalUserGrades(*m), 0);
            QCOMPARE(c.averageGrade(*m), 0.0);
        }
    }

    void workedExample_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("year");
        QTest::addColumn<double>("score");
        // Both rows share the shares: 4,500/24,000 = 0.1875 and 100/400 = 0.25, with a mean of
        // 0.21875. Times 1000 that is 218.75 for the middle method, times 100 it is 21.875 for the
        // early one.
        QTest::newRow("middle") << u"middle"_s << 1820 << 218.75;
        QTest::newRow("early") << u"early"_s << 1800 << 21.875;
    }
    void workedExample()
    {
        QFETCH(QString, method);
        QFETCH(int, year);
        QFETCH(double, score);
        // 400 varieties without "finest" (60 each: 24,000); 100 of them graded 45 (4,500).
        QVariantMap varieties;
        for (int i = 0; i < 400; ++i)
            varieties.insert(u"S-%1"_s.arg(i), QVariantMap());
        CoinStaticData catalogue;
        addDate(catalogue, year, varieties);
        UserCollection c([&] { return &catalogue; }, u"me"_s);
        // Steps of 4 give S-0, S-4 up to S-396, so the 100 graded names are distinct and all lie
        // among the 400 catalogued ones.
        for (int i = 0; i < 100; ++i)
            c.addGrade(year, u"S-%1"_s.arg(i * 4), 45);
        const auto m = makeMethod(method);
        QCOMPARE(c.percentComplete(*m), 0.25);
        QCOMPARE(c.gradePercent(*m).value_or(-1), 0.1875);
        QCOMPARE(c.averageGrade(*m), 45.0);
        QCOMPARE(c.score(*m).value_or(-1), score);
    }

    void rarityWeight_data()
    {
        QTest::addColumn<QString>("rarity");
        QTest::addColumn<int>("weight");
        // The digit decides the weight and a trailing plus or minus changes nothing: R6- weighs 8
        // like R6, and R5+ weighs 4 like R5.
        QTest::newRow("R6") << u"R6"_s << 8;
        QTest::newRow("R6-") << u"R6-"_s << 8;
        QTest::newRow("R8") << u"R8"_s << 8;
        QTest::newRow("R5+") << u"R5+"_s << 4;
        QTest::newRow("R5") << u"R5"_s << 4;
        QTest::newRow("R4") << u"R4"_s << 2;
        QTest::newRow("R3") << u"R3"_s << 1;
        QTest::newRow("R1") << u"R1"_s << 1;
        // A rarity with no digit must fall back to 1 without reading past the end of the text.
        QTest::newRow("too short") << u"R"_s << 1;
        // A null string makes record() leave the "rarity" key out, so this row covers a missing
        // field rather than an empty one.
        QTest::newRow("none") << QString() << 1;
    }
    void rarityWeight()
    {
        QFETCH(QString, rarity);
        QFETCH(int, weight);
        CoinStaticData catalogue;
        addDate(catalogue, 1794, {{u"S-9"_s, record(fin(40), rarity)}});
        CollectionScore1794Kestrow m;
        // Asks the method directly first, so a wrong weight is told apart from a wrong sum in the
        // checks that follow.
        QCOMPARE(m.varietyWeight(1794, u"S-9"_s, &catalogue), weight);
        UserCollection c([&] { return &catalogue; }, u"me"_s);
        c.addGrade(1794, u"S-9"_s, 20);
        QCOMPARE(c.totalUserGradesWeighted(m), 20 * weight);
        QCOMPARE(c.maxGradesWeighted(m).value_or(-1), 40 * weight);
        // The weight cancels out with a single variety: 20w / 40w * 1000 is 500 for each weight in
        // the table.
        QCOMPARE(c.score(m).value_or(-1), 500.0);
    }

    void methodTests_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("variety");
        QTest::addColumn<bool>("counts");
        // Rows sit on both sides of the range limits, which are inclusive: 1814 is early, 1815
        // belongs to no range, 1816 and 1839 are middle, 1840 and 1857 are late.
        QTest::newRow("early 1793") << u"early"_s << 1793 << u"S-1"_s << true;
        QTest::newRow("early 1814") << u"early"_s << 1814 << u"S-1"_s << true;
        QTest::newRow("early 1815") << u"early"_s << 1815 << u"S-1"_s << false;
        // The early method leaves out the exact name "Restrike" only; another case or a longer
        // name still counts, as the next two rows show.
        QTest::newRow("early Restrike") << u"early"_s << 1795 << u"Restrike"_s << false;
        QTest::newRow("early restrike lower case") << u"early"_s << 1795 << u"restrike"_s << true;
        QTest::newRow("early Restrike 2") << u"early"_s << 1795 << u"Restrike 2"_s << true;
        QTest::newRow("early NC") << u"early"_s << 1795 << u"NC-1"_s << true;
        QTest::newRow("middle 1815") << u"middle"_s << 1815 << u"N1"_s << false;
        QTest::newRow("middle 1816") << u"middle"_s << 1816 << u"N1"_s << true;
        QTest::newRow("middle 1839") << u"middle"_s << 1839 << u"N1"_s << true;
        QTest::newRow("middle 1840") << u"middle"_s << 1840 << u"N1"_s << false;
        QTest::newRow("late 1840") << u"late"_s << 1840 << u"N1"_s << true;
        // Excluding restrikes is a rule of the early method; the late one accepts them.
        QTest::newRow("late 1857") << u"late"_s << 1857 << u"Restrike"_s << true;
        QTest::newRow("1794 S") << u"kestrow"_s << 1794 << u"S-1"_s << true;
        QTest::newRow("1794 Restrike") << u"kestrow"_s << 1794 << u"Restrike"_s << true;
        // The 1794 method tests for a leading capital N, so "NC-1" is out and "nc-1" is in.
        QTest::newRow("1794 N") << u"kestrow"_s << 1794 << u"NC-1"_s << false;
        QTest::newRow("1794 lower n") << u"kestrow"_s << 1794 << u"nc-1"_s << true;
        // An empty name has no first character to test and must be refused, not read.
        QTest::newRow("1794 empty name") << u"kestrow"_s << 1794 << u""_s << false;
        QTest::newRow("1795 for 1794s") << u"kestrow"_s << 1795 << u"S-1"_s << false;
    }
    // Applied to the user's grades: what a method excludes never adds to its figures.
    void methodTests()
    {
        QFETCH(QString, method);
        QFETCH(int, year);
        QFETCH(QString, variety);
        QFETCH(bool, counts);
        // The callback returns null, so this also shows that owned counts and grade sums need no
        // catalogue.
        UserCollection c([] { return nullptr; }, u"me"_s);
        c.addGrade(year, variety, 40);
        const auto m = makeMethod(method);
        QCOMPARE(c.varietiesOwned(*m), counts ? 1 : 0);
        QCOMPARE(c.totalUserGrades(*m), counts ? 40 : 0);
    }

    void labelsAndOrder()
    {
        // The order is part of the contract: totalsFollowAReplacedCatalogue takes the middle
        // method by its index 1.
        const QList<CollectionScore *> &methods = collectionScoreMethodList();
        QCOMPARE(methods.size(), 4);
        QCOMPARE(methods.at(0)->label(), u"Early Dates (1793 - 1814)"_s);
        QCOMPARE(methods.at(1)->label(), u"Middle Dates (1816 - 1839)"_s);
        QCOMPARE(methods.at(2)->label(), u"Late Dates (1840 - 1857)"_s);
        QCOMPARE(methods.at(3)->label(), u"1794s (Kestrow Method)"_s);
        // Compares addresses, not contents: repeated calls must hand out the same list.
        QCOMPARE(&collectionScoreMethodList(), &methods);
    }

    // The methods are shared for the whole run and hold nothing of a catalogue: one replaced (a
    // reconnect reads it again) is scored as it is now.
    void totalsFollowAReplacedCatalogue()
    {
        CoinStaticData catalogue = sampleCatalogue();
        UserCollection c([&] { return &catalogue; }, u"me"_s);
        c.addGrade(1820, u"N1"_s, 60);
        const CollectionScore &middle = *collectionScoreMethodList().at(1);
        // Asks for the totals once before the change, so that a value kept from here would show up
        // as a wrong figure below.
        QCOMPARE(c.totalVarieties(middle), 2);
        QCOMPARE(c.maxGrades(middle).value_or(-1), 127);
        QCOMPARE(c.maxGradesWeighted(middle).value_or(-1), 127);
        QCOMPARE(c.percentComplete(middle), 0.5);

        CoinStaticData replaced = sampleCatalogue();
        addDate(replaced, 1830, {{u"N9"_s, record(fin(50))}});
        // Assigns into the same object, so the callback returns the same address with new
        // contents. Totals remembered by address would still say 2 and 127; the new ones are 3 and
        // 127 + 50 = 177.
        catalogue = replaced;
        QCOMPARE(c.totalVarieties(middle), 3);
        QCOMPARE(c.maxGrades(middle).value_or(-1), 177);
        QCOMPARE(c.maxGradesWeighted(middle).value_or(-1), 177);
        QCOMPARE(c.percentComplete(middle), 1.0 / 3);
        QCOMPARE(c.score(middle).value_or(-1), (60.0 / 177 + 1.0 / 3) / 2 * 1000);
    }

    // Asked before the catalogue arrived, a method must not keep the empty totals for the run.
    void totalsBeforeLoadingAreNotKept()
    {
        CoinStaticData catalogue;
        UserCollection c([&] { return &catalogue; }, u"me"_s);
        CollectionScoreLate m;
        QCOMPARE(c.totalVarieties(m), 0);
        // An empty catalogue has a maximum of 0, which differs from an unavailable one, as that
        // would give -1 here.
        QCOMPARE(c.maxGrades(m).value_or(-1), 0);
        catalogue = sampleCatalogue();
        QCOMPARE(c.totalVarieties(m), 1);
        QCOMPARE(c.maxGrades(m).value_or(-1), 62);
    }

    void finestNotAnInteger_data()
    {
        // The column holds a QVariant so that each row can carry its own type. QVariant could
        // convert all three values to a number, so what is tested is the stored type.
        QTest::addColumn<QVariant>("finest");
        QTest::newRow("text") << QVariant(u"65"_s);
        QTest::newRow("real") << QVariant(64.5);
        QTest::newRow("bool") << QVariant(true);
    }
    // A bad "finest" makes the maxima, and what is built on them, unavailable; counting still
    // works, and the failure is not remembered once the data is right.
    void finestNotAnInteger()
    {
        QFETCH(QVariant, finest);
        CoinStaticData catalogue;
        addDate(catalogue, 1850, {{u"N1"_s, record(fin(60))}, {u"N2"_s, record(finest)}});
        UserCollection c([&] { return &catalogue; }, u"me"_s);
        c.addGrade(1850, u"N1"_s, 30);
        CollectionScoreLate m;
        // One bad record among two is enough: the maximum is not summed from the good ones, since
        // a score built on that would look right and be wrong.
        QVERIFY(!c.maxGrades(m).has_value());
        QVERIFY(!c.maxGradesWeighted(m).has_value());
        QVERIFY(!c.gradePercent(m).has_value());
        QVERIFY(!c.score(m).has_value());
        QCOMPARE(c.totalVarieties(m), 2);
        QCOMPARE(c.percentComplete(m), 0.5);
        QCOMPARE(c.averageGrade(m), 30.0);

        addDate(catalogue, 1850, {{u"N1"_s, record(fin(60))}, {u"N2"_s, record(fin(60))}});
        // The same method object is asked again, now with 60 + 60 = 120. The score follows as
        // (30/120 + 1/2) / 2 * 1000 = 375.
        QCOMPARE(c.maxGrades(m).value_or(-1), 120);
        QCOMPARE(c.score(m).value_or(-1), (0.25 + 0.5) / 2 * 1000);
    }

    // Numbers outside the grade scale are data errors, not arithmetic: a "finest" off the scale
    // counts as a record without one, a grade off the scale is not counted, and no sum overflows.
    void numbersOffTheScale_data()
    {
        QTest::addColumn<qint64>("number");
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        QTest::newRow("int64 max") << max;
        QTest::newRow("int64 min") << min;
        // max / 8 + 1 is 2^60, which fits by itself but reaches 2^63 when multiplied by the weight
        // 8, one more than the type holds.
        QTest::newRow("int64 max / 8 + 1: overflows when weighted") << max / 8 + 1;
        // This is 2^62: one fits, and the sum of S-1 and S-2 reaches 2^63 even before weighting.
        QTest::newRow("half of int64 max: two overflow") << max / 2 + 1;
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("negative") << qint64(-5);
        // The first number above the scale; userSideIgnoresCatalogue shows that 70 still counts.
        QTest::newRow("71") << qint64(71);
    }
    void numbersOffTheScale()
    {
        QFETCH(qint64, number);
        CoinStaticData catalogue;
        addDate(catalogue, 1794,
                {{u"S-1"_s, record(fin(number), u"R6"_s)},
                 {u"S-2"_s, record(fin(number), u"R6"_s)},
                 {u"S-3"_s, record(fin(50), u"R6"_s)}});
        UserCollection c([&] { return &catalogue; }, u"me"_s);
        c.addGrade(1794, u"S-1"_s, number);
        c.addGrade(1794, u"S-2"_s, number);
        c.addGrade(1794, u"S-3"_s, 40);
        CollectionScore1794Kestrow m;
        QCOMPARE(c.totalVarieties(m), 3);
        // S-1 and S-2 count as 60 each, like records without "finest", so the maximum is 170 and,
        // at weight 8, 1360.
        QCOMPARE(c.maxGrades(m).value_or(-1), 60 + 60 + 50);
        QCOMPARE(c.maxGradesWeighted(m).value_or(-1), 8 * (60 + 60 + 50));
        // The two grades off the scale are skipped, so S-3 with 40 is the only variety owned,
        // although all three remain in the catalogue total.
        QCOMPARE(c.varietiesOwned(m), 1);
        QCOMPARE(c.totalUserGrades(m), 40);
        QCOMPARE(c.totalUserGradesWeighted(m), 8 * 40);
        QCOMPARE(c.averageGrade(m), 40.0);
        QCOMPARE(c.score(m).value_or(-1), 320.0 / 1360 * 1000);
    }

    // A grade above the finest known counts in full; so does a variety the catalogue lacks.
    void userSideIgnoresCatalogue()
    {
        const CoinStaticData catalogue = sampleCatalogue();
        UserCollection c([&] { return &catalogue; }, u"me"_s);
        c.addGrade(1850, u"N5"_s, 70);
        c.addGrade(1850, u"N77"_s, 62);
        CollectionScoreLate m;
        QCOMPARE(c.varietiesOwned(m), 2);
        // Two owned against one catalogued gives 2.0: neither percentage is capped at 1.
        QCOMPARE(c.percentComplete(m), 2.0);
        QCOMPARE(c.gradePercent(m).value_or(-1), 132.0 / 62);
    }
};

// The scoring needs no window, so a main without a GUI application is enough. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCollectionScore)
#include "tst_collection_score.moc"
