import QtQuick
import Coppermark

// A determinate ring: the arc grows with `value` (0 to 1).
Canvas {
    id: root
    property real value: 0
    property real lineWidth: 2
    property color color: AppState.themeProvider.blue
    implicitWidth: 32
    implicitHeight: 32
    onValueChanged: requestPaint()
    onColorChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const r = Math.min(width, height) / 2 - lineWidth
        // Before layout gives the ring a size there is nothing to draw (and arc() refuses r < 0).
        if (r <= 0)
            return
        ctx.lineWidth = lineWidth
        ctx.strokeStyle = Qt.rgba(color.r, color.g, color.b, 0.25)
        ctx.beginPath()
        ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
        ctx.stroke()
        ctx.strokeStyle = color
        ctx.beginPath()
        ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * Math.max(0, Math.min(1, value)))
        ctx.stroke()
    }
}
