import QtQuick
import QtQuick.Controls
import Coppermark

// The List tab: a compact read-only table of the user's grades per date, optionally beside the
// finest known grade of each variety.
Rectangle {
    id: root
    objectName: "collectionListPage"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property CollectionsPageState pageState: AppState.collectionsPageState
    readonly property var years: AppState.coinStaticInfoProvider.yearList
    readonly property bool showFinest: pageState._showFinestKnownProvider.value
    readonly property var folded: pageState._isExpandedProvider.foldedPositions
    color: theme.cardBkgColor

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: cards.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        CenteredWrap {
            id: cards
            x: 8
            y: 8
            width: flick.width - 16
            itemWidth: root.pageState.listCardWidth
            count: root.years.length
            delegate: Rectangle {
                id: card
                required property int modelData
                readonly property int year: root.years[modelData]
                readonly property bool expanded: !root.folded.includes(modelData)
                objectName: "listCard_" + year
                width: cards.itemWidth
                height: column.implicitHeight + 12
                radius: 6
                color: root.pageState.cardColor

                Column {
                    id: column
                    x: 6
                    y: 6
                    width: card.width - 12
                    spacing: 2

                    TextCm {
                        objectName: "listHeader"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        textStyle: root.theme.textStyleH2Bold
                        text: card.year
                        TapHandler { onTapped: root.pageState.toggleExpanded(card.modelData) }
                    }
                    Rectangle {
                        visible: card.expanded
                        width: parent.width
                        height: 1
                        color: root.pageState.dividerColor
                    }
                    Item { visible: card.expanded; width: 1; height: 2 }
                    // With two numbers side by side, say which is which.
                    Row {
                        id: columnLabels
                        objectName: "listColumnLabels"
                        visible: card.expanded && root.showFinest
                        readonly property real unit: column.width / 5
                        Item { width: 3 * columnLabels.unit; height: 1 }
                        Repeater {
                            model: [["You", "Your grade"], ["FK", "Finest known"]]
                            Text {
                                required property var modelData
                                width: columnLabels.unit
                                horizontalAlignment: Text.AlignHCenter
                                font.pixelSize: 10
                                font.bold: true
                                color: root.theme.textColorN
                                text: modelData[0]
                                ToolTip.visible: labelHover.hovered
                                ToolTip.text: modelData[1]
                                HoverHandler { id: labelHover }
                            }
                        }
                    }
                    Repeater {
                        model: card.expanded ? root.pageState.gradesOf(card.year) : null
                        Row {
                            id: line
                            required property string variety
                            required property bool graded
                            required property string gradeText
                            required property string finestText
                            objectName: "listRow_" + variety
                            readonly property real unit: column.width / (root.showFinest ? 5 : 3)
                            ElidedTextCm {
                                width: (root.showFinest ? 3 : 2) * line.unit
                                textStyle: root.theme.textStyleN
                                text: line.variety
                            }
                            TextCm {
                                objectName: "grade"
                                width: line.unit
                                // Centred beside the finest known, so "-" and "58" or "53" and
                                // "65" never read as one number.
                                horizontalAlignment: root.showFinest ? Text.AlignHCenter : Text.AlignRight
                                textStyle: line.graded ? root.theme.textStyleBoldVal : root.theme.textStyleN
                                text: line.gradeText
                            }
                            TextCm {
                                objectName: "finest"
                                visible: root.showFinest
                                width: line.unit
                                horizontalAlignment: Text.AlignHCenter
                                textStyle: root.theme.textStyleB
                                color: "#4CAF50"
                                text: line.finestText
                            }
                        }
                    }
                }
            }
        }
    }
}
