/*
 * Builds the shared QML controls from short snippets and checks their size, colour, text, glyphs
 * and signals from C++. initTestCase() opens the application harness and then creates one engine;
 * make() compiles each snippet with that engine and hands the item to the test. Inner items are
 * found by objectName and driven by invoking their methods and signals instead of by mouse events.
 * The tests share the harness's theme and settings, so those that change the theme set it back to
 * dark at their end.
 */
#include "state/icon_font.h"
#include "support/app_harness.h"

#include <QFontInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRawFont>
#include <QTest>

using namespace Qt::StringLiterals;

// The shared controls, made from QML as pages make them.
class TestControls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void iconButtonBox();
    void menuIcons_data();
    void menuIcons();
    void iconsDrawOneGlyph_data();
    void iconsDrawOneGlyph();
    void everyControlBuilds_data();
    void everyControlBuilds();
    void switchReportsAndFollowsValue();
    void themeSwitchRow();
    void buttonListKeepsOrder();

private:
    std::unique_ptr<QQuickItem> make(const QByteArray &qml);

    // Declared before the engine, so it is destroyed after it: QML objects that use the
    // application state go first.
    std::unique_ptr<AppHarness> m_app;
    std::unique_ptr<QQmlEngine> m_engine;
};

void TestControls::initTestCase()
{
    prepareTestEnvironment();
    m_app = std::make_unique<AppHarness>();
    m_app->open();
    m_engine = std::make_unique<QQmlEngine>();
    // The Coppermark module is kept in the resources, and the import that make() writes is looked
    // up below this path.
    m_engine->addImportPath(u"qrc:/qt/qml"_s);
}

// Returns null, after printing the component's errors, when the snippet does not compile or its
// root is no QQuickItem; the QVERIFY after a call catches this. The caller owns the item.
std::unique_ptr<QQuickItem> TestControls::make(const QByteArray &qml)
{
    QQmlComponent component(m_engine.get());
    component.setData("import QtQuick\nimport Coppermark\n" + qml, QUrl(u"qrc:/test.qml"_s));
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item)
        qWarning() << component.errors();
    return std::unique_ptr<QQuickItem>(item);
}

void TestControls::iconButtonBox()
{
    // With no boxSize the box comes out 4 larger than the icon, 28 to 32; a given boxSize is taken
    // as it is, 40.
    auto plain = make("IconButtonCm { icon: \"settings\"; iconSize: 28 }");
    QVERIFY(plain);
    QCOMPARE(QSizeF(plain->width(), plain->height()), QSizeF(32, 32));
    auto boxed = make("IconButtonCm { icon: \"settings\"; iconSize: 28; boxSize: 40 }");
    QCOMPARE(QSizeF(boxed->width(), boxed->height()), QSizeF(40, 40));

    // Without a colour the icon follows the theme: white on dark, black on light unless altBkg.
    ThemeNotifier *theme = m_app->state().themeProvider();
    // `plain` lives through both theme changes, so its colour must be a live binding; one read at
    // creation would stay white.
    theme->setTheme(ThemeNotifier::Dark);
    QCOMPARE(plain->property("effectiveColor").value<QColor>(), QColor(Qt::white));
    theme->setTheme(ThemeNotifier::Light);
    QCOMPARE(plain->property("effectiveColor").value<QColor>(), QColor(Qt::black));
    // Made while the theme is light, where `plain` is black: altBkg turns that to white, and an
    // explicit colour wins over the theme.
    auto alt = make("IconButtonCm { icon: \"settings\"; altBkg: true }");
    QCOMPARE(alt->property("effectiveColor").value<QColor>(), QColor(Qt::white));
    auto red = make("IconButtonCm { icon: \"settings\"; color: \"red\" }");
    QCOMPARE(red->property("effectiveColor").value<QColor>(), QColor(Qt::red));
    theme->setTheme(ThemeNotifier::Dark);

    auto counted = make("IconButtonCm { property int presses: 0; icon: \"settings\"; onPressed: presses++ }");
    auto *button = counted->findChild<QQuickItem *>(u"iconButton"_s);
    QVERIFY(button);
    // Invoking a signal emits it, as a click would. The inner button's clicked must come out as
    // one pressed of the control around it.
    QMetaObject::invokeMethod(button, "clicked");
    QCOMPARE(counted->property("presses").toInt(), 1);

    auto barIcon = make("AppBarIcon { property int presses: 0; tooltip: \"Menu\"; onPressed: presses++; "
                        "MenuIcon { iconName: \"settings\" } }");
    QVERIFY(barIcon);
    QMetaObject::invokeMethod(barIcon->findChild<QQuickItem *>(u"appBarButton"_s), "clicked");
    QCOMPARE(barIcon->property("presses").toInt(), 1);
}

// upper and lower share one glyph and differ in rotation alone, 90 against 270, half a turn apart.
// A name the control does not know must show help_outline and not an empty space.
void TestControls::menuIcons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("glyph");
    QTest::addColumn<qreal>("rotation");
    QTest::newRow("single") << u"single"_s << u"checkbox-blank-circle-outline"_s << 0.0;
    QTest::newRow("double") << u"double"_s << u"join_left"_s << 0.0;
    QTest::newRow("flip") << u"flip"_s << u"flip_to_back"_s << 0.0;
    QTest::newRow("settings") << u"settings"_s << u"settings"_s << 0.0;
    QTest::newRow("credits") << u"credits"_s << u"group"_s << 0.0;
    QTest::newRow("upper") << u"upper"_s << u"nightlight-outline"_s << 90.0;
    QTest::newRow("lower") << u"lower"_s << u"nightlight-outline"_s << 270.0;
    QTest::newRow("unknown") << u"nonsense"_s << u"help_outline"_s << 0.0;
}

void TestControls::menuIcons()
{
    QFETCH(QString, name);
    QFETCH(QString, glyph);
    QFETCH(qreal, rotation);
    auto icon = make("MenuIcon { iconName: \"" + name.toUtf8() + "\" }");
    QVERIFY(icon);
    QCOMPARE(icon->property("name").toString(), glyph);
    QCOMPARE(icon->rotation(), rotation);
    QCOMPARE(icon->property("color").value<QColor>(), QColor(Qt::white));
}

void TestControls::iconsDrawOneGlyph_data()
{
    QTest::addColumn<QString>("name");
    // Every icon name the pages and models use; a misspelt one draws nothing and fails silently.
    const QStringList ligatures{
        u"add"_s,         u"arrow_back"_s,    u"chevron_left"_s, u"chevron_right"_s, u"delete_outline"_s,
        u"description"_s, u"error_outline"_s, u"flip"_s,         u"flip_to_back"_s,  u"group"_s,
        u"grid_view"_s,   u"help_outline"_s,  u"join_left"_s,    u"list"_s,          u"mail"_s,
        u"museum"_s,      u"person"_s,        u"remove"_s,       u"send"_s,          u"settings"_s,
        u"undo"_s,        u"unfold_less"_s,   u"unfold_more"_s,  u"warning"_s};
    for (const QString &name : ligatures)
        QTest::newRow(qPrintable(name)) << name;
    // These rows come straight from the font table, so a new entry there is tested without a
    // change here; a new ligature has to be added to the list above.
    for (auto it = IconFont::otherFonts().cbegin(); it != IconFont::otherFonts().cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key();
}

void TestControls::iconsDrawOneGlyph()
{
    QFETCH(QString, name);
    auto icon = make("MaterialIcon { name: \"" + name.toUtf8() + "\"; size: 24 }");
    QVERIFY(icon);
    const QFont font = icon->property("font").value<QFont>();
    const QString text = icon->property("text").toString();
    // Names outside the table are whole words which the icon font draws as one glyph as wide as
    // the size, 24, so the width is what tells success. Names in the table become a single
    // character of another font and are checked by font and character below.
    if (!IconFont::otherFonts().contains(name)) {
        // An unknown ligature renders as wide text instead of one glyph.
        QCOMPARE(icon->property("contentWidth").toReal(), 24.0);
        return;
    }
    // The font must be the one the table names (no fallback) and hold the character.
    QCOMPARE(text.size(), 1);
    // A QFont repeats the family that was asked for; QFontInfo tells which one was found, so a
    // font that failed to load shows up here.
    QCOMPARE(QFontInfo(font).family(), IconFont::glyph(name).family);
    // QRawFont stands for this one font without the fallbacks used in text layout, so a character
    // borrowed from elsewhere does not pass.
    const QRawFont raw = QRawFont::fromFont(font);
    QVERIFY2(raw.supportsCharacter(text.at(0)), qPrintable(name));
    QVERIFY(icon->property("contentWidth").toReal() > 0);
}

// Building is the whole test: a property that was renamed or a type that no longer exists makes
// make() return null. How the control looks or behaves is not covered by these rows.
void TestControls::everyControlBuilds_data()
{
    QTest::addColumn<QByteArray>("qml");
    QTest::newRow("ResponsiveWidget") << QByteArray(
        "ResponsiveWidget { radius: 8; tooltip: \"t\"; Text { text: \"x\" } }");
    QTest::newRow("SwitchListTileCm") << QByteArray("SwitchListTileCm { title: \"Show\"; value: true }");
    QTest::newRow("CheckboxListTileCm") << QByteArray("CheckboxListTileCm { value: true; Text { text: \"x\" } }");
    QTest::newRow("CircularProgressIndicatorCm") << QByteArray("CircularProgressIndicatorCm {}");
    QTest::newRow("SelectThemeCheckbox") << QByteArray("SelectThemeCheckbox {}");
    QTest::newRow("CachedImageDefault") << QByteArray("CachedImageDefault { width: 10; height: 10 }");
    QTest::newRow("CopyrightBar") << QByteArray("CopyrightBar {}");
    QTest::newRow("SplashScreen") << QByteArray("SplashScreen { width: 800; height: 600; Text { text: \"x\" } }");
    QTest::newRow("TextCm") << QByteArray("TextCm { textStyle: AppState.themeProvider.textStyleH1 }");
}

void TestControls::everyControlBuilds()
{
    QFETCH(QByteArray, qml);
    auto item = make(qml);
    QVERIFY(item);
}

void TestControls::themeSwitchRow()
{
    ThemeNotifier *theme = m_app->state().themeProvider();
    // Set outright, so the row starts from a known state whatever theme was in use before.
    theme->setTheme(ThemeNotifier::Dark);
    auto row = make("SelectThemeCheckbox {}");
    QVERIFY(row);
    auto *title = row->findChild<QQuickItem *>(u"switchTitle"_s);
    auto *sw = row->findChild<QQuickItem *>(u"switch"_s);
    QVERIFY(title && sw);
    QCOMPARE(title->property("text").toString(), u"Dark Theme"_s);
    QCOMPARE(sw->property("checked").toBool(), true);
    // toggle() flips `checked` but does not emit toggled, which Qt Quick Controls keeps for a
    // change made by the user. Both calls together act as a press.
    QMetaObject::invokeMethod(sw, "toggle");
    QMetaObject::invokeMethod(sw, "toggled");
    QVERIFY(!theme->isDarkMode());
    QCOMPARE(title->property("text").toString(), u"Light Theme"_s);
    QCOMPARE(sw->property("checked").toBool(), false);
    // The choice must also have reached the saved settings by now, not just the running theme.
    QCOMPARE(m_app->state().settings()->getPersistentCm(u"theme"_s), u"light"_s);
    theme->setTheme(ThemeNotifier::Dark);
}

void TestControls::switchReportsAndFollowsValue()
{
    // The handler records the new value without assigning it to `value`, so it plays an owner that
    // refuses the change.
    auto sw = make("SwitchCm { property var reported: []; value: false; onChanged: (v) => reported.push(v) }");
    QVERIFY(sw);
    QCOMPARE(sw->property("checked").toBool(), false);
    QMetaObject::invokeMethod(sw.get(), "toggle");
    QMetaObject::invokeMethod(sw.get(), "toggled");
    // Exactly one entry: falling back to false must not be reported as a second change.
    QCOMPARE(sw->property("reported").toList(), QVariantList{true});
    // The switch shows what its owner gives back, not its own toggle.
    QCOMPARE(sw->property("checked").toBool(), false);
    sw->setProperty("value", true);
    QCOMPARE(sw->property("checked").toBool(), true);
}

void TestControls::buttonListKeepsOrder()
{
    // Each action appends its letter to `pressed`, so the order of the presses can be read back as
    // text.
    auto list = make("HorizontalButtonList { property string pressed; "
                     "entries: [{label: \"Set\", action: () => pressed += \"S\"},"
                     "{label: \"Clear\", action: () => pressed += \"C\"}] }");
    QVERIFY(list);
    QList<QQuickItem *> buttons;
    // Every entry's button sits inside a slot item, hence two levels; children without the button_
    // prefix are passed over.
    for (QQuickItem *slot : list->childItems())
        for (QQuickItem *child : slot->childItems())
            if (child->objectName().startsWith(u"button_"_s))
                buttons << child;
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.at(0)->property("text").toString(), u"Set"_s);
    QCOMPARE(buttons.at(1)->property("text").toString(), u"Clear"_s);
    // The order of child items need not be the order on screen, so the positions are compared too,
    // both in the list's coordinates.
    QVERIFY(buttons.at(0)->mapToItem(list.get(), QPointF()).x() < buttons.at(1)->mapToItem(list.get(), QPointF()).x());
    // Pressed last to first: "CS" shows that each button runs its own entry's action.
    QMetaObject::invokeMethod(buttons.at(1), "clicked");
    QMetaObject::invokeMethod(buttons.at(0), "clicked");
    QCOMPARE(list->property("pressed").toString(), u"CS"_s);
}

// Fonts and Quick items need a GUI application, which the guiless main would not create.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
