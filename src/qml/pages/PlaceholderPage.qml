import QtQuick
import QtQuick.Controls
import Coppermark

// Stands in for a page that this build does not have yet.
Page {
    id: root
    property string routeName
    readonly property ThemeNotifier theme: AppState.themeProvider
    background: Rectangle { color: root.theme.pageBackground }

    Column {
        anchors.centerIn: parent
        spacing: 16
        TextCm {
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: root.theme.textStyleH1
            text: root.routeName
        }
        TextCm {
            anchors.horizontalCenter: parent.horizontalCenter
            textStyle: root.theme.textStyleN
            text: "This page is not available yet."
        }
        HorizontalButtonList {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: AppState.navigatorKey.routes.length > 1
            entries: [{ label: "Back", action: function () { AppState.navigatorKey.pop() } }]
        }
    }
}
