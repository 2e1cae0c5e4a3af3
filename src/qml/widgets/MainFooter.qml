import QtQuick
import QtQuick.Layouts
import Coppermark

// The main page's footer: the date's filters, when it has any, and the way to the collection.
Rectangle {
    id: root
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property CoinCurrentYearNotifier current: AppState.currentYearProvider
    implicitHeight: 56
    color: theme.appBarColor

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 4
        Item { Layout.fillWidth: true; visible: !root.current.hasFilters }
        IconButtonCm {
            objectName: "setFiltersButton"
            visible: root.current.hasFilters
            icon: "filter-outline"
            iconSize: 28
            altBkg: true
            tooltip: "Set Filters"
            onPressed: AppState.navigatorKey.pushNamed("filters")
        }
        StyledTextList {
            objectName: "filtersLine"
            visible: root.current.hasFilters
            Layout.fillWidth: true
            Layout.leftMargin: 4
            Layout.alignment: Qt.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            texts: ["<bw>Filters:</bw>  <nalt>" + root.current.filtersString + "</nalt>"]
        }
        IconButtonCm {
            objectName: "myCollectionButton"
            icon: "checkbox-multiple-blank-circle-outline"
            iconSize: 28
            altBkg: true
            tooltip: "My Collection"
            onPressed: AppState.navigatorKey.pushNamed("collections")
        }
    }
}
