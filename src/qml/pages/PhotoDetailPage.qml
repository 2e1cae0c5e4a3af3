import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Coppermark

// Route "detail": one variety large, with its notes, turned by a slider and stepped through the
// varieties the main page lists.
Page {
    id: root
    objectName: "photoDetailPage"
    // What a screen reader calls the page.
    title: "Photographs"
    property string routeName: "detail"
    // The photograph tapped; the page's state starts from it.
    property string variety
    property int side: ViewSide.Obverse
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property bool portrait: AppState.isPortraitView(width, height)
    background: Rectangle { color: root.theme.pageBackground }

    PhotoDetailState {
        id: detail
        variety: root.variety
        side: root.side
    }
    // Every opening starts unturned.
    Component.onCompleted: detail.angle = 0

    header: ToolBar {
        background: Rectangle { color: root.theme.appBarBackground }
        RowLayout {
            anchors.fill: parent
            spacing: 4
            AppBarIcon {
                objectName: "backButton"
                tooltip: "Back"
                onPressed: AppState.navigatorKey.pop()
                MaterialIcon { name: "arrow_back"; color: root.theme.onBar }
            }
            Label {
                objectName: "detailTitle"
                text: detail.title
                font.pixelSize: 20
                color: root.theme.onBar
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            AppBarIcon {
                objectName: "detailHideButton"
                tooltip: "Hide"
                onPressed: detail.hideCoin()
                MaterialIcon { name: "delete_outline"; color: root.theme.onBar }
            }
        }
    }

    TextCm {
        objectName: "allHiddenMessage"
        anchors.centerIn: parent
        visible: detail.variety === ""
        textStyle: root.theme.textStyleH2Bold
        text: "All available coins have been hidden."
    }

    Component {
        id: controlRow
        RowLayout {
            spacing: 4
            IconButtonCm {
                objectName: "previousButton"
                icon: "chevron_left"; iconSize: 28; boxSize: 40
                tooltip: "Previous Variety"
                onPressed: detail.stepVariety(PhotoDirection.Prev)
            }
            IconButtonCm {
                objectName: "nextButton"
                icon: "chevron_right"; iconSize: 28; boxSize: 40
                tooltip: "Next Variety"
                onPressed: detail.stepVariety(PhotoDirection.Next)
            }
            IconButtonCm {
                objectName: "flipButton"
                icon: "flip"; iconSize: 28; boxSize: 40
                tooltip: "Flip Over"
                onPressed: detail.flip()
            }
            Slider {
                objectName: "angleSlider"
                Layout.fillWidth: true
                from: -180
                to: 180
                value: detail.angle
                onMoved: detail.angle = value
            }
        }
    }

    // Portrait: photograph, controls and notes stacked 20 : 2 : 10. Landscape: photograph on the
    // left half, notes above the controls on the right half.
    Item {
        id: body
        anchors.fill: parent
        visible: detail.variety !== ""
        readonly property real share: height / 32

        CoinImageResizable {
            objectName: "detailPhoto"
            x: 0
            y: 0
            width: root.portrait ? body.width : body.width / 2
            height: root.portrait ? body.share * 20 : body.height
            variety: detail.variety
            side: detail.side
            angle: detail.angle
        }
        CoinInfoText {
            id: notesArea
            objectName: "detailNotes"
            x: root.portrait ? 0 : body.width / 2
            y: root.portrait ? body.share * 22 : 0
            width: root.portrait ? body.width : body.width / 2
            height: root.portrait ? body.share * 10 : body.height - controls.height
            variety: detail.variety
            scrollable: true
            margins: 8
        }
        Loader {
            id: controls
            objectName: "detailControls"
            x: (root.portrait ? 0 : body.width / 2) + 16
            y: root.portrait ? body.share * 20 : body.height - height
            width: (root.portrait ? body.width : body.width / 2) - 32
            height: root.portrait ? body.share * 2 : 56
            sourceComponent: controlRow
        }
    }
}
