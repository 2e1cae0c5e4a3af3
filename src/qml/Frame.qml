import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Coppermark

// The application frame inside the window: the app's theme for the toolkit's controls and the
// navigator that every page goes through.
Item {
    id: root
    objectName: "frame"

    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property Navigation navigator: AppState.navigatorKey

    // The controls' theme is the window's: dialogs and menus take theirs from the window, not
    // from the item they are opened over. The window is plain Qt Quick, so that its first frame
    // needs none of the controls; the theme is set on it once they are in.
    readonly property QtObject windowStyle: root.Window.window ? root.Window.window.Material : null
    Binding {
        target: root.windowStyle
        property: "theme"
        value: root.theme.isDarkMode ? Material.Dark : Material.Light
    }
    Binding {
        target: root.windowStyle
        property: "primary"
        value: root.theme.primaryColor
    }
    Binding {
        target: root.windowStyle
        property: "accent"
        value: root.theme.blue
    }
    Binding {
        target: root.windowStyle
        property: "background"
        value: root.theme.pageBackground
    }

    // Switching the look fades from a picture of the old one, since the toolkit's own colours
    // change at once.
    function setThemeAnimated(mode) {
        if (theme.mode === mode)
            return
        stack.grabToImage(function (result) {
            snapshot.createObject(root, { color: root.theme.pageBackground, source: result.url })
            theme.setTheme(mode)
        })
    }
    // Made for each switch, over the pages, and gone once faded.
    Component {
        id: snapshot
        Rectangle {
            id: picture
            anchors.fill: parent
            property alias source: image.source
            Image { id: image; anchors.fill: parent }
            NumberAnimation on opacity {
                from: 1
                to: 0
                duration: 200
                onFinished: picture.destroy()
            }
        }
    }

    Connections {
        target: root.theme
        function onThemeRequested(mode) { root.setThemeAnimated(mode) }
    }

    StackView {
        id: stack
        objectName: "navigator"
        anchors.fill: parent
        onDepthChanged: root.publishRoutes()
        // Keys reach the page on top; what it leaves, Escape above all, comes back here.
        focus: true
        // Left by Escape, the page below gives the keys back to the control that opened the one
        // above with its ring, as Tab had shown it; left by a click, without.
        property bool leftByKeys: false
        onCurrentItemChanged: {
            if (currentItem) {
                currentItem.forceActiveFocus()
                // The page hands the keys on to the control it kept them on, which already has
                // them: it is told how they came rather than given them again.
                if (leftByKeys)
                    stack.showRing(stack.Window.activeFocusItem)
            }
            leftByKeys = false
        }
        // Untyped: only controls have a focus reason, and their ring follows it.
        function showRing(item) {
            if (item && item.focusReason !== undefined)
                item.focusReason = Qt.TabFocusReason
        }
        Keys.onEscapePressed: (event) => {
            if (stack.depth > 1) {
                stack.leftByKeys = true
                root.navigator.pop()
            }
            event.accepted = true
        }
    }

    function publishRoutes() {
        const routes = []
        for (let i = 0; i < stack.depth; ++i) {
            const page = stack.get(i, StackView.ForceLoad)
            routes.push(page && page.routeName !== undefined ? page.routeName : "")
        }
        navigator.setRoutes(routes)
    }

    // Pages built ahead of their route wait here: laid out at the navigator's size, their photos
    // already asked for, but unseen, untouchable and without focus, so that showing one is only
    // its move onto the stack.
    FocusScope {
        id: parking
        anchors.fill: stack
        opacity: 0
        enabled: false
    }

    // Pages built ahead of their route (route: incubator), and those of them now on the stack,
    // which the stack does not own: each is destroyed when the stack lets it go.
    property var preparedPages: ({})
    property var adoptedPages: []

    function preparedPage(route) {
        const incubator = root.preparedPages[route]
        if (!incubator)
            return null
        delete root.preparedPages[route]
        if (incubator.status === Component.Loading)
            incubator.forceCompletion()
        if (incubator.status !== Component.Ready)
            return null
        const page = incubator.object
        root.adoptedPages.push(page)
        page.StackView.removed.connect(() => {
            // Also called as the window closes, when this frame may already be gone.
            if (root)
                root.adoptedPages = root.adoptedPages.filter(p => p !== page)
            page.destroy()
        })
        return page
    }

    // The item that had the keyboard on each page under the top one, given back to it when the
    // page above goes: the stack would give it to the page as a whole.
    property var focusBelow: []

    // Whether the item shows the keyboard's ring: only controls know, so it is asked untyped.
    function showsFocus(item) { return item !== null && item.visualFocus === true }

    Connections {
        target: root.navigator
        function onPushRequested(route, page, properties) {
            const item = root.Window.window ? root.Window.window.activeFocusItem : null
            root.focusBelow.push({ item: item, visual: root.showsFocus(item) })
            stack.push(root.preparedPage(route) || page, properties)
            root.publishRoutes()
        }
        // A replace starts afresh (the sign-in gives way to the main page): the new page is shown
        // whole at once, not slid in over one that is gone for good.
        function onReplaceRequested(route, page, properties) {
            root.focusBelow = []
            stack.replace(null, root.preparedPage(route) || page, properties, StackView.Immediate)
            root.publishRoutes()
        }
        function onPrepareRequested(route, page) {
            if (root.preparedPages[route])
                return
            const component = Qt.createComponent(page, Component.Asynchronous)
            const incubate = () => {
                // The window may have closed while the page was compiling.
                if (!root || component.status !== Component.Ready || root.preparedPages[route])
                    return
                // Shown in the parking place, owned by no item: the page is destroyed when the
                // stack lets it go, not with the parking place.
                const incubator = component.incubateObject(null, {
                    parent: parking, width: parking.width, height: parking.height
                }, Qt.Asynchronous)
                // Sized like the navigator from the start, and following it from then on, here and
                // on the stack alike.
                const follow = () => {
                    incubator.object.width = Qt.binding(() => parking.width)
                    incubator.object.height = Qt.binding(() => parking.height)
                }
                if (incubator.status === Component.Ready)
                    follow()
                else
                    incubator.onStatusChanged = (status) => { if (status === Component.Ready) follow() }
                root.preparedPages[route] = incubator
            }
            if (component.status === Component.Loading)
                component.statusChanged.connect(incubate)
            else
                incubate()
        }
        function onPopRequested() {
            const before = root.focusBelow.pop()
            stack.pop()
            root.publishRoutes()
            if (before && before.item && before.item.visible)
                before.item.forceActiveFocus(before.visual ? Qt.TabFocusReason : Qt.OtherFocusReason)
        }
    }

    Component.onCompleted: navigator.pushNamed("/")
}
