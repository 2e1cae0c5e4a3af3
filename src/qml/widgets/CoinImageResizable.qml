import QtQuick
import Coppermark

// A whole coin that can be zoomed (wheel or pinch) and panned (drag) inside its area. Zooming
// scales the coin's texture; a sharper picture is decoded once the zoom has settled.
Item {
    id: root
    property string variety
    property int side: ViewSide.Obverse
    property real angle: 0
    property real zoom: 1
    property real settledZoom: 1
    readonly property real minZoom: 1
    readonly property real maxZoom: 8
    clip: true

    // Zooms by `factor` about the content point (x, y), which stays where it is on screen unless
    // that would leave no coin in view.
    function zoomAt(factor, x, y) {
        const z = Math.max(minZoom, Math.min(maxZoom, zoom * factor))
        if (z === zoom)
            return
        zoom = z
        // resizeContent moves x before y: a check in between would see half a move.
        flick.placing = true
        flick.resizeContent(flick.width * z, flick.height * z, Qt.point(x, y))
        flick.placing = false
        keepCoinInView()
    }

    // Within the content's bounds, and with the view's centre on the coin's disc, so that however
    // far it is zoomed or dragged some of the coin shows.
    function keepCoinInView() {
        if (flick.placing || flick.width <= 0 || flick.height <= 0)
            return
        const z = flick.contentWidth / flick.width
        const r = coin.width * 0.49
        const cx = coin.x + coin.width / 2
        const cy = coin.y + coin.height / 2
        let x = Math.max(0, Math.min(flick.contentWidth - flick.width, flick.contentX))
        let y = Math.max(0, Math.min(flick.contentHeight - flick.height, flick.contentY))
        const dx = (x + flick.width / 2) / z - cx
        const dy = (y + flick.height / 2) / z - cy
        const d = Math.hypot(dx, dy)
        if (d > r) {
            x = (cx + dx * r / d) * z - flick.width / 2
            y = (cy + dy * r / d) * z - flick.height / 2
        }
        // Only a real change is set: setting the position stops a drag's or a flick's motion.
        flick.placing = true
        if (x !== flick.contentX)
            flick.contentX = x
        if (y !== flick.contentY)
            flick.contentY = y
        flick.placing = false
    }

    onZoomChanged: settle.restart()
    Timer {
        id: settle
        interval: 250
        onTriggered: root.settledZoom = root.zoom
    }

    Flickable {
        id: flick
        objectName: "zoomViewer"
        anchors.fill: parent
        contentWidth: width
        contentHeight: height
        interactive: !pinch.active
        boundsBehavior: Flickable.StopAtBounds
        property bool placing: false
        // A new size (a turned window) keeps the zoom.
        onWidthChanged: { contentWidth = width * root.zoom; root.keepCoinInView() }
        onHeightChanged: { contentHeight = height * root.zoom; root.keepCoinInView() }
        onContentXChanged: root.keepCoinInView()
        onContentYChanged: root.keepCoinInView()

        // The coin is laid out at the viewer's size and scaled up to the content's.
        Item {
            objectName: "zoomedContent"
            width: flick.width
            height: flick.height
            transformOrigin: Item.TopLeft
            scale: flick.width > 0 ? flick.contentWidth / flick.width : 1
            CoinImage {
                id: coin
                objectName: "detailCoin"
                anchors.centerIn: parent
                maxWidth: parent.width - 32
                maxHeight: parent.height - 32
                variety: root.variety
                side: root.side
                clip: ViewClip.Top
                heightFraction: 1
                angle: root.angle
                detailScale: root.settledZoom
                // The page's one large picture goes with the page.
                keepDecoded: false
            }
        }
        // Declared inside the Flickable, it sits on the content: its position is a content point.
        WheelHandler {
            onWheel: (event) => {
                root.zoomAt(event.angleDelta.y > 0 ? 1.2 : 1 / 1.2, point.position.x, point.position.y)
                event.accepted = true
            }
        }
    }
    PinchHandler {
        id: pinch
        target: null
        property real startZoom: 1
        onActiveChanged: if (active) startZoom = root.zoom
        onActiveScaleChanged: {
            if (active)
                root.zoomAt(startZoom * activeScale / root.zoom, flick.contentX + centroid.position.x,
                            flick.contentY + centroid.position.y)
        }
    }
}
