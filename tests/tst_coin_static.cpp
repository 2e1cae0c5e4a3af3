/*
 * Checks how catalogue documents become data for each date, which photo addresses are accepted,
 * and how both reach the notifiers. CoinStaticYear::set reads the fields of one date,
 * CoinStaticData::addDocuments does so for a batch and leaves out unusable documents, and
 * CoinStaticInfoNotifier::setCoinData loads a batch and has the first loaded date selected through
 * CoinCurrentYearNotifier. The UrlPolicy tests cover the base address, the address made from base
 * and name, and redirects; the notifier applies the base rules to its settings. Tests build their
 * own objects and look at signals directly after the call, without waiting for an event loop.
 */
#include "core/coin_static.h"
#include "core/url_policy.h"
#include "state/coin_current_year_notifier.h"
#include "state/coin_static_info_notifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The map sorts by name and drops duplicates, so the order in which a test lists its names is gone
// before the code under test sees them.
QVariantMap varietiesOf(const QStringList &names)
{
    QVariantMap map;
    for (const QString &name : names)
        map.insert(name, QVariantMap{{u"obv"_s, name + u"-o.jpg"_s}});
    return map;
}

Document coinsDoc(const QString &id, const QVariantMap &fields)
{
    return Document{id, fields};
}

// The default name serves tests that care about the date alone, since a document without varieties
// adds no date.
Document yearDoc(int year, const QStringList &names = {u"S-1"_s})
{
    return coinsDoc(QString::number(year), {{u"varieties"_s, varietiesOf(names)}});
}

// The date 1800 is just a carrier here; the tests that use this helper look at the varieties.
CoinStaticYear yearWithRecords(const QVariantMap &varieties)
{
    CoinStaticYear y;
    y.set(1800, {{u"varieties"_s, varieties}});
    return y;
}

} // namespace

// Functions ending in _data fill a table for the test of the same name, which Qt Test then runs
// once for each row.
class TestCoinStatic : public QObject
{
    Q_OBJECT

private slots:
    void sortKey_data();
    void sortKey();
    void varietyListOrder();
    void equalKeysKeepMapOrder();

    void staticYearOfMissingDate();
    void documentsThatAddNoDate_data();
    void documentsThatAddNoDate();
    void reloadReplacesInPlace();
    void yearListAscending();
    void drnCounts_data();
    void drnCounts();

    void filterDefinition();
    void filtersWithoutOrder();

    void photoName_data();
    void photoName();
    void rarity_data();
    void rarity();
    void filterSet();

    void urlBasePolicy_data();
    void urlBasePolicy();
    void photoAddresses_data();
    void photoAddresses();
    void photoRedirects_data();
    void photoRedirects();
    void generalSettings();
    void setCoinDataSelectsFirstLoaded();
    void setCoinDataWithNothingUsable();
};

// Keys are compared as text, so numbers need padding: 0002, 0015 and 0100 sort in number order,
// whereas the bare 2, 15 and 100 would not.
void TestCoinStatic::sortKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("S-2") << u"S-2"_s << u"0002"_s;
    QTest::newRow("S-15") << u"S-15"_s << u"0015"_s;
    // The letter stays behind the padded number, so 0015a falls between 0015 and 0016.
    QTest::newRow("S-15a") << u"S-15a"_s << u"0015a"_s;
    QTest::newRow("S-16") << u"S-16"_s << u"0016"_s;
    QTest::newRow("S-100") << u"S-100"_s << u"0100"_s;
    // The part after the blank is joined on without the blank.
    QTest::newRow("S-9 B") << u"S-9 B"_s << u"0009B"_s;
    // The number in front of the slash alone makes the key, so different names can share one.
    QTest::newRow("S-45/S-46") << u"S-45/S-46"_s << u"0045"_s;
    QTest::newRow("N7") << u"N7"_s << u"0007"_s;
    QTest::newRow("N12") << u"N12"_s << u"0012"_s;
    // The leading 1 puts these varieties behind the numbered ones: 1003 sorts after 0100.
    QTest::newRow("NC-3") << u"NC-3"_s << u"1003"_s;
    QTest::newRow("NC-12") << u"NC-12"_s << u"1012"_s;
    // A name without a number is kept whole behind 02, which sorts after 0100 and before 1003.
    QTest::newRow("Restrike") << u"Restrike"_s << u"02Restrike"_s;
    // Beyond the worked examples: a name with two blanks has no tail, long numbers stay whole,
    // lettered NC varieties get the extra zero, and degenerate names still give a key.
    QTest::newRow("two blanks drop tail") << u"S-9 B C"_s << u"0009"_s;
    QTest::newRow("long number") << u"S-1234"_s << u"01234"_s;
    QTest::newRow("NC lettered") << u"NC-5a"_s << u"0105a"_s;
    QTest::newRow("upper-case letter") << u"S-15A"_s << u"015A"_s;
    QTest::newRow("empty") << QString() << u"0000"_s;
    QTest::newRow("S- alone") << u"S-"_s << u"0000"_s;
    QTest::newRow("leading slash") << u"/x"_s << u"0000"_s;
    QTest::newRow("NC- alone") << u"NC-"_s << u"1000"_s;
}

void TestCoinStatic::sortKey()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(CoinStaticYear::varietySortKey(name), key);
}

void TestCoinStatic::varietyListOrder()
{
    // Listed in the order of their keys: 0002, 0007, 0009B, 0012, 0015, 0015a, 0016, 0045, 0100,
    // 02Restrike, 1003, 1012. The map itself would begin with N12 and N7, so this order can come
    // from the keys alone.
    const QStringList sorted = {u"S-2"_s,  u"N7"_s,        u"S-9 B"_s, u"N12"_s,      u"S-15"_s, u"S-15a"_s,
                                u"S-16"_s, u"S-45/S-46"_s, u"S-100"_s, u"Restrike"_s, u"NC-3"_s, u"NC-12"_s};
    const CoinStaticYear y = yearWithRecords(varietiesOf(sorted));
    QCOMPARE(y.varietyList, sorted);
}

// This needs a stable sort, since one that may swap equal keys could list S-1/S-3 ahead of S-1.
void TestCoinStatic::equalKeysKeepMapOrder()
{
    // "S-1", "S-1/S-2" and "S-1/S-3" share the key 0001; the map's own order decides.
    const CoinStaticYear y = yearWithRecords(varietiesOf({u"S-1/S-3"_s, u"S-2"_s, u"S-1"_s, u"S-1/S-2"_s}));
    QCOMPARE(y.varietyList, (QStringList{u"S-1"_s, u"S-1/S-2"_s, u"S-1/S-3"_s, u"S-2"_s}));
}

// A date that is not there gives an empty year, marked by year 0, so callers can read its fields
// without a check beforehand.
void TestCoinStatic::staticYearOfMissingDate()
{
    CoinStaticData data;
    data.addDocuments(
        {coinsDoc(u"1843"_s, {{u"varieties"_s, varietiesOf({u"N1"_s})}, {u"order"_s, QVariantList{u"a"_s}}})});
    const CoinStaticYear missing = data.staticYear(1850);
    QCOMPARE(missing.year, 0);
    QVERIFY(missing.varieties.isEmpty());
    QVERIFY(missing.varietyList.isEmpty());
    QVERIFY(missing.drnCounts.isEmpty());
    QCOMPARE(missing.coinFilter, CoinFilter());
    QCOMPARE(data.staticYear(1843).varietyList, QStringList{u"N1"_s});
}

// The first four rows have a usable id and unusable varieties, the others the reverse, so each row
// has a single reason to be left out.
void TestCoinStatic::documentsThatAddNoDate_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QVariantMap>("fields");
    const QVariantMap good = {{u"varieties"_s, varietiesOf({u"S-1"_s})}};
    QTest::newRow("no varieties") << u"1800"_s
                                  << QVariantMap{{u"order"_s, QVariantList{u"a"_s}}, {u"filters"_s, QVariantList{}}};
    QTest::newRow("varieties is text") << u"1800"_s << QVariantMap{{u"varieties"_s, u"S-1"_s}};
    QTest::newRow("varieties is list") << u"1800"_s << QVariantMap{{u"varieties"_s, QVariantList{u"S-1"_s}}};
    // The key is present here but holds null, a different case from the first row, where it is
    // absent.
    QTest::newRow("varieties is null") << u"1800"_s << QVariantMap{{u"varieties"_s, QVariant::fromValue(nullptr)}};
    QTest::newRow("id not decimal") << u"18x0"_s << good;
    QTest::newRow("id signed") << u"-1800"_s << good;
    QTest::newRow("id with blank") << u"1800 "_s << good;
    QTest::newRow("id empty") << QString() << good;
    // This one is decimal, but 0 is the year that stands for a missing date.
    QTest::newRow("id zero") << u"0000"_s << good;
    // Twenty nines fit neither an int nor a 64-bit integer, so the conversion's failure has to be
    // noticed.
    QTest::newRow("id overflows") << u"99999999999999999999"_s << good;
}

void TestCoinStatic::documentsThatAddNoDate()
{
    QFETCH(QString, id);
    QFETCH(QVariantMap, fields);
    CoinStaticData data;
    QStringList leftOut;
    QCOMPARE(data.addDocuments({coinsDoc(id, fields)}, &leftOut), 0);
    QVERIFY(data.years.isEmpty());
    QVERIFY(data.yearList().isEmpty());
    // Each one is named, with why, for the log.
    QCOMPARE(leftOut.size(), 1);
    // The message begins with the document's path even for an empty id, where it reads "coins/: ".
    QVERIFY2(leftOut.constFirst().startsWith(u"coins/"_s + id + u": "_s), qPrintable(leftOut.constFirst()));
}

// The dates keep the order of their first loading. Reloading 1794 changes its varieties but leaves
// it in second place, and 1796 joins at the end.
void TestCoinStatic::reloadReplacesInPlace()
{
    CoinStaticData data;
    data.addDocuments({yearDoc(1795, {u"S-1"_s}), yearDoc(1794, {u"S-2"_s})});
    data.addDocuments({yearDoc(1794, {u"S-9"_s}), yearDoc(1796)});
    QCOMPARE(data.years.keys(), (QList<int>{1795, 1794, 1796}));
    QCOMPARE(data.staticYear(1794).varietyList, QStringList{u"S-9"_s});
    QCOMPARE(data.years.firstKey(), 1795);
}

// yearList() gives a sorted list, while the stored order stays that of loading; the first stored
// date is the one that gets selected after a load.
void TestCoinStatic::yearListAscending()
{
    CoinStaticData data;
    data.addDocuments({yearDoc(1843), yearDoc(1794), yearDoc(1857), yearDoc(1793)});
    QCOMPARE(data.yearList(), (QList<int>{1793, 1794, 1843, 1857}));
    QCOMPARE(data.years.keys(), (QList<int>{1843, 1794, 1857, 1793}));
}

// The rows pin the edges of two overlapping ranges: 4 applies at 1840 and 1842, 6 at 1844 and
// 1857, and 1843 has both.
void TestCoinStatic::drnCounts_data()
{
    QTest::addColumn<int>("date");
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("1839") << 1839 << QList<int>{};
    QTest::newRow("1840") << 1840 << QList<int>{4};
    QTest::newRow("1842") << 1842 << QList<int>{4};
    QTest::newRow("1843") << 1843 << QList<int>{4, 6};
    QTest::newRow("1844") << 1844 << QList<int>{6};
    QTest::newRow("1857") << 1857 << QList<int>{6};
}

void TestCoinStatic::drnCounts()
{
    QFETCH(int, date);
    QFETCH(QList<int>, counts);
    CoinStaticData data;
    data.addDocuments({yearDoc(date)});
    QCOMPARE(data.staticYear(date).drnCounts, counts);
}

void TestCoinStatic::filterDefinition()
{
    CoinStaticYear y;
    // Entries of the wrong type stand between good ones, a number in "order" and a text in
    // "filters", to show that they are dropped without ending the reading.
    y.set(1820,
          {{u"varieties"_s, QVariantMap{}},
           {u"order"_s, QVariantList{u"b1"_s, 7, u"a1"_s}},
           {u"filters"_s,
            QVariantList{QVariantMap{{u"a1"_s, u"Large date"_s}, {u"dup"_s, u"first"_s}}, u"not a group"_s,
                         QVariantMap{{u"b1"_s, u"Cracked"_s}, {u"dup"_s, u"second"_s}, {u"n"_s, 5}}}}});
    QCOMPARE(y.coinFilter.order, (QStringList{u"b1"_s, u"a1"_s}));
    // The text between the two maps is not counted, so the second map becomes group 1 and not 2.
    QCOMPARE(y.coinFilter.filters.size(), 2);
    QCOMPARE(y.coinFilter.filterNames.value(u"dup"_s), u"second"_s);
    QCOMPARE(y.coinFilter.filterNames.value(u"a1"_s), u"Large date"_s);
    // A label that is not text leaves the key in its group with no label.
    QVERIFY(y.coinFilter.filterNames.contains(u"n"_s));
    QCOMPARE(y.coinFilter.filterNames.value(u"n"_s), QString());
    QCOMPARE(y.coinFilter.filterToGroupIndex(u"a1"_s), 0);
    // A key found in two groups belongs to the first one, although its label, checked above, comes
    // from the last.
    QCOMPARE(y.coinFilter.filterToGroupIndex(u"dup"_s), 0);
    QCOMPARE(y.coinFilter.filterToGroupIndex(u"b1"_s), 1);
    QCOMPARE(y.coinFilter.filterToGroupIndex(u"zz"_s), -1);
}

// With no "order" key at all, "filters" is not read and the filter equals a default one, even
// though a proper group is present.
void TestCoinStatic::filtersWithoutOrder()
{
    CoinStaticYear y;
    y.set(1820,
          {{u"varieties"_s, QVariantMap{}}, {u"filters"_s, QVariantList{QVariantMap{{u"a1"_s, u"Large date"_s}}}}});
    QCOMPARE(y.coinFilter, CoinFilter());

    // An "order" of the wrong type still reads "filters" and simply has no display order.
    y.set(1820, {{u"varieties"_s, QVariantMap{}}, {u"order"_s, u"a1"_s}, {u"filters"_s, u"junk"_s}});
    QVERIFY(y.coinFilter.order.isEmpty());
    QVERIFY(y.coinFilter.filters.isEmpty());
}

void TestCoinStatic::photoName_data()
{
    QTest::addColumn<QString>("variety");
    // The side travels through the table as an int and is turned back into a ViewSide::Value in
    // the test.
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("expected");
    QTest::newRow("obverse") << u"S-1"_s << int(ViewSide::obverse) << u"o1.jpg"_s;
    QTest::newRow("reverse") << u"S-1"_s << int(ViewSide::reverse) << u"r1.jpg"_s;
    // A record names an obverse and a reverse photo and none for both sides, so this value takes
    // the reverse.
    QTest::newRow("both reads reverse") << u"S-1"_s << int(ViewSide::both) << u"r1.jpg"_s;
    QTest::newRow("missing field") << u"S-2"_s << int(ViewSide::reverse) << QString();
    QTest::newRow("missing variety") << u"S-99"_s << int(ViewSide::obverse) << QString();
    QTest::newRow("record not a map") << u"S-3"_s << int(ViewSide::obverse) << QString();
    QTest::newRow("field is a number") << u"S-4"_s << int(ViewSide::obverse) << QString();
}

void TestCoinStatic::photoName()
{
    QFETCH(QString, variety);
    QFETCH(int, side);
    QFETCH(QString, expected);
    // S-3 has a text where its record should be, and S-4 a number where its photo name should be.
    // Both must give an empty name, not "o3.jpg" or "4".
    const CoinStaticYear y = yearWithRecords({
        {u"S-1"_s, QVariantMap{{u"obv"_s, u"o1.jpg"_s}, {u"rev"_s, u"r1.jpg"_s}}},
        {u"S-2"_s, QVariantMap{{u"obv"_s, u"o2.jpg"_s}}},
        {u"S-3"_s, u"o3.jpg"_s},
        {u"S-4"_s, QVariantMap{{u"obv"_s, qint64(4)}}},
    });
    QCOMPARE(y.getPhotoName(variety, ViewSide::Value(side)), expected);
}

// The number is the digit in second place, 8 for "R8-", and 1 stands in when there is none. The
// text is returned as stored, even when no number can be read from it.
void TestCoinStatic::rarity_data()
{
    QTest::addColumn<QVariant>("rarity");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("R5") << QVariant(u"R5"_s) << u"R5"_s << 5;
    QTest::newRow("R8-") << QVariant(u"R8-"_s) << u"R8-"_s << 8;
    QTest::newRow("empty") << QVariant(QString()) << QString() << 1;
    QTest::newRow("one char") << QVariant(u"R"_s) << u"R"_s << 1;
    QTest::newRow("not a digit") << QVariant(u"RX"_s) << u"RX"_s << 1;
    QTest::newRow("missing") << QVariant() << QString() << 1;
    // A stored number 5 is neither turned into text nor taken as the rarity.
    QTest::newRow("number") << QVariant(qint64(5)) << QString() << 1;
}

void TestCoinStatic::rarity()
{
    QFETCH(QVariant, rarity);
    QFETCH(QString, text);
    QFETCH(int, number);
    QVariantMap rec;
    // An invalid variant means that the record is built without the key, which is the "missing"
    // row.
    if (rarity.isValid())
        rec.insert(u"rarity"_s, rarity);
    const CoinStaticYear y = yearWithRecords({{u"S-1"_s, rec}});
    QCOMPARE(y.getRarityStr(u"S-1"_s), text);
    QCOMPARE(y.getRarity(u"S-1"_s), number);
    QCOMPARE(y.getRarity(u"not there"_s), 1);
}

void TestCoinStatic::filterSet()
{
    const CoinStaticYear y = yearWithRecords({
        {u"S-1"_s, QVariantMap{{u"filter"_s, u"a1,b2,a1"_s}}},
        {u"S-2"_s, QVariantMap{{u"filter"_s, u"a1, b2"_s}}},
        {u"S-3"_s, QVariantMap{{u"filter"_s, qint64(3)}}},
    });
    // Three pieces make a set of two, as a1 comes twice.
    QCOMPARE(y.getFilterSet(u"S-1"_s), (QSet<QString>{u"a1"_s, u"b2"_s}));
    // Pieces are not trimmed: the catalogue writes its keys without blanks.
    QVERIFY(!y.getFilterSet(u"S-2"_s).contains(u"b2"_s));
    QVERIFY(!y.getFilterSet(u"S-3"_s).contains(u"3"_s));
    QVERIFY(!y.getFilterSet(u"S-9"_s).contains(u"a1"_s));

    // The record's membership test, which the filters use, must agree with the set everywhere.
    const QStringList texts = {u"a1,b2,a1"_s, u"a1, b2"_s, QString(), u","_s, u"a1,"_s, u",a1"_s, u"a10"_s};
    // The empty key belongs here because splitting can yield empty pieces, and the membership test
    // has to find them just as the set does.
    const QStringList keys = {u"a1"_s, u"b2"_s, u" b2"_s, QString(), u"a"_s};
    for (const QString &text : texts) {
        // The reference set is built here by plain splitting, so the record's test is measured
        // against something apart from it.
        const QStringList pieces = text.split(u',');
        const QSet<QString> set(pieces.cbegin(), pieces.cend());
        const VarietyRecord record = VarietyRecord::fromValue(QVariantMap{{u"filter"_s, text}});
        for (const QString &key : keys)
            QVERIFY2(record.hasFilterKey(key) == set.contains(key), qPrintable(u"text '%1' key '%2'"_s.arg(text, key)));
    }
}

// An https base needs a host, http is accepted for loopback hosts, and file and qrc need
// allowLocal.
void TestCoinStatic::urlBasePolicy_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowLocal");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("https") << u"https://photos.example.org/Coppermark/Photos/"_s << false << true;
    QTest::newRow("https no trailing slash") << u"https://photos.example.org/p"_s << false << true;
    // The third slash begins the path, so the host is empty.
    QTest::newRow("https no host") << u"https:///Photos/"_s << false << false;
    QTest::newRow("http remote") << u"http://photos.example.org/"_s << false << false;
    QTest::newRow("http 127.0.0.1") << u"http://127.0.0.1:8080/p/"_s << false << true;
    QTest::newRow("http 127.8.9.10") << u"http://127.8.9.10/p/"_s << false << true;
    QTest::newRow("http ::1") << u"http://[::1]:9000/p/"_s << false << true;
    // The short form stands for 127.0.0.1.
    QTest::newRow("http 127.1") << u"http://127.1/p/"_s << false << true;
    // This is the IPv6 form that maps an IPv4 address: 7f00 is 127.0 and the final 1 is 0.1.
    QTest::newRow("http mapped 127.0.0.1") << u"http://[::ffff:7f00:1]/p/"_s << false << true;
    // Without the ffff group this is another kind of IPv6 address and does not count as loopback.
    QTest::newRow("http ::127.0.0.1") << u"http://[::127.0.0.1]/p/"_s << false << false;
    QTest::newRow("http 127.0.0.1.") << u"http://127.0.0.1./p/"_s << false << false;
    // 256 does not fit into one part of an IPv4 address.
    QTest::newRow("http 127.0.0.256") << u"http://127.0.0.256/p/"_s << false << false;
    QTest::newRow("http localhost") << u"http://localhost/p/"_s << false << true;
    // Neither the scheme nor the host depends on upper or lower case.
    QTest::newRow("http LOCALHOST") << u"HTTP://LOCALHOST/p/"_s << false << true;
    QTest::newRow("http localhost subdomain") << u"http://localhost.example.org/"_s << false << false;
    QTest::newRow("http 127 prefix host") << u"http://127.0.0.1.example.org/"_s << false << false;
    // What stands before the @ is a user name, and the host is example.org.
    QTest::newRow("http userinfo trick") << u"http://localhost@example.org/"_s << false << false;
    // One past the loopback block, which holds the addresses beginning with 127.
    QTest::newRow("http 128.0.0.1") << u"http://128.0.0.1/"_s << false << false;
    QTest::newRow("file refused") << u"file:///tmp/photos/"_s << false << false;
    QTest::newRow("file demo") << u"file:///tmp/photos/"_s << true << true;
    QTest::newRow("qrc refused") << u"qrc:/demo/photos/"_s << false << false;
    QTest::newRow("qrc demo") << u"qrc:/demo/photos/"_s << true << true;
    // allowLocal adds file and qrc but does not open the way for other schemes.
    QTest::newRow("ftp demo") << u"ftp://example.org/"_s << true << false;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << true << false;
    QTest::newRow("relative") << u"Photos/"_s << true << false;
    QTest::newRow("empty") << QString() << true << false;
    QTest::newRow("leading blank") << u" https://example.org/"_s << false << false;
    // The photo names would land inside the query or fragment: every photo one address.
    QTest::newRow("ends in #") << u"https://photos.example.org/p/#"_s << false << false;
    QTest::newRow("fragment") << u"https://photos.example.org/p/#x"_s << false << false;
    QTest::newRow("query") << u"https://photos.example.org/get?name="_s << false << false;
    // An empty query counts as well: a photo name put behind the question mark would become the
    // query.
    QTest::newRow("empty query") << u"https://photos.example.org/p/?"_s << false << false;
    // The rule against fragments holds for local bases too.
    QTest::newRow("demo with fragment") << u"qrc:/demo/photos/#"_s << true << false;
}

// An address is the base with the name put behind it, and it is given out if it stays inside the
// base's folder and has no query or fragment.
void TestCoinStatic::photoAddresses_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // empty: nothing is requested

    const QString base = u"https://photos.example.org/p/"_s;
    QTest::newRow("plain") << base << u"1794S17o.jpg"_s << u"https://photos.example.org/p/1794S17o.jpg"_s;
    QTest::newRow("sub-folder") << base << u"1794/S17o.jpg"_s << u"https://photos.example.org/p/1794/S17o.jpg"_s;
    // The blank comes out as %20, since the test compares the fully encoded form.
    QTest::newRow("blank encoded") << base << u"S 17.jpg"_s << u"https://photos.example.org/p/S%2017.jpg"_s;
    QTest::newRow("demo") << u"qrc:/demo/photos/"_s << u"obv01.jpg"_s << u"qrc:/demo/photos/obv01.jpg"_s;
    QTest::newRow("no name") << base << QString() << QString();
    QTest::newRow("query in the name") << base << u"a.jpg?x=1"_s << QString();
    QTest::newRow("fragment in the name") << base << u"a.jpg#x"_s << QString();
    QTest::newRow("climbs out") << base << u"../secret.jpg"_s << QString();
    QTest::newRow("climbs out at the end") << base << u"x/.."_s << QString();
    // %2E is an encoded dot, so this is the same climb as "../" and must not slip through for
    // being written differently.
    QTest::newRow("encoded climb") << base << u"%2E%2E/secret.jpg"_s << QString();
    // Nothing separates the host from the name here. Joined as text, the base's host would turn
    // into a user name and evil.example into the host.
    QTest::newRow("another host after a bare host")
        << u"https://photos.example.org"_s << u"@evil.example/x.jpg"_s << QString();
    // In the same way the name would be read as a port of the base's host.
    QTest::newRow("port after a bare host") << u"https://photos.example.org"_s << u":8443/x.jpg"_s << QString();
    // The base ends in a slash, so the name is merely more path and the host stays the base's own.
    QTest::newRow("whole address as a name")
        << base << u"https://evil.example/x.jpg"_s << u"https://photos.example.org/p/https://evil.example/x.jpg"_s;
}

void TestCoinStatic::photoAddresses()
{
    QFETCH(QString, base);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QUrl url = UrlPolicy::photoUrl(base, name);
    QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
    // A refused name gives an empty QUrl, which is how callers can tell that there is nothing to
    // request.
    QCOMPARE(url.isEmpty(), expected.isEmpty());
}

// A target has to lie in the folder of the photo, /p/ here, and may not step down from https. An
// http target is followed when both ends are loopback.
void TestCoinStatic::photoRedirects_data()
{
    QTest::addColumn<QString>("photo");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("followed");

    const QString https = u"https://photos.example.org/p/a.jpg"_s;
    const QString local = u"http://127.0.0.1:8080/p/a.jpg"_s;
    QTest::newRow("same folder") << https << u"https://photos.example.org/p/b.jpg"_s << true;
    QTest::newRow("sub-folder") << https << u"https://photos.example.org/p/old/a.jpg"_s << true;
    // The host may change as long as the path stays within /p/.
    QTest::newRow("another https host, same folder") << https << u"https://cdn.example.net/p/a.jpg"_s << true;
    QTest::newRow("loopback, another port") << local << u"http://localhost:9090/p/a.jpg"_s << true;
    QTest::newRow("out of the folder") << https << u"https://photos.example.org/secret/a.jpg"_s << false;
    // /p2/ shares the letters of /p but is another folder, so the comparison has to include the
    // closing slash.
    QTest::newRow("sibling folder by prefix") << https << u"https://photos.example.org/p2/a.jpg"_s << false;
    QTest::newRow("encoded climb") << https << u"https://photos.example.org/p/%2E%2E/x.jpg"_s << false;
    QTest::newRow("https to http") << https << u"http://photos.example.org/p/a.jpg"_s << false;
    // A loopback target does not make up for leaving https; it is accepted only for a photo that
    // was on loopback http itself.
    QTest::newRow("https to loopback http") << https << u"http://127.0.0.1/p/a.jpg"_s << false;
    QTest::newRow("loopback to a plain http host") << local << u"http://photos.example.org/p/a.jpg"_s << false;
    QTest::newRow("to a local file") << local << u"file:///p/a.jpg"_s << false;
    QTest::newRow("user name") << https << u"https://me@photos.example.org/p/a.jpg"_s << false;
}

void TestCoinStatic::photoRedirects()
{
    QFETCH(QString, photo);
    QFETCH(QString, target);
    QFETCH(bool, followed);
    QCOMPARE(UrlPolicy::isAcceptableRedirect(QUrl(photo), QUrl(target)), followed);
}

void TestCoinStatic::urlBasePolicy()
{
    QFETCH(QString, url);
    QFETCH(bool, allowLocal);
    QFETCH(bool, accepted);
    QCOMPARE(UrlPolicy::isAcceptableUrlBase(url, allowLocal), accepted);
    // An accepted base is returned character for character, with no slash added, while a refused
    // one is replaced by the built-in default.
    QCOMPARE(UrlPolicy::urlBaseOrDefault(url, allowLocal), accepted ? url : AppConfig::defaultUrlBase());
}

void TestCoinStatic::generalSettings()
{
    CoinStaticInfoNotifier notifier;
    QCOMPARE(notifier.urlBase(), AppConfig::defaultUrlBase());
    // Photo names are put directly behind the base, so without its closing slash the default would
    // run into them.
    QVERIFY(AppConfig::defaultUrlBase().endsWith(u'/'));
    QCOMPARE(notifier.splashFile(), QString());

    QSignalSpy urlBaseSpy(&notifier, &CoinStaticInfoNotifier::urlBaseChanged);
    QSignalSpy splashSpy(&notifier, &CoinStaticInfoNotifier::splashFileChanged);
    QSignalSpy dataSpy(&notifier, &CoinStaticInfoNotifier::dataChanged);
    notifier.setGeneralSettings(
        {u"settings"_s,
         {{u"urlBase"_s, u"https://cdn.example.org/p"_s}, {u"splashFile"_s, u"splash.jpg"_s}, {u"other"_s, true}}});
    QCOMPARE(notifier.urlBase(), u"https://cdn.example.org/p"_s);
    QCOMPARE(notifier.splashFile(), u"splash.jpg"_s);
    QCOMPARE(urlBaseSpy.count(), 1);
    QCOMPARE(splashSpy.count(), 1);
    // Each value announces only its own change.
    notifier.setGeneralSettings(
        {u"settings"_s, {{u"urlBase"_s, u"https://cdn.example.org/p"_s}, {u"splashFile"_s, u"other.jpg"_s}}});
    // The same base again is no change, so its count stays at 1 while the splash file's goes to 2.
    QCOMPARE(urlBaseSpy.count(), 1);
    QCOMPARE(splashSpy.count(), 2);

    // Values of the wrong type count as absent: the base returns to the default and the splash
    // file to empty, and neither keeps its earlier value.
    notifier.setGeneralSettings({u"settings"_s, {{u"urlBase"_s, qint64(7)}, {u"splashFile"_s, QVariantList{}}}});
    QCOMPARE(notifier.urlBase(), AppConfig::defaultUrlBase());
    QCOMPARE(notifier.splashFile(), QString());

    notifier.setGeneralSettings({u"settings"_s, {{u"urlBase"_s, u"file:///srv/demo/"_s}}});
    QCOMPARE(notifier.urlBase(), AppConfig::defaultUrlBase());
    notifier.setAllowLocalUrlBase(true);
    // The settings are given again after the permission, so the test does not ask the switch
    // itself to bring back an address refused earlier.
    notifier.setGeneralSettings({u"settings"_s, {{u"urlBase"_s, u"file:///srv/demo/"_s}}});
    QCOMPARE(notifier.urlBase(), u"file:///srv/demo/"_s);
    // Settings have signals of their own and must not be announced as new catalogue data.
    QCOMPARE(dataSpy.count(), 0);
}

void TestCoinStatic::setCoinDataSelectsFirstLoaded()
{
    CoinStaticInfoNotifier notifier;
    // Holds a pointer to the notifier and is declared after it, so it is destroyed first.
    CoinCurrentYearNotifier current(&notifier);
    QSignalSpy selectedSpy(&current, &CoinCurrentYearNotifier::selected);
    QSignalSpy dataSpy(&notifier, &CoinStaticInfoNotifier::dataChanged);
    // 1793 is left out, which makes 1794 the first loaded date. 1795 is odd inside, but its
    // varieties field is a map, and that is enough for it to be loaded.
    const DocumentList docs = {
        coinsDoc(u"1793"_s, {{u"order"_s, QVariantList{}}}), // no varieties: skipped
        yearDoc(1794),
        coinsDoc(u"1795"_s,
                 {{u"varieties"_s, QVariantMap{{u"S-1"_s, u"odd"_s}, {u"S-2"_s, QVariantList{}}}},
                  {u"order"_s, qint64(3)},
                  {u"filters"_s, QVariantList{qint64(1), QVariantMap{{u"k"_s, 2.5}}}}}),
        yearDoc(1796),
    };
    QVERIFY(notifier.setCoinData(docs));
    QCOMPARE(current.selectedYear(), 1794);
    QCOMPARE(selectedSpy.count(), 1);
    QCOMPARE(notifier.yearList(), (QList<int>{1794, 1795, 1796}));
    const CoinStaticYear odd = notifier.info().data.staticYear(1795);
    // Names are listed even when their records are unusable; reading such a record then gives
    // empty values.
    QCOMPARE(odd.varietyList, (QStringList{u"S-1"_s, u"S-2"_s}));
    QCOMPARE(odd.getPhotoName(u"S-1"_s, ViewSide::obverse), QString());
    QVERIFY(odd.getDRNs(u"S-2"_s).isEmpty());

    // A second load selects the first date again and notifies even though it is unchanged.
    QVERIFY(notifier.setCoinData({yearDoc(1800)}));
    QCOMPARE(current.selectedYear(), 1794);
    QCOMPARE(selectedSpy.count(), 2);
    // Loading fills the data in place: it is never announced as a replacement.
    QCOMPARE(dataSpy.count(), 0);
}

// When no document can be used, the load reports false, no date is selected and the selected year
// stays 0.
void TestCoinStatic::setCoinDataWithNothingUsable()
{
    CoinStaticInfoNotifier notifier;
    CoinCurrentYearNotifier current(&notifier);
    QSignalSpy selectedSpy(&current, &CoinCurrentYearNotifier::selected);
    QVERIFY(!notifier.setCoinData({}));
    // One document fails by its id and the other by its varieties, so a batch that is not empty
    // can still add nothing.
    QVERIFY(!notifier.setCoinData({coinsDoc(u"coins"_s, {{u"varieties"_s, varietiesOf({u"S-1"_s})}}),
                                   coinsDoc(u"1800"_s, {{u"varieties"_s, u"none"_s}})}));
    QCOMPARE(current.selectedYear(), 0);
    QCOMPARE(selectedSpy.count(), 0);
    QVERIFY(notifier.yearList().isEmpty());
}

// These tests need no window system, so the main function sets up a core application alone.
QTEST_GUILESS_MAIN(TestCoinStatic)
#include "tst_coin_static.moc"
