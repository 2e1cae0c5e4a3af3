import QtQuick
import QtQuick.Controls
import Coppermark

Page {
    id: root
    objectName: "mainPage"
    property string routeName: "/home"
    readonly property ThemeNotifier theme: AppState.themeProvider
    background: Rectangle { color: root.theme.pageBackground }

    TextCm {
        anchors.centerIn: parent
        textStyle: root.theme.textStyleH1
        text: "Loading..."
    }
}
