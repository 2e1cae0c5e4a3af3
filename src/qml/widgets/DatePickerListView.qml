import QtQuick
import Coppermark

// The column of catalogue dates on the left of the main page.
Rectangle {
    id: root
    color: AppState.themeProvider.primaryColor

    DatePickerListModel {
        id: dates
        catalogue: AppState.coinStaticInfoProvider
        current: AppState.currentYearProvider
    }

    ListView {
        id: list
        objectName: "datePickerList"
        anchors.fill: parent
        clip: true
        model: dates
        Accessible.role: Accessible.List
        Accessible.name: "Dates"
        // The selected date stays in view, however it was chosen (Up and Down, a find, a tap),
        // and when the list gets shorter (a smaller window, the save bar below it).
        currentIndex: dates.selectedRow
        highlightFollowsCurrentItem: false
        function keepSelectedInView() { if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain) }
        onCurrentIndexChanged: keepSelectedInView()
        onCountChanged: keepSelectedInView()
        onHeightChanged: keepSelectedInView()
        delegate: DatePickerListTile {
            width: ListView.view.width
            color: isSelected ? AppState.themeProvider.selectedTile : AppState.themeProvider.primaryColor
            dividerColor: AppState.themeProvider.listDivider
        }

        // A tap anywhere on a tile selects its date; a drag scrolls the list instead. Made inside
        // the list, the handler sits on its content: the point is already where the tiles are.
        TapHandler {
            onTapped: (eventPoint) => {
                const tile = list.itemAt(eventPoint.position.x, eventPoint.position.y)
                if (tile)
                    dates.selectYear(tile.year)
            }
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
