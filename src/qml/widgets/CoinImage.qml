import QtQuick
import QtQuick.Controls
import Coppermark

// One side of one variety: the round photograph, whole or as a strip, turned by `angle`.
Item {
    id: root
    property string variety
    property int side: ViewSide.Obverse
    property int clip: ViewClip.All
    property real heightFraction: 1
    property real angle: 0
    // The room the parent gives; a height of 0 means unbounded (inside a scrolling list).
    property real maxWidth: parent ? parent.width : 0
    property real maxHeight: 0
    // How much larger than laid out the coin is seen (a settled zoom): decoded that much sharper.
    property real detailScale: 1
    // Whether the decoded picture may outlive this coin in the cache's memory.
    property bool keepDecoded: true
    readonly property alias status: image.status
    readonly property alias url: image.source
    signal tap()

    // The photographs are all of the selected date.
    Accessible.role: Accessible.Graphic
    Accessible.name: Spoken.photo(AppState.currentYearProvider.year, root.variety, root.side)

    implicitWidth: image.coinSide
    implicitHeight: image.stripHeight
    width: implicitWidth
    height: implicitHeight
    // A strip shows a band of the turned square; the circle itself is in the picture's alpha.
    Item {
        anchors.fill: parent
        clip: root.heightFraction < 1
        CoinImageItem {
            id: image
            objectName: "coinImageItem"
            width: coinSide
            height: coinSide
            y: squareY
            variety: root.variety
            side: root.side
            clip: root.clip
            heightFraction: root.heightFraction
            angle: root.angle
            maxWidth: root.maxWidth
            maxHeight: root.maxHeight
            decodeScale: root.detailScale
            keepDecoded: root.keepDecoded
        }
    }
    ProgressRingCm {
        objectName: "coinProgress"
        anchors.centerIn: parent
        width: Math.min(32, parent.height)
        height: width
        visible: image.status === CachedImage.Loading
        value: image.progress
    }
    MaterialIcon {
        objectName: "coinError"
        // Offline, a photo that is not on disk cannot be had at all; say so instead of "failed".
        readonly property string tooltipText: AppState.offlineProvider.offline ? "Not available offline" : ""
        anchors.centerIn: parent
        visible: image.status === CachedImage.Error
        name: "error_outline"
        size: Math.min(32, Math.max(12, parent.height * 0.6))
        color: AppState.themeProvider.textColorN
        HoverHandler { id: errorHover }
        ToolTip.visible: errorHover.hovered && tooltipText !== ""
        ToolTip.text: tooltipText
    }
    TapHandler {
        onTapped: root.tap()
    }
}
