import QtQuick
import Coppermark

// Marked-up texts, one wrapping paragraph each, stacked in a column inside the margins.
Item {
    id: root
    property var texts: []
    property real margins: 0
    property real leftMargin: margins
    property real topMargin: margins
    property real rightMargin: margins
    property real bottomMargin: margins
    // Qt.AlignTop or Qt.AlignVCenter: where the paragraphs sit when the list is given more height.
    property int verticalArrangement: Qt.AlignTop
    property int horizontalAlignment: Text.AlignLeft

    // The owner gives the width: paragraphs wrap at it.
    implicitWidth: leftMargin + rightMargin
    implicitHeight: topMargin + column.height + bottomMargin

    StyledTextModel {
        id: paragraphs
        texts: root.texts
        theme: AppState.themeProvider
        navigator: AppState.navigatorKey
    }

    Column {
        id: column
        objectName: "styledTextColumn"
        x: root.leftMargin
        y: root.verticalArrangement === Qt.AlignVCenter
           ? root.topMargin + Math.max(0, (root.height - root.topMargin - root.bottomMargin - height) / 2)
           : root.topMargin
        width: Math.max(0, root.width - root.leftMargin - root.rightMargin)

        Repeater {
            model: paragraphs
            Text {
                required property int index
                required property string html
                required property string plainText
                objectName: "styledParagraph" + index
                width: column.width
                textFormat: Text.RichText
                wrapMode: Text.Wrap
                horizontalAlignment: root.horizontalAlignment
                text: html
                Accessible.role: Accessible.StaticText
                Accessible.name: plainText
                onLinkActivated: (link) => paragraphs.activateLink(index, link)

                HoverHandler {
                    cursorShape: parent.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }
        }
    }
}
