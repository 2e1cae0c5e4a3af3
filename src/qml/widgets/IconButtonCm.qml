import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Coppermark

AbstractButton {
    id: root
    property string icon: "help_outline"
    property real iconSize: 24
    // Leave unset for the theme's icon colour.
    property color color: "transparent"
    property real boxSize: iconSize + 4
    property string tooltip
    property bool altBkg: false

    readonly property color effectiveColor: {
        const t = AppState.themeProvider
        return root.color.a > 0 ? root.color : (t.isDarkMode, t.iconColor(root.altBkg))
    }

    implicitWidth: boxSize
    implicitHeight: boxSize
    padding: 0
    hoverEnabled: true
    ToolTip.visible: hovered && tooltip.length > 0
    ToolTip.text: tooltip

    contentItem: MaterialIcon {
        name: root.icon
        size: root.iconSize
        color: root.effectiveColor
    }
    background: Ripple {
        clip: true
        clipRadius: width / 2
        implicitWidth: root.boxSize
        implicitHeight: root.boxSize
        pressed: root.pressed
        anchor: root
        active: root.down || root.visualFocus || root.hovered
        color: root.Material.rippleColor
    }
}
