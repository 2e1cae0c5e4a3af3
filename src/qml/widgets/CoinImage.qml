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
    readonly property alias status: image.status
    readonly property alias url: image.source
    signal tap()

    implicitWidth: image.implicitWidth
    implicitHeight: image.implicitHeight
    width: implicitWidth
    height: implicitHeight

    CoinImageItem {
        id: image
        objectName: "coinImageItem"
        anchors.fill: parent
        variety: root.variety
        side: root.side
        clip: root.clip
        heightFraction: root.heightFraction
        angle: root.angle
        maxWidth: root.maxWidth
        maxHeight: root.maxHeight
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
