import QtQuick
import Coppermark

// The column of catalogue dates on the left of the main page.
Rectangle {
    id: root
    color: dates.backgroundColor

    DatePickerListModel {
        id: dates
        catalogue: AppState.coinStaticInfoProvider
        selectedYear: AppState.selectedYearProvider
        theme: AppState.themeProvider
    }

    ListView {
        id: list
        objectName: "datePickerList"
        anchors.fill: parent
        clip: true
        model: dates
        delegate: DatePickerListTile {
            required property color tileColor
            width: ListView.view.width
            color: tileColor
            dividerColor: dates.dividerColor
            onTapped: (y) => dates.selectYear(y)
        }
    }
}
