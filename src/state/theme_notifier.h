#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class PersistentSettings;

// A fully opaque colour a step away from `color`: channels above 128 are lowered by 32, the
// others raised by 32. Marks the selected tile of a list against its ordinary colour.
QColor getSecondaryColor(const QColor &color);

// A named text style: font size and weight with its colour.
class TextStyleCm
{
    Q_GADGET
    QML_ANONYMOUS
    Q_PROPERTY(QFont font MEMBER font)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(int size READ size)
    Q_PROPERTY(int weight READ weight)
public:
    QFont font;
    QColor color;
    int size() const { return font.pixelSize(); }
    int weight() const { return font.weight(); }
    bool operator==(const TextStyleCm &o) const { return font == o.font && color == o.color; }
};

// The appearance mode with every named colour and text style, each answering for the current mode.
class ThemeNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    Q_PROPERTY(Mode mode READ mode NOTIFY themeChanged)
    Q_PROPERTY(bool isDarkMode READ isDarkMode NOTIFY themeChanged)
    // Colours where every text stands out at least 4.5:1 from its ground and every control and
    // chart mark 3:1, in either mode; off, the standard colours.
    Q_PROPERTY(bool highContrast READ highContrast NOTIFY themeChanged)
    // The blue of values, buttons and marks: the standard blue, or one that stands out enough
    // from the mode's grounds in high contrast.
    Q_PROPERTY(QColor blue READ accent NOTIFY themeChanged)
    // Text and icons drawn on `blue` (a button's label, a graded cell's number).
    Q_PROPERTY(QColor onBlue READ onBlue NOTIFY themeChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY themeChanged)
    Q_PROPERTY(QColor textColorN READ textColorN NOTIFY themeChanged)
    Q_PROPERTY(QColor textColorNLight READ textColorNLight NOTIFY themeChanged)
    Q_PROPERTY(QColor cardBkgColor READ cardBkgColor NOTIFY themeChanged)
    Q_PROPERTY(QColor cardFgColor READ cardFgColor NOTIFY themeChanged)
    Q_PROPERTY(QColor appBarColor READ appBarColor NOTIFY themeChanged)
    // The outline of a text field and of an empty grade cell, and an icon that only hints.
    Q_PROPERTY(QColor fieldOutline READ fieldOutline NOTIFY themeChanged)
    Q_PROPERTY(QColor cellOutline READ cellOutline NOTIFY themeChanged)
    Q_PROPERTY(QColor mutedIconColor READ mutedIconColor NOTIFY themeChanged)
    // A switch turned off: its knob and the edge of its track.
    Q_PROPERTY(QColor switchOffColor READ switchOffColor NOTIFY themeChanged)
    // The warning sign beside a message.
    Q_PROPERTY(QColor warningColor READ warningColor NOTIFY themeChanged)
    // An icon on a page's bar while the option it stands for is on (Show Details, Display Finest
    // Known): the standard blue, or in high contrast one that stands out from the bar.
    Q_PROPERTY(QColor barOptionOn READ barOptionOn NOTIFY themeChanged)
    // The empty part of a chart's bar.
    Q_PROPERTY(QColor chartTrackColor READ chartTrackColor NOTIFY themeChanged)
    // The outline of that part, which shows its length (the catalogue's size) where the track
    // itself is too close to the card: only in high contrast, transparent otherwise.
    Q_PROPERTY(QColor chartTrackEdge READ chartTrackEdge NOTIFY themeChanged)
    // Rarity from common to rare, and the finest known grade (green).
    Q_PROPERTY(QColor rarityGreen READ rarityGreen NOTIFY themeChanged)
    Q_PROPERTY(QColor rarityOrange READ rarityOrange NOTIFY themeChanged)
    Q_PROPERTY(QColor rarityRed READ rarityRed NOTIFY themeChanged)
    // Text and icons on a page's bar.
    Q_PROPERTY(QColor onBar READ onBar NOTIFY themeChanged)
    // A notice across the page (offline, changes waiting): its ground, edge, sign and text stay
    // warm and light in either mode so that they read as a notice.
    Q_PROPERTY(QColor noticeBackground READ noticeBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor noticeBorder READ noticeBorder NOTIFY themeChanged)
    Q_PROPERTY(QColor noticeIcon READ noticeIcon NOTIFY themeChanged)
    Q_PROPERTY(QColor noticeText READ noticeText NOTIFY themeChanged)
    // The quiet chip of the save state over the page, and the short message at the page's foot.
    Q_PROPERTY(QColor chipBackground READ chipBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor onChip READ onChip NOTIFY themeChanged)
    Q_PROPERTY(QColor snackbarBackground READ snackbarBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor onSnackbar READ onSnackbar NOTIFY themeChanged)
    // What lies over the page behind a dialog, and over a value that cannot be picked.
    Q_PROPERTY(QColor veil READ veil NOTIFY themeChanged)
    Q_PROPERTY(QColor dimmer READ dimmer NOTIFY themeChanged)
    // The edge of a picked value among pictures.
    Q_PROPERTY(QColor pickedOutline READ pickedOutline NOTIFY themeChanged)
    // The edge of a switch's track while off, and of its knob.
    Q_PROPERTY(QColor switchTrackEdge READ switchTrackEdge NOTIFY themeChanged)
    Q_PROPERTY(QColor switchKnobEdge READ switchKnobEdge NOTIFY themeChanged)
    // The date list: its selected tile (a step from the list's own colour) and the line between
    // tiles; the line between the rarity table's rows.
    Q_PROPERTY(QColor selectedTile READ selectedTile NOTIFY themeChanged)
    Q_PROPERTY(QColor listDivider READ listDivider NOTIFY themeChanged)
    Q_PROPERTY(QColor tableDivider READ tableDivider NOTIFY themeChanged)
    // Under the pointer on a chart's bar.
    Q_PROPERTY(QColor hoverTint READ hoverTint NOTIFY themeChanged)
    // iconColor() for an icon on the page's own ground, which follows the mode.
    Q_PROPERTY(QColor plainIconColor READ plainIconColor NOTIFY themeChanged)
    // Appearance definition pieces the frame applies to the toolkit's standard look.
    Q_PROPERTY(QColor primaryColor READ primaryColor NOTIFY themeChanged)
    Q_PROPERTY(QColor appBarBackground READ appBarBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor raisedButtonBackground READ raisedButtonBackground NOTIFY themeChanged)
    Q_PROPERTY(QColor toggleFill READ toggleFill NOTIFY themeChanged)
    Q_PROPERTY(QColor toggleHover READ toggleHover NOTIFY themeChanged)
    Q_PROPERTY(QColor toggleSelected READ toggleSelected NOTIFY themeChanged)
    Q_PROPERTY(TextStyleCm textStyle READ textStyle NOTIFY themeChanged)
    Q_PROPERTY(TextStyleCm textStyleB READ textStyleB NOTIFY themeChanged)
    Q_PROPERTY(TextStyleCm textStyleN READ textStyleN NOTIFY themeChanged)
    Q_PROPERTY(TextStyleCm textStyleTitle READ textStyleTitle NOTIFY themeChanged)
    Q_PROPERTY(TextStyleCm textStyleVersion READ textStyleVersion NOTIFY themeChanged)
    Q_PROPERTY(TextStyleCm textStyleBoldVal READ textStyleBoldVal NOTIFY themeChanged)
    Q_PROPERTY(TextStyleCm textStyleH1 READ textStyleH1 NOTIFY themeChanged)
    Q_PROPERTY(TextStyleCm textStyleH2 READ textStyleH2 NOTIFY themeChanged)
    Q_PROPERTY(TextStyleCm textStyleH2Bold READ textStyleH2Bold NOTIFY themeChanged)
    Q_PROPERTY(TextStyleCm textStyleH2Val READ textStyleH2Val NOTIFY themeChanged)
    Q_PROPERTY(TextStyleCm textStyleH2BoldVal READ textStyleH2BoldVal NOTIFY themeChanged)
public:
    enum Mode { Dark, Light };
    Q_ENUM(Mode)

    // Reads "theme" once: dark when it is "dark" or absent, light for anything else.
    explicit ThemeNotifier(PersistentSettings *settings, QObject *parent = nullptr);
    // Takes the stored look, once the settings are open: a fresh installation starts dark.
    void readSettings();

    bool isDarkMode() const { return m_mode == Dark; }
    Mode mode() const { return m_mode; }
    // Makes `mode` current and stores "dark"/"light" under "theme" straight in the settings store.
    Q_INVOKABLE void setTheme(ThemeNotifier::Mode mode);
    // What a control calls to change the look: whoever shows the app (the frame) may fade to the
    // new mode through themeRequested; without one it applies at once.
    Q_INVOKABLE void requestTheme(ThemeNotifier::Mode mode);
    bool highContrast() const { return m_highContrast; }
    // Turns high contrast on or off and stores "on"/"off" under "highContrast" like the theme.
    Q_INVOKABLE void setHighContrast(bool on);
    Q_INVOKABLE QColor iconColor(bool altBkg = false) const;
    // The ring round the item the keyboard is on; `altBkg` for one on a bar or a coloured ground.
    Q_INVOKABLE QColor focusColor(bool altBkg = false) const;
    QColor plainIconColor() const { return iconColor(false); }

    // The standard blue of both modes.
    static QColor blue() { return QColor(0xFF2196F3u); }
    QColor accent() const;
    QColor onBlue() const;
    QColor fieldOutline() const;
    QColor cellOutline() const;
    QColor mutedIconColor() const;
    QColor switchOffColor() const;
    QColor warningColor() const;
    QColor barOptionOn() const;
    QColor chartTrackColor() const;
    QColor chartTrackEdge() const;
    QColor rarityGreen() const;
    QColor rarityOrange() const;
    QColor rarityRed() const;
    QColor textColor() const;
    QColor textColorN() const;
    QColor textColorNLight() const;
    QColor cardBkgColor() const;
    QColor cardFgColor() const;
    QColor appBarColor() const;
    QColor primaryColor() const;
    QColor appBarBackground() const;
    QColor pageBackground() const;
    QColor raisedButtonBackground() const;
    QColor toggleFill() const;
    QColor toggleHover() const;
    QColor toggleSelected() const;
    QColor onBar() const { return iconColor(true); }
    QColor noticeBackground() const { return QColor(0xFFFFF3E0u); }
    QColor noticeBorder() const { return QColor(0xFFFFB300u); }
    QColor noticeIcon() const { return QColor(0xFFE65100u); }
    QColor noticeText() const { return QColor(0xFF3E2723u); }
    QColor chipBackground() const { return QColor::fromRgba(0x8C000000u); }
    QColor onChip() const { return QColor(Qt::white); }
    QColor snackbarBackground() const { return pick(0xFFE0E0E0, 0xFF323232); }
    QColor onSnackbar() const { return pick(0xFF000000, 0xFFFFFFFF); }
    QColor veil() const { return pick(0x99000000, 0x52000000); }
    QColor dimmer() const { return pick(0x99000000, 0x4D000000); }
    QColor pickedOutline() const { return QColor(0xFFFF0000u); }
    QColor switchTrackEdge() const { return pick(0x40808080, 0x40808080, 0xFFE0E0E0, 0xFF616161); }
    QColor switchKnobEdge() const { return QColor::fromRgba(0x30000000u); }
    QColor hoverTint() const;
    QColor selectedTile() const { return getSecondaryColor(primaryColor()); }
    // The toolkit's divider: black or white at 12 % opacity.
    QColor listDivider() const { return pick(0x1FFFFFFF, 0x1F000000); }
    QColor tableDivider() const { return pick(0x60606060, 0x20202020); }
    // A rarity's label in the colour of the notes' links to it: common, scarce or rare.
    Q_INVOKABLE QColor rarityColor(const QString &rarity) const;

    TextStyleCm textStyle() const { return style(14, QFont::Normal, textColor()); }
    TextStyleCm textStyleB() const { return style(14, QFont::Bold, textColor()); }
    TextStyleCm textStyleN() const { return style(14, QFont::Normal, textColorN()); }
    TextStyleCm textStyleBoldVal() const { return style(14, QFont::Bold, accent()); }
    TextStyleCm textStyleH1() const { return style(18, QFont::Bold, textColor()); }
    TextStyleCm textStyleH2() const { return style(16, QFont::Normal, textColor()); }
    TextStyleCm textStyleH2Bold() const { return style(16, QFont::Bold, textColor()); }
    TextStyleCm textStyleH2Val() const { return style(16, QFont::Normal, accent()); }
    TextStyleCm textStyleH2BoldVal() const { return style(16, QFont::Bold, accent()); }
    // The splash's title, and the version in the corner of the copyright bar (blue-grey in both
    // modes).
    TextStyleCm textStyleTitle() const { return style(25, QFont::DemiBold, textColor()); }
    TextStyleCm textStyleVersion() const
    {
        return style(12, QFont::Normal, m_highContrast ? textColorN() : QColor(0x607D8B));
    }
    // Every font on the splash's first frame, which start-up readies while the window loads.
    QList<QFont> splashFonts() const { return {textStyleTitle().font, textStyleN().font, textStyleVersion().font}; }

signals:
    void themeChanged();
    void themeRequested(ThemeNotifier::Mode mode);

private:
    static TextStyleCm style(int size, QFont::Weight weight, const QColor &color);
    QColor pick(QRgb dark, QRgb light) const { return QColor::fromRgba(m_mode == Dark ? dark : light); }
    // The standard colours, or in high contrast the second pair.
    QColor pick(QRgb dark, QRgb light, QRgb contrastDark, QRgb contrastLight) const
    {
        return m_highContrast ? pick(contrastDark, contrastLight) : pick(dark, light);
    }

    PersistentSettings *m_settings;
    Mode m_mode = Dark;
    bool m_highContrast = false;
};
