import QtQuick
import Coppermark

// One variety's card on the main page: its photographs with their labels, its notes, and the Hide
// button. The variety's own values come from its row of the page's variety model.
Rectangle {
    id: root
    objectName: "coinCard_" + variety
    required property string variety
    required property string firstDRN
    required property bool graded
    required property string gradeLabel
    property int viewSide: ViewSide.Both
    property int viewClip: ViewClip.All
    property bool showInfo: true
    property real angle: 0
    signal angleDragged(real angle)
    signal hide()

    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property bool bothSides: viewSide === ViewSide.Both
    readonly property real heightFraction: bothSides || viewClip === ViewClip.All ? 1 : 0.25

    radius: 4
    color: theme.cardFgColor
    implicitHeight: row.implicitHeight + 6 + (gradeLine.visible ? gradeLine.implicitHeight : 0)

    // Widths are plain bindings rather than a layout: the card knows its height as soon as it is
    // made, before any polish, so a list making cards to fill its view makes only those it needs.
    Item {
        id: row
        x: 3
        y: 3
        width: parent.width - 6
        // The photographs take two thirds of what the Hide button leaves, the notes the rest.
        readonly property real photoWidth: (width - hideButton.width) * (root.showInfo ? 2 / 3 : 1)
        implicitHeight: Math.max(photoArea.height, infoColumn.visible ? infoColumn.height : 0, hideButton.height)

        Item {
            id: photoArea
            objectName: "photoArea"
            width: row.photoWidth
            height: photos.height

            Item {
                id: photos
                anchors.horizontalCenter: parent.horizontalCenter
                width: root.bothSides ? photoArea.width : single.width
                height: root.bothSides ? pair.height : single.height

                Row {
                    id: pair
                    visible: root.bothSides
                    Repeater {
                        model: root.bothSides ? [ViewSide.Obverse, ViewSide.Reverse] : []
                        CoinImageNav {
                            required property int modelData
                            objectName: "coin_" + modelData
                            maxWidth: photoArea.width / 2
                            variety: root.variety
                            side: modelData
                            clip: ViewClip.Top
                            heightFraction: 1
                        }
                    }
                }
                // Made only while one side is shown: a card showing both never needs it.
                Loader {
                    id: single
                    active: !root.bothSides
                    visible: active
                    sourceComponent: CoinImageNav {
                        id: singleImage
                        objectName: "coin_single"
                        maxWidth: photoArea.width
                        variety: root.variety
                        side: root.viewSide
                        clip: root.viewClip
                        heightFraction: root.heightFraction
                        angle: root.angle
                        rotateKey: singleImage
                        onAngleDragged: (a) => root.angleDragged(a)
                    }
                }

                // Labels over the photographs while the notes are hidden, made only then: the
                // notes show by default, and two texts a card weigh on every list of cards made.
                Loader {
                    anchors.fill: parent
                    active: !root.showInfo
                    sourceComponent: Item {
                        TextCm {
                            id: varietyLabel
                            objectName: "varietyLabel"
                            text: root.variety
                            textStyle: root.theme.textStyleB
                            font.pixelSize: 18
                            // Plain x bindings: an anchor set and then released would leave a stale x.
                            x: root.bothSides ? (parent.width - width) / 2 : 0
                            y: {
                                if (root.bothSides || root.viewClip === ViewClip.All)
                                    return 0
                                const drn = drnLabel.visible ? 18 : 0
                                return root.viewClip === ViewClip.Top ? drn : parent.height - height - drn
                            }
                        }
                        TextCm {
                            id: drnLabel
                            objectName: "drnLabel"
                            visible: root.firstDRN !== ""
                            text: root.firstDRN
                            textStyle: root.theme.textStyle
                            font.pixelSize: 18
                            x: root.bothSides ? (parent.width - width) / 2 : 0
                            y: !root.bothSides && root.viewClip === ViewClip.Top ? 0 : parent.height - height
                        }
                    }
                }
            }
        }

        // The notes column, half as wide as the photographs.
        Loader {
            id: infoColumn
            objectName: "coinInfoColumn"
            active: root.showInfo
            visible: active
            x: row.photoWidth
            width: row.width - row.photoWidth - hideButton.width
            sourceComponent: CoinInfoText {
                objectName: "coinInfo"
                variety: root.variety
                leftMargin: 8
                topMargin: 2
                rightMargin: 4
                bottomMargin: 2
            }
        }

        IconButtonCm {
            id: hideButton
            objectName: "hideButton"
            x: row.width - width
            icon: "delete_outline"
            iconSize: 24
            tooltip: "Hide"
            accessibleName: Spoken.action("Hide", AppState.currentYearProvider.year, root.variety)
            onPressed: root.hide()
        }
    }

    // The user's grade of the variety, unless grades are switched off for the main page.
    CollectionGradeText {
        id: gradeLine
        objectName: "gradeLine"
        visible: AppState.collectionsPageState.isCollectionsActive
        y: row.y + row.implicitHeight
        width: root.width
        variety: root.variety
        graded: root.graded
        gradeLabel: root.gradeLabel
    }
}
