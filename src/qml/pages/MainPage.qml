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
    // What a screen reader calls the page.
    title: "Coppermark"
    property string routeName: "/home"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property CoinCurrentYearNotifier current: AppState.currentYearProvider
    readonly property MainPageState pageState: AppState.mainPageState
    readonly property bool loaded: root.current.year !== 0
    readonly property int side: root.pageState.side
    readonly property int viewClip: root.pageState.clip
    readonly property bool showInfo: root.pageState.showInfo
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
                Accessible.role: Accessible.Heading
                Accessible.name: text
                color: root.theme.onBar
                Layout.fillWidth: true
            }
            AppBarIcon {
                objectName: "findVarietyButton"
                tooltip: "Find a Variety (Ctrl+F)"
                onPressed: finder.open()
                MaterialIcon { name: "search"; color: root.theme.onBar }
            }
            AppBarIcon {
                objectName: "showDetailsButton"
                tooltip: "Show Details"
                onPressed: root.pageState.showInfo = !root.pageState.showInfo
                MaterialIcon { name: "description"; color: root.showInfo ? root.theme.barOptionOn : root.theme.onBar }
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
                    color: root.theme.onBar
                }
            }
            Repeater {
                // The button, its icon, what it is called.
                model: [[ViewButton.Single, "single", "Single Side"], [ViewButton.Double, "double", "Both Sides"],
                        [ViewButton.Flip, "flip", "Flip Over"], [ViewButton.Upper, "upper", "Top"],
                        [ViewButton.Lower, "lower", "Bottom"]]
                AppBarIcon {
                    id: viewButton
                    required property var modelData
                    objectName: "view_" + modelData[1]
                    tooltip: modelData[2]
                    onPressed: root.pageState.pressViewButton(modelData[0])
                    MenuIcon { iconName: viewButton.modelData[1] }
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
        // Offline, the copy's date; back online, what went wrong coming back, until dismissed.
        readonly property string text: AppState.offlineProvider.bannerText !== ""
                                       ? AppState.offlineProvider.bannerText : AppState.offlineProvider.notice
        visible: root.loaded && text !== ""
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: visible ? bannerRow.implicitHeight + 12 : 0
        color: root.theme.noticeBackground
        RowLayout {
            id: bannerRow
            anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
            spacing: 8
            MaterialIcon { name: AppState.offlineProvider.offline ? "cloud_off" : "error_outline"; color: root.theme.noticeIcon }
            Text {
                objectName: "offlineBannerText"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: root.theme.noticeText
                text: offlineBanner.text
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
            IconButtonCm {
                objectName: "dismissNoticeButton"
                visible: AppState.offlineProvider.bannerText === "" && AppState.offlineProvider.notice !== ""
                icon: "close"
                color: root.theme.noticeText
                tooltip: "Dismiss"
                onPressed: AppState.offlineProvider.dismissNotice()
            }
        }
    }

    RowLayout {
        anchors { left: parent.left; right: parent.right; top: offlineBanner.bottom; bottom: parent.bottom }
        // The save state's room, while it shows.
        anchors.bottomMargin: saveState.clearance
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

            // Only the cards in and near the view exist: a date can hold hundreds of varieties,
            // and each card holds two photographs.
            ListView {
                id: photoList
                objectName: "photoList"
                anchors.fill: parent
                visible: root.pageState.photoListMessage === ""
                // Above and below the cards as a header and footer rather than margins: a list
                // keeping its first card in view then shows the space above it too.
                header: Item { height: 4 }
                footer: Item { height: 4 }
                leftMargin: 4
                rightMargin: 4
                spacing: 4
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                model: root.pageState.varieties
                // About a screen above and below, so a short scroll finds its cards ready.
                cacheBuffer: height
                // The page's keys move the mark; the list never takes focus itself.
                keyNavigationEnabled: false
                highlightFollowsCurrentItem: true
                highlightMoveDuration: 0
                highlightResizeDuration: 0
                // Cards grow as their photographs arrive; one being followed stays in view.
                onContentHeightChanged: if (root.followingCard) Qt.callLater(root.scrollToCard)

                // Marks the card the keyboard is on, and flashes on a card the find field chose.
                highlight: Item {
                    z: 2
                    Rectangle {
                        id: cardMark
                        objectName: "cardMark"
                        readonly property string variety: photoList.currentItem && root.cardMarked
                                                          ? photoList.currentItem.variety : ""
                        anchors.fill: parent
                        anchors.margins: -2
                        visible: variety !== ""
                        radius: 6
                        color: "transparent"
                        border.width: 3
                        border.color: root.theme.blue
                        SequentialAnimation {
                            id: flash
                            loops: 3
                            NumberAnimation { target: cardMark; property: "border.width"; to: 8; duration: 180 }
                            NumberAnimation { target: cardMark; property: "border.width"; to: 3; duration: 180 }
                        }
                        Connections {
                            target: root
                            function onFlashMark() { flash.restart() }
                        }
                    }
                }

                delegate: CoinCard {
                    width: photoList.width - photoList.leftMargin - photoList.rightMargin
                    viewSide: root.side
                    viewClip: root.viewClip
                    showInfo: root.showInfo
                    angle: root.pageState.angle
                    onAngleDragged: (a) => root.pageState.angle = a
                    onHide: root.current.dismissVariety(variety)
                }
            }
        }
    }

    SaveStateBar {
        id: saveState
        // Built while the sign-in form waits, the page has no collection to show until the catalogue
        // is in, and by then the user is signed in.
        collection: root.loaded ? AppState.userCollectionProvider : null
        anchors { right: parent.right; bottom: parent.bottom; margins: 8 }
        z: 1
    }

    // A new date starts at the top of its list, following no card. The list keeps its current
    // card in view, so that is the first one again: left further down, it would pull the list
    // back to it.
    Connections {
        target: root.current
        function onSelected() {
            root.cardMarked = false
            root.followingCard = false
            photoList.currentIndex = 0
            photoList.positionViewAtBeginning()
        }
    }

    // A change of view resizes every card; the card at the top of the list stays at the top,
    // once the list has laid the new sizes out.
    function keepTopCard() {
        const index = photoList.indexAt(photoList.width / 2, photoList.contentY + 4)
        if (index >= 0)
            Qt.callLater(root.putAtTop, index)
    }
    onSideChanged: keepTopCard()
    onViewClipChanged: keepTopCard()
    onShowInfoChanged: keepTopCard()

    // The card the keyboard acts on is the list's current one: Page Up and Page Down step through
    // the cards, Enter opens its photographs.
    readonly property alias cardIndex: photoList.currentIndex
    property bool cardMarked: false

    // Keeps the marked card in view for a moment after it is shown, unless the user scrolls.
    property bool followingCard: false
    Timer {
        id: followTimer
        interval: 1500
        onTriggered: root.followingCard = false
    }
    Connections {
        target: photoList
        function onMovementStarted() { root.followingCard = false }
    }

    signal flashMark()

    // The card at `index` at the top of the view; the first one with the space above it.
    function putAtTop(index) {
        if (index === 0)
            photoList.positionViewAtBeginning()
        else if (index > 0 && index < photoList.count)
            photoList.positionViewAtIndex(index, ListView.Beginning)
    }

    function scrollToCard() { root.putAtTop(root.cardIndex) }

    function showCard(index) {
        if (index < 0 || index >= photoList.count)
            return
        root.cardMarked = true
        root.followingCard = true
        followTimer.restart()
        photoList.currentIndex = index
        root.scrollToCard()
    }

    function openCard() {
        const list = root.current.varietyFilteredList
        if (root.cardIndex < 0 || root.cardIndex >= list.length)
            return
        AppState.navigatorKey.pushNamed("detail", {
            variety: list[root.cardIndex],
            side: root.side === ViewSide.Both ? ViewSide.Obverse : root.side
        })
    }

    // Tab goes through the page as it is seen: the bar, the dates, the cards, the footer. The page
    // makes its bars after its content, which would put them first and last the wrong way round.
    Component.onCompleted: {
        FocusOrder.placeBefore(root.header, root.contentItem)
        FocusOrder.placeAfter(root.footer, root.contentItem)
    }

    // A control the keyboard reaches on a card out of view (Tab onto a Hide button below) brings
    // it into view, so that Space never acts on what the user cannot see.
    readonly property FocusInView cardsInView: FocusInView {
        flickable: photoList
        onScrolled: root.followingCard = false
    }

    focus: true
    Keys.onPressed: (event) => {
        if (!root.loaded)
            return
        switch (event.key) {
        case Qt.Key_Up: root.pageState.stepDate(-1); break
        case Qt.Key_Down: root.pageState.stepDate(1); break
        case Qt.Key_PageUp: root.showCard(Math.max(0, root.cardIndex - 1)); break
        case Qt.Key_PageDown: root.showCard(Math.min(photoList.count - 1, root.cardIndex + 1)); break
        case Qt.Key_Left: root.pageState.turn(-15); break
        case Qt.Key_Right: root.pageState.turn(15); break
        case Qt.Key_Return:
        case Qt.Key_Enter: root.openCard(); break
        default: return
        }
        event.accepted = true
    }

    Shortcut {
        sequence: "Ctrl+F"
        enabled: root.loaded && root.StackView.status === StackView.Active
        onActivated: finder.open()
    }

    // The find field is made the first time it is asked for, not with the page.
    Loader {
        id: finder
        active: false
        sourceComponent: VarietySearchField {
            x: root.width - width - 8
            y: 4
            // Keys go back to the page whichever way the field closes.
            onClosed: root.forceActiveFocus()
            // Shown on the next turn of the event loop, once the list holds the new date's cards.
            onChosen: (year, variety) => Qt.callLater(root.revealChosen, variety)
        }
        function open() {
            active = true
            const field = item as VarietySearchField
            field.open()
        }
    }

    function revealChosen(variety) {
        root.showCard(root.current.varietyToIndex(variety))
        root.flashMark()
        statusToast.show((finder.item as VarietySearchField).search.status)
    }

    // The status line: what the find field did, for a few seconds.
    Rectangle {
        id: statusToast
        objectName: "statusLine"
        property string text
        function show(message) {
            text = message
            opacity = 1
            hideTimer.restart()
        }
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        z: 2
        width: Math.min(parent.width - 32, statusText.implicitWidth + 32)
        height: statusText.implicitHeight + 16
        radius: 4
        color: root.theme.snackbarBackground
        opacity: 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Text {
            id: statusText
            objectName: "statusText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 32)
            wrapMode: Text.Wrap
            color: root.theme.onSnackbar
            font.pixelSize: 14
            text: statusToast.text
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Timer {
            id: hideTimer
            interval: 4000
            onTriggered: statusToast.opacity = 0
        }
    }

    footer: MainFooter {
        visible: root.loaded
    }
}
