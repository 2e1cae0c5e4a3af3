/*
 * Keeps the dark or light mode in step with the settings and hands out the colours that go with
 * it. The constructor restores the stored mode, setTheme stores a new one and announces it, and
 * requestTheme lets a connected listener decide first. Colours are worked out at the moment of the
 * call, so code that holds on to one has to ask again after themeChanged.
 */
#include "state/theme_state.h"

#include "state/persistent_state.h"

#include <QMetaMethod>

using namespace Qt::StringLiterals;

// Shifts each channel by 32 towards the far end of its range, so none can leave 0 to 255: 129
// becomes 97, while 128 becomes 160. The alpha of the input is dropped and the result is opaque.
QColor getSecondaryColor(const QColor &color)
{
    const auto step = [](int channel) { return channel > 128 ? channel - 32 : channel + 32; };
    return QColor(step(color.red()), step(color.green()), step(color.blue()), 255);
}

ThemeNotifier::ThemeNotifier(PersistentSettings *settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    // Only a missing key means a fresh installation; a stored empty text is "not dark".
    const QString key = QString::fromLatin1(PersistentSettings::kTheme);
    const bool stored = settings && settings->isOpen() && settings->contains(key);
    m_mode = (!stored || settings->getPersistentCm(key) == u"dark"_s) ? Dark : Light;
}

void ThemeNotifier::setTheme(Mode mode)
{
    // Written even when the mode stays the same, so choosing dark on a fresh installation still
    // leaves a stored key behind.
    if (m_settings && m_settings->isOpen())
        m_settings->writeDirect(QString::fromLatin1(PersistentSettings::kTheme),
                                mode == Dark ? u"dark"_s : u"light"_s);
    if (mode == m_mode)
        return;
    m_mode = mode;
    emit themeChanged();
}

void ThemeNotifier::requestTheme(Mode mode)
{
    // With a listener connected the mode does not move here; it changes once setTheme is called.
    // Without one the request would be lost, so it is applied directly.
    if (isSignalConnected(QMetaMethod::fromSignal(&ThemeNotifier::themeRequested)))
        emit themeRequested(mode);
    else
        setTheme(mode);
}

QColor ThemeNotifier::iconColor(bool altBkg) const
{
    return (m_mode == Dark || altBkg) ? QColor(Qt::white) : QColor(Qt::black);
}

QColor ThemeNotifier::textColor() const { return pick(0xFFE0E0E0, 0xFF202020); }
QColor ThemeNotifier::textColorN() const { return pick(0xFFB0BEC5, 0xFF607D8B); }
QColor ThemeNotifier::textColorNLight() const { return pick(0xFFB0BEC5, 0xFFB0BEC5); }
QColor ThemeNotifier::cardBkgColor() const { return pick(0xFF181818, 0xFFFFFFFF); }
QColor ThemeNotifier::cardFgColor() const { return pick(0xFF202020, 0xF7F2F0EC); }
QColor ThemeNotifier::appBarColor() const { return pick(0xFF101010, 0xFF795548); }
QColor ThemeNotifier::primaryColor() const { return pick(0xFF212121, 0xFFFFFFFF); }
QColor ThemeNotifier::appBarBackground() const { return pick(0xFF202020, 0xFF795548); }
// The light look keeps the toolkit's standard page background.
QColor ThemeNotifier::pageBackground() const { return pick(0xFF303030, 0xFFFAFAFA); }
QColor ThemeNotifier::raisedButtonBackground() const { return pick(0xFF40464B, 0xFFF3F9FE); }
QColor ThemeNotifier::toggleFill() const { return pick(0x40202E3A, 0x20202E3A); }
QColor ThemeNotifier::toggleHover() const { return pick(0x40203242, 0x20203242); }
// Blue over the app bar in both looks: a light tint would turn grey over the light look's brown.
QColor ThemeNotifier::toggleSelected() const
{
    QColor color = blue();
    color.setAlphaF(m_mode == Dark ? 0.35f : 0.8f);
    return color;
}

TextStyleCm ThemeNotifier::style(int size, QFont::Weight weight, const QColor &color)
{
    TextStyleCm s;
    s.font.setPixelSize(size);
    s.font.setWeight(weight);
    s.color = color;
    return s;
}
