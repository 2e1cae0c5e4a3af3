import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl

// An action in a page bar: the given icon item, a tooltip, and a press action.
AbstractButton {
    id: root
    default property alias icon: holder.data
    property string tooltip

    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    ToolTip.visible: hovered && tooltip.length > 0
    ToolTip.text: tooltip

    contentItem: Item {
        id: holder
        implicitWidth: 24
        implicitHeight: 24
        // Centre whatever icon item is given.
        onChildrenChanged: {
            for (let i = 0; i < children.length; ++i)
                children[i].anchors.centerIn = holder
        }
    }
    background: Ripple {
        clip: true
        clipRadius: width / 2
        pressed: root.pressed
        anchor: root
        active: root.down || root.hovered
        color: root.Material.rippleColor
    }
}
