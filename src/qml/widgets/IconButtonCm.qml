import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Coppermark

// An icon button in a square box (iconSize + 4 unless boxSize is given), in the theme's icon
// colour unless a colour is given.
Item {
    id: root
    property string icon: "help_outline"
    property real iconSize: 24
    // Leave unset for the theme's icon colour.
    property color color: "transparent"
    property real boxSize: iconSize + 4
    property string tooltip
    property bool altBkg: false
    signal pressed()

    readonly property color effectiveColor: {
        const t = AppState.themeProvider
        return root.color.a > 0 ? root.color : root.altBkg ? t.iconColor(true) : t.plainIconColor
    }

    implicitWidth: boxSize
    implicitHeight: boxSize

    AbstractButton {
        id: button
        objectName: "iconButton"
        anchors.fill: parent
        padding: 0
        hoverEnabled: true
        ToolTip.visible: hovered && root.tooltip.length > 0
        ToolTip.text: root.tooltip
        onClicked: root.pressed()
        // Space presses any button; Enter does too, so a keyboard user need not know which.
        Keys.onReturnPressed: root.pressed()
        Keys.onEnterPressed: root.pressed()

        contentItem: MaterialIcon {
            name: root.icon
            size: root.iconSize
            color: root.effectiveColor
        }
        // A ring that shows where the keyboard is, in both themes and without the ripple's
        // shader (which the software renderer does not draw).
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: AppState.themeProvider.blue
            visible: button.visualFocus
        }
        background: Ripple {
            clip: true
            clipRadius: width / 2
            pressed: button.pressed
            anchor: button
            active: button.down || button.visualFocus || button.hovered
            color: button.Material.rippleColor
        }
    }
}
