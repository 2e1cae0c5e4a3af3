import QtQuick
import Coppermark

// The endless blue progress ring: a three-quarter arc, line width 4, turning while visible.
Item {
    id: root
    readonly property real lineWidth: 4
    implicitWidth: 24
    implicitHeight: 24

    Canvas {
        id: arc
        anchors.fill: parent
        readonly property color color: AppState.themeProvider.blue
        onColorChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const r = Math.min(width, height) / 2 - root.lineWidth / 2
            ctx.lineWidth = root.lineWidth
            ctx.lineCap = "round"
            ctx.strokeStyle = arc.color
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, 0, 1.5 * Math.PI)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
