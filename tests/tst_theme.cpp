#include "core/common.h"
#include "state/persistent_state.h"
#include "state/theme_state.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTheme : public QObject
{
    Q_OBJECT
private slots:
    void startMode_data();
    void startMode();
    void setThemeAnswersAndPersists();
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
    QTest::newRow("empty") << u""_s << true;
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

void TestTheme::setThemeAnswersAndPersists()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"s.ini"_s);
    {
        PersistentSettings prefs;
        prefs.initPersistentSettingsCm(file);
        ThemeNotifier theme(&prefs);
        QVERIFY(theme.isDarkMode());
        QCOMPARE(theme.textColor(), QColor::fromRgba(0xFFE0E0E0));
        QCOMPARE(theme.cardFgColor(), QColor::fromRgba(0xFF202020));
        QCOMPARE(theme.iconColor(false), QColor(Qt::white));

        QSignalSpy spy(&theme, &ThemeNotifier::themeChanged);
        theme.setTheme(ThemeNotifier::Light);
        QCOMPARE(spy.count(), 1);
        QVERIFY(!theme.isDarkMode());
        QCOMPARE(theme.textColor(), QColor::fromRgba(0xFF202020));
        QCOMPARE(theme.textColorN(), QColor::fromRgba(0xFF607D8B));
        QCOMPARE(theme.textColorNLight(), QColor::fromRgba(0xFFB0BEC5));
        QCOMPARE(theme.cardBkgColor(), QColor(Qt::white));
        QCOMPARE(theme.cardFgColor(), QColor::fromRgba(0xF7F2F0EC));
        QCOMPARE(theme.appBarColor(), QColor::fromRgba(0xFF795548));
        QCOMPARE(theme.iconColor(false), QColor(Qt::black));
        QCOMPARE(theme.iconColor(true), QColor(Qt::white));
        QCOMPARE(theme.textStyleH2().color, QColor::fromRgba(0xFF202020));
        QCOMPARE(theme.textStyleN().color, QColor::fromRgba(0xFF607D8B));
        QCOMPARE(theme.textStyleH2BoldVal().color, QColor::fromRgba(0xFF2196F3));
        QCOMPARE(theme.textStyleH1().size(), 18);
        QCOMPARE(theme.textStyleH1().weight(), int(QFont::Bold));
        QCOMPARE(theme.textStyleH2Val().size(), 16);
        QCOMPARE(theme.textStyleH2Val().weight(), int(QFont::Normal));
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
        QCOMPARE(theme.textStyleB().color, QColor::fromRgba(0xFFE0E0E0));
    }
    PersistentSettings prefs;
    prefs.initPersistentSettingsCm(file);
    QVERIFY(ThemeNotifier(&prefs).isDarkMode());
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
