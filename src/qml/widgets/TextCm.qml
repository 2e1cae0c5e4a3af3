import QtQuick
import Coppermark

// Text in one of the theme's named styles.
Text {
    property var textStyle: AppState.themeProvider.textStyle
    font: textStyle.font
    color: textStyle.color
}
