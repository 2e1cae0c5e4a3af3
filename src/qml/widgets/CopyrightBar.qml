import QtQuick
import Coppermark

// The foot of the sign-in and preferences pages: the copyright line and the version.
Item {
    id: root
    implicitHeight: 56

    TextCm {
        objectName: "copyrightText"
        anchors { fill: parent; leftMargin: 16; rightMargin: 72; topMargin: 6; bottomMargin: 6 }
        text: "\u00A9 2024 Coppermark contributors. Photographs \u00A9 their owners, used with permission."
        wrapMode: Text.WordWrap
        maximumLineCount: 3
        fontSizeMode: Text.Fit
        minimumPixelSize: 10
        textStyle: AppState.themeProvider.textStyleN
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
    }
    TextCm {
        objectName: "versionText"
        anchors { top: parent.top; right: parent.right; topMargin: 2; rightMargin: 8 }
        text: "V" + Qt.application.version
        textStyle: AppState.themeProvider.textStyleVersion
    }
}
