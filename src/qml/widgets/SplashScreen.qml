import QtQuick
import QtQuick.Controls
import Coppermark

// The frame shared by the splash and the sign-in form: the given items in a column centred
// vertically and scrollable, 16 points from every edge, with the copyright bar at the foot.
Item {
    id: root
    default property alias children: column.data

    Flickable {
        id: flick
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bar.top }
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 32)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 16
            width: flick.width - 32
            y: Math.max(16, (flick.contentHeight - implicitHeight) / 2)
        }
    }
    // The scroll bar is made only once something is out of view, which the splash never is:
    // it stays off the splash's first frame.
    Loader {
        active: flick.contentHeight > flick.height
        sourceComponent: ScrollBar {}
        onLoaded: {
            item.parent = flick
            flick.ScrollBar.vertical = item
        }
    }
    CopyrightBar {
        id: bar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
    }
}
