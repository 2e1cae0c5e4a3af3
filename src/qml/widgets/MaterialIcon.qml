import QtQuick
import Coppermark

// One icon by name: a ligature of the Material icon font, or one of the outlined shapes that
// IconFont finds in another packaged font.
Text {
    property string name: "help_outline"
    property real size: 24
    text: IconFont.text(name)
    font.family: IconFont.family(name)
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
}
