import QtQuick
import Coppermark

// The frame shared by the splash and the sign-in form: the given items in a column centred
// vertically and scrollable, 16 points from every edge, with the copyright bar at the foot.
Item {
    id: root
    default property alias children: column.data
    // One of the children that must be seen whole (as far as it fits) when it appears and after
    // every change of layout: in a short window a message below the 350-point picture would
    // otherwise sit under the fold, unseen.
    property Item keepInView: null

    // Also keeps the view inside the content when the content shrinks under it.
    function reveal() {
        const end = Math.max(0, flick.contentHeight - flick.height)
        let target = flick.contentY
        if (keepInView && keepInView.visible) {
            const area = keepInView.mapToItem(column, 0, 0, keepInView.width, keepInView.height)
            const top = column.y + area.y
            const bottom = top + area.height + 16
            target = Math.min(top, Math.max(target, bottom - flick.height))
        }
        flick.contentY = Math.max(0, Math.min(target, end))
    }
    // Later, so that positions are read once the column has placed its children.
    onKeepInViewChanged: Qt.callLater(reveal)

    Flickable {
        id: flick
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: bar.top }
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 32)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        onHeightChanged: Qt.callLater(root.reveal)

        Column {
            id: column
            x: 16
            width: flick.width - 32
            y: Math.max(16, (flick.contentHeight - implicitHeight) / 2)
            onImplicitHeightChanged: Qt.callLater(root.reveal)
        }
    }
    // Tab onto a control under the fold (the error's buttons in a short window) scrolls to it.
    readonly property FocusInView focusInView: FocusInView { flickable: flick }
    // The scroll bar is made only once something is out of view, which the splash never is:
    // it stays off the splash's first frame (nor is anything out of view before there is a view).
    ScrollBarOnDemand {
        flickable: flick
        active: flick.height > 0 && flick.contentHeight > flick.height
    }
    CopyrightBar {
        id: bar
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
    }
}
