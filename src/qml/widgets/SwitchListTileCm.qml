import QtQuick
import QtQuick.Layouts
import Coppermark

// A title on the left, a switch on the right.
Rectangle {
    id: root
    property string title
    property bool value: false
    property real padding: 8
    signal changed(bool value)

    implicitHeight: row.implicitHeight + 2 * padding
    implicitWidth: row.implicitWidth + 2 * padding

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: root.padding
        TextCm {
            objectName: "switchTitle"
            textStyle: AppState.themeProvider.textStyleH2Bold
            text: root.title
        }
        Item { Layout.fillWidth: true }
        SwitchCm {
            objectName: "switch"
            value: root.value
            color: root.color
            Accessible.name: root.title
            onChanged: (v) => root.changed(v)
        }
    }
}
