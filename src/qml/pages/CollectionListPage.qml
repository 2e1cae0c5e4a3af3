import QtQuick
import QtQuick.Controls
import Coppermark

// The List tab: a compact read-only table of the user's grades per date, optionally beside the
// finest known grade of each variety. The date cards stand side by side; the view draws them a
// line of text at a time across the cards, so only what is on screen is built.
Rectangle {
    id: root
    objectName: "collectionListPage"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property CollectionsPageState pageState: AppState.collectionsPageState
    readonly property bool showFinest: pageState.showFinestKnown
    readonly property int cardWidth: pageState.listCardWidth
    readonly property real cardSpacing: 8
    // Inside a card: two bold two-digit numbers nearly fill their fifths of the card, so the grade
    // keeps to the right of its cell and the finest known sits on a tinted band: "53" beside "65"
    // never reads as "5365".
    readonly property real innerWidth: cardWidth - 12
    readonly property real finestUnit: innerWidth / 5
    readonly property real numberGap: 3
    readonly property color finestColor: theme.rarityGreen
    readonly property color bandColor: Qt.rgba(finestColor.r, finestColor.g, finestColor.b, 0.16)
    color: theme.cardBkgColor

    ListView {
        id: list
        objectName: "collectionList"
        anchors.fill: parent
        topMargin: 8
        bottomMargin: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        model: CollectionLinesModel {
            layout: CollectionLinesModel.DateCards
            perLine: Math.floor((list.width - 16 + root.cardSpacing) / (root.cardWidth + root.cardSpacing))
            catalogue: AppState.coinStaticInfoProvider
            collection: AppState.userCollectionProvider
            expansion: root.pageState.foldedDates
        }

        delegate: Item {
            id: line
            required property int kind
            required property bool gapAfter
            required property var cells
            width: list.width
            height: cardsRow.height + (gapAfter ? root.cardSpacing : 0)

            // Placed by hand rather than by a Row, which would leave out a card that shows
            // nothing on this line and close the gap.
            Item {
                id: cardsRow
                anchors.horizontalCenter: parent.horizontalCenter
                width: line.cells.length * (root.cardWidth + root.cardSpacing) - root.cardSpacing
                height: childrenRect.height
                Repeater {
                    model: line.cells.length
                    Loader {
                        id: slot
                        required property int index
                        readonly property var cell: line.cells[index]
                        objectName: "listCell_" + cell.year
                        x: index * (root.cardWidth + root.cardSpacing)
                        width: root.cardWidth
                        sourceComponent: line.kind === CollectionLinesModel.Header ? headerPart
                                       : cell.part === CollectionLinesModel.VarietyRow ? rowPart
                                       : cell.part === CollectionLinesModel.Foot ? footPart : null

                        // The top of a card: its date and, while it is open, the column labels.
                        Component {
                            id: headerPart
                            Rectangle {
                                id: top
                                readonly property bool expanded: slot.cell.expanded
                                objectName: "listCard_" + slot.cell.year
                                // Below an open card's labels, the gap before its first row.
                                height: heading.height + (top.expanded ? 8 : 12)
                                radius: 6
                                color: root.theme.cardFgColor
                                // Square lower corners where the card goes on below.
                                Rectangle {
                                    visible: top.expanded
                                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                                    height: parent.radius
                                    color: parent.color
                                }
                                Rectangle {
                                    objectName: "finestBand"
                                    visible: top.expanded && root.showFinest
                                    x: 6 + 4 * root.finestUnit
                                    y: 6 + columnLabels.y
                                    width: root.finestUnit
                                    height: top.height - y
                                    color: root.bandColor
                                }
                                Column {
                                    id: heading
                                    x: 6
                                    y: 6
                                    width: root.innerWidth
                                    spacing: 2
                                    TextCm {
                                        objectName: "listHeader"
                                        width: parent.width
                                        horizontalAlignment: Text.AlignHCenter
                                        textStyle: root.theme.textStyleH2Bold
                                        text: slot.cell.year
                                        TapHandler { onTapped: root.pageState.toggleExpanded(slot.cell.position) }
                                    }
                                    Rectangle {
                                        visible: top.expanded
                                        width: parent.width
                                        height: 1
                                        color: root.theme.cardBkgColor
                                    }
                                    Item { visible: top.expanded; width: 1; height: 2 }
                                    // With two numbers side by side, say which is which, in the
                                    // colours of the numbers below.
                                    Row {
                                        id: columnLabels
                                        objectName: "listColumnLabels"
                                        visible: top.expanded && root.showFinest
                                        Item { width: 3 * root.finestUnit; height: 1 }
                                        Repeater {
                                            model: [
                                                { label: "You", tip: "Your grade", color: root.theme.blue, align: Text.AlignRight },
                                                { label: "FK", tip: "Finest known", color: root.finestColor, align: Text.AlignHCenter }
                                            ]
                                            Text {
                                                required property var modelData
                                                width: root.finestUnit
                                                horizontalAlignment: modelData.align
                                                rightPadding: modelData.align === Text.AlignRight ? root.numberGap : 0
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
                                }
                            }
                        }

                        // One variety of an open card, with its grade.
                        Component {
                            id: rowPart
                            Rectangle {
                                id: band
                                objectName: "listRow_" + slot.cell.variety
                                readonly property real unit: root.showFinest ? root.finestUnit : root.innerWidth / 3
                                height: rowLine.height + 2
                                color: root.theme.cardFgColor
                                // Said as one line, as a Grid cell is: "1794 S-18, not graded"
                                // rather than "S-18" then "-".
                                Accessible.role: Accessible.StaticText
                                Accessible.name: slot.cell.spokenName
                                                 + (root.showFinest ? ", " + slot.cell.spokenFinest : "")
                                Rectangle {
                                    objectName: "finestBand"
                                    visible: root.showFinest
                                    x: 6 + 4 * root.finestUnit
                                    width: root.finestUnit
                                    height: parent.height
                                    color: root.bandColor
                                }
                                Row {
                                    id: rowLine
                                    x: 6
                                    ElidedTextCm {
                                        objectName: "variety"
                                        Accessible.ignored: true
                                        width: (root.showFinest ? 3 : 2) * band.unit
                                        rightPadding: root.numberGap
                                        textStyle: root.theme.textStyleN
                                        text: slot.cell.variety
                                    }
                                    TextCm {
                                        objectName: "grade"
                                        Accessible.ignored: true
                                        width: band.unit
                                        // A lone "-" beside the band would read as a minus sign.
                                        horizontalAlignment: root.showFinest && !slot.cell.graded ? Text.AlignHCenter
                                                                                                  : Text.AlignRight
                                        rightPadding: root.showFinest ? root.numberGap : 0
                                        textStyle: slot.cell.graded ? root.theme.textStyleBoldVal : root.theme.textStyleN
                                        text: slot.cell.gradeText
                                    }
                                    TextCm {
                                        objectName: "finest"
                                        Accessible.ignored: true
                                        visible: root.showFinest
                                        width: band.unit
                                        horizontalAlignment: Text.AlignHCenter
                                        textStyle: root.theme.textStyleB
                                        color: root.finestColor
                                        text: slot.cell.finestText
                                    }
                                }
                            }
                        }

                        // The rounded bottom of a card.
                        Component {
                            id: footPart
                            Item {
                                height: 4
                                clip: true
                                Rectangle {
                                    y: -8
                                    width: parent.width
                                    height: 12
                                    radius: 6
                                    color: root.theme.cardFgColor
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
