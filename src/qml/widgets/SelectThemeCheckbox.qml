import QtQuick
import Coppermark

SwitchListTileCm {
    readonly property ThemeNotifier theme: AppState.themeProvider
    title: theme.isDarkMode ? "Dark Theme" : "Light Theme"
    value: theme.isDarkMode
    color: theme.cardBkgColor
    onChanged: (on) => {
        const mode = on ? ThemeNotifier.Dark : ThemeNotifier.Light
        const frame = Window.window
        if (frame && frame.setThemeAnimated !== undefined)
            frame.setThemeAnimated(mode)
        else
            theme.setTheme(mode)
    }
}
