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

    // The page of each route.
    readonly property var pages: ({
        "/": loginPage,
        "/home": mainPage,
        "/preferences": preferencesPage,
        "/credits": creditsPage,
        "/rarity": rarityPage,
        "detail": photoDetailPage,
        "wiz": drnWizard,
        "filters": filtersWizard,
        "collections": collectionsPage
    })
    Component { id: loginPage; LoginPage {} }
    Component { id: mainPage; MainPage {} }
    Component { id: preferencesPage; PreferencesPage {} }
    Component { id: creditsPage; CreditsPage {} }
    Component { id: rarityPage; RarityPage {} }
    Component { id: photoDetailPage; PhotoDetailPage {} }
    Component { id: drnWizard; DRNWizardDialog {} }
    Component { id: filtersWizard; FiltersWizardDialog {} }
    Component { id: collectionsPage; CollectionsPage {} }

    function pageOf(route) {
        const page = root.pages[route]
        if (!page)
            console.warn("No page for the route", route)
        return page
    }

    // The main page comes after every sign-in: it is made while the form waits, in pieces between
    // frames once the sign-in page is out, laid out at the navigator's size but unseen and unable
    // to take the keys, so that "Login" is left only to move it onto the stack.
    Loader {
        id: mainPageAhead
        objectName: "mainPageAhead"
        anchors.fill: stack
        opacity: 0
        enabled: false
        asynchronous: true
        active: false
        sourceComponent: mainPage
    }
    Connections {
        target: root.Window.window
        enabled: stack.depth > 0 && !mainPageAhead.active
        function onFrameSwapped() { mainPageAhead.active = root.navigator.currentRoute === "/" }
    }
    // The page made ahead for the route, finished at once if still in pieces; the loader, not the
    // stack, owns it, and lets it go when it leaves the stack.
    function madeAhead(route) {
        if (route !== "/home" || !mainPageAhead.active)
            return null
        mainPageAhead.asynchronous = false
        const page = mainPageAhead.item
        if (!page)
            return null
        page.StackView.removed.connect(() => {
            // Also called as the window closes, when the loader may already be gone.
            if (!mainPageAhead)
                return
            mainPageAhead.active = false
            mainPageAhead.asynchronous = true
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
        function onPushRequested(route, properties) {
            const page = root.pageOf(route)
            if (!page)
                return
            const item = root.Window.window ? root.Window.window.activeFocusItem : null
            root.focusBelow.push({ item: item, visual: root.showsFocus(item) })
            stack.push(page, properties)
            root.publishRoutes()
        }
        // A replace starts afresh (the sign-in gives way to the main page): the new page is shown
        // whole at once, not slid in over one that is gone for good.
        function onReplaceRequested(route, properties) {
            const page = root.pageOf(route)
            if (!page)
                return
            root.focusBelow = []
            stack.replace(null, root.madeAhead(route) || page, properties, StackView.Immediate)
            root.publishRoutes()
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
