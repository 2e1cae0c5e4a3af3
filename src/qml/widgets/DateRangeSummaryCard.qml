import QtQuick
import Coppermark

// The figures of the collection under one scoring method.
Rectangle {
    id: root
    // Position of the method in the app's list of scoring methods.
    property int scoreMethod: 0
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property CollectionsPageState pageState: AppState.collectionsPageState
    readonly property var card: (pageState.revision >= 0 ? pageState.summaryCard(scoreMethod) : ({}))

    objectName: "summaryCard_" + scoreMethod
    color: theme.cardFgColor
    radius: 8
    implicitHeight: column.implicitHeight + 24

    Column {
        id: column
        x: 12
        y: 12
        width: root.width - 24
        spacing: 6

        TextCm {
            objectName: "cardTitle"
            width: parent.width
            elide: Text.ElideRight
            textStyle: root.theme.textStyleH2Bold
            text: root.card.label
        }
        Rectangle {
            width: parent.width
            height: 1
            color: root.theme.cardBkgColor
        }
        Repeater {
            model: root.card.lines
            Row {
                id: summaryLine
                required property var modelData
                readonly property real unit: column.width / 7
                Item { width: parent.unit; height: 1 }
                TextCm {
                    width: 3 * parent.unit
                    elide: Text.ElideRight
                    textStyle: root.theme.textStyleH2
                    text: summaryLine.modelData.label
                }
                TextCm {
                    objectName: "value_" + summaryLine.modelData.label
                    width: 3 * parent.unit
                    elide: Text.ElideRight
                    textStyle: root.theme.textStyleH2Val
                    text: summaryLine.modelData.value
                }
            }
        }
        TextCm {
            objectName: "cardDataError"
            visible: !root.card.ok
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: root.theme.textStyleN
            text: "The catalogue's finest known grades could not be read."
        }
    }
}
