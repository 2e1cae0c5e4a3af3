import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Coppermark

// An action in a page bar: the given icon item (24 points), a tooltip, and a press action.
Item {
    id: root
    default property alias icon: holder.data
    property string tooltip
    // What a screen reader says for the button: the tooltip unless something more is to be said.
    property string accessibleName: tooltip
    signal pressed()

    implicitWidth: 40
    implicitHeight: 40

    AbstractButton {
        id: button
        objectName: "appBarButton"
        anchors.fill: parent
        hoverEnabled: true
        ToolTip.visible: hovered && root.tooltip.length > 0
        ToolTip.text: root.tooltip
        Accessible.name: root.accessibleName
        onClicked: root.pressed()
        // A screen reader's "press".
        Accessible.onPressAction: root.pressed()
        // Space presses any button; Enter does too, so a keyboard user need not know which.
        Keys.onReturnPressed: root.pressed()
        Keys.onEnterPressed: root.pressed()

        // The holder takes its icon at once rather than deferred: it is what the icon goes into.
        contentItem: Item { // qmllint disable deferred-property-id
            id: holder
            implicitWidth: 24
            implicitHeight: 24
            // Centre whatever icon item is given.
            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i)
                    children[i].anchors.centerIn = holder
            }
        }
        // A ring that shows where the keyboard is, in both themes and without the ripple's
        // shader (which the software renderer does not draw).
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: AppState.themeProvider.focusColor(true)
            visible: button.visualFocus
        }
        background: Ripple {
            clip: true
            clipRadius: width / 2
            pressed: button.pressed
            anchor: button
            active: button.down || button.hovered
            color: button.Material.rippleColor
        }
    }
}
