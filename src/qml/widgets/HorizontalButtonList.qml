import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Coppermark

// Raised blue buttons side by side, one per entry of `entries` ([{label, action}], in order). An
// entry's `spoken`, when given, is a function giving what a screen reader says for it instead of
// the label: a function, so that what it says can follow a value without the buttons being made
// anew.
Row {
    id: root
    property var entries: []

    Repeater {
        model: root.entries
        Item {
            id: entry
            required property var modelData
            implicitWidth: button.implicitWidth + 16
            implicitHeight: button.implicitHeight
            Button {
                id: button
                objectName: "button_" + entry.modelData.label
                x: 8
                text: entry.modelData.label
                Accessible.name: entry.modelData.spoken ? entry.modelData.spoken() : entry.modelData.label
                font.capitalization: Font.MixedCase
                Material.foreground: AppState.themeProvider.onBlue
                background: Rectangle {
                    implicitWidth: 88
                    implicitHeight: 40
                    radius: 8
                    color: button.down ? Qt.darker(AppState.themeProvider.blue, 1.2)
                                       : button.hovered ? Qt.lighter(AppState.themeProvider.blue, 1.1)
                                                        : AppState.themeProvider.blue
                    // Reached with Tab, the button shows that Return or Space now press it.
                    border.width: button.visualFocus ? 2 : 0
                    border.color: AppState.themeProvider.focusColor()
                }
                onClicked: entry.modelData.action()
                // A screen reader's "press".
                Accessible.onPressAction: entry.modelData.action()
                Keys.onReturnPressed: entry.modelData.action()
                Keys.onEnterPressed: entry.modelData.action()
            }
        }
    }
}
