/*
 * Runs the application's main page against a loopback Firestore server and checks the column of
 * notes beside each card's photographs. The set-up stores one notes document for 1793, opens the
 * app on a client of that server and goes to the home page; the test functions then share this
 * server and this app. Qt Test runs them in the order of their declaration, and the first one
 * counts on it by expecting a single request so far. The last one stalls the server and shows
 * 1794, a date not shown before, to watch the wait and the fallback to catalogue lines.
 */
#include "store/firestore_store.h"
#include "store/local_store.h"
#include "support/app_harness.h"
#include "support/firestore_test_server.h"

#include <QJSValue>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
Document yearDoc(int year, const QVariantMap &varieties)
{
    return Document{QString::number(year), {{u"varieties"_s, varieties}}};
}

// Without a drn text the record has no such key at all, which is why S-2 is expected to show its
// heading line alone.
QVariantMap variety(const QString &rarity, const QString &drn = QString())
{
    QVariantMap record{{u"obv"_s, u"obv01.jpg"_s}, {u"rev"_s, u"rev01.jpg"_s}, {u"rarity"_s, rarity}};
    if (!drn.isEmpty())
        record.insert(u"drn"_s, drn);
    return record;
}

QStringList strings(const QVariant &value)
{
    // A QML property holding a script array can come back wrapped in a QJSValue, which must be
    // turned into a plain variant before its texts can be read.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant().toStringList();
    return value.toStringList();
}
} // namespace

// The notes column of the main page's cards, over the loopback cloud store.
class TestCoinInfo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { m_app->state().mainPageState()->setShowInfo(true); }
    void notesColumnBesideThePhotos();
    void showDetailsHidesAndRestoresTheColumn();
    void progressUntilTheNotesOrTheirFailure();
    void cleanupTestCase();

private:
    QQuickItem *card(const QString &variety) const { return m_app->find<QQuickItem>(u"coinCard_"_s + variety); }
    QStringList shownLines(const QString &variety) const;
    void show(int year);

    // Declared before m_app, so that destruction in reverse order still ends the app before its
    // server if cleanupTestCase stops early.
    std::unique_ptr<FirestoreTestServer> m_server;
    std::unique_ptr<AppHarness> m_app;
};

void TestCoinInfo::initTestCase()
{
    prepareTestEnvironment();
    m_server = std::make_unique<FirestoreTestServer>();
    QVERIFY(m_server->start());
    // The separator in the die states is a backslash followed by the letter n, two characters and
    // not a line feed; it splits the text into the two lines expected later.
    QVERIFY(StoreTest::updateFields(*m_server->store(), u"coinNotes"_s, u"1793"_s,
                                    {{u"S-1"_s,
                                      QVariantMap{{u"o"_s, QVariant::fromValue<qint64>(2)},
                                                  {u"opair"_s, u"S-2"_s},
                                                  {u"diestates"_s, u"Perfect\\nCracked"_s}}}})
                .ok());

    m_app = std::make_unique<AppHarness>();
    m_app->open(std::make_unique<FirestoreStore>(m_server->clientOptions(2000)));
    QVERIFY(m_app->loadCatalogue({
        yearDoc(1793, {{u"S-1"_s, variety(u"R5"_s, u"1 2 3 4"_s)}, {u"S-2"_s, variety(u"R3"_s)}}),
        yearDoc(1794, {{u"T-1"_s, variety(u"R1"_s)}}),
    }));
    QVERIFY(m_app->loadFrame());
    m_app->state().navigatorKey()->replaceNamed(u"/home"_s);
    // The exact comparison demands that the home page replaced the earlier route and was not
    // stacked on top of it.
    QTRY_COMPARE(m_app->state().navigatorKey()->routes(), QStringList{u"/home"_s});
}

// A missing card, missing lines and hidden lines all give an empty list, so callers can poll this
// while the page is still being built.
QStringList TestCoinInfo::shownLines(const QString &variety) const
{
    QQuickItem *lines = card(variety) ? AppHarness::findIn(card(variety), u"coinInfoLines"_s) : nullptr;
    if (!lines || !lines->isVisible())
        return {};
    return strings(lines->property("texts"));
}

// Handles the events already pending after the selection but does not wait for a fetch, so callers
// poll for the notes.
void TestCoinInfo::show(int year)
{
    m_app->state().currentYearProvider()->select(year);
    QCoreApplication::processEvents();
}

void TestCoinInfo::notesColumnBesideThePhotos()
{
    show(1793);
    const QStringList expected{u"<h>1793 S-1</h> <linkrr>R5</linkrr>"_s,
                               u"1 2 3 4"_s,
                               u"<b>Obv 2</b> (S-2)"_s,
                               u""_s,
                               u"<h>Die States</h>"_s,
                               u"Perfect."_s,
                               u"Cracked."_s};
    QTRY_COMPARE(shownLines(u"S-1"_s), expected);
    QTRY_COMPARE(shownLines(u"S-2"_s), QStringList{u"<h>1793 S-2</h> <linkrs>R3</linkrs>"_s});
    QCOMPARE(m_server->requestCount(), 1); // one document for the whole date

    // One paragraph per line, the heading first.
    QQuickItem *info = AppHarness::findIn(card(u"S-1"_s), u"coinInfo"_s);
    QVERIFY(info);
    QQuickItem *heading = AppHarness::findIn(info, u"styledParagraph0"_s);
    // Seven lines are expected, so the paragraphs run from 0 to 6 and the empty line has to have
    // one too.
    QVERIFY(heading && AppHarness::findIn(info, u"styledParagraph6"_s));
    QVERIFY(heading->property("text").toString().contains(u"1793 S-1"_s));
    QVERIFY(!AppHarness::findIn(info, u"coinInfoProgress"_s)->isVisible());

    // The photographs take twice the width of the notes, inside the card's row.
    QQuickItem *photos = AppHarness::findIn(card(u"S-1"_s), u"photoArea"_s);
    QQuickItem *column = AppHarness::findIn(card(u"S-1"_s), u"coinInfoColumn"_s);
    QVERIFY(photos && column && column->isVisible());
    // The allowance of 2 covers rounding: widths of 401 and 200 differ by 1 from the exact ratio
    // and pass.
    QVERIFY2(qAbs(photos->width() - 2 * column->width()) < 2,
             qPrintable(u"%1 vs %2"_s.arg(photos->width()).arg(column->width())));
    QVERIFY(column->x() >= photos->x() + photos->width() - 1);
    QCOMPARE(info->width(), column->width());
    // The text stands inside the notes' margins.
    QQuickItem *text = AppHarness::findIn(info, u"styledTextColumn"_s);
    QCOMPARE(text->x(), 8.0);
    QCOMPARE(text->y(), 2.0);
    // Of the 12 taken off, 8 lie on the left, which leaves 4 on the right.
    QCOMPARE(text->width(), info->width() - 12);
    // A tall note makes the card grow instead of spilling over the next one.
    QVERIFY(card(u"S-1"_s)->height() >= info->height());
}

void TestCoinInfo::showDetailsHidesAndRestoresTheColumn()
{
    show(1793);
    // Waiting here puts the fetch for 1793 into the request count taken below, which must not grow
    // afterwards.
    QTRY_VERIFY(!shownLines(u"S-1"_s).isEmpty());
    auto *button = m_app->find<QQuickItem>(u"showDetailsButton"_s);
    QQuickItem *photos = AppHarness::findIn(card(u"S-1"_s), u"photoArea"_s);
    QQuickItem *column = AppHarness::findIn(card(u"S-1"_s), u"coinInfoColumn"_s);
    const qreal narrow = photos->width();
    const int requests = m_server->requestCount();

    QMetaObject::invokeMethod(button, "pressed");
    QVERIFY(!m_app->state().mainPageState()->showInfo());
    QTRY_VERIFY(!column->isVisible());
    // The column item stays and turns invisible, but the notes inside it can no longer be found,
    // so a pointer to them must not be kept across the toggle.
    QTRY_VERIFY(!AppHarness::findIn(card(u"S-1"_s), u"coinInfo"_s));
    QVERIFY(AppHarness::findIn(card(u"S-1"_s), u"varietyLabel"_s)->isVisible());
    // With notes the photographs have about two thirds of the row, so taking all of it widens them
    // about 1.5 times; 1.4 leaves some room.
    QTRY_VERIFY(photos->width() > narrow * 1.4);

    QMetaObject::invokeMethod(button, "pressed");
    QVERIFY(m_app->state().mainPageState()->showInfo());
    QTRY_VERIFY(column->isVisible());
    QVERIFY(!shownLines(u"S-1"_s).isEmpty()); // at once: the notes were kept, not fetched again
    const QQuickItem *label = AppHarness::findIn(card(u"S-1"_s), u"varietyLabel"_s);
    QVERIFY(!label || !label->isVisible());
    QTRY_COMPARE(photos->width(), narrow);
    QCOMPARE(m_server->requestCount(), requests);
}

void TestCoinInfo::progressUntilTheNotesOrTheirFailure()
{
    // The store does not answer for 1794 until the client gives up.
    m_server->setFault(FirestoreTestServer::Fault::Stall);
    show(1794);
    QTRY_VERIFY(card(u"T-1"_s));
    QQuickItem *info = AppHarness::findIn(card(u"T-1"_s), u"coinInfo"_s);
    QVERIFY(info);
    QQuickItem *progress = AppHarness::findIn(info, u"coinInfoProgress"_s);
    QVERIFY(progress && progress->isVisible());
    QCOMPARE(progress->width(), 24.0);
    QVERIFY(shownLines(u"T-1"_s).isEmpty());

    // Eight seconds instead of the usual five, because the client has to give up before the
    // catalogue line appears.
    QTRY_COMPARE_WITH_TIMEOUT(shownLines(u"T-1"_s), QStringList{u"<h>1794 T-1</h> <linkrc>R1</linkrc>"_s}, 8000);
    QVERIFY(!progress->isVisible());
    m_server->setFault(FirestoreTestServer::Fault::None);
}

void TestCoinInfo::cleanupTestCase()
{
    // The client goes first, and the server gets to see its connections close before it goes.
    m_app.reset();
    QTRY_COMPARE(m_server->openConnections(), 0);
    m_server.reset();
}

QTEST_MAIN(TestCoinInfo)
#include "tst_coin_info.moc"
