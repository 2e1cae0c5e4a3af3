import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Coppermark

// Route "collections", "My Collection": the Summary, List, Grid and Settings tabs.
Page {
    id: root
    objectName: "collectionsPage"
    // What a screen reader calls the page.
    title: "My Collection"
    property string routeName: "collections"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property CollectionsPageState pageState: AppState.collectionsPageState
    readonly property int tab: pageState.tab
    background: Rectangle { color: root.theme.cardBkgColor }

    // The opening steps change holders the page watches, so they wait until it is built. Tab goes
    // down the page as it is read: the page makes its bars after the tab's content, which would
    // put the tabs at the foot before the bar at the top.
    Component.onCompleted: {
        FocusOrder.placeBefore(root.header, root.contentItem)
        FocusOrder.placeAfter(root.footer, root.contentItem)
        Qt.callLater(root.pageState.openPage)
    }

    header: ToolBar {
        background: Rectangle { color: root.theme.appBarBackground }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            spacing: 2
            AppBarIcon {
                objectName: "backButton"
                tooltip: "Back"
                onPressed: AppState.navigatorKey.pop()
                MaterialIcon { name: "arrow_back"; color: root.theme.onBar }
            }
            Label {
                text: "My Collection"
                font.pixelSize: 20
                Accessible.role: Accessible.Heading
                Accessible.name: text
                color: root.theme.onBar
                Layout.fillWidth: true
                Layout.leftMargin: 8
            }
            AppBarIcon {
                objectName: "finestKnownButton"
                visible: root.tab === CollectionsPageState.List
                tooltip: "Display Finest Known"
                onPressed: root.pageState.toggleShowFinestKnown()
                MaterialIcon {
                    name: "circled-digit-one"
                    color: root.pageState.showFinestKnown
                           ? root.theme.barOptionOn : root.theme.iconColor(true)
                }
            }
            AppBarIcon {
                objectName: "collapseAllButton"
                visible: !root.pageState.isAllCollapsed
                tooltip: "Collapse All"
                onPressed: root.pageState.collapseAll()
                MaterialIcon { name: "unfold_less"; color: root.theme.onBar }
            }
            AppBarIcon {
                objectName: "expandAllButton"
                visible: root.pageState.isAllCollapsed
                tooltip: "Expand All"
                onPressed: root.pageState.expandAll()
                MaterialIcon { name: "unfold_more"; color: root.theme.onBar }
            }
        }
    }

    Loader {
        id: body
        objectName: "collectionsBody"
        anchors.fill: parent
        // The save state's room, while it shows.
        anchors.bottomMargin: saveState.clearance
        sourceComponent: [summaryTab, listTab, gridTab, settingsTab][root.tab] || listTab
    }
    SaveStateBar {
        id: saveState
        anchors { right: parent.right; bottom: parent.bottom; margins: 8 }
        z: 1
    }
    Component { id: summaryTab; CollectionSummaryPage {} }
    Component { id: listTab; CollectionListPage {} }
    Component { id: gridTab; CollectionGridPage {} }
    Component { id: settingsTab; CollectionSettingsPage {} }

    footer: Rectangle {
        implicitHeight: 64
        color: root.theme.appBarColor
        RowLayout {
            anchors.fill: parent
            spacing: 0
            Accessible.role: Accessible.PageTabList
            Accessible.name: "My Collection"
            Repeater {
                // Label, icon, icon while selected.
                model: [["Summary", "note-outline", "note-text"], ["List", "list", "list"],
                        ["Grid", "grid_view", "view-grid"], ["Settings", "settings", "settings"]]
                // A tab button rather than a plain one: a control sets its own role for a screen
                // reader as it is made, over any given here, and only a tab button's is "tab".
                // Checked while its tab shows, which is what a screen reader says of a tab.
                TabButton {
                    id: destination
                    required property var modelData
                    required property int index
                    readonly property bool selected: root.tab === index
                    objectName: "tab_" + modelData[0]
                    // Equal shares, whatever the labels' widths (the selected one is bold).
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                    padding: 0
                    hoverEnabled: true
                    checked: destination.selected
                    background: null
                    onClicked: root.pageState.selectTab(index)
                    Accessible.onPressAction: root.pageState.selectTab(index)
                    Keys.onReturnPressed: root.pageState.selectTab(index)
                    Keys.onEnterPressed: root.pageState.selectTab(index)
                    Accessible.name: destination.modelData[0]
                    contentItem: Column {
                        spacing: 2
                        topPadding: 6
                        Rectangle {
                            objectName: "indicator"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 56
                            height: 30
                            radius: 15
                            color: destination.selected ? root.theme.toggleSelected
                                   : destination.pressed ? root.theme.toggleFill
                                   : destination.hovered ? root.theme.toggleHover : "transparent"
                            border.width: destination.visualFocus ? 2 : 0
                            border.color: root.theme.focusColor(true)
                            MaterialIcon {
                                objectName: "destinationIcon"
                                anchors.centerIn: parent
                                name: destination.modelData[destination.selected ? 2 : 1]
                                color: root.theme.iconColor(true)
                            }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: destination.modelData[0]
                            font.pixelSize: 12
                            font.bold: destination.selected
                            color: root.theme.iconColor(true)
                        }
                    }
                }
            }
        }
    }
}
