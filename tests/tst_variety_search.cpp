/*
 * Checks variety search against a small in-memory catalogue: which names a typed text finds, in
 * what order, and with what rarity and rank. Both table-driven tests rebuild the catalogue for
 * every row, so nothing carries over between rows. Results are flattened into one string, which
 * lets a single comparison cover dates, names, count and order. Two further tests look at the
 * match fields and the result limit.
 */
#include "core/coin_static.h"
#include "core/variety_search.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void addDate(CoinStaticData &data, int year, const QStringList &names)
{
    QVariantMap varieties;
    // Rarity follows from the name's length and stays within R1 to R7: S-45/S-46 has 9 characters,
    // 9 % 7 + 1 = 3, so R3. The map sorts by key, so the order of the names passed in is lost.
    for (const QString &name : names)
        varieties.insert(name, QVariantMap{{u"rarity"_s, u"R%1"_s.arg(name.size() % 7 + 1)}});
    CoinStaticYear entry;
    entry.set(year, {{u"varieties"_s, varieties}});
    data.years.insert(year, entry);
}

// Names in every form the catalogue uses, spread over dates so that dates and numbers collide.
CoinStaticData catalogue()
{
    CoinStaticData data;
    addDate(data, 1793, {u"S-1"_s, u"S-6"_s, u"NC-3"_s});
    addDate(data, 1794, {u"S-45/S-46"_s, u"S-60"_s, u"S-63"_s, u"S-63a"_s, u"S-64 B"_s, u"NC-3"_s, u"S-630"_s});
    addDate(data, 1804, {u"S-266"_s, u"Restrike"_s});
    addDate(data, 1817, {u"N1"_s, u"N10"_s, u"N12"_s, u"NC-3"_s});
    addDate(data, 1843, {u"N1"_s, u"N10"_s, u"N10a"_s, u"N45"_s});
    return data;
}

QString describe(const QList<VarietySearch::Match> &found)
{
    QStringList out;
    for (const VarietySearch::Match &m : found)
        out << u"%1 %2"_s.arg(m.year).arg(m.variety);
    return out.join(u", "_s);
}

} // namespace

class TestVarietySearch : public QObject
{
    Q_OBJECT

private slots:
    // What a collector types and every variety it finds, best first.
    void find_data()
    {
        // Qt Test pairs this table with find() through the _data suffix; column names and types
        // must match the QFETCH lines there.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("S- form") << u"S-45"_s << u"1794 S-45/S-46"_s;
        QTest::newRow("second half of a combined name") << u"s46"_s << u"1794 S-45/S-46"_s;
        QTest::newRow("whole combined name") << u"S-45/S-46"_s << u"1794 S-45/S-46"_s;
        QTest::newRow("bare number, whole numbers first") << u"45"_s << u"1794 S-45/S-46, 1843 N45"_s;
        QTest::newRow("date and name") << u"1794 S-63"_s << u"1794 S-63, 1794 S-63a, 1794 S-630"_s;
        QTest::newRow("date glued to name") << u"1794s63"_s << u"1794 S-63, 1794 S-63a, 1794 S-630"_s;
        QTest::newRow("bare number orders plain, lettered, longer")
            << u"63"_s << u"1794 S-63, 1794 S-63a, 1794 S-630"_s;
        QTest::newRow("blanks and case forgiven") << u"  s - 6 3 "_s << u"1794 S-63, 1794 S-63a, 1794 S-630"_s;
        QTest::newRow("en dash") << u"S\u201363"_s << u"1794 S-63, 1794 S-63a, 1794 S-630"_s;
        QTest::newRow("NC in every date") << u"NC-3"_s << u"1793 NC-3, 1794 NC-3, 1817 NC-3"_s;
        QTest::newRow("NC without hyphen, one date") << u"1817 nc3"_s << u"1817 NC-3"_s;
        QTest::newRow("N with hyphen") << u"N-12"_s << u"1817 N12"_s;
        QTest::newRow("N10 in two dates") << u"N10"_s << u"1817 N10, 1843 N10, 1843 N10a"_s;
        QTest::newRow("date and N10") << u"1843 N10"_s << u"1843 N10, 1843 N10a"_s;
        QTest::newRow("tail letter after a blank") << u"S-64"_s << u"1794 S-64 B"_s;
        QTest::newRow("tail spelt out") << u"S-64 B"_s << u"1794 S-64 B"_s;
        // S-6 leads because its whole number matches. The rest go by numeric value, so 630 follows
        // 64, where text order would put S-630 before S-64 B.
        QTest::newRow("number prefix while typing")
            << u"6"_s << u"1793 S-6, 1794 S-60, 1794 S-63, 1794 S-63a, 1794 S-64 B, 1794 S-630"_s;
        QTest::newRow("word prefix") << u"rest"_s << u"1804 Restrike"_s;
        // Unlike plain 63, the padded form is not expected to reach S-630.
        QTest::newRow("leading zero") << u"063"_s << u"1794 S-63, 1794 S-63a"_s;
        // S-266 comes first although the map's key order starts with Restrike.
        QTest::newRow("a date alone lists the date") << u"1804"_s << u"1804 S-266, 1804 Restrike"_s;
    }
    void find()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(VarietySearch::find(catalogue(), text)), expected);
    }

    void misses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << u"   "_s;
        QTest::newRow("number nobody has") << u"999"_s;
        QTest::newRow("known name, wrong date") << u"1793 S-63"_s;
        QTest::newRow("date without varieties") << u"1815"_s;
        QTest::newRow("wrong series letter") << u"N63"_s;
        QTest::newRow("text in the middle of a name") << u"estrike"_s;
        // 1843 does hold N10, so only the series letter rules it out.
        QTest::newRow("S number is not an N number") << u"1843 S10"_s;
    }
    void misses()
    {
        QFETCH(QString, text);
        QVERIFY2(VarietySearch::find(catalogue(), text).isEmpty(), qPrintable(text));
    }

    void matchCarriesRarityAndRank()
    {
        const QList<VarietySearch::Match> found = VarietySearch::find(catalogue(), u"1794 s63"_s);
        // A failed comparison leaves the test here, so the at() calls below stay in range.
        QCOMPARE(found.size(), 3);
        QCOMPARE(found.at(0).rarity, u"R5"_s); // "S-63".size() % 7 + 1
        QCOMPARE(found.at(0).rank, VarietySearch::Exact);
        // S-63a is the same number plus a letter, while S-630 after it merely starts with the same
        // digits.
        QCOMPARE(found.at(1).rank, VarietySearch::NumberSuffix);
        QCOMPARE(found.at(2).rank, VarietySearch::Prefix);
    }

    void limitKeepsTheBest()
    {
        // N1 of 1843 fits equally well, but the limit of 2 keeps the earlier dates.
        const QList<VarietySearch::Match> found = VarietySearch::find(catalogue(), u"1"_s, 2);
        QCOMPARE(describe(found), u"1793 S-1, 1817 N1"_s);
    }
};

// Runs on QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestVarietySearch)
#include "tst_variety_search.moc"
