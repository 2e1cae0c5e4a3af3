import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Coppermark

// Route "/preferences": the signed-in User ID, the theme switches and the photographs kept on
// disk, the copyright at the foot.
Page {
    id: root
    objectName: "preferencesPage"
    // What a screen reader calls the page.
    title: "Settings"
    property string routeName: "/preferences"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property string userId: AppState.session.userId
    background: Rectangle { color: root.theme.cardBkgColor }

    header: BackAppBar { title: "Settings" }

    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0

        RowLayout {
            objectName: "userIDText"
            visible: root.userId !== ""
            Layout.fillWidth: true
            Layout.margins: 8
            TextCm {
                textStyle: root.theme.textStyleH2Bold
                text: "User ID"
            }
            Item { Layout.fillWidth: true }
            TextCm {
                objectName: "userIDValue"
                textStyle: root.theme.textStyleBoldVal
                text: root.userId
            }
        }

        SelectThemeCheckbox {
            objectName: "selectThemeCheckbox"
            Layout.fillWidth: true
        }

        SwitchListTileCm {
            objectName: "highContrastSwitch"
            Layout.fillWidth: true
            title: "High Contrast"
            value: root.theme.highContrast
            color: root.theme.cardBkgColor
            onChanged: (on) => root.theme.setHighContrast(on)
        }

        PhotoCacheState { id: photoCache }

        RowLayout {
            objectName: "photoCacheRow"
            visible: photoCache.available
            Layout.fillWidth: true
            Layout.margins: 8
            TextCm {
                textStyle: root.theme.textStyleH2Bold
                text: "Photo cache"
            }
            Item { Layout.fillWidth: true }
            TextCm {
                objectName: "photoCacheSize"
                textStyle: root.theme.textStyleBoldVal
                text: photoCache.sizeText
            }
            Button {
                objectName: "clearPhotoCacheButton"
                text: "Clear photo cache"
                flat: true
                onClicked: photoCache.clear()
            }
        }
        RowLayout {
            objectName: "photoCacheShort"
            visible: photoCache.available && !photoCache.holdsCatalogue
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            spacing: 8
            MaterialIcon {
                name: "warning"
                size: 24
                color: root.theme.warningColor
            }
            TextCm {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textStyle: root.theme.textStyleH2
                text: "This disk has too little free space to keep every photograph of the catalogue: "
                      + "photographs seen long ago will be downloaded again."
            }
        }
    }

    footer: CopyrightBar {
        objectName: "copyrightBar"
    }
}
