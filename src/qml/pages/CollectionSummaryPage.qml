import QtQuick
import QtQuick.Controls
import Coppermark

// The Summary tab: one score card per date range, and how complete each range is.
Rectangle {
    id: root
    objectName: "collectionSummaryPage"
    readonly property CollectionsPageState pageState: AppState.collectionsPageState
    color: AppState.themeProvider.cardBkgColor

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: chart.y + chart.height + 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        CenteredWrap {
            id: cards
            x: 8
            y: 8
            width: flick.width - 16
            itemWidth: Math.max(300, Math.min(400, width))
            count: root.pageState.methodCount
            delegate: DateRangeSummaryCard {
                required property int modelData
                width: cards.itemWidth
                scoreMethod: modelData
            }
        }

        CompletenessChart {
            id: chart
            x: 8
            y: cards.y + cards.implicitHeight + 8
            width: flick.width - 16
            height: implicitHeight
        }
    }
}
