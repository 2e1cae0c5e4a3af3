import QtQuick
import Coppermark

// The figures of the collection under one scoring method.
Rectangle {
    id: root
    // Position of the method in the app's list of scoring methods.
    property int scoreMethod: 0
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property CollectionsPageState pageState: AppState.collectionsPageState
    // The method's CollectionSummaryModel: the same object for the whole run. Held as var because
    // Qt 6.4 refuses to assign an invokable's returned model to a property of the model's type.
    readonly property var card: pageState.summaryCard(scoreMethod)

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
            text: root.card ? root.card.label : ""
        }
        Rectangle {
            width: parent.width
            height: 1
            color: root.theme.cardBkgColor
        }
        Repeater {
            model: root.card
            Row {
                id: line
                required property string label
                required property string value
                readonly property real unit: column.width / 7
                Item { width: line.unit; height: 1 }
                TextCm {
                    width: 3 * line.unit
                    elide: Text.ElideRight
                    textStyle: root.theme.textStyleH2
                    text: line.label
                }
                TextCm {
                    objectName: "value_" + line.label
                    width: 3 * line.unit
                    elide: Text.ElideRight
                    textStyle: root.theme.textStyleH2Val
                    text: line.value
                }
            }
        }
        TextCm {
            objectName: "cardDataError"
            visible: root.card !== null && !root.card.ok
            width: parent.width
            wrapMode: Text.Wrap
            textStyle: root.theme.textStyleN
            text: "The catalogue's finest known grades could not be read."
        }
    }
}
