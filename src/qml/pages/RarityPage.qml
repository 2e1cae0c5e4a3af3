import QtQuick
import QtQuick.Controls
import Coppermark

// Route "/rarity": the rarity scale, with the row of the rarity whose link was tapped outlined.
Page {
    id: root
    objectName: "rarityPage"
    // What a screen reader calls the page.
    title: "Rarity Table"
    property string routeName: "/rarity"
    // The rarity whose link opened the page, outlined in the table.
    property string rarity
    readonly property ThemeNotifier theme: AppState.themeProvider
    background: Rectangle { color: root.theme.cardBkgColor }

    header: BackAppBar { title: "Rarity Table" }

    RarityTableModel {
        id: table
        selectedRarity: root.rarity
    }

    Flickable {
        id: scroller
        objectName: "rarityScroller"
        anchors.fill: parent
        anchors.margins: 4
        contentWidth: width
        contentHeight: card.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        // On a small window the outlined row can lie below the fold: it is kept in view while
        // the rows are laid out, until the user scrolls.
        property Item selectedEntry: null
        onSelectedEntryChanged: Qt.callLater(showSelected)
        property bool userScrolled: false
        onMovementStarted: userScrolled = true
        function showSelected() {
            const entry = selectedEntry
            if (userScrolled || !entry || entry.height <= 0 || height <= 0)
                return
            const bottom = card.y + rows.y + entry.y + entry.height + 8
            if (bottom > contentY + height)
                contentY = Math.min(bottom - height, contentHeight - height)
        }
        // Later in the same turn, after the layout passes that move it.
        onHeightChanged: Qt.callLater(showSelected)
        onContentHeightChanged: Qt.callLater(showSelected)

        Rectangle {
            id: card
            width: scroller.width
            height: rows.height + 16
            radius: 8
            color: root.theme.cardFgColor

            Column {
                id: rows
                x: 8
                y: 8
                width: card.width - 16

                Row {
                    width: rows.width
                    TextCm {
                        width: rows.width * 2 / 5
                        padding: 4
                        textStyle: root.theme.textStyleH2Bold
                        text: "Rarity"
                    }
                    TextCm {
                        width: rows.width * 3 / 5
                        padding: 4
                        wrapMode: Text.Wrap
                        textStyle: root.theme.textStyleH2Bold
                        text: "Estimated Survivors"
                    }
                }
                Item { width: 1; height: 12 }

                Repeater {
                    model: table
                    Column {
                        id: entry
                        required property string rarity
                        required property string survivors
                        required property bool selected
                        required property bool hasDivider
                        width: rows.width
                        // Outlined now or once the rarity is read in.
                        Component.onCompleted: if (selected) scroller.selectedEntry = entry
                        onSelectedChanged: if (selected) scroller.selectedEntry = entry
                        onYChanged: if (selected) Qt.callLater(scroller.showSelected)

                        Rectangle {
                            objectName: "rarityRow_" + entry.rarity
                            readonly property bool outlined: entry.selected
                            width: entry.width
                            height: Math.max(label.implicitHeight, count.implicitHeight)
                            color: "transparent"
                            border.width: outlined ? 2 : 0
                            border.color: root.theme.blue
                            TextCm {
                                id: label
                                width: parent.width * 2 / 5
                                leftPadding: 6
                                rightPadding: 6
                                topPadding: 4
                                bottomPadding: 4
                                textStyle: root.theme.textStyleB
                                color: root.theme.rarityColor(entry.rarity)
                                text: entry.rarity
                            }
                            TextCm {
                                id: count
                                x: parent.width * 2 / 5
                                width: parent.width * 3 / 5
                                leftPadding: 6
                                rightPadding: 6
                                topPadding: 4
                                bottomPadding: 4
                                wrapMode: Text.Wrap
                                textStyle: root.theme.textStyle
                                text: entry.survivors
                            }
                        }
                        Item {
                            objectName: "rarityDivider_" + entry.rarity
                            visible: entry.hasDivider
                            width: entry.width
                            height: 2
                            Rectangle {
                                objectName: "dividerLine"
                                y: 0.5
                                width: parent.width - 8
                                height: 1
                                color: root.theme.tableDivider
                            }
                        }
                    }
                }
            }
        }
    }
}
