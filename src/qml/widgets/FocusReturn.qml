import QtQuick
import QtQuick.Templates as T

// Gives the keyboard back to the item that had it when `popup` opened, once the popup closes: the
// toolkit hands it to the window's root instead, where no page's keys are heard. An item hidden
// meanwhile (an "Add" button that became the grade) passes it to the first control Tab reaches
// in its nearest shown parent (the grade), or to that parent when it holds none.
QtObject {
    id: root
    required property T.Popup popup
    property Item before: null
    // The ring comes back with the focus when the keyboard had brought it there.
    property bool visual: false

    function restore() {
        let item = root.before
        root.before = null
        const hidden = item && !item.visible
        while (item && !item.visible)
            item = item.parent
        if (item && hidden) {
            const next = item.nextItemInFocusChain(true)
            if (next && root.holds(item, next))
                item = next
        }
        if (item)
            item.forceActiveFocus(root.visual ? Qt.TabFocusReason : Qt.OtherFocusReason)
    }

    function holds(outer, item) {
        for (let p = item.parent; p; p = p.parent) {
            if (p === outer)
                return true
        }
        return false
    }

    // Whether the item shows the keyboard's ring: only controls know, so it is asked untyped.
    function showsFocus(item) { return item !== null && item.visualFocus === true }

    property Connections watcher: Connections {
        target: root.popup
        function onAboutToShow() {
            const over = root.popup.parent
            root.before = over && over.Window.window ? over.Window.window.activeFocusItem : null
            root.visual = root.showsFocus(root.before)
        }
        function onClosed() { root.restore() }
    }
}
