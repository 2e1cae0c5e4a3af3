import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Coppermark

// Where the collector's changes stand, when there is something to say. A quiet line in the corner
// while a change is saved, and "All changes saved" for a moment after, fading; a banner across
// the page, with Retry, when changes wait or the collection could not be loaded. The page keeps
// the room it takes free (clearance), so it never lies over what the page shows.
Rectangle {
    id: root
    objectName: "saveStateBar"
    // A page that may be built before anyone is signed in gives the collection only from then on:
    // asking for it reads it.
    property UserCollectionNotifier collection: AppState.userCollectionProvider
    readonly property bool alert: collection !== null && (collection.needsAttention || collection.journalNotice !== "")
    // The room the page keeps free below its content while this shows: its height and the margin
    // above and below it.
    readonly property real clearance: visible ? height + 2 * anchors.bottomMargin : 0
    readonly property bool shown: collection !== null && collection.saveStateShown

    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 300 } }
    width: alert ? (parent ? parent.width - 16 : implicitWidth) : stateText.implicitWidth + 16
    implicitHeight: content.implicitHeight + 8
    radius: 4
    color: alert ? AppState.themeProvider.noticeBackground : AppState.themeProvider.chipBackground
    border.color: alert ? AppState.themeProvider.noticeBorder : "transparent"

    RowLayout {
        id: content
        anchors { fill: parent; leftMargin: 8; rightMargin: 8; topMargin: 4; bottomMargin: 4 }
        spacing: 8

        MaterialIcon {
            visible: root.alert
            name: "warning"
            color: AppState.themeProvider.noticeIcon
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "journalNotice"
                Layout.fillWidth: true
                visible: text !== ""
                text: root.collection ? root.collection.journalNotice : ""
                wrapMode: Text.Wrap
                font.pixelSize: 14
                font.bold: true
                color: AppState.themeProvider.noticeText
            }
            Text {
                objectName: "loadErrorText"
                Layout.fillWidth: true
                visible: text !== ""
                text: root.collection ? root.collection.loadErrorText : ""
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
                wrapMode: Text.WordWrap
                font.pixelSize: 14
                font.bold: true
                color: AppState.themeProvider.noticeText
            }
            Text {
                id: stateText
                objectName: "saveStateText"
                Layout.fillWidth: root.alert
                text: root.collection ? root.collection.saveStateText : ""
                Accessible.role: root.alert ? Accessible.AlertMessage : Accessible.StaticText
                Accessible.name: text
                wrapMode: root.alert ? Text.WordWrap : Text.NoWrap
                font.pixelSize: 13
                color: root.alert ? AppState.themeProvider.noticeText : AppState.themeProvider.onChip
            }
        }
        Button {
            objectName: "saveRetryButton"
            readonly property bool wanted: root.collection !== null && root.collection.needsAttention
            visible: wanted
            // An enabled button carries its shadow whether seen or not; this one is hidden nearly
            // always, and making the shadow would cost the page's first frame a few milliseconds.
            enabled: wanted
            text: "Retry"
            onClicked: root.collection.retry()
        }
    }
}
