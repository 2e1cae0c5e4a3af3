import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl

// A tappable tile with a rounded surface and the toolkit's ripple.
AbstractButton {
    id: root
    default property alias child: holder.data
    property color color: Material.background
    property real radius: 0
    property string tooltip
    signal tap()

    hoverEnabled: true
    padding: 0
    ToolTip.visible: hovered && tooltip.length > 0
    ToolTip.text: tooltip
    onClicked: root.tap()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    // Built at once rather than deferred: the content alias points into it.
    contentItem: Item { id: holder } // qmllint disable deferred-property-id

    background: Rectangle {
        radius: root.radius
        color: root.color
        clip: true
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
    }
}
