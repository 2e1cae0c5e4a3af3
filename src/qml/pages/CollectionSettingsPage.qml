import QtQuick
import Coppermark

// The Settings tab: whether grades show on the main page, and which tab the page opens on.
Rectangle {
    id: root
    objectName: "collectionSettingsPage"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property CollectionsPageState pageState: AppState.collectionsPageState
    color: theme.cardBkgColor

    Rectangle {
        x: 8
        y: 8
        width: root.width - 16
        height: switches.implicitHeight + 16
        radius: 8
        color: root.theme.cardFgColor

        Column {
            id: switches
            x: 8
            y: 8
            width: parent.width - 16
            SwitchListTileCm {
                objectName: "showGradesSwitch"
                width: parent.width
                color: root.theme.cardFgColor
                title: "Show Grades on Main Page"
                value: root.pageState.showGradesOnMainPage
                onChanged: (v) => root.pageState.setShowGradesOnMainPage(v)
            }
            SwitchListTileCm {
                objectName: "defaultGridSwitch"
                width: parent.width
                color: root.theme.cardFgColor
                title: "Default to Grid View"
                value: root.pageState.defaultToGridView
                onChanged: (v) => root.pageState.setDefaultToGridView(v)
            }
        }
    }
}
