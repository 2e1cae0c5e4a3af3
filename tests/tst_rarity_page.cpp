/*
 * Opens the rarity page in a running app and checks which row of the scale it outlines and how the
 * rows look. One app serves the whole class, with three varieties in its catalogue and "/home" as
 * the root route, to which init returns before each test. One test reaches the page by tapping the
 * link in a variety's card; the others push the route with a label of their own, which allows
 * labels that no card has. Rows are then found by a name built from their label, and outlinedRows
 * gathers the marked ones.
 */
#include "support/app_harness.h"
#include "support/page_driver.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The order matters: scaleColoursAndDividers expects the rows from top to bottom in this order and
// derives the colour from the index. R8+ to R5- are 0 to 11, R4+ to R3- are 12 to 17, R2 and R1
// are 18 and 19.
const QStringList kScale{u"R8+"_s, u"R8"_s,  u"R8-"_s, u"R7+"_s, u"R7"_s,  u"R7-"_s, u"R6+"_s,
                         u"R6"_s,  u"R6-"_s, u"R5+"_s, u"R5"_s,  u"R5-"_s, u"R4+"_s, u"R4"_s,
                         u"R4-"_s, u"R3+"_s, u"R3"_s,  u"R3-"_s, u"R2"_s,  u"R1"_s};

QVariantMap variety(const QString &rarity)
{
    return {{u"obv"_s, u"obv01.jpg"_s}, {u"rev"_s, u"rev01.jpg"_s}, {u"rarity"_s, rarity}};
}
} // namespace

// The rarity page opened from the notes' rarity links, over the real frame.
class TestRarityPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void tappedLinkOutlinesItsRowOnly_data();
    void tappedLinkOutlinesItsRowOnly();
    void noRowOutlinedForUnknownRarity_data();
    void noRowOutlinedForUnknownRarity();
    void scaleColoursAndDividers();
    void plusOrMinusOutlinesItsPlainRowInView_data();
    void plusOrMinusOutlinesItsPlainRowInView();

private:
    // Within the page on top: a page being popped may still be on its way out.
    QQuickItem *find(const QString &name) const
    {
        return AppHarness::findIn(qobject_cast<QQuickItem *>(m_app->currentPage()), name);
    }
    // Null when the page has no row with this label, or is not there yet.
    QQuickItem *row(const QString &rarity) const { return find(u"rarityRow_"_s + rarity); }
    QStringList outlinedRows() const;
    void openRarityPage(const QString &selected);

    std::unique_ptr<AppHarness> m_app;
};

void TestRarityPage::initTestCase()
{
    prepareTestEnvironment();
    m_app = std::make_unique<AppHarness>();
    // No store: the notes show their catalogue lines, rarity links included.
    m_app->open();
    // The keys return in the tests as the card names, such as coinCard_S-1, and the rarities as
    // the links to tap, so the rows of tappedLinkOutlinesItsRowOnly_data have to match them.
    QVERIFY(m_app->loadCatalogue({Document{
        u"1793"_s,
        {{u"varieties"_s,
          QVariantMap{{u"S-1"_s, variety(u"R8-"_s)}, {u"S-2"_s, variety(u"R5"_s)}, {u"S-3"_s, variety(u"R2"_s)}}}}}}));
    QVERIFY(m_app->loadFrame());
    // Replaces the root instead of pushing over it, so that "/home" is the single route init pops
    // back to.
    m_app->state().navigatorKey()->replaceNamed(u"/home"_s);
    QTRY_COMPARE(m_app->state().navigatorKey()->routes(), QStringList{u"/home"_s});
}

void TestRarityPage::init()
{
    Navigation *nav = m_app->state().navigatorKey();
    // A test may end with the rarity page still open. Waiting for the depth to fall, from 2 to 1
    // here, keeps the loop from popping again too early.
    while (nav->routes().size() > 1) {
        const int depth = int(nav->routes().size());
        nav->pop();
        QTRY_COMPARE(nav->routes().size(), depth - 1);
    }
}

// Asks every row of the scale, not just the expected one, so a surplus outline is noticed too. If
// R8- also marked R8, the result would be two labels and the comparison would fail. A label
// without a row is skipped.
QStringList TestRarityPage::outlinedRows() const
{
    QStringList out;
    for (const QString &rarity : kScale) {
        QQuickItem *item = row(rarity);
        if (item && item->property("outlined").toBool())
            out << rarity;
    }
    return out;
}

// Hands the label to the page as a route argument and waits until R1, the last row of the scale,
// can be found. It expects "/home" alone on the stack.
void TestRarityPage::openRarityPage(const QString &selected)
{
    m_app->state().navigatorKey()->pushNamed(u"/rarity"_s, {{u"rarity"_s, selected}});
    QTRY_COMPARE(m_app->state().navigatorKey()->routes(), (QStringList{u"/home"_s, u"/rarity"_s}));
    QTRY_VERIFY(row(u"R1"_s));
}

void TestRarityPage::tappedLinkOutlinesItsRowOnly_data()
{
    QTest::addColumn<QString>("variety");
    QTest::addColumn<QString>("rarity");
    QTest::newRow("R8- and not R8 or R8+") << u"S-1"_s << u"R8-"_s;
    QTest::newRow("R5") << u"S-2"_s << u"R5"_s;
    QTest::newRow("R2") << u"S-3"_s << u"R2"_s;
}

void TestRarityPage::tappedLinkOutlinesItsRowOnly()
{
    QFETCH(QString, variety);
    QFETCH(QString, rarity);
    QQuickItem *card = nullptr;
    // The assignment is part of the condition so that each retry looks for the card again, as it
    // may not exist at first.
    QTRY_VERIFY((card = m_app->find<QQuickItem>(u"coinCard_"_s + variety)));
    QQuickItem *heading = nullptr;
    // A width above zero shows that the heading has been laid out, which the search for the drawn
    // link depends on.
    QTRY_VERIFY((heading = AppHarness::findIn(card, u"styledParagraph0"_s)) && heading->width() > 0);
    QTRY_VERIFY(heading->isVisible());
    // While the navigator is still moving, the link could shift between being located and being
    // clicked.
    QTRY_VERIFY(!m_app->find<QQuickItem>(u"navigator"_s)->property("busy").toBool());

    // Tap the rarity link in the heading where it is drawn.
    QVERIFY2(PageDriver::clickLink(*m_app, heading), "no link drawn in the heading");

    QTRY_COMPARE(m_app->state().navigatorKey()->routes(), (QStringList{u"/home"_s, u"/rarity"_s}));
    QTRY_VERIFY(row(u"R1"_s));
    // Checks the label that arrived apart from the row it marked, so a failure tells passing the
    // value from matching it.
    QCOMPARE(find(u"rarityPage"_s)->property("rarity").toString(), rarity);
    QCOMPARE(outlinedRows(), QStringList{rarity});
    QCOMPARE(row(rarity)->property("border").value<QObject *>()->property("width").toReal(), 2.0);
    QCOMPARE(find(u"pageTitle"_s)->property("text").toString(), u"Rarity Table"_s);

    // The back arrow returns to the notes.
    QMetaObject::invokeMethod(find(u"backButton"_s), "pressed");
    QTRY_COMPARE(m_app->state().navigatorKey()->routes(), QStringList{u"/home"_s});
}

// None of these labels has a row. Matching is exact, so neither "r5" nor " R5" may be taken for
// R5.
void TestRarityPage::noRowOutlinedForUnknownRarity_data()
{
    QTest::addColumn<QString>("selected");
    QTest::newRow("nothing selected") << u""_s;
    QTest::newRow("not on the scale") << u"R9"_s;
    QTest::newRow("another case") << u"r5"_s;
    QTest::newRow("label with blanks") << u" R5"_s;
}

void TestRarityPage::noRowOutlinedForUnknownRarity()
{
    QFETCH(QString, selected);
    openRarityPage(selected);
    QCOMPARE(outlinedRows(), QStringList{});
}

void TestRarityPage::scaleColoursAndDividers()
{
    ThemeNotifier *theme = m_app->state().themeProvider();
    // The divider colour compared further down depends on the theme, so the test starts from a
    // known one.
    theme->setTheme(ThemeNotifier::Dark);
    openRarityPage(u"R3"_s);

    // Rows in scale order, top to bottom, coloured like the notes' links.
    qreal lastY = -1;
    for (qsizetype i = 0; i < kScale.size(); ++i) {
        const QString &rarity = kScale.at(i);
        QQuickItem *item = row(rarity);
        QVERIFY2(item, qPrintable(rarity));
        const qreal y = item->mapToScene(QPointF()).y();
        QVERIFY2(y > lastY, qPrintable(rarity));
        lastY = y;
        // The boundaries follow the order of kScale: R5- at index 11 still has the first colour,
        // R4+ at 12 has the second, and R2 at 18 is the first with the third.
        const QColor expected = i < 12 ? QColor(0xFFF44336u) : i < 18 ? QColor(0xFFFF9800u) : QColor(0xFF4CAF50u);
        // The order of the children counts: the label comes first, its description second.
        const auto texts = item->childItems();
        QVERIFY(texts.size() >= 2);
        QCOMPARE(texts.at(0)->property("text").toString(), rarity);
        QCOMPARE(texts.at(0)->property("color").value<QColor>(), expected);
        QVERIFY(texts.at(0)->property("font").value<QFont>().bold());
        QVERIFY(!texts.at(1)->property("text").toString().isEmpty());
        QQuickItem *divider = find(u"rarityDivider_"_s + rarity);
        QVERIFY(divider);
        // Every row has a divider item, but the one of the last row is hidden, as nothing follows
        // it.
        QCOMPARE(divider->isVisible(), rarity != u"R1"_s);
    }
    QCOMPARE(row(u"R1"_s)->childItems().at(1)->property("text").toString(), u"Common"_s);

    QQuickItem *line = AppHarness::findIn(find(u"rarityDivider_R8+"_s), u"dividerLine"_s);
    QVERIFY(line);
    // These colours are translucent. fromRgba keeps the alpha byte, whereas the QColor constructor
    // used for the labels ignores it and gives an opaque colour.
    QCOMPARE(line->property("color").value<QColor>(), QColor::fromRgba(0x60606060u));
    QCOMPARE(line->width(), line->parentItem()->width() - 8);
    // The page stays open, so the line has to follow the theme at once; dark is then set again for
    // the tests that follow.
    theme->setTheme(ThemeNotifier::Light);
    QCOMPARE(line->property("color").value<QColor>(), QColor::fromRgba(0x20202020u));
    theme->setTheme(ThemeNotifier::Dark);
}

// An empty second column means that no row is outlined. Without its sign, R2+ is R2, which has a
// row, and R9+ is R9, which has none. Taking one sign off R2+- leaves R2+, which is not on the
// scale.
void TestRarityPage::plusOrMinusOutlinesItsPlainRowInView_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("outlined");
    QTest::newRow("R1+") << u"R1+"_s << u"R1"_s;
    QTest::newRow("R2+") << u"R2+"_s << u"R2"_s;
    QTest::newRow("R2-") << u"R2-"_s << u"R2"_s;
    QTest::newRow("R1-") << u"R1-"_s << u"R1"_s;
    QTest::newRow("R9+ has no plain row either") << u"R9+"_s << u""_s;
    QTest::newRow("R2+- is no label") << u"R2+-"_s << u""_s;
}

// A catalogue may hold "+" and "-" rarities that the scale has no row for; their plain row is
// outlined, and on the smallest window it is scrolled into view.
void TestRarityPage::plusOrMinusOutlinesItsPlainRowInView()
{
    QFETCH(QString, selected);
    QFETCH(QString, outlined);
    QQuickWindow *window = m_app->window();
    const QSize before = window->size();
    // The window is shared, so its size is restored on every way out, including the early return
    // for labels without a row.
    const auto restore = qScopeGuard([&] { window->resize(before); });
    // Done before the page opens, so that the page has to bring the row into view at this size by
    // itself.
    window->resize(800, 600);
    QTRY_COMPARE(window->height(), 600);
    openRarityPage(selected);
    QCOMPARE(outlinedRows(), outlined.isEmpty() ? QStringList{} : QStringList{outlined});
    if (outlined.isEmpty())
        return;
    QQuickItem *scroller = find(u"rarityScroller"_s);
    QVERIFY(scroller);
    // Maps the row into the scroller's coordinates, where the visible part runs from 0 to its
    // height. In a scroller 500 high, a row 40 high at 470 ends at 510 and does not count. It is
    // measured anew on each retry, since scrolling may take a while.
    const auto inView = [&] {
        const QRectF shown =
            row(outlined)->mapRectToItem(scroller, QRectF(0, 0, row(outlined)->width(), row(outlined)->height()));
        return shown.top() >= 0 && shown.bottom() <= scroller->height();
    };
    QTRY_VERIFY(inView());
}

QTEST_MAIN(TestRarityPage)
#include "tst_rarity_page.moc"
