import QtQuick
import QtQuick.Controls.Material
import Coppermark

// One value of a DRN measurement: its picture inside a border that turns red while the value is
// picked. A value that no variety of the date has is dimmed, has no badge and ignores taps.
Item {
    id: root
    // { value, valid, enabled, selected, image } as DRNWizardState gives it.
    property var cell: ({})
    signal tapped()

    readonly property bool valid: cell.valid === true
    readonly property bool enabledValue: valid && cell.enabled === true
    readonly property bool selected: valid && cell.selected === true

    Rectangle {
        objectName: "cellBorder"
        anchors.fill: parent
        visible: root.valid
        color: "transparent"
        border.width: 3
        border.color: root.selected ? "red" : "transparent"
    }

    Item {
        anchors.fill: parent
        anchors.margins: 3
        visible: root.valid
        clip: true

        Image {
            id: picture
            objectName: "drnPicture"
            anchors.centerIn: parent
            source: root.valid ? root.cell.image : ""
            // Shown as drawn; a dimmed one is only scaled down to fit.
            width: root.enabledValue ? implicitWidth : Math.min(implicitWidth, parent.width)
            height: root.enabledValue ? implicitHeight : Math.min(implicitHeight, parent.height)
            fillMode: Image.PreserveAspectFit
            asynchronous: false
        }

        Rectangle {
            objectName: "dimmer"
            visible: !root.enabledValue
            x: picture.x + (picture.width - picture.paintedWidth) / 2
            y: picture.y + (picture.height - picture.paintedHeight) / 2
            width: picture.paintedWidth
            height: picture.paintedHeight
            readonly property color disabledColor: root.Material.hintTextColor
            color: AppState.themeProvider.isDarkMode ? Qt.rgba(0, 0, 0, 0.6)
                                                     : Qt.rgba(disabledColor.r, disabledColor.g, disabledColor.b, 0.3)
        }

        // The badge: the value in a small blue square near the top-left corner.
        Rectangle {
            objectName: "drnBadge"
            visible: root.enabledValue
            x: 4
            y: 4
            width: 20
            height: 20
            color: AppState.themeProvider.blue
            Text {
                anchors.centerIn: parent
                color: AppState.themeProvider.onBlue
                font.pixelSize: 16
                font.weight: 600
                text: root.valid ? root.cell.value : ""
            }
        }
    }

    TapHandler {
        enabled: root.enabledValue
        onTapped: root.tapped()
    }

    // From the keyboard: Tab reaches every value that can be picked, Space or Enter picks it.
    activeFocusOnTab: root.enabledValue
    Keys.onSpacePressed: root.tapped()
    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -2
        visible: root.activeFocus
        color: "transparent"
        border.width: 2
        border.color: AppState.themeProvider.blue
    }
}
