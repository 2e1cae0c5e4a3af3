import QtQuick
import Coppermark

// Text in one of the theme's named styles. Size and weight are bound one by one, so a user that
// sets `font.pixelSize` keeps the style's weight (assigning the whole font would drop it).
// Exposed to a screen reader as what it says.
Text {
    property var textStyle: AppState.themeProvider.textStyle
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    font.pixelSize: textStyle.size
    font.weight: textStyle.weight
    color: textStyle.color
}
