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
    // What a screen reader says for the button: the tooltip unless something more is to be said.
    property string accessibleName: tooltip
    property bool altBkg: false
    // A button that acts on the pointer going down and up (pointerKeys) hears the keyboard's Space
    // and Enter as keyActivated instead of pressed, which a click also sends.
    property bool pointerKeys: false
    signal pressed()
    signal keyActivated()

    function keyPress(event) {
        if (root.pointerKeys)
            root.keyActivated()
        else
            root.pressed()
    }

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
        Accessible.name: root.accessibleName
        onClicked: root.pressed()
        // A screen reader's "press" steps a button that acts on the pointer as a key would.
        Accessible.onPressAction: root.pointerKeys ? root.keyActivated() : root.pressed()
        // Space presses any button; Enter does too, so a keyboard user need not know which.
        Keys.onReturnPressed: (event) => root.keyPress(event)
        Keys.onEnterPressed: (event) => root.keyPress(event)
        Keys.onSpacePressed: (event) => {
            if (root.pointerKeys)
                root.keyPress(event)
            else
                event.accepted = false
        }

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
            border.color: AppState.themeProvider.focusColor(root.altBkg)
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
