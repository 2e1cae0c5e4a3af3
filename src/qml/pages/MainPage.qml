import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Coppermark

// Route "/home": the year list, the photographs of the selected date's varieties, the view
// buttons and the footer.
Page {
    id: root
    objectName: "mainPage"
    property string routeName: "/home"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property CoinCurrentYearNotifier current: AppState.currentYearProvider
    readonly property MainPageState pageState: AppState.mainPageState
    readonly property bool loaded: AppState.selectedYearProvider.value !== 0
    readonly property int side: AppState.selectedViewSideProvider.value
    readonly property int viewClip: AppState.selectedViewClipProvider.value
    readonly property bool showInfo: AppState.isDisplayInfoProvider.value
    background: Rectangle { color: root.theme.pageBackground }

    TextCm {
        objectName: "mainLoading"
        anchors.centerIn: parent
        visible: !root.loaded
        textStyle: root.theme.textStyleH2Bold
        text: "Loading..."
    }

    header: ToolBar {
        visible: root.loaded
        background: Rectangle { color: root.theme.appBarBackground }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            spacing: 2
            Label {
                text: "Coppermark"
                font.pixelSize: 20
                color: "white"
                Layout.fillWidth: true
            }
            AppBarIcon {
                objectName: "showDetailsButton"
                tooltip: "Show Details"
                onPressed: AppState.isDisplayInfoProvider.value = !AppState.isDisplayInfoProvider.value
                MaterialIcon { name: "description"; color: root.showInfo ? root.theme.blue : "white" }
            }
            AppBarIcon {
                objectName: "drnFilterButton"
                visible: root.current.drnCounts.length > 0
                tooltip: "DRN Filter"
                onPressed: AppState.navigatorKey.pushNamed("wiz")
                // Filled while DRN picks narrow the list, outlined otherwise.
                MaterialIcon {
                    objectName: "drnFilterIcon"
                    name: root.current.isAnyDRNSelected ? "filter" : "filter-outline"
                    color: "white"
                }
            }
            Repeater {
                model: [["single", "Single Side"], ["double", "Both Sides"], ["flip", "Flip Over"],
                        ["upper", "Top"], ["lower", "Bottom"]]
                AppBarIcon {
                    id: viewButton
                    required property var modelData
                    objectName: "view_" + modelData[0]
                    tooltip: modelData[1]
                    onPressed: root.pageState._appBarButtonHandler(modelData[0])
                    MenuIcon { iconName: viewButton.modelData[0] }
                }
            }
            AppBarIcon {
                objectName: "settingsButton"
                tooltip: "Settings"
                onPressed: AppState.navigatorKey.pushNamed("/preferences")
                MenuIcon { iconName: "settings" }
            }
            AppBarIcon {
                objectName: "creditsButton"
                tooltip: "Contributors"
                onPressed: AppState.navigatorKey.pushNamed("/credits")
                MenuIcon { iconName: "credits" }
            }
        }
    }

    Rectangle {
        id: offlineBanner
        objectName: "offlineBanner"
        readonly property string text: AppState.offlineProvider.bannerText
        visible: root.loaded && text !== ""
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: visible ? bannerRow.implicitHeight + 12 : 0
        color: "#FFF3E0"
        RowLayout {
            id: bannerRow
            anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
            spacing: 8
            MaterialIcon { name: "cloud_off"; color: "#E65100" }
            Text {
                objectName: "offlineBannerText"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: "#3E2723"
                text: offlineBanner.text
            }
        }
    }

    RowLayout {
        anchors { left: parent.left; right: parent.right; top: offlineBanner.bottom; bottom: parent.bottom }
        visible: root.loaded
        spacing: 0

        DatePickerListView {
            Layout.fillHeight: true
            Layout.preferredWidth: root.width / 4
        }

        Rectangle {
            Layout.fillHeight: true
            Layout.fillWidth: true
            color: root.theme.cardBkgColor

            TextCm {
                objectName: "photoListMessage"
                anchors.centerIn: parent
                visible: root.pageState.photoListMessage !== ""
                textStyle: root.theme.textStyleH2Bold
                text: root.pageState.photoListMessage
            }

            Flickable {
                id: photoList
                objectName: "photoList"
                anchors.fill: parent
                visible: root.pageState.photoListMessage === ""
                contentWidth: width
                contentHeight: cards.implicitHeight + 8
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: cards
                    x: 4
                    y: 4
                    width: photoList.width - 8
                    spacing: 4
                    Repeater {
                        model: root.pageState.varieties
                        CoinCard {
                            width: cards.width
                            viewSide: root.side
                            viewClip: root.viewClip
                            showInfo: root.showInfo
                            angle: root.pageState.angleProvider.value
                            onAngleDragged: (a) => root.pageState.angleProvider.value = a
                            onHide: root.current.dismissVariety(variety)
                        }
                    }
                }
            }
        }
    }

    SaveStateBar {
        anchors { right: parent.right; bottom: parent.bottom; margins: 8 }
        z: 1
    }

    // A new date starts at the top of its list.
    Connections {
        target: AppState.selectedYearProvider
        function onValueChanged() { photoList.contentY = 0 }
    }

    footer: MainFooter {
        visible: root.loaded
    }
}
