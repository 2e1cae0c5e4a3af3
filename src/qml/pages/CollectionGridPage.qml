import QtQuick
import QtQuick.Controls
import Coppermark

// The Grid tab: one line per date, with a round grade cell per variety that opens the picker.
Rectangle {
    id: root
    objectName: "collectionGridPage"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property CollectionsPageState pageState: AppState.collectionsPageState
    readonly property var years: AppState.coinStaticInfoProvider.yearList
    readonly property var folded: pageState._isExpandedProvider.foldedPositions
    color: theme.cardBkgColor

    GradeChangeFlow {
        id: flow
        objectName: "gridGradeFlow"
    }

    // Tab through the cells scrolls each into view.
    readonly property FocusInView cellsInView: FocusInView { flickable: flick }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: lines.implicitHeight + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: lines
            x: 8
            y: 8
            width: flick.width - 16
            spacing: 8

            Repeater {
                model: root.years.length
                Row {
                    id: line
                    required property int index
                    readonly property int year: root.years[index]
                    readonly property bool expanded: !root.folded.includes(index)
                    objectName: "gridLine_" + year
                    width: lines.width
                    spacing: 8

                    Rectangle {
                        objectName: "gridHeader"
                        width: 84
                        height: dateText.implicitHeight + 16
                        radius: 6
                        color: root.pageState.cardColor
                        TextCm {
                            id: dateText
                            anchors.centerIn: parent
                            textStyle: root.theme.textStyleH2Bold
                            text: line.year
                        }
                        TapHandler { onTapped: root.pageState.toggleExpanded(line.index) }
                    }

                    Flow {
                        visible: line.expanded
                        width: line.width - 84 - line.spacing
                        spacing: 6
                        Repeater {
                            model: line.expanded ? root.pageState.gradesOf(line.year) : null
                            Rectangle {
                                id: varietyCard
                                required property string variety
                                required property bool graded
                                required property string gradeText
                                required property string spokenName
                                objectName: "gridCard_" + variety
                                width: 64
                                height: 64 + name.implicitHeight + 4
                                radius: 6
                                color: root.pageState.cardColor

                                ResponsiveWidget {
                                    objectName: "gradeCell"
                                    x: 10
                                    y: 10
                                    width: 44
                                    height: 44
                                    radius: 32
                                    color: varietyCard.graded ? root.theme.blue : "transparent"
                                    onTap: flow.onChangeGrade(line.year, varietyCard.variety)
                                    Accessible.name: varietyCard.spokenName
                                    Accessible.description: "Change Grade"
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
                                        text: varietyCard.gradeText
                                    }
                                }
                                ElidedTextCm {
                                    id: name
                                    y: 64
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    textStyle: root.theme.textStyleN
                                    text: varietyCard.variety
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
