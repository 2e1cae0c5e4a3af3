import QtQuick
import Coppermark

// One date of the year list; a tap anywhere on it selects the date.
Rectangle {
    id: root
    required property int year
    property color dividerColor
    signal tapped(int year)

    objectName: "dateTile" + year
    implicitWidth: label.implicitWidth + 8
    implicitHeight: label.implicitHeight + 16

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

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped(root.year)
    }
}
