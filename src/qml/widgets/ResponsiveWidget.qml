import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Coppermark

// A tappable tile with a rounded surface and the toolkit's ripple.
AbstractButton {
    id: root
    default property alias child: holder.data
    property color color: Material.background
    property real radius: 0
    property string tooltip
    // Set for a tile on a bar or a coloured ground: its focus ring is then light.
    property bool altBkg: false
    signal tap()

    hoverEnabled: true
    padding: 0
    ToolTip.visible: hovered && tooltip.length > 0
    ToolTip.text: tooltip
    Accessible.name: tooltip
    onClicked: root.tap()
    // A screen reader's "press".
    Accessible.onPressAction: root.tap()
    // Space presses any button; Enter does too, so a keyboard user need not know which.
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    // Built at once rather than deferred: the content alias points into it.
    contentItem: Item { id: holder } // qmllint disable deferred-property-id

    // Not clipped: the focus ring lies just outside it, and the ripple clips itself.
    background: Rectangle {
        radius: root.radius
        color: root.color
        Behavior on color { ColorAnimation { duration: 200 } }
        Ripple {
            anchors.fill: parent
            clip: true
            clipRadius: root.radius
            pressed: root.pressed
            anchor: root
            active: root.down || root.hovered
            color: root.Material.rippleColor
        }
        // Where the keyboard is, in both themes and without the ripple's shader.
        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: -3
            radius: root.radius > 0 ? root.radius + 3 : 0
            color: "transparent"
            border.width: 2
            border.color: AppState.themeProvider.focusColor(root.altBkg)
            visible: root.visualFocus
        }
    }
}
