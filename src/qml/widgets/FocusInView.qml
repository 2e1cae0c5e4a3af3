import QtQuick

// Keeps the item the keyboard moves to inside `flickable` in view, scrolling as little as needed:
// Tab onto a control below the fold shows it before Space can act on it.
QtObject {
    id: root
    required property Flickable flickable
    property real margin: 8
    signal scrolled()

    function isInside(item) {
        for (let p = item.parent; p; p = p.parent) {
            if (p === root.flickable.contentItem)
                return true
        }
        return false
    }

    function bringIntoView(item) {
        const f = root.flickable
        const top = item.mapToItem(f.contentItem, 0, 0).y
        const bottom = top + item.height
        let y = f.contentY
        if (top - root.margin < y)
            y = Math.max(f.originY, top - root.margin)
        else if (bottom + root.margin > y + f.height)
            y = Math.min(bottom + root.margin - f.height, f.originY + f.contentHeight - f.height)
        if (y !== f.contentY) {
            f.contentY = y
            root.scrolled()
        }
    }

    property Connections watcher: Connections {
        target: root.flickable.Window.window
        function onActiveFocusItemChanged() {
            const item = root.flickable.Window.window ? root.flickable.Window.window.activeFocusItem : null
            if (item && root.isInside(item))
                root.bringIntoView(item)
        }
    }
}
