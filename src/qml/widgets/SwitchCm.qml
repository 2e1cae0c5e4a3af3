import QtQuick
import QtQuick.Controls
import Coppermark

// On: blue track, white knob. Off: the given track colour with a grey knob.
Switch {
    id: root
    property bool value: false
    property color color: AppState.themeProvider.switchOffColor
    signal changed(bool value)

    checked: value
    // Report the new value and show what the caller gives back next.
    onToggled: {
        const v = checked
        checked = Qt.binding(() => root.value)
        root.changed(v)
    }

    // Track and knob are siblings, so nothing drawn on the track can dim the knob.
    indicator: Item {
        implicitWidth: 40
        implicitHeight: 22
        x: root.leftPadding + (root.availableWidth - width) / 2
        y: root.topPadding + (root.availableHeight - height) / 2

        Rectangle {
            objectName: "switchTrack"
            width: parent.width
            height: 16
            y: (parent.height - height) / 2
            radius: 8
            color: root.checked ? AppState.themeProvider.blue : root.color
            border.width: root.checked ? 0 : 1
            border.color: AppState.themeProvider.switchTrackEdge
        }
        Rectangle {
            objectName: "switchKnob"
            width: 22
            height: 22
            radius: 11
            x: root.checked ? parent.width - width + 2 : -2
            color: root.checked ? AppState.themeProvider.onBlue : AppState.themeProvider.switchOffColor
            border.color: AppState.themeProvider.switchKnobEdge
            Behavior on x { NumberAnimation { duration: 120 } }
        }
        // Where the keyboard is, in both themes.
        Rectangle {
            objectName: "switchFocusRing"
            anchors.fill: parent
            anchors.margins: -4
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: AppState.themeProvider.focusColor()
            visible: root.visualFocus
        }
    }
}
