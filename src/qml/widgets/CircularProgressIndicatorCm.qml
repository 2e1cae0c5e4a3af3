import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Coppermark

// The endless blue progress ring.
BusyIndicator {
    running: visible
    Material.accent: AppState.themeProvider.blue
    padding: 0
    implicitWidth: 24
    implicitHeight: 24
}
