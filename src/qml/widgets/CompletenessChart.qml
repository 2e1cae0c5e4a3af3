import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Coppermark

// A bar per date range: the catalogue's varieties (the track, scaled to the largest) and the
// collector's graded ones (filled). Tapping a range, or Enter on it, shows its dates; the back
// arrow returns to the ranges.
Rectangle {
    id: root
    objectName: "completenessChart"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property alias model: bars
    readonly property color trackColor: theme.chartTrackColor

    radius: 8
    color: theme.cardFgColor
    implicitHeight: column.implicitHeight + 24

    CompletenessModel {
        id: bars
        collection: AppState.userCollectionProvider
        catalogue: AppState.coinStaticInfoProvider
    }

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            IconButtonCm {
                objectName: "chartBackButton"
                visible: bars.range >= 0
                icon: "arrow_back"
                tooltip: "All Date Ranges"
                onPressed: bars.range = -1
            }
            TextCm {
                objectName: "chartTitle"
                Layout.fillWidth: true
                textStyle: root.theme.textStyleH1
                text: bars.title
                elide: Text.ElideRight
            }
            // Legend
            Rectangle { width: 12; height: 12; radius: 2; color: root.theme.blue }
            TextCm { text: "Graded"; textStyle: root.theme.textStyleN }
            Rectangle {
                width: 12; height: 12; radius: 2; color: root.trackColor; Layout.leftMargin: 8
                border.width: 1
                border.color: root.theme.chartTrackEdge
            }
            TextCm { text: "In the catalogue"; textStyle: root.theme.textStyleN }
        }

        Repeater {
            model: bars
            delegate: AbstractButton {
                id: bar
                required property int index
                required property string label
                required property int total
                required property int graded
                required property int percent
                objectName: "chartBar_" + label
                Layout.fillWidth: true
                implicitHeight: bars.range < 0 ? 30 : 22
                // Ranges open; dates are the end of the road.
                enabled: bars.range < 0
                focusPolicy: bars.range < 0 ? Qt.StrongFocus : Qt.NoFocus
                onClicked: bars.range = index
                Accessible.name: Spoken.share(bar.label, bar.graded, bar.total, bar.percent)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()

                contentItem: RowLayout {
                    spacing: 8
                    TextCm {
                        Layout.preferredWidth: bars.range < 0 ? 200 : 48
                        text: bar.label
                        elide: Text.ElideRight
                        textStyle: root.theme.textStyle
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            height: parent.height - 8
                            width: bars.maxTotal > 0 ? parent.width * bar.total / bars.maxTotal : 0
                            radius: 3
                            color: root.trackColor
                            border.width: 1
                            border.color: root.theme.chartTrackEdge
                            Rectangle {
                                objectName: "gradedFill"
                                height: parent.height
                                width: bar.total > 0 ? parent.width * bar.graded / bar.total : 0
                                radius: 3
                                color: root.theme.blue
                            }
                        }
                    }
                    TextCm {
                        Layout.preferredWidth: 110
                        horizontalAlignment: Text.AlignRight
                        textStyle: root.theme.textStyleN
                        text: bar.graded + " / " + bar.total + "  (" + bar.percent + "%)"
                    }
                }
                background: Rectangle {
                    radius: 4
                    color: bar.hovered ? root.theme.hoverTint : "transparent"
                    border.width: bar.visualFocus ? 2 : 0
                    border.color: root.theme.blue
                }
            }
        }
    }
}
