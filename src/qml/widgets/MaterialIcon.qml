import QtQuick

// One glyph of the Material icon font, by its ligature name.
Text {
    property string name: "help_outline"
    property real size: 24
    text: name
    font.family: "Material Icons"
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
}
