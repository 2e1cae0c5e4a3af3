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

    function zoomAt(factor, x, y) {
        const z = Math.max(minZoom, Math.min(maxZoom, zoom * factor))
        const ratio = z / zoom
        if (ratio === 1)
            return
        zoom = z
        flick.resizeContent(flick.width * z, flick.height * z, Qt.point(x, y))
        flick.returnToBounds()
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
        onWidthChanged: if (root.zoom === 1) contentWidth = width
        onHeightChanged: if (root.zoom === 1) contentHeight = height

        // The coin is laid out at the viewer's size and scaled up to the content's.
        Item {
            objectName: "zoomedContent"
            width: flick.width
            height: flick.height
            transformOrigin: Item.TopLeft
            scale: flick.width > 0 ? flick.contentWidth / flick.width : 1
            CoinImage {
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
            }
        }
        WheelHandler {
            onWheel: (event) => {
                root.zoomAt(event.angleDelta.y > 0 ? 1.2 : 1 / 1.2, flick.contentX + point.position.x,
                            flick.contentY + point.position.y)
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
