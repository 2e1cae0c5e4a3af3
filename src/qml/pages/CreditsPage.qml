import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Coppermark

// Route "/credits": thanks to the people and the institution whose work the catalogue uses.
Page {
    id: root
    objectName: "creditsPage"
    // What a screen reader calls the page.
    title: "Contributors"
    property string routeName: "/credits"
    readonly property ThemeNotifier theme: AppState.themeProvider
    background: Rectangle { color: root.theme.cardBkgColor }

    header: BackAppBar { title: "Contributors" }

    CreditsModel { id: credits }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.margins: 4
        contentWidth: width
        contentHeight: card.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Rectangle {
            id: card
            width: scroller.width
            height: entries.implicitHeight + 16
            radius: 8
            color: root.theme.cardFgColor

            ColumnLayout {
                id: entries
                x: 8
                y: 8
                width: card.width - 16
                spacing: 12

                Repeater {
                    model: credits
                    RowLayout {
                        id: entry
                        required property int index
                        required property string iconName
                        required property string title
                        required property string description
                        required property string url
                        required property string linkText
                        required property string email
                        required property string mailto
                        objectName: "credit_" + index
                        Layout.fillWidth: true
                        spacing: 12

                        MaterialIcon {
                            objectName: "creditIcon"
                            Layout.alignment: Qt.AlignTop
                            name: entry.iconName
                            size: 32
                            color: root.theme.plainIconColor
                        }
                        // A plain column: wrapped texts report their height for the width they
                        // get, so the link stays right under its own description.
                        Column {
                            id: texts
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: 2
                            TextCm {
                                objectName: "creditTitle"
                                width: texts.width
                                textStyle: root.theme.textStyleH1
                                wrapMode: Text.Wrap
                                text: entry.title
                            }
                            TextCm {
                                objectName: "creditDescription"
                                width: texts.width
                                textStyle: root.theme.textStyleN
                                wrapMode: Text.Wrap
                                text: entry.description
                            }
                            Button {
                                objectName: "creditLink"
                                visible: entry.url !== ""
                                flat: true
                                // An address reads as written, not in the style's capitals.
                                font.capitalization: Font.MixedCase
                                leftPadding: 0
                                topInset: 0
                                bottomInset: 0
                                topPadding: 4
                                bottomPadding: 4
                                // As tall as its text: the style's minimum button height would
                                // leave a gap that sets the link apart from its own entry.
                                implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
                                text: entry.linkText
                                Material.foreground: root.theme.blue
                                onClicked: AppState.launchURL(entry.url)
                            }
                        }
                        IconButtonCm {
                            objectName: "creditEmail"
                            visible: entry.email !== ""
                            Layout.alignment: Qt.AlignTop
                            icon: "mail"
                            iconSize: 24
                            boxSize: 36
                            tooltip: "Email"
                            onPressed: AppState.launchURL(entry.mailto)
                        }
                    }
                }
            }
        }
    }
}
