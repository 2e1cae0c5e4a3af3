import QtQuick
import Coppermark

// What a modal dialog lays over the page behind it. The style's own dim is a light grey veil,
// which brightens a dark page; this one darkens the page in both themes.
Rectangle {
    color: AppState.themeProvider.veil
}
