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

        contentItem: MaterialIcon {
            name: root.icon
            size: root.iconSize
            color: root.effectiveColor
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
