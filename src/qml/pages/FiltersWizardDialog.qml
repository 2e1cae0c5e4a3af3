import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Coppermark

// Pushed route "filters": the selected date's filter items as one flat list of check boxes.
// Every toggle goes straight into the current-year state, so the main page below is already
// narrowed when the user comes back.
Page {
    id: root
    objectName: "filtersWizard"
    // What a screen reader calls the page.
    title: "Set Filters"
    property string routeName: "filters"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property CoinCurrentYearNotifier current: AppState.currentYearProvider
    background: Rectangle { color: root.theme.cardBkgColor }

    header: ToolBar {
        background: Rectangle { color: root.theme.appBarBackground }
        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: 8
            spacing: 8
            AppBarIcon {
                objectName: "backButton"
                tooltip: "Back"
                onPressed: AppState.navigatorKey.pop()
                MaterialIcon { name: "arrow_back"; color: root.theme.onBar }
            }
            Label {
                text: "Filters"
                font.pixelSize: 20
                color: root.theme.onBar
                Layout.fillWidth: true
            }
            IconButtonCm {
                objectName: "clearFiltersButton"
                visible: root.current.isAnyFiltersSelected
                icon: "undo"
                iconSize: 28
                altBkg: true
                tooltip: "Clear Filters"
                onPressed: root.current.clearUserFilters()
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 8
        radius: 4
        color: root.theme.cardFgColor
        clip: true

        ListView {
            id: rows
            objectName: "filterRows"
            anchors.fill: parent
            anchors.margins: 4
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            model: root.current.filterItemKeys
            delegate: CheckboxListTileCm {
                required property string modelData
                objectName: "filterRow_" + modelData
                width: rows.width
                value: root.current.userFilters.includes(modelData)
                accessibleName: modelData
                onChanged: root.current.toggleUserFilter(modelData)
                Text {
                    objectName: "filterLabel"
                    font.family: root.theme.textStyleH2.font.family
                    font.pixelSize: root.theme.textStyleH2.size
                    font.weight: Font.Bold
                    color: root.theme.textStyleH2.color
                    text: root.current.filterName(modelData)
                }
            }
        }
    }
}
