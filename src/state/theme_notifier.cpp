/*
 * Holds the app's look as two values, the dark or light mode and high contrast, and works out
 * every colour and text style from them when asked. Nothing is cached, so the one themeChanged
 * signal is enough to refresh all the properties. The stored look is taken by readSettings;
 * setTheme and setHighContrast write to the settings and then signal if the value differs. A
 * control goes through requestTheme, which lets a listener decide when the mode changes.
 */
#include "state/theme_notifier.h"

#include "core/coin_notes.h"
#include "core/rarity_table.h"
#include "state/persistent_settings.h"

#include <QMetaMethod>

using namespace Qt::StringLiterals;

// No clamping is needed, as the results stay between 32 and 223: 0 becomes 32, 128 becomes 160,
// 129 becomes 97 and 255 becomes 223. The alpha of `color` is dropped.
QColor getSecondaryColor(const QColor &color)
{
    const auto step = [](int channel) { return channel > 128 ? channel - 32 : channel + 32; };
    return QColor(step(color.red()), step(color.green()), step(color.blue()), 255);
}

ThemeNotifier::ThemeNotifier(PersistentSettings *settings, QObject *parent) : QObject(parent), m_settings(settings)
{
    // If the settings are not open yet, the defaults stand (dark, standard contrast) until
    // readSettings is called again.
    readSettings();
}

void ThemeNotifier::readSettings()
{
    if (!m_settings || !m_settings->isOpen())
        return;
    // Only a missing key means a fresh installation; a stored empty text is "not dark".
    const QString key = QString::fromLatin1(PersistentSettings::kTheme);
    const Mode mode = (!m_settings->contains(key) || m_settings->getPersistentCm(key) == u"dark"_s) ? Dark : Light;
    // Any stored value other than "on" counts as off.
    const bool highContrast =
        m_settings->getPersistentCm(QString::fromLatin1(PersistentSettings::kHighContrast)) == u"on"_s;
    if (mode == m_mode && highContrast == m_highContrast)
        return;
    // Both values are set before the single signal, so no listener sees the new mode with the old
    // contrast.
    m_mode = mode;
    m_highContrast = highContrast;
    emit themeChanged();
}

void ThemeNotifier::setHighContrast(bool on)
{
    if (m_settings && m_settings->isOpen())
        m_settings->writeDirect(QString::fromLatin1(PersistentSettings::kHighContrast), on ? u"on"_s : u"off"_s);
    if (on == m_highContrast)
        return;
    m_highContrast = on;
    emit themeChanged();
}

void ThemeNotifier::setTheme(Mode mode)
{
    // Stored before the comparison below: on a fresh installation the mode is already dark with no
    // key, and choosing dark must still write it.
    if (m_settings && m_settings->isOpen())
        m_settings->writeDirect(QString::fromLatin1(PersistentSettings::kTheme), mode == Dark ? u"dark"_s : u"light"_s);
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit themeChanged();
}

void ThemeNotifier::requestTheme(Mode mode)
{
    // With a listener connected, the mode is neither changed nor stored here; the listener has to
    // call setTheme itself.
    if (isSignalConnected(QMetaMethod::fromSignal(&ThemeNotifier::themeRequested)))
        emit themeRequested(mode);
    else
        setTheme(mode);
}

QColor ThemeNotifier::iconColor(bool altBkg) const
{
    // An icon on a bar or coloured ground stays white in both modes.
    return (m_mode == Dark || altBkg) ? QColor(Qt::white) : QColor(Qt::black);
}

QColor ThemeNotifier::focusColor(bool altBkg) const
{
    return (m_mode == Dark || altBkg) ? QColor(Qt::white) : QColor(0xFF0D47A1u);
}

// High contrast keeps each mode's grounds and makes what is drawn on them stronger: lighter
// texts and marks in the dark mode, darker ones in the light mode, and a darker brown for the
// light bars so that their white texts stand out.
QColor ThemeNotifier::accent() const
{
    // The order is dark, light, high-contrast dark, high-contrast light, each as alpha, red,
    // green, blue. A colour given only two values ignores high contrast.
    return pick(0xFF2196F3, 0xFF2196F3, 0xFF90CAF9, 0xFF0D47A1);
}
QColor ThemeNotifier::onBlue() const
{
    // Black only in high-contrast dark, where accent() becomes a pale blue that white would not
    // stand out from.
    return pick(0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF);
}
QColor ThemeNotifier::textColor() const
{
    return pick(0xFFE0E0E0, 0xFF202020, 0xFFFFFFFF, 0xFF000000);
}
QColor ThemeNotifier::textColorN() const
{
    return pick(0xFFB0BEC5, 0xFF607D8B, 0xFFE0E0E0, 0xFF424242);
}
QColor ThemeNotifier::textColorNLight() const
{
    // Unlike textColorN, this stays pale in the light mode too.
    return pick(0xFFB0BEC5, 0xFFB0BEC5, 0xFFE0E0E0, 0xFFECEFF1);
}
QColor ThemeNotifier::cardBkgColor() const
{
    return pick(0xFF181818, 0xFFFFFFFF);
}
QColor ThemeNotifier::cardFgColor() const
{
    // The light value is slightly see-through (alpha 0xF7, 247 of 255); pick() keeps the alpha.
    return pick(0xFF202020, 0xF7F2F0EC);
}
QColor ThemeNotifier::appBarColor() const
{
    return pick(0xFF101010, 0xFF795548, 0xFF101010, 0xFF4E342E);
}
QColor ThemeNotifier::fieldOutline() const
{
    return pick(0xFF000000, 0xFF000000, 0xFFE0E0E0, 0xFF424242);
}
QColor ThemeNotifier::cellOutline() const
{
    return pick(0x73B0BEC5, 0x73607D8B, 0xFFE0E0E0, 0xFF424242);
}
QColor ThemeNotifier::mutedIconColor() const
{
    return pick(0xFF808080, 0xFF808080, 0xFFE0E0E0, 0xFF424242);
}
QColor ThemeNotifier::switchOffColor() const
{
    return pick(0xFF9E9E9E, 0xFF9E9E9E, 0xFFE0E0E0, 0xFF616161);
}
QColor ThemeNotifier::warningColor() const
{
    return pick(0xFFFFC107, 0xFFFFC107, 0xFFFFC107, 0xFFB34700);
}
QColor ThemeNotifier::barOptionOn() const
{
    // The bars are dark in both high-contrast modes, so both take the pale blue, where accent()
    // would turn dark blue in the light mode.
    return pick(0xFF2196F3, 0xFF2196F3, 0xFF90CAF9, 0xFF90CAF9);
}
QColor ThemeNotifier::chartTrackColor() const
{
    return pick(0xFF4A4A4A, 0xFFE3E3E3, 0xFF5A5A5A, 0xFFE0E0E0);
}
QColor ThemeNotifier::chartTrackEdge() const
{
    return pick(0x00000000, 0x00000000, 0xFFE0E0E0, 0xFF424242);
}
QColor ThemeNotifier::rarityGreen() const
{
    return pick(0xFF4CAF50, 0xFF4CAF50, 0xFF81C784, 0xFF1B5E20);
}
QColor ThemeNotifier::rarityOrange() const
{
    return pick(0xFFFF9800, 0xFFFF9800, 0xFFFFB74D, 0xFFBF360C);
}
QColor ThemeNotifier::rarityRed() const
{
    return pick(0xFFF44336, 0xFFF44336, 0xFFEF9A9A, 0xFFB71C1C);
}
QColor ThemeNotifier::primaryColor() const
{
    return pick(0xFF212121, 0xFFFFFFFF);
}
QColor ThemeNotifier::appBarBackground() const
{
    return pick(0xFF202020, 0xFF795548, 0xFF202020, 0xFF4E342E);
}
// The light look keeps the toolkit's standard page background.
QColor ThemeNotifier::pageBackground() const
{
    return pick(0xFF303030, 0xFFFAFAFA);
}
QColor ThemeNotifier::raisedButtonBackground() const
{
    return pick(0xFF40464B, 0xFFF3F9FE);
}
QColor ThemeNotifier::toggleFill() const
{
    return pick(0x40202E3A, 0x20202E3A);
}
QColor ThemeNotifier::toggleHover() const
{
    return pick(0x40203242, 0x20203242);
}
// Blue over the app bar in both looks: a light tint would turn grey over the light look's brown.
QColor ThemeNotifier::toggleSelected() const
{
    // The dark look's tint stays dark behind the white icon; the light one darkens in high contrast.
    QColor color = m_highContrast && m_mode == Light ? accent() : blue();
    color.setAlphaF(m_mode == Dark ? 0.35f : 0.8f);
    return color;
}

QColor ThemeNotifier::hoverTint() const
{
    // Starts from accent(), so the tint follows high contrast; only the opacity is fixed, at 8 %.
    QColor color = accent();
    color.setAlphaF(0.08f);
    return color;
}

QColor ThemeNotifier::rarityColor(const QString &rarity) const
{
    // The text becomes a number, the number a link tag and the tag a colour, by the same pairs as
    // styledTagStyle. Any tag but linkrr and linkrs ends up green.
    switch (CoinNotes::rarityLinkTag(rarityNumber(rarity))) {
    case StyledTag::linkrr:
        return rarityRed();
    case StyledTag::linkrs:
        return rarityOrange();
    default:
        return rarityGreen();
    }
}

TextStyleCm ThemeNotifier::style(int size, QFont::Weight weight, const QColor &color)
{
    // The size must be set in pixels, since TextStyleCm::size() reads it back with pixelSize().
    // The font family is left at the application's default.
    TextStyleCm s;
    s.font.setPixelSize(size);
    s.font.setWeight(weight);
    s.color = color;
    return s;
}
