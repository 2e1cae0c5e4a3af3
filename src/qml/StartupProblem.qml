import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Coppermark

// Shown in place of the window when the app cannot start (a store file it must not open), so
// that a start from the desktop menu does not end without a word.
ApplicationWindow {
    id: root
    objectName: "startupProblem"
    required property string message
    readonly property ThemeNotifier theme: AppState.themeProvider
    title: "Coppermark"
    width: 640
    height: Math.max(220, content.implicitHeight + 48)
    visible: true
    color: theme.pageBackground

    ColumnLayout {
        id: content
        x: 24
        y: 24
        width: root.width - 48
        spacing: 12
        TextCm {
            textStyle: root.theme.textStyleH2Bold
            text: "Coppermark cannot start"
        }
        TextCm {
            objectName: "startupProblemMessage"
            Layout.fillWidth: true
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            textFormat: Text.PlainText
            text: root.message
        }
        Button {
            Layout.alignment: Qt.AlignRight
            text: "Quit"
            highlighted: true
            focus: true
            onClicked: Qt.exit(1)
            Keys.onReturnPressed: clicked()
        }
    }
}
