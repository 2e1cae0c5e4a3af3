import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Coppermark

// The bar of a page opened on top of another: the back arrow and the page's title.
ToolBar {
    id: root
    property string title

    background: Rectangle { color: AppState.themeProvider.appBarBackground }
    RowLayout {
        anchors.fill: parent
        spacing: 4
        AppBarIcon {
            objectName: "backButton"
            tooltip: "Back"
            onPressed: AppState.navigatorKey.pop()
            MaterialIcon { name: "arrow_back"; color: AppState.themeProvider.onBar }
        }
        Label {
            objectName: "pageTitle"
            text: root.title
            font.pixelSize: 20
            Accessible.role: Accessible.Heading
            Accessible.name: text
            color: AppState.themeProvider.onBar
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
}
