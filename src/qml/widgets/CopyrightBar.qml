import QtQuick
import Coppermark

// The foot of the sign-in and preferences pages: the copyright line and the version.
Item {
    id: root
    implicitHeight: 56

    Text {
        objectName: "copyrightText"
        anchors { fill: parent; leftMargin: 16; rightMargin: 72; topMargin: 6; bottomMargin: 6 }
        text: "\u00A9 2024 Coppermark contributors. Photographs \u00A9 their owners, used with permission."
        wrapMode: Text.WordWrap
        maximumLineCount: 3
        fontSizeMode: Text.Fit
        minimumPixelSize: 10
        font.pixelSize: 14
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        color: AppState.themeProvider.textColorN
        elide: Text.ElideRight
    }
    Text {
        objectName: "versionText"
        anchors { top: parent.top; right: parent.right; topMargin: 2; rightMargin: 8 }
        text: "V" + AppState.buildVersionProvider.value
        font.pixelSize: 12
        color: "#607D8B"
    }
}
