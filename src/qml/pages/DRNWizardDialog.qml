import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Coppermark

// Pushed route "wiz": one DRN measurement at a time, a picture per value. Picks go straight into
// the current-year state, so the main page below is already narrowed when the user comes back.
Page {
    id: root
    objectName: "drnWizard"
    // What a screen reader calls the page.
    title: "DRN Filter"
    property string routeName: "wiz"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property CoinCurrentYearNotifier current: AppState.currentYearProvider
    background: Rectangle { color: root.theme.pageBackground }

    DRNWizardState {
        id: wizard
        currentYear: root.current
    }

    header: ToolBar {
        background: Rectangle { color: root.theme.appBarBackground }
        RowLayout {
            anchors.fill: parent
            spacing: 8
            AppBarIcon {
                objectName: "backButton"
                tooltip: "Back"
                onPressed: AppState.navigatorKey.pop()
                MaterialIcon { name: "arrow_back"; color: root.theme.onBar }
            }
            Label {
                text: "DRN Filter Wizard"
                font.pixelSize: 20
                color: root.theme.onBar
                Layout.fillWidth: true
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // DRNCountCheckbox: only a date that offers both column sets.
        CheckboxListTileCm {
            objectName: "drnCountCheckbox"
            visible: root.current.drnCounts.length > 1
            Layout.fillWidth: true
            value: root.current.drnCount === 6
            accessibleName: "Display 6 DRN Columns"
            onChanged: wizard.toggleDRNCount()
            TextCm {
                textStyle: root.theme.textStyleH2Bold
                text: "Display 6 DRN Columns"
            }
        }

        // The icon view: the description, then the measurement buttons beside the pictures.
        ColumnLayout {
            id: iconView
            objectName: "drnIconView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8
            readonly property int gridColumns: wizard.gridColumnCount(width)

            TextCm {
                objectName: "drnDescription"
                Layout.fillWidth: true
                Layout.topMargin: 8
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textStyle: root.theme.textStyleH2Bold
                text: wizard.description
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 0

                // Scrolled where the window is shorter than the column (large scaling), so the
                // status bar below keeps its place in the window.
                Flickable {
                    id: buttonView
                    Layout.preferredWidth: 80
                    Layout.fillHeight: true
                    contentWidth: width
                    contentHeight: buttonColumn.height
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    readonly property FocusInView focusInView: FocusInView { flickable: buttonView }

                    Column {
                        id: buttonColumn
                        objectName: "drnButtonColumn"
                        width: parent.width
                        spacing: 4
                        Repeater {
                            model: root.current.drnCount
                            Button {
                                required property int index
                                objectName: "drnColumnButton_" + index
                                readonly property bool isCurrent: index === wizard.currentColumn
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: 30
                                height: 60
                                padding: 0
                                topInset: 0
                                bottomInset: 0
                                leftInset: 0
                                rightInset: 0
                                Material.background: isCurrent ? root.theme.blue : root.theme.raisedButtonBackground
                                font.pixelSize: 24
                                Material.foreground: isCurrent ? root.theme.onBlue : root.theme.mutedIconColor
                                text: index + 1
                                onClicked: wizard.currentColumn = index
                            }
                        }
                    }
                }

                Flickable {
                    id: gridView
                    objectName: "drnIconGrid"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentWidth: width
                    contentHeight: grid.height
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {}
                    readonly property real cellSize:
                        Math.max(1, (width - grid.spacing * (iconView.gridColumns - 1)) / iconView.gridColumns)

                    Grid {
                        id: grid
                        columns: iconView.gridColumns
                        spacing: 3
                        Repeater {
                            model: wizard.cells
                            DRNIconCell {
                                required property var modelData
                                required property int index
                                objectName: "drnCell_" + modelData.value
                                width: gridView.cellSize
                                height: gridView.cellSize
                                cell: modelData
                                onTapped: wizard.tapCell(index)
                            }
                        }
                    }
                }
            }
        }

        // The status bar: how many varieties the picks leave, and the way to drop them all.
        Rectangle {
            objectName: "drnStatusBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            color: root.theme.appBarBackground
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 8
                TextCm {
                    objectName: "drnStatus"
                    Layout.fillWidth: true
                    textStyle: root.theme.textStyleH2Bold
                    // On the bar's colour: the bar's own text colour with high contrast.
                    color: root.theme.highContrast ? root.theme.iconColor(true) : root.theme.textStyleH2Bold.color
                    text: root.current.drnStatusText
                }
                IconButtonCm {
                    objectName: "clearDRNButton"
                    visible: root.current.isAnyDRNSelected
                    icon: "undo"
                    iconSize: 28
                    altBkg: true
                    tooltip: "Clear DRN Filter"
                    onPressed: root.current.clearAllDRN()
                }
            }
        }
    }
}
