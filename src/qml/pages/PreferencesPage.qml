import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Coppermark

// Route "/preferences": the signed-in User ID and the theme switch, the copyright at the foot.
Page {
    id: root
    objectName: "preferencesPage"
    // What a screen reader calls the page.
    title: "Settings"
    property string routeName: "/preferences"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property StringHolder userID: AppState.fbUserIDProvider
    background: Rectangle { color: root.theme.cardBkgColor }

    header: BackAppBar { title: "Settings" }

    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0

        RowLayout {
            objectName: "userIDText"
            visible: !root.userID.isNull && root.userID.value !== ""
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
                text: root.userID.value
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
    }

    footer: CopyrightBar {
        objectName: "copyrightBar"
    }
}
