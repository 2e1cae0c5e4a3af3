import QtQuick
import Coppermark

// The notes of one variety of the selected date: a small progress ring until the date's notes
// have arrived, then the styled lines.
Item {
    id: root
    property string variety
    // Scroll within the given height instead of growing to the notes' height.
    property bool scrollable: false
    property real margins: 0
    property real leftMargin: margins
    property real topMargin: margins
    property real rightMargin: margins
    property real bottomMargin: margins

    readonly property CoinNotesNotifier notes: AppState.coinNotesProvider.current
    // Nothing is stored before the holder has loaded; reading `loaded` first also makes the
    // lines follow its one change.
    readonly property var lines: root.notes && root.notes.loaded ? root.notes.coinInfoTextLines(root.variety) : []
    readonly property bool waiting: root.lines.length === 0

    implicitHeight: root.waiting ? 24 : text.implicitHeight

    Item {
        objectName: "coinInfoProgress"
        visible: root.waiting
        width: 24
        height: 24
        anchors.horizontalCenter: parent.horizontalCenter
        // Only while waiting: cards made once the notes are in never need it.
        Loader {
            anchors.centerIn: parent
            active: root.waiting
            sourceComponent: CircularProgressIndicatorCm {
                width: 20
                height: 20
            }
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        visible: !root.waiting
        interactive: root.scrollable
        clip: root.scrollable
        contentWidth: width
        contentHeight: text.implicitHeight
        boundsBehavior: Flickable.StopAtBounds

        StyledTextList {
            id: text
            objectName: "coinInfoLines"
            width: flick.width
            texts: root.waiting ? [] : root.lines
            leftMargin: root.leftMargin
            topMargin: root.topMargin
            rightMargin: root.rightMargin
            bottomMargin: root.bottomMargin
        }
    }
    // Notes that scroll show a bar when they overflow; the main page's cards grow instead.
    ScrollBarOnDemand {
        flickable: flick
        active: root.scrollable
    }
}
