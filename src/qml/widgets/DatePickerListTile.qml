import QtQuick
import Coppermark

// One date of the year list. The list takes the taps: one handler for the list rather than one
// per tile keeps the tiles light, and the whole column of them is made as the catalogue arrives.
Rectangle {
    id: root
    required property int year
    required property bool isSelected
    property color dividerColor

    objectName: "dateTile" + year
    implicitWidth: label.implicitWidth + 8
    implicitHeight: label.implicitHeight + 16
    Accessible.role: Accessible.ListItem
    Accessible.name: String(root.year)
    Accessible.selectable: true
    Accessible.selected: root.isSelected

    Text {
        id: label
        objectName: "dateTileLabel"
        x: 8
        y: 8
        text: String(root.year)
        font.pixelSize: 20
        color: AppState.themeProvider.textColor
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: root.dividerColor
    }
}
