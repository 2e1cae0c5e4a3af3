import QtQuick
import QtQuick.Controls
import Coppermark

// Styled text cut short with "…" when it does not fit, with the whole text in a tooltip then.
TextCm {
    id: root
    elide: Text.ElideRight
    ToolTip.visible: hover.hovered && root.truncated
    ToolTip.text: root.text
    ToolTip.delay: 500

    HoverHandler { id: hover }
}
