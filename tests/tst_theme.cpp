#include "core/common.h"
#include "state/persistent_state.h"
#include "state/theme_state.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

class TestTheme : public QObject
{
    Q_OBJECT
private slots:
    void startMode_data();
    void startMode();
    void readableInBothModes_data();
    void readableInBothModes();
    void switchingIsAnnouncedAndKept();
    void requestGoesThroughTheFrame();
    void secondaryColor_data();
    void secondaryColor();
    void portrait();
};

void TestTheme::startMode_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("dark");
    QTest::newRow("fresh") << QString() << true;
    QTest::newRow("dark") << u"dark"_s << true;
    QTest::newRow("light") << u"light"_s << false;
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
    if (!stored.isNull())
        prefs.writeDirect(u"theme"_s, stored);
    ThemeNotifier theme(&prefs);
    QCOMPARE(theme.isDarkMode(), dark);
}

namespace {
// Contrast ratio between two colours as the web accessibility guidelines define it (1 to 21).
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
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

    const QList<QColor> surfaces{theme.pageBackground(), theme.cardBkgColor(), theme.cardFgColor(),
                                 theme.primaryColor()};
    for (const QColor &surface : surfaces) {
        const QString where = u"on %1"_s.arg(surface.name(QColor::HexArgb));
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

    QVERIFY(theme.textStyleH1().size() > theme.textStyleH2().size());
    QVERIFY(theme.textStyleH2().size() > theme.textStyle().size());
    QVERIFY(theme.textStyleB().weight() > theme.textStyle().weight());
    QVERIFY(theme.textStyleH2Bold().weight() > theme.textStyleH2().weight());
    QCOMPARE(theme.textStyleH2BoldVal().color, theme.textStyleH2Val().color);
}

void TestTheme::switchingIsAnnouncedAndKept()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"s.ini"_s);
    {
        PersistentSettings prefs;
        prefs.initPersistentSettingsCm(file);
        ThemeNotifier theme(&prefs);
        QVERIFY(theme.isDarkMode());
        const QColor darkText = theme.textColor();

        QSignalSpy spy(&theme, &ThemeNotifier::themeChanged);
        theme.setTheme(ThemeNotifier::Light);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(theme.mode(), ThemeNotifier::Light);
        QVERIFY(theme.textColor() != darkText);
        theme.setTheme(ThemeNotifier::Light);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(prefs.getPersistentCm(u"theme"_s), u"light"_s);
        // The theme goes straight to the store, not into the run's map of settings.
        QVERIFY(prefs._persistentMap().isEmpty());
    }
    {
        PersistentSettings prefs;
        prefs.initPersistentSettingsCm(file);
        ThemeNotifier theme(&prefs);
        QVERIFY(!theme.isDarkMode());
        theme.setTheme(ThemeNotifier::Dark);
    }
    PersistentSettings prefs;
    prefs.initPersistentSettingsCm(file);
    QVERIFY(ThemeNotifier(&prefs).isDarkMode());
}

void TestTheme::requestGoesThroughTheFrame()
{
    ThemeNotifier theme(nullptr);
    // Nobody shows the app: a request applies at once.
    theme.requestTheme(ThemeNotifier::Light);
    QCOMPARE(theme.mode(), ThemeNotifier::Light);

    // A frame that listens gets the request and decides when the mode changes.
    QList<ThemeNotifier::Mode> requested;
    connect(&theme, &ThemeNotifier::themeRequested, this, [&](ThemeNotifier::Mode mode) { requested << mode; });
    theme.requestTheme(ThemeNotifier::Dark);
    QCOMPARE(requested, QList<ThemeNotifier::Mode>{ThemeNotifier::Dark});
    QCOMPARE(theme.mode(), ThemeNotifier::Light);
}

void TestTheme::secondaryColor_data()
{
    QTest::addColumn<QColor>("in");
    QTest::addColumn<QColor>("out");
    QTest::newRow("white") << QColor(255, 255, 255) << QColor(223, 223, 223);
    QTest::newRow("black") << QColor(0, 0, 0) << QColor(32, 32, 32);
    QTest::newRow("mixed") << QColor(128, 129, 0) << QColor(160, 97, 32);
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
    QVERIFY(isPortraitView(800, 800));
    QVERIFY(isPortraitView(600, 800));
    QVERIFY(!isPortraitView(801, 800));
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
