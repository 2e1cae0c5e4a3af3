import QtQuick
import QtQuick.Controls
import Coppermark

// Route "/": the splash content alone while the splash gate is closed, then the sign-in form.
Page {
    id: root
    objectName: "loginPage"
    property string routeName: "/"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property bool isSplash: AppState.isSplashPageProvider.value
    background: Rectangle { color: root.theme.pageBackground }

    SplashScreen {
        anchors.fill: parent

        SplashWidgetList {
            anchors.horizontalCenter: parent.horizontalCenter
        }
        TextCm {
            objectName: "splashEmptyLine"
            visible: root.isSplash
            width: parent.width
            text: ""
        }
        Item {
            id: formArea
            objectName: "signInFormArea"
            visible: !root.isSplash
            width: parent.width
            implicitHeight: 120
        }
    }
}
