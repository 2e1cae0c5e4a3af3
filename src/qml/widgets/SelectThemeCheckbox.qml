import QtQuick
import Coppermark

SwitchListTileCm {
    readonly property ThemeNotifier theme: AppState.themeProvider
    title: theme.isDarkMode ? "Dark Theme" : "Light Theme"
    value: theme.isDarkMode
    color: theme.cardBkgColor
    onChanged: (on) => theme.requestTheme(on ? ThemeNotifier.Dark : ThemeNotifier.Light)
}
