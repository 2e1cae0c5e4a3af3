/*
 * Checks how ThemeNotifier chooses, announces and stores its mode and its high-contrast setting,
 * and whether the colours it hands out stand apart from the grounds they are drawn on. The colour
 * cases reduce two colours to one ratio with contrast(), after over() has flattened a transparent
 * one where needed. kPairs lists the combinations that must hold with high contrast on, and
 * highContrast() runs through them in both modes. The storage cases change a settings file through
 * one pair of objects and read it back through new ones; cases that need no storage pass a null
 * settings pointer.
 */
#include "core/common.h"
#include "state/persistent_settings.h"
#include "state/theme_notifier.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// There are no data members: each case builds its own notifier and, where needed, its own settings
// file in a temporary folder, so the cases do not depend on their order.
class TestTheme : public QObject
{
    Q_OBJECT
private slots:
    void startMode_data();
    void startMode();
    void readableInBothModes_data();
    void readableInBothModes();
    void switchingIsAnnouncedAndKept();
    void dateTiles_data();
    void dateTiles();
    void highContrast_data();
    void highContrast();
    void highContrastIsKeptAndLeavesTheStandardColours();
    void requestGoesThroughTheFrame();
    void secondaryColor_data();
    void secondaryColor();
    void portrait();
};

void TestTheme::startMode_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("dark");
    // The null string stands for a settings file that has no theme entry yet; such a start is
    // dark.
    QTest::newRow("fresh") << QString() << true;
    QTest::newRow("dark") << u"dark"_s << true;
    QTest::newRow("light") << u"light"_s << false;
    // The stored word is matched with its case: "Dark" is not "dark", and a word other than "dark"
    // leads to light mode.
    QTest::newRow("other") << u"Dark"_s << false;
    QTest::newRow("empty") << u""_s << false;
}

void TestTheme::startMode()
{
    QFETCH(QString, stored);
    QFETCH(bool, dark);
    QTemporaryDir dir;
    PersistentSettings prefs;
    prefs.initPersistentSettingsCm(dir.filePath(u"s.ini"_s));
    // A null value is not written at all, which keeps "nothing stored" apart from a stored value.
    // The write comes before the notifier is built, so that it can start from it.
    if (!stored.isNull())
        prefs.writeDirect(u"theme"_s, stored);
    ThemeNotifier theme(&prefs);
    QCOMPARE(theme.isDarkMode(), dark);
}

namespace {
// Contrast ratio between two colours as the web accessibility guidelines define it (1 to 21).
double contrast(const QColor &a, const QColor &b)
{
    // Undoes the gamma curve of each channel and then weighs the three by how bright they look.
    // The weights add up to 1, so white has luminance 1 and black 0. Alpha is not read, so a
    // transparent colour counts as if it were solid unless over() has flattened it first.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top whichever argument it is, so swapping ink and ground gives
    // the same ratio. White against black gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

void TestTheme::readableInBothModes_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

// What the reader sees in each mode: surfaces of the mode's lightness, text that stands out from
// every surface it is drawn on, headings larger than body text.
void TestTheme::readableInBothModes()
{
    QFETCH(bool, dark);
    QTemporaryDir dir;
    PersistentSettings prefs;
    prefs.initPersistentSettingsCm(dir.filePath(u"s.ini"_s));
    ThemeNotifier theme(&prefs);
    theme.setTheme(dark ? ThemeNotifier::Dark : ThemeNotifier::Light);
    QCOMPARE(theme.isDarkMode(), dark);

    // Main text has to stand out from all four of these, so a change to one surface colour can
    // fail several checks. The message names the surface with its alpha.
    const QList<QColor> surfaces{theme.pageBackground(), theme.cardBkgColor(), theme.cardFgColor(),
                                 theme.primaryColor()};
    for (const QColor &surface : surfaces) {
        const QString where = u"on %1"_s.arg(surface.name(QColor::HexArgb));
        // Compares two truth values: in dark mode the lightness must be below one half, in light
        // mode it must not be.
        QVERIFY2((surface.lightnessF() < 0.5) == dark, qPrintable(where));
        QVERIFY2(contrast(theme.textColor(), surface) >= 7, qPrintable(where));
        QVERIFY2(contrast(theme.textStyle().color, surface) >= 7, qPrintable(where));
        QVERIFY2(contrast(theme.textStyleH1().color, surface) >= 7, qPrintable(where));
        // Secondary text is quieter, yet still legible.
        QVERIFY2(contrast(theme.textColorN(), surface) >= 3, qPrintable(where));
        QVERIFY2(contrast(theme.iconColor(false), surface) >= 7, qPrintable(where));
    }
    // The blue figures sit on cards.
    QVERIFY(contrast(theme.textStyleH2Val().color, theme.cardBkgColor()) >= 3);
    // Icons on the app bar use the bar's own foreground.
    QVERIFY(contrast(theme.iconColor(true), theme.appBarBackground()) >= 4.5);

    // Together with the next check this fixes the order of sizes: first heading, second heading,
    // body text.
    QVERIFY(theme.textStyleH1().size() > theme.textStyleH2().size());
    QVERIFY(theme.textStyleH2().size() > theme.textStyle().size());
    // Weights are compared with each other, not with a fixed number, so the fonts may change as
    // long as bold stays heavier.
    QVERIFY(theme.textStyleB().weight() > theme.textStyle().weight());
    QVERIFY(theme.textStyleH2Bold().weight() > theme.textStyleH2().weight());
    QCOMPARE(theme.textStyleH2BoldVal().color, theme.textStyleH2Val().color);
}

namespace {
// A colour with some transparency as it shows over `ground`.
QColor over(const QColor &color, const QColor &ground)
{
    // Mixes each channel by the colour's alpha. Black at alpha 31 of 255, about 0.12, over white
    // leaves 0.88 per channel, a grey of 224. A solid colour comes back unchanged. The result is
    // opaque, so it can serve as the ground of another call, as the "empty grade cell" entry
    // needs; the alpha of the ground itself is not used.
    const double a = color.alphaF();
    return QColor::fromRgbF(float(color.redF() * a + ground.redF() * (1 - a)),
                            float(color.greenF() * a + ground.greenF() * (1 - a)),
                            float(color.blueF() * a + ground.blueF() * (1 - a)));
}

using Pick = QColor (*)(const ThemeNotifier &);
// Holds functions instead of colours, because the table is built once while the colours depend on
// the mode and contrast set later on the notifier passed in. Entries have to be lambdas without
// captures, or they do not convert to the plain function pointer Pick.
struct Pair
{
    // Becomes part of the test row's name, so it should be unique within the table.
    const char *what;
    Pick ink;
    // Must give the colour as it finally appears: a transparent ground is flattened with over()
    // before it is returned.
    Pick ground;
    double least; // 4.5 for text, 3 for controls and chart marks
};

// Every text and every control or mark of the pages, on each ground it is drawn on.
const Pair kPairs[] = {
    {"text on page", [](const ThemeNotifier &t) { return t.textColor(); },
     [](const ThemeNotifier &t) { return t.pageBackground(); }, 4.5},
    {"text on list ground", [](const ThemeNotifier &t) { return t.textColor(); },
     [](const ThemeNotifier &t) { return t.cardBkgColor(); }, 4.5},
    {"text on card", [](const ThemeNotifier &t) { return t.textColor(); },
     [](const ThemeNotifier &t) { return over(t.cardFgColor(), t.cardBkgColor()); }, 4.5},
    {"text on date list", [](const ThemeNotifier &t) { return t.textColor(); },
     [](const ThemeNotifier &t) { return t.primaryColor(); }, 4.5},
    {"date tile selected", [](const ThemeNotifier &t) { return t.textColor(); },
     [](const ThemeNotifier &t) { return getSecondaryColor(t.primaryColor()); }, 4.5},
    {"secondary text on page", [](const ThemeNotifier &t) { return t.textColorN(); },
     [](const ThemeNotifier &t) { return t.pageBackground(); }, 4.5},
    {"secondary text on list ground", [](const ThemeNotifier &t) { return t.textColorN(); },
     [](const ThemeNotifier &t) { return t.cardBkgColor(); }, 4.5},
    {"secondary text on card", [](const ThemeNotifier &t) { return t.textColorN(); },
     [](const ThemeNotifier &t) { return over(t.cardFgColor(), t.cardBkgColor()); }, 4.5},
    {"value on list ground", [](const ThemeNotifier &t) { return t.textStyleH2BoldVal().color; },
     [](const ThemeNotifier &t) { return t.cardBkgColor(); }, 4.5},
    {"value on card", [](const ThemeNotifier &t) { return t.textStyleBoldVal().color; },
     [](const ThemeNotifier &t) { return over(t.cardFgColor(), t.cardBkgColor()); }, 4.5},
    {"value on page", [](const ThemeNotifier &t) { return t.textStyleH2Val().color; },
     [](const ThemeNotifier &t) { return t.pageBackground(); }, 4.5},
    {"button label", [](const ThemeNotifier &t) { return t.onBlue(); },
     [](const ThemeNotifier &t) { return t.accent(); }, 4.5},
    {"bar title", [](const ThemeNotifier &t) { return t.iconColor(true); },
     [](const ThemeNotifier &t) { return t.appBarBackground(); }, 4.5},
    {"footer text", [](const ThemeNotifier &t) { return t.iconColor(true); },
     [](const ThemeNotifier &t) { return t.appBarColor(); }, 4.5},
    {"footer quiet text", [](const ThemeNotifier &t) { return t.textColorNLight(); },
     [](const ThemeNotifier &t) { return t.appBarColor(); }, 4.5},
    {"version", [](const ThemeNotifier &t) { return t.textStyleVersion().color; },
     [](const ThemeNotifier &t) { return t.pageBackground(); }, 4.5},
    {"common rarity", [](const ThemeNotifier &t) { return t.rarityGreen(); },
     [](const ThemeNotifier &t) { return over(t.cardFgColor(), t.cardBkgColor()); }, 4.5},
    {"scarce rarity", [](const ThemeNotifier &t) { return t.rarityOrange(); },
     [](const ThemeNotifier &t) { return over(t.cardFgColor(), t.cardBkgColor()); }, 4.5},
    {"rare rarity", [](const ThemeNotifier &t) { return t.rarityRed(); },
     [](const ThemeNotifier &t) { return over(t.cardFgColor(), t.cardBkgColor()); }, 4.5},
    {"rarity on page", [](const ThemeNotifier &t) { return t.rarityRed(); },
     [](const ThemeNotifier &t) { return t.pageBackground(); }, 4.5},
    {"button on page", [](const ThemeNotifier &t) { return t.accent(); },
     [](const ThemeNotifier &t) { return t.pageBackground(); }, 3},
    {"field outline", [](const ThemeNotifier &t) { return t.fieldOutline(); },
     [](const ThemeNotifier &t) { return t.pageBackground(); }, 3},
    {"empty grade cell",
     [](const ThemeNotifier &t) { return over(t.cellOutline(), over(t.cardFgColor(), t.cardBkgColor())); },
     [](const ThemeNotifier &t) { return over(t.cardFgColor(), t.cardBkgColor()); }, 3},
    {"graded cell", [](const ThemeNotifier &t) { return t.accent(); },
     [](const ThemeNotifier &t) { return over(t.cardFgColor(), t.cardBkgColor()); }, 3},
    {"switch off", [](const ThemeNotifier &t) { return t.switchOffColor(); },
     [](const ThemeNotifier &t) { return over(t.cardFgColor(), t.cardBkgColor()); }, 3},
    {"switch off on page", [](const ThemeNotifier &t) { return t.switchOffColor(); },
     [](const ThemeNotifier &t) { return t.cardBkgColor(); }, 3},
    {"switch on", [](const ThemeNotifier &t) { return t.accent(); },
     [](const ThemeNotifier &t) { return t.cardBkgColor(); }, 3},
    {"add button", [](const ThemeNotifier &t) { return t.mutedIconColor(); },
     [](const ThemeNotifier &t) { return over(t.cardFgColor(), t.cardBkgColor()); }, 3},
    {"warning sign", [](const ThemeNotifier &t) { return t.warningColor(); },
     [](const ThemeNotifier &t) { return t.pageBackground(); }, 3},
    {"chart bar on track", [](const ThemeNotifier &t) { return t.accent(); },
     [](const ThemeNotifier &t) { return t.chartTrackColor(); }, 3},
    {"chart track edge on card", [](const ThemeNotifier &t) { return t.chartTrackEdge(); },
     [](const ThemeNotifier &t) { return over(t.cardFgColor(), t.cardBkgColor()); }, 3},
    {"chart bar on card", [](const ThemeNotifier &t) { return t.accent(); },
     [](const ThemeNotifier &t) { return over(t.cardFgColor(), t.cardBkgColor()); }, 3},
    {"focus ring on page", [](const ThemeNotifier &t) { return t.focusColor(false); },
     [](const ThemeNotifier &t) { return t.pageBackground(); }, 3},
    {"focus ring on card", [](const ThemeNotifier &t) { return t.focusColor(false); },
     [](const ThemeNotifier &t) { return over(t.cardFgColor(), t.cardBkgColor()); }, 3},
    {"option on, on the bar", [](const ThemeNotifier &t) { return t.barOptionOn(); },
     [](const ThemeNotifier &t) { return t.appBarBackground(); }, 3},
    {"focus ring on bar", [](const ThemeNotifier &t) { return t.focusColor(true); },
     [](const ThemeNotifier &t) { return t.appBarBackground(); }, 3},
    {"notice", [](const ThemeNotifier &t) { return t.noticeText(); },
     [](const ThemeNotifier &t) { return t.noticeBackground(); }, 4.5},
    {"notice sign", [](const ThemeNotifier &t) { return t.noticeIcon(); },
     [](const ThemeNotifier &t) { return t.noticeBackground(); }, 3},
    {"save state chip", [](const ThemeNotifier &t) { return t.onChip(); },
     [](const ThemeNotifier &t) { return over(t.chipBackground(), t.pageBackground()); }, 4.5},
    {"snackbar", [](const ThemeNotifier &t) { return t.onSnackbar(); },
     [](const ThemeNotifier &t) { return t.snackbarBackground(); }, 4.5},
    {"focus ring on footer", [](const ThemeNotifier &t) { return t.focusColor(true); },
     [](const ThemeNotifier &t) { return t.appBarColor(); }, 3},
};
} // namespace

void TestTheme::dateTiles_data()
{
    QTest::addColumn<bool>("dark");
    // The value shared by red, green and blue of the selected tile, 32 away from the list's
    // colour: 255 - 32 = 223 in light mode, and 0x21 is 33, so 33 + 32 = 65 in dark mode.
    QTest::addColumn<int>("selectedChannel");
    QTest::addColumn<QColor>("plain");
    QTest::addColumn<QColor>("divider");
    // The divider is a faint line: its alpha must survive, or it draws solid black or white.
    QTest::newRow("light") << false << 223 << QColor(Qt::white) << QColor(0, 0, 0, 0x1F);
    QTest::newRow("dark") << true << 65 << QColor(0xFF212121u) << QColor(255, 255, 255, 0x1F);
}

// The date list's tiles: the selected one a step from the list's colour, and a faint divider.
void TestTheme::dateTiles()
{
    QFETCH(bool, dark);
    QFETCH(int, selectedChannel);
    QFETCH(QColor, plain);
    QFETCH(QColor, divider);
    ThemeNotifier theme(nullptr);
    theme.setTheme(dark ? ThemeNotifier::Dark : ThemeNotifier::Light);
    QCOMPARE(theme.primaryColor(), plain);
    // QColor's comparison includes alpha, so an opaque divider of the right colour would fail
    // here.
    QCOMPARE(theme.listDivider(), divider);
    QCOMPARE(theme.selectedTile(), QColor(selectedChannel, selectedChannel, selectedChannel));
}

void TestTheme::highContrast_data()
{
    QTest::addColumn<bool>("dark");
    // An index into kPairs, since Pair is not a type the test table can hold without registering
    // it.
    QTest::addColumn<int>("pair");
    for (bool dark : {true, false}) {
        // The bound follows the size of the table, so a new entry is tested in both modes without
        // a change here. Rows get names such as "dark: text on page".
        for (int i = 0; i < int(std::size(kPairs)); ++i)
            QTest::addRow("%s: %s", dark ? "dark" : "light", kPairs[i].what) << dark << i;
    }
}

// With high contrast on, every text stands out 4.5:1 from its ground and every control, focus
// ring and chart mark 3:1, in both modes. The figures are printed for the record.
void TestTheme::highContrast()
{
    QFETCH(bool, dark);
    QFETCH(int, pair);
    ThemeNotifier theme(nullptr);
    theme.setTheme(dark ? ThemeNotifier::Dark : ThemeNotifier::Light);
    // Set after the mode and before the colours are fetched; p.ink and p.ground read the notifier
    // as it is at the moment of the call.
    theme.setHighContrast(true);
    const Pair &p = kPairs[pair];
    const QColor ink = p.ink(theme), ground = p.ground(theme);
    const double ratio = contrast(ink, ground);
    // The two names are filled in by one arg() call and the ratio by the next, with two decimals.
    // name() leaves alpha out of the printed colour.
    const QString seen = u"%1 on %2: %3:1"_s.arg(ink.name(), ground.name()).arg(ratio, 0, 'f', 2);
    qInfo("%s", qPrintable(seen));
    // Uses the unrounded ratio: 4.497 is printed as 4.50 and still fails against 4.5.
    QVERIFY2(ratio >= p.least, qPrintable(seen));
}

void TestTheme::highContrastIsKeptAndLeavesTheStandardColours()
{
    QTemporaryDir dir;
    // The three stages below share this file, and nothing else carries over from one to the next.
    const QString file = dir.filePath(u"s.ini"_s);
    {
        // The scope ends the life of settings and notifier before the next stage opens the same
        // file, so what is seen there comes from storage and not from memory.
        PersistentSettings prefs;
        prefs.initPersistentSettingsCm(file);
        ThemeNotifier theme(&prefs);
        QVERIFY(!theme.highContrast());
        // The standard colours stay what they are until it is asked for.
        QCOMPARE(theme.textColorN(), QColor(0xFFB0BEC5u));
        QCOMPARE(theme.textStyleH2Val().color, ThemeNotifier::blue());
        // Made after the first checks, so it counts just the change that follows.
        QSignalSpy spy(&theme, &ThemeNotifier::themeChanged);
        theme.setHighContrast(true);
        QCOMPARE(spy.count(), 1);
        QVERIFY(theme.highContrast());
        // Being different from the standard value is enough here; whether the new colour is
        // readable is the business of highContrast().
        QVERIFY(theme.textColorN() != QColor(0xFFB0BEC5u));
        // Independent of the mode, and kept across a switch of it.
        theme.setTheme(ThemeNotifier::Light);
        QVERIFY(theme.highContrast());
    }
    {
        PersistentSettings prefs;
        prefs.initPersistentSettingsCm(file);
        ThemeNotifier theme(&prefs);
        QVERIFY(theme.highContrast());
        // The light mode set in the first stage was stored as well, next to the contrast setting.
        QVERIFY(!theme.isDarkMode());
        theme.setHighContrast(false);
        // Switching off brings back the standard quiet text colour of light mode, which is still
        // in force, not the dark one checked at the start.
        QCOMPARE(theme.textColorN(), QColor(0xFF607D8Bu));
    }
    PersistentSettings prefs;
    prefs.initPersistentSettingsCm(file);
    // A third start shows that switching off is stored too, just as switching on was.
    QVERIFY(!ThemeNotifier(&prefs).highContrast());
}

void TestTheme::switchingIsAnnouncedAndKept()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"s.ini"_s);
    {
        PersistentSettings prefs;
        prefs.initPersistentSettingsCm(file);
        ThemeNotifier theme(&prefs);
        // Nothing is stored in the new folder yet, so the first start is dark, and the change to
        // light below is a real one.
        QVERIFY(theme.isDarkMode());
        const QColor darkText = theme.textColor();

        QSignalSpy spy(&theme, &ThemeNotifier::themeChanged);
        theme.setTheme(ThemeNotifier::Light);
        // The spy was made before the call; themeChanged arrives directly, so the count can be
        // read at once without an event loop.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(theme.mode(), ThemeNotifier::Light);
        QVERIFY(theme.textColor() != darkText);
        // Setting the mode that is already active sends no second signal: the count stays at 1.
        theme.setTheme(ThemeNotifier::Light);
        QCOMPARE(spy.count(), 1);
        // This is the word startMode() reads back: the stored form is lower case.
        QCOMPARE(prefs.getPersistentCm(u"theme"_s), u"light"_s);
        // The theme goes straight to the store, not into the run's map of settings.
        QVERIFY(prefs.runValues().isEmpty());
    }
    {
        PersistentSettings prefs;
        prefs.initPersistentSettingsCm(file);
        ThemeNotifier theme(&prefs);
        QVERIFY(!theme.isDarkMode());
        // Goes back to dark, so the last stage has to find a stored "dark" that replaced the
        // earlier "light".
        theme.setTheme(ThemeNotifier::Dark);
    }
    PersistentSettings prefs;
    prefs.initPersistentSettingsCm(file);
    // The file is not new any more, so this dark start comes from the stored word and not from the
    // default of a first start.
    QVERIFY(ThemeNotifier(&prefs).isDarkMode());
}

void TestTheme::requestGoesThroughTheFrame()
{
    // No settings are needed: this case is about who applies a request, not about what is stored.
    ThemeNotifier theme(nullptr);
    // Nobody shows the app: a request applies at once.
    theme.requestTheme(ThemeNotifier::Light);
    QCOMPARE(theme.mode(), ThemeNotifier::Light);

    // A frame that listens gets the request and decides when the mode changes.
    QList<ThemeNotifier::Mode> requested;
    // Having a receiver on themeRequested is what changes the behaviour: with one connected,
    // requestTheme() just sends the signal and leaves the mode to the receiver. This receiver
    // records the request and does not call setTheme().
    connect(&theme, &ThemeNotifier::themeRequested, this, [&](ThemeNotifier::Mode mode) { requested << mode; });
    theme.requestTheme(ThemeNotifier::Dark);
    QCOMPARE(requested, QList<ThemeNotifier::Mode>{ThemeNotifier::Dark});
    // The mode is still light although dark was requested, because nothing has applied the request
    // yet.
    QCOMPARE(theme.mode(), ThemeNotifier::Light);
}

// Each channel moves 32 towards the middle: up from 128 and below, down from 129 and above. So
// (128, 129, 0) becomes (160, 97, 32). With this rule a channel cannot leave 0 to 255: the results
// lie between 32 and 223.
void TestTheme::secondaryColor_data()
{
    QTest::addColumn<QColor>("in");
    QTest::addColumn<QColor>("out");
    QTest::newRow("white") << QColor(255, 255, 255) << QColor(223, 223, 223);
    QTest::newRow("black") << QColor(0, 0, 0) << QColor(32, 32, 32);
    QTest::newRow("mixed") << QColor(128, 129, 0) << QColor(160, 97, 32);
    // The alpha of the input is dropped: 17 goes in and the result is opaque, while the colour
    // channels follow the same rule: 10 to 42, 200 to 168, 128 to 160.
    QTest::newRow("alpha") << QColor(10, 200, 128, 17) << QColor(42, 168, 160, 255);
}

void TestTheme::secondaryColor()
{
    QFETCH(QColor, in);
    QFETCH(QColor, out);
    QCOMPARE(getSecondaryColor(in), out);
}

void TestTheme::portrait()
{
    // A square counts as portrait; one unit more in the first argument, 801 against 800, already
    // does not.
    QVERIFY(isPortraitView(800, 800));
    QVERIFY(isPortraitView(600, 800));
    QVERIFY(!isPortraitView(801, 800));
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
