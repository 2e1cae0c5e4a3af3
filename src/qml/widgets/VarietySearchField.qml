import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Coppermark

// Find a variety: a field under the app bar that suggests varieties of every date as the
// collector types. Up and Down move through the suggestions, Enter takes the marked one (the
// best by default), Escape closes.
Popup {
    id: root
    objectName: "varietySearch"
    signal chosen(int year, string variety)

    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property alias search: search
    readonly property alias field: field

    width: 380
    padding: 8
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    VarietySearchModel {
        id: search
        catalogue: AppState.coinStaticInfoProvider
        currentYear: AppState.currentYearProvider
        text: field.text
        onSuggestionsChanged: list.currentIndex = search.count > 0 ? 0 : -1
        onChosen: (year, variety) => {
            root.close()
            root.chosen(year, variety)
        }
    }

    onOpened: {
        field.text = ""
        field.forceActiveFocus()
    }

    // A plain child rather than contentItem, so that the ids inside are not deferred.
    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        TextField {
            id: field
            objectName: "varietySearchField"
            Layout.fillWidth: true
            placeholderText: "Find a variety: S-45, 1794 S-63, NC-3, N10"
            Accessible.name: "Find a variety"
            Accessible.description: placeholderText
            selectByMouse: true
            Keys.onDownPressed: list.incrementCurrentIndex()
            Keys.onUpPressed: list.decrementCurrentIndex()
            onAccepted: search.choose(list.currentIndex)
        }

        TextCm {
            objectName: "varietySearchMessage"
            Layout.fillWidth: true
            visible: search.message !== ""
            text: search.message
            wrapMode: Text.Wrap
        }

        ListView {
            id: list
            objectName: "varietySuggestions"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 320)
            visible: search.count > 0
            clip: true
            model: search
            highlightMoveDuration: 0
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                id: suggestion
                required property int index
                required property string label
                required property string rarity
                width: ListView.view.width
                highlighted: ListView.isCurrentItem
                focusPolicy: Qt.NoFocus
                Accessible.name: suggestion.label
                onClicked: search.choose(suggestion.index)
                contentItem: RowLayout {
                    TextCm {
                        Layout.fillWidth: true
                        textStyle: root.theme.textStyleB
                        text: suggestion.label
                        elide: Text.ElideRight
                    }
                    TextCm {
                        textStyle: root.theme.textStyleN
                        text: suggestion.rarity
                    }
                }
            }
        }
    }
}
