import QtQuick
import QtQuick.Controls
import Coppermark

// The Grid tab: one line per date, with a round grade cell per variety that opens the picker.
// A date's cells wrap onto further lines; the view builds only the lines on screen, so Tab and
// the arrow keys move between cells through the lines' model rather than the items that exist.
Rectangle {
    id: root
    objectName: "collectionGridPage"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property CollectionsPageState pageState: AppState.collectionsPageState
    readonly property real headerWidth: 84
    readonly property real cellWidth: 64
    readonly property real cellSpacing: 6
    color: theme.cardBkgColor

    GradeChangeFlow {
        id: flow
        objectName: "gridGradeFlow"
    }

    // Tab through the cells scrolls each into view.
    readonly property FocusInView cellsInView: FocusInView { flickable: list }

    // A line's card, asked untyped: the view hands out its lines as plain items.
    function cardOf(line, cell) { return line ? line.cardAt(cell) : null }
    // Gives the keyboard to cell `cell` of line `at`, bringing the line into view first.
    function focusCell(at, cell) {
        list.positionViewAtIndex(at, ListView.Contain)
        const card = root.cardOf(list.itemAtIndex(at), cell)
        if (!card)
            return false
        card.takeFocus()
        return true
    }
    // The next (`by` 1) or previous (-1) cell in reading order, across lines and dates; false
    // at either end, where Tab goes on to the controls around the grid.
    function stepCell(at, cell, by) {
        let next = cell + by
        while (at >= 0 && at < list.count) {
            if (next >= 0 && next < lines.cellCount(at))
                return root.focusCell(at, next)
            at += by
            next = by > 0 ? 0 : lines.cellCount(at) - 1
        }
        return false
    }
    // The cell above (`by` -1) or below (1), in the nearest line that has cells.
    function stepLine(at, cell, by) {
        for (at += by; at >= 0 && at < list.count; at += by) {
            const count = lines.cellCount(at)
            if (count > 0)
                return root.focusCell(at, Math.min(cell, count - 1))
        }
        return false
    }

    ListView {
        id: list
        objectName: "collectionGrid"
        anchors.fill: parent
        topMargin: 8
        bottomMargin: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // The cells take the keys; the view's own current line would take the focus from them.
        keyNavigationEnabled: false
        ScrollBar.vertical: ScrollBar {}
        model: CollectionLinesModel {
            id: lines
            layout: CollectionLinesModel.DateLines
            perLine: Math.floor((list.width - 16 - root.headerWidth - 8 + root.cellSpacing)
                                / (root.cellWidth + root.cellSpacing))
            catalogue: AppState.coinStaticInfoProvider
            collection: AppState.userCollectionProvider
            expansion: root.pageState.foldedDates
        }

        delegate: Item {
            id: line
            required property int index
            required property int position
            required property int year
            required property int count
            required property bool first
            required property bool gapAfter
            required property var cells
            objectName: "gridLine_" + year
            width: list.width
            // Within a date the lines stand 6 apart, dates 8.
            height: Math.max(first ? header.height : 0, count > 0 ? cellsRow.height : 0)
                    + (gapAfter ? 8 : root.cellSpacing)

            function cardAt(i) { return cards.itemAt(i) }

            Rectangle {
                id: header
                objectName: "gridHeader"
                visible: line.first
                x: 8
                width: root.headerWidth
                height: dateText.implicitHeight + 16
                radius: 6
                color: root.theme.cardFgColor
                TextCm {
                    id: dateText
                    anchors.centerIn: parent
                    textStyle: root.theme.textStyleH2Bold
                    text: line.year
                }
                TapHandler { onTapped: root.pageState.toggleExpanded(line.position) }
            }

            Row {
                id: cellsRow
                x: 8 + root.headerWidth + 8
                spacing: root.cellSpacing
                Repeater {
                    id: cards
                    model: line.count
                    Rectangle {
                        id: varietyCard
                        required property int index
                        readonly property var cell: line.cells[index] || {}
                        readonly property bool graded: cell.graded === true
                        objectName: "gridCard_" + cell.variety
                        width: root.cellWidth
                        height: 64 + name.implicitHeight + 4
                        radius: 6
                        color: root.theme.cardFgColor

                        function takeFocus() { gradeCell.forceActiveFocus(Qt.TabFocusReason) }

                        ResponsiveWidget {
                            id: gradeCell
                            objectName: "gradeCell"
                            x: 10
                            y: 10
                            width: 44
                            height: 44
                            radius: 32
                            color: varietyCard.graded ? root.theme.blue : "transparent"
                            onTap: flow.onChangeGrade(line.year, varietyCard.cell.variety)
                            Accessible.name: varietyCard.cell.spokenName || ""
                            Accessible.description: "Change Grade"
                            Keys.onTabPressed: event => {
                                event.accepted = root.stepCell(line.index, varietyCard.index, 1)
                            }
                            Keys.onBacktabPressed: event => {
                                event.accepted = root.stepCell(line.index, varietyCard.index, -1)
                            }
                            Keys.onRightPressed: event => {
                                event.accepted = root.stepCell(line.index, varietyCard.index, 1)
                            }
                            Keys.onLeftPressed: event => {
                                event.accepted = root.stepCell(line.index, varietyCard.index, -1)
                            }
                            Keys.onDownPressed: event => {
                                event.accepted = root.stepLine(line.index, varietyCard.index, 1)
                            }
                            Keys.onUpPressed: event => {
                                event.accepted = root.stepLine(line.index, varietyCard.index, -1)
                            }
                            // A faint ring shows where to tap while there is no grade.
                            Rectangle {
                                objectName: "gradeCellOutline"
                                visible: !varietyCard.graded
                                anchors.fill: parent
                                radius: width / 2
                                color: "transparent"
                                border.width: 1
                                border.color: root.theme.cellOutline
                            }
                            TextCm {
                                objectName: "gradeCellText"
                                anchors.centerIn: parent
                                textStyle: root.theme.textStyle
                                color: varietyCard.graded ? root.theme.onBlue : root.theme.textColor
                                font.weight: varietyCard.graded ? Font.Bold : Font.Normal
                                font.pixelSize: varietyCard.graded ? 18 : root.theme.textStyle.size
                                text: varietyCard.cell.gradeText || ""
                                // The cell's name says the grade, "not graded" for this "-".
                                Accessible.ignored: true
                            }
                        }
                        ElidedTextCm {
                            id: name
                            y: 64
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            textStyle: root.theme.textStyleN
                            text: varietyCard.cell.variety || ""
                        }
                    }
                }
            }
        }
    }
}
