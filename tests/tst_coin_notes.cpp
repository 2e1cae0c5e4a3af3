/*
 * Checks how the lines of notes for a variety are built and how they are fetched date by date. The
 * first tests hand maps straight to CoinNotes::setCoinNotes together with a small catalogue and
 * read the stored lists back. The provider tests go through CoinNotesFamily, whose show() gives
 * one holder per date: first over a local SQLite store, then over a loopback Firestore server that
 * is made to fail. Catalogue lines are the common ground, since they remain when a document is
 * missing, unreadable or out of reach. Each test builds its own catalogue, stores and holders, so
 * none depends on another.
 */
#include "core/coin_notes.h"
#include "core/coin_static.h"
#include "state/coinnotes_state.h"
#include "store/firestore_store.h"
#include "store/local_store.h"
#include "support/firestore_test_server.h"
#include "support/store_warnings.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Puts whole numbers in as qint64, the width of a Firestore integer; a bare literal would make a
// variant of type int instead.
QVariant num(qint64 v)
{
    return QVariant::fromValue<qint64>(v);
}

// Fills the year through set() and inserts it directly, so no document id has to be parsed on the
// way.
CoinStaticData catalogueOf(int year, const QVariantMap &varieties)
{
    CoinStaticData data;
    CoinStaticYear entry;
    entry.set(year, {{u"varieties"_s, varieties}});
    data.years.insert(year, entry);
    return data;
}

// Two dates: 1794 with three varieties, 1795 with one.
CoinStaticData sampleCatalogue()
{
    CoinStaticData data = catalogueOf(1794,
                                      {
                                          {u"S-1"_s, QVariantMap{{u"rarity"_s, u"R5"_s}, {u"drn"_s, u"1 2 3 4"_s}}},
                                          {u"S-2"_s, QVariantMap{{u"rarity"_s, u"R1"_s}}},
                                          {u"S-3"_s, QVariantMap{{u"rarity"_s, u"R4+"_s}}},
                                      });
    CoinStaticYear other;
    // S-9 exists in 1795 alone, which lets a test offer an entry for it under 1794 and see it
    // ignored.
    other.set(1795, {{u"varieties"_s, QVariantMap{{u"S-9"_s, QVariantMap{{u"rarity"_s, u"R2"_s}}}}}});
    data.years.insert(1795, other);
    return data;
}

// What is left of S-1 and S-2 without notes. S-1 has a second line because its record carries a
// drn text.
const QStringList kCatalogue1794S1{u"<h>1794 S-1</h> <linkrr>R5</linkrr>"_s, u"1 2 3 4"_s};
const QStringList kCatalogue1794S2{u"<h>1794 S-2</h> <linkrc>R1</linkrc>"_s};

} // namespace

// The notes lines of a variety, built from the catalogue and the date's notes document, and the
// holders that fetch each date's document once.
class TestCoinNotes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { failOnStoreWarnings(); }
    void varietyLines_data();
    void varietyLines();
    void unreadableDocumentStoresNothing_data();
    void unreadableDocumentStoresNothing();
    void storedListsAreNeverReplaced();
    void providerFetchesEachDateOnce();
    void providerFailureLeavesCatalogueLines_data();
    void providerFailureLeavesCatalogueLines();
};

void TestCoinNotes::initTestCase()
{
    // Sends standard locations to Qt's test directories, away from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
}

// Each row describes variety V of 1794: its catalogue record, its notes entry, and the two lists
// expected from them.
void TestCoinNotes::varietyLines_data()
{
    QTest::addColumn<QVariantMap>("record");
    QTest::addColumn<QVariant>("entry"); // the variety's field of the notes document; invalid: none
    QTest::addColumn<QStringList>("info");
    QTest::addColumn<QStringList>("dieStates");

    const QString heading5 = u"<h>1794 V</h> <linkrr>R5</linkrr>"_s;
    const QVariantMap r5{{u"rarity"_s, u"R5"_s}};

    // The die and its pair share one line, 3 and P giving "Obv 3" with (P) behind it. The stored
    // D1\\nD2 is cut at the backslash and n, and each piece gets a full stop.
    QTest::newRow("catalogue, DRN and die pairing with states")
        << QVariantMap{{u"rarity"_s, u"R5"_s}, {u"drn"_s, u"S"_s}}
        << QVariant(QVariantMap{{u"o"_s, num(3)}, {u"opair"_s, u"P"_s}, {u"diestates"_s, u"D1\\nD2"_s}})
        << QStringList{heading5, u"S"_s, u"<b>Obv 3</b> (P)"_s}
        << QStringList{u"<h>Die States</h>"_s, u"D1."_s, u"D2."_s};
    // The text is cut at the comma, and each label moves from before its numbers to behind them:
    // "early: 1 2 3 4" becomes "1 2 3 4" followed by a bold (early).
    QTest::newRow("no notes entry: catalogue lines with DRN die-state labels")
        << QVariantMap{{u"rarity"_s, u"R3"_s}, {u"drn_diestates"_s, u"early: 1 2 3 4, late: 1 2 3 5"_s}} << QVariant()
        << QStringList{u"<h>1794 V</h> <linkrs>R3</linkrs>"_s, u"1 2 3 4 <b>(early)</b>"_s, u"1 2 3 5 <b>(late)</b>"_s}
        << QStringList{};
    // An empty text is still a field that is there: it makes one empty piece, shown as a lone full
    // stop. A stored null, further down, gives no die states at all.
    QTest::newRow("empty die states still get the heading")
        << r5 << QVariant(QVariantMap{{u"diestates"_s, u""_s}}) << QStringList{heading5}
        << QStringList{u"<h>Die States</h>"_s, u"."_s};
    // Three separators make four pieces. The first keeps the stop it has, the second is trimmed
    // and gains one, and the two empty ones become bare stops; the real line feed inside the
    // second piece is no separator.
    QTest::newRow("die states trimmed, one full stop, line feeds kept")
        << r5 << QVariant(QVariantMap{{u"diestates"_s, u"  Perfect dies. \\n Bulged\nlate  \\n\\n"_s}})
        << QStringList{heading5}
        << QStringList{u"<h>Die States</h>"_s, u"Perfect dies."_s, u"Bulged\nlate."_s, u"."_s, u"."_s};
    QTest::newRow("die states of another type in text form")
        << r5 << QVariant(QVariantMap{{u"diestates"_s, num(2)}}) << QStringList{heading5}
        << QStringList{u"<h>Die States</h>"_s, u"2."_s};
    // The pair is an addition to a die's line, so rpair without r leaves no reverse line. The die
    // may also be stored as text.
    QTest::newRow("pair without its die shows nothing")
        << r5 << QVariant(QVariantMap{{u"o"_s, u"12"_s}, {u"rpair"_s, u"S-2"_s}})
        << QStringList{heading5, u"<b>Obv 12</b>"_s} << QStringList{};
    // The map sorts its keys, o before variety, so the expected order has to come from the code
    // that builds the lines. The note's markup passes through unchanged.
    QTest::newRow("note line first, as stored; then obverse; then reverse")
        << r5
        << QVariant(QVariantMap{
               {u"r"_s, u"B"_s}, {u"rpair"_s, num(4)}, {u"variety"_s, u"<n>It's rare</n>"_s}, {u"o"_s, num(1)}})
        << QStringList{heading5, u"<n>It's rare</n>"_s, u"<b>Obv 1</b>"_s, u"<b>Rev B</b> (4)"_s} << QStringList{};
    // 3.0 is written as 3, like the integer, while 2.5 keeps its fraction.
    QTest::newRow("real-number dies read like whole numbers")
        << r5 << QVariant(QVariantMap{{u"o"_s, 3.0}, {u"r"_s, 2.5}})
        << QStringList{heading5, u"<b>Obv 3</b>"_s, u"<b>Rev 2.5</b>"_s} << QStringList{};
    // A variant holding nullptr is valid and its key is present, so a check for the key alone
    // would not catch this case.
    QTest::newRow("stored nulls count as missing")
        << r5
        << QVariant(QVariantMap{{u"o"_s, QVariant::fromValue(nullptr)},
                                {u"variety"_s, QVariant::fromValue(nullptr)},
                                {u"diestates"_s, QVariant::fromValue(nullptr)}})
        << QStringList{heading5} << QStringList{};
    QTest::newRow("no rarity text: green link around nothing")
        << QVariantMap{} << QVariant() << QStringList{u"<h>1794 V</h> <linkrc></linkrc>"_s} << QStringList{};
    // The digit picks the colour and a sign behind it does not matter. In these rows R2 is green,
    // R3 and R4+ are orange, R5 and R8- are red.
    QTest::newRow("R8- is red") << QVariantMap{{u"rarity"_s, u"R8-"_s}} << QVariant()
                                << QStringList{u"<h>1794 V</h> <linkrr>R8-</linkrr>"_s} << QStringList{};
    QTest::newRow("R2 is green") << QVariantMap{{u"rarity"_s, u"R2"_s}} << QVariant()
                                 << QStringList{u"<h>1794 V</h> <linkrc>R2</linkrc>"_s} << QStringList{};
    QTest::newRow("R4+ is orange") << QVariantMap{{u"rarity"_s, u"R4+"_s}} << QVariant()
                                   << QStringList{u"<h>1794 V</h> <linkrs>R4+</linkrs>"_s} << QStringList{};
    QTest::newRow("rarity without a digit is green, the notes still built")
        << QVariantMap{{u"rarity"_s, u"Rx"_s}} << QVariant(QVariantMap{{u"o"_s, num(5)}})
        << QStringList{u"<h>1794 V</h> <linkrc>Rx</linkrc>"_s, u"<b>Obv 5</b>"_s} << QStringList{};
}

void TestCoinNotes::varietyLines()
{
    QFETCH(QVariantMap, record);
    QFETCH(QVariant, entry);
    QFETCH(QStringList, info);
    QFETCH(QStringList, dieStates);

    const CoinStaticData catalogue = catalogueOf(1794, {{u"V"_s, record}, {u"W"_s, QVariantMap{}}});
    // For a variety of the date, text in place of a map would make the whole document unreadable;
    // under a name the catalogue lacks it has to be passed over.
    QVariantMap document{{u"Unknown"_s, u"not a variety of the date, not even a map"_s}};
    if (entry.isValid())
        document.insert(u"V"_s, entry);

    CoinNotes notes;
    QVERIFY(notes.setCoinNotes(document, 1794, catalogue));
    QCOMPARE(notes.getCoinInfoList(1794, u"V"_s), info);
    // This asks whether a list was stored, not whether it has lines: it is true for rows that
    // expect no die states too.
    QVERIFY(notes.hasDieStateText(1794, u"V"_s));
    QCOMPARE(notes.getDieStateTextList(1794, u"V"_s), dieStates);

    QStringList shown = info;
    // The empty line is a divider and appears just when die states follow it.
    if (!dieStates.isEmpty())
        shown << u""_s << dieStates;
    QCOMPARE(notes.coinInfoTextLines(1794, u"V"_s), shown);

    // The other variety of the date got its catalogue lines; names outside the date got none.
    QCOMPARE(notes.getCoinInfoList(1794, u"W"_s), QStringList{u"<h>1794 W</h> <linkrc></linkrc>"_s});
    QVERIFY(!notes.hasDieStateText(1794, u"Unknown"_s));
    QVERIFY(notes.coinInfoTextLines(1794, u"Unknown"_s).isEmpty());
    QVERIFY(notes.coinInfoTextLines(1795, u"V"_s).isEmpty());
}

// Each row pairs a good entry with a bad one, once with the good one first in key order and once
// with the bad one first. Neither order may leave half a document behind.
void TestCoinNotes::unreadableDocumentStoresNothing_data()
{
    QTest::addColumn<QVariantMap>("document");
    QTest::newRow("a variety's entry is not a map")
        << QVariantMap{{u"S-1"_s, QVariantMap{{u"o"_s, num(1)}}}, {u"S-2"_s, u"text"_s}};
    QTest::newRow("a note line that is not text")
        << QVariantMap{{u"S-2"_s, QVariantMap{{u"o"_s, num(1)}}}, {u"S-1"_s, QVariantMap{{u"variety"_s, num(7)}}}};
}

void TestCoinNotes::unreadableDocumentStoresNothing()
{
    QFETCH(QVariantMap, document);
    const CoinStaticData catalogue = sampleCatalogue();

    CoinNotes notes;
    QVERIFY(!notes.setCoinNotes(document, 1794, catalogue));
    // value() gives an empty map for a date that is absent, so this holds whether or not the date
    // has an entry.
    QVERIFY(notes.coinInfoMap.value(1794).isEmpty());
    QVERIFY(notes.dieStateTextMap.value(1794).isEmpty());

    // The holder falls back to the catalogue lines for every variety of the date.
    CoinNotesNotifier holder(1794, [&catalogue] { return &catalogue; });
    QSignalSpy changed(&holder, &CoinNotesNotifier::changed);
    holder.setNotes(document);
    // An unreadable document still counts as an answer and is announced once.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(holder.coinInfoTextLines(u"S-1"_s), kCatalogue1794S1);
    QCOMPARE(holder.coinInfoTextLines(u"S-2"_s), kCatalogue1794S2);
    QVERIFY(holder.notes().hasDieStateText(1794, u"S-3"_s));
}

void TestCoinNotes::storedListsAreNeverReplaced()
{
    const CoinStaticData catalogue = sampleCatalogue();
    CoinNotes notes;
    QVERIFY(notes.setCoinNotes({{u"S-1"_s, QVariantMap{{u"o"_s, num(1)}, {u"diestates"_s, u"A"_s}}}}, 1794, catalogue));
    // The call succeeds, yet S-1 keeps die 1 from the first call, and S-9 is ignored because 1794
    // has no such variety.
    QVERIFY(notes.setCoinNotes({{u"S-1"_s, QVariantMap{{u"o"_s, num(2)}}}, {u"S-9"_s, QVariantMap{{u"o"_s, num(9)}}}},
                               1794, catalogue));
    QCOMPARE(notes.getCoinInfoList(1794, u"S-1"_s), kCatalogue1794S1 + QStringList(u"<b>Obv 1</b>"_s));
    QCOMPARE(notes.getDieStateTextList(1794, u"S-1"_s), (QStringList{u"<h>Die States</h>"_s, u"A."_s}));

    // S-2 already holds an empty list from setCoinNotes, and an empty list occupies its place like
    // a full one, so the later text is not taken.
    notes.setDieStateTextList(1794, u"S-2"_s, {});
    notes.setDieStateTextList(1794, u"S-2"_s, {u"late"_s});
    QVERIFY(notes.getDieStateTextList(1794, u"S-2"_s).isEmpty());
    // Another date is stored beside, not over, the first.
    QVERIFY(notes.setCoinNotes({{u"S-9"_s, QVariantMap{{u"o"_s, num(9)}}}}, 1795, catalogue));
    QCOMPARE(notes.getCoinInfoList(1795, u"S-9"_s).last(), u"<b>Obv 9</b>"_s);
    QCOMPARE(notes.getCoinInfoList(1794, u"S-1"_s).size(), 3);
}

void TestCoinNotes::providerFetchesEachDateOnce()
{
    // Declared before the store, so the directory is removed after the store inside it has been
    // destroyed.
    QTemporaryDir dir;
    LocalStore store(dir.filePath(u"notes.sqlite"_s));
    QVERIFY(store.isOpen());
    QVERIFY(StoreTest::updateFields(store, u"coinNotes"_s, u"1794"_s,
                                    {{u"S-1"_s, QVariantMap{{u"o"_s, num(3)}, {u"diestates"_s, u"Late"_s}}}})
                .ok());
    const CoinStaticData catalogue = sampleCatalogue();
    int fetches = 0;
    CoinNotesFamily family(
        [&] {
            // The count goes up when the family asks for the store, which makes each request for
            // it visible to the test.
            ++fetches;
            return &store;
        },
        [&catalogue] { return &catalogue; });

    QVERIFY(!family.current());
    CoinNotesNotifier *holder = family.show(1794);
    QVERIFY(holder);
    QCOMPARE(holder->year(), 1794);
    QCOMPARE(family.current(), holder);
    // Nothing before the answer: the controls show their progress rings meanwhile.
    QVERIFY(!holder->loaded());
    QVERIFY(holder->coinInfoTextLines(u"S-1"_s).isEmpty());
    // The holder was not loaded a moment ago and the event loop has not run since, so this spy
    // cannot have missed the announcement.
    QSignalSpy changed(holder, &CoinNotesNotifier::changed);
    QTRY_VERIFY(holder->loaded());
    QCOMPARE(changed.size(), 1);
    const QStringList expected =
        kCatalogue1794S1 + QStringList{u"<b>Obv 3</b>"_s, u""_s, u"<h>Die States</h>"_s, u"Late."_s};
    QCOMPARE(holder->coinInfoTextLines(u"S-1"_s), expected);
    QCOMPARE(holder->coinInfoTextLines(u"S-2"_s), kCatalogue1794S2);

    QCOMPARE(family.show(1794), holder);
    // Attached after the repeated show(1794), so the single signal counted below belongs to the
    // move to 1795.
    QSignalSpy currentChanged(&family, &CoinNotesFamily::currentChanged);
    QCOMPARE(family.show(1795) == holder, false);
    QCOMPARE(family.current()->year(), 1795);
    QCOMPARE(currentChanged.size(), 1);
    // The polling calls show(1795) again and again; the fetch count of 2 at the end proves that
    // those calls did not fetch.
    QTRY_VERIFY(family.show(1795)->loaded()); // no document for 1795: catalogue lines
    QCOMPARE(family.show(1795)->coinInfoTextLines(u"S-9"_s), QStringList{u"<h>1795 S-9</h> <linkrc>R2</linkrc>"_s});
    // A round trip through the store: a second fetch of either date would have been asked first.
    QVERIFY(StoreTest::getDocument(store, u"coinNotes"_s, u"1794"_s).ok());
    QCOMPARE(fetches, 2);
    QCOMPARE(changed.size(), 1);
}

// Storing the notes under 1800 leaves 1794 without a document on a healthy server. That is a
// definite answer and is not asked for again, unlike the three failures.
void TestCoinNotes::providerFailureLeavesCatalogueLines_data()
{
    using Fault = FirestoreTestServer::Fault;
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("documentId");
    QTest::addColumn<bool>("triedAgain");
    QTest::newRow("no document") << Fault::None << u"1800"_s << false;
    QTest::newRow("server error") << Fault::ErrorStatus << u"1794"_s << true;
    QTest::newRow("no connection") << Fault::Refuse << u"1794"_s << true;
    QTest::newRow("garbled answer") << Fault::NotJson << u"1794"_s << true;
}

void TestCoinNotes::providerFailureLeavesCatalogueLines()
{
    QFETCH(FirestoreTestServer::Fault, fault);
    QFETCH(QString, documentId);
    QFETCH(bool, triedAgain);

    FirestoreTestServer server;
    QVERIFY(server.start());
    QVERIFY(StoreTest::updateFields(*server.store(), u"coinNotes"_s, documentId,
                                    {{u"S-1"_s, QVariantMap{{u"o"_s, num(3)}}}})
                .ok());
    FirestoreStore client(server.clientOptions(3000));
    const CoinStaticData catalogue = sampleCatalogue();
    CoinNotesFamily family([&client] { return &client; }, [&catalogue] { return &catalogue; });
    // Set after the notes are stored and before the first show(), so the first fetch is the one
    // that meets the fault.
    server.setFault(fault, 503, u"UNAVAILABLE"_s);

    CoinNotesNotifier *holder = family.show(1794);
    QSignalSpy changed(holder, &CoinNotesNotifier::changed);
    // loaded() turns true after a failure as well: it means that the wait is over, not that notes
    // arrived.
    QTRY_VERIFY_WITH_TIMEOUT(holder->loaded(), 5000);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(holder->coinInfoTextLines(u"S-1"_s), kCatalogue1794S1);
    QCOMPARE(holder->coinInfoTextLines(u"S-2"_s), kCatalogue1794S2);

    // The date shown again once the store answers: notes that failed to come are asked for again,
    // once however many cards ask; a date without notes is not.
    server.setFault(FirestoreTestServer::Fault::None);
    const int requests = server.requestCount();
    QCOMPARE(family.show(1794), holder);
    // The second call comes before the event loop has run, so it has to find the retry already
    // under way and join it.
    QCOMPARE(family.show(1794), holder);
    if (triedAgain) {
        // The lines do gain the obverse die here, although CoinNotes by itself does not replace a
        // stored list; the catalogue lines shown after a failure must not block the notes that
        // come later.
        QTRY_COMPARE_WITH_TIMEOUT(holder->coinInfoTextLines(u"S-1"_s),
                                  kCatalogue1794S1 + QStringList{u"<b>Obv 3</b>"_s}, 5000);
        QCOMPARE(server.requestCount(), requests + 1);
    } else {
        // A round trip behind it: a request asked for before it would have reached the server.
        QVERIFY(StoreTest::getDocument(client, u"coinNotes"_s, u"1800"_s).ok());
        // The one extra request is the round trip just made, so show() added none.
        QCOMPARE(server.requestCount(), requests + 1);
        QCOMPARE(holder->coinInfoTextLines(u"S-1"_s), kCatalogue1794S1);
    }
    QCOMPARE(family.show(1794), holder);
}

QTEST_GUILESS_MAIN(TestCoinNotes)
#include "tst_coin_notes.moc"
