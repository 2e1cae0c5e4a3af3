import QtQuick
import QtQuick.Controls
import Coppermark

// Route "/home". For now it names the selected date and how many varieties it has.
Page {
    id: root
    objectName: "mainPage"
    property string routeName: "/home"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property CoinCurrentYearNotifier current: AppState.currentYearProvider
    background: Rectangle { color: root.theme.pageBackground }

    Column {
        anchors.centerIn: parent
        spacing: 8
        TextCm {
            objectName: "mainTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: root.theme.textStyleH1
            text: AppState.selectedYearProvider.value === 0 ? "Loading..." : String(root.current.year)
        }
        TextCm {
            objectName: "mainVarietyCount"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: AppState.selectedYearProvider.value !== 0
            textStyle: root.theme.textStyleH2
            text: root.current.numVarietiesForSelectedYear + " varieties"
        }
    }
}
