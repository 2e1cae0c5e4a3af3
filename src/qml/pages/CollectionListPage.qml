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

                Rectangle {
                    objectName: "finestBand"
                    visible: card.expanded && root.showFinest
                    x: column.x + 4 * column.finestUnit
                    y: column.y + columnLabels.y
                    width: column.finestUnit
                    height: column.height - columnLabels.y
                    radius: 3
                    color: Qt.rgba(column.finestColor.r, column.finestColor.g, column.finestColor.b, 0.16)
                }
                Column {
                    id: column
                    x: 6
                    y: 6
                    width: card.width - 12
                    spacing: 2
                    // Two bold two-digit numbers nearly fill their fifths of the card, so the
                    // grade keeps to the right of its cell and the finest known sits on a tinted
                    // band: "53" beside "65" never reads as "5365".
                    readonly property real finestUnit: width / 5
                    readonly property real numberGap: 3
                    readonly property color finestColor: root.theme.rarityGreen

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
                    // With two numbers side by side, say which is which, in the colours of the
                    // numbers below.
                    Row {
                        id: columnLabels
                        objectName: "listColumnLabels"
                        visible: card.expanded && root.showFinest
                        Item { width: 3 * column.finestUnit; height: 1 }
                        Repeater {
                            model: [
                                { label: "You", tip: "Your grade", color: root.theme.blue, align: Text.AlignRight },
                                { label: "FK", tip: "Finest known", color: column.finestColor, align: Text.AlignHCenter }
                            ]
                            Text {
                                required property var modelData
                                width: column.finestUnit
                                horizontalAlignment: modelData.align
                                rightPadding: modelData.align === Text.AlignRight ? column.numberGap : 0
                                font.pixelSize: 10
                                font.bold: true
                                color: modelData.color
                                text: modelData.label
                                ToolTip.visible: labelHover.hovered
                                ToolTip.text: modelData.tip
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
                            readonly property real unit: root.showFinest ? column.finestUnit : column.width / 3
                            ElidedTextCm {
                                objectName: "variety"
                                width: (root.showFinest ? 3 : 2) * line.unit
                                rightPadding: column.numberGap
                                textStyle: root.theme.textStyleN
                                text: line.variety
                            }
                            TextCm {
                                objectName: "grade"
                                width: line.unit
                                // A lone "-" beside the band would read as a minus sign.
                                horizontalAlignment: root.showFinest && !line.graded ? Text.AlignHCenter
                                                                                     : Text.AlignRight
                                rightPadding: root.showFinest ? column.numberGap : 0
                                textStyle: line.graded ? root.theme.textStyleBoldVal : root.theme.textStyleN
                                text: line.gradeText
                            }
                            TextCm {
                                objectName: "finest"
                                visible: root.showFinest
                                width: line.unit
                                horizontalAlignment: Text.AlignHCenter
                                textStyle: root.theme.textStyleB
                                color: column.finestColor
                                text: line.finestText
                            }
                        }
                    }
                }
            }
        }
    }
}
