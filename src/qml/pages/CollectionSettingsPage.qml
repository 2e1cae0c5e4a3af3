import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Coppermark

// The Settings tab: whether grades show on the main page, which tab the page opens on, and the
// collection as a CSV file to export or import.
Rectangle {
    id: root
    objectName: "collectionSettingsPage"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property CollectionsPageState pageState: AppState.collectionsPageState
    color: theme.cardBkgColor

    Rectangle {
        x: 8
        y: 8
        width: root.width - 16
        height: switches.implicitHeight + 16
        radius: 8
        color: root.theme.cardFgColor

        Column {
            id: switches
            x: 8
            y: 8
            width: parent.width - 16
            SwitchListTileCm {
                objectName: "showGradesSwitch"
                width: parent.width
                color: root.theme.cardFgColor
                title: "Show Grades on Main Page"
                value: root.pageState.showGradesOnMainPage
                onChanged: (v) => root.pageState.setShowGradesOnMainPage(v)
            }
            SwitchListTileCm {
                objectName: "defaultGridSwitch"
                width: parent.width
                color: root.theme.cardFgColor
                title: "Default to Grid View"
                value: root.pageState.defaultToGridView
                onChanged: (v) => root.pageState.setDefaultToGridView(v)
            }
        }
    }

    CollectionFileState {
        id: fileState
        objectName: "collectionFileState"
        collection: AppState.userCollectionProvider
        catalogue: AppState.coinStaticInfoProvider
        settings: AppState.settings
        // A preview is shown as soon as there is one, however it was asked for.
        onPreviewChanged: if (fileState.previewFile !== "") preview.open()
    }

    Rectangle {
        id: fileCard
        x: 8
        y: switches.parent.y + switches.parent.height + 8
        width: root.width - 16
        height: fileColumn.implicitHeight + 16
        radius: 8
        color: root.theme.cardFgColor

        ColumnLayout {
            id: fileColumn
            x: 16
            y: 8
            width: parent.width - 32
            spacing: 4
            TextCm {
                textStyle: root.theme.textStyleH2
                text: "Collection File (CSV)"
            }
            HorizontalButtonList {
                Layout.leftMargin: -8
                entries: [
                    { label: "Export...", action: function () {
                        // Asked afresh each time: the user, and the folders, may have changed.
                        exportDialog.currentFolder = fileState.startFolder()
                        exportDialog.selectedFile = fileState.suggestedExportUrl()
                        exportDialog.open()
                    } },
                    { label: "Import...", action: function () {
                        importDialog.currentFolder = fileState.startFolder()
                        importDialog.open()
                    } }
                ]
            }
            TextCm {
                objectName: "collectionFileMessage"
                Layout.fillWidth: true
                visible: text !== ""
                text: fileState.message
                wrapMode: Text.Wrap
            }
        }
    }

    FileDialog {
        id: exportDialog
        objectName: "exportDialog"
        title: "Export Collection"
        fileMode: FileDialog.SaveFile
        // The toolkit's own dialog labels its button "Open" whatever the mode.
        acceptLabel: "Save"
        nameFilters: ["CSV files (*.csv)"]
        defaultSuffix: "csv"
        onAccepted: fileState.exportTo(selectedFile)
    }

    FileDialog {
        id: importDialog
        objectName: "importDialog"
        title: "Import Collection"
        fileMode: FileDialog.OpenFile
        nameFilters: ["CSV files (*.csv)", "All files (*)"]
        onAccepted: fileState.preview(selectedFile)
    }

    ImportPreviewDialog {
        id: preview
        parent: Overlay.overlay
        fileState: fileState
    }
}
