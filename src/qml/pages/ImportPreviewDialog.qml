import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Coppermark

// What importing a collection file would do, before anything is written: each problem with its
// line (and then nothing can be applied), or each grade added, changed or cleared.
Dialog {
    id: root
    objectName: "importPreviewDialog"
    required property CollectionFileState fileState
    readonly property ThemeNotifier theme: AppState.themeProvider

    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(560, parent ? parent.width - 48 : 560)
    padding: 16
    title: "Import " + root.fileState.previewFile
    Overlay.modal: DialogVeil {
        objectName: "importPreviewDim"
    }

    // The style's title cuts a long path at its end, where the file's name is: wrap it instead,
    // and show the whole of it on hover when even the lines allowed are not enough.
    header: TextCm {
        objectName: "importTitle"
        padding: 16
        bottomPadding: 0
        textStyle: root.theme.textStyleH2Bold
        text: root.title
        textFormat: Text.PlainText
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        maximumLineCount: 4
        elide: Text.ElideRight
        ToolTip.visible: truncated && titleHover.hovered
        ToolTip.text: root.title
        HoverHandler { id: titleHover }
    }

    onClosed: root.fileState.discard()
    readonly property FocusReturn focusReturn: FocusReturn { popup: root }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        TextCm {
            objectName: "importSummary"
            Layout.fillWidth: true
            textStyle: root.fileState.issues.length > 0 ? root.theme.textStyleH2BoldVal : root.theme.textStyleH2Bold
            text: root.fileState.summary
            wrapMode: Text.Wrap
        }

        ListView {
            id: lines
            objectName: "importLines"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 300)
            clip: true
            // Problems first: while there is one, the changes are not worth reading.
            model: root.fileState.issues.length > 0 ? root.fileState.issues : root.fileState.changes
            ScrollBar.vertical: ScrollBar {}
            activeFocusOnTab: true
            keyNavigationEnabled: true
            delegate: TextCm {
                required property string modelData
                width: ListView.view.width
                topPadding: 2
                bottomPadding: 2
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
        }

        TextCm {
            visible: root.fileState.issues.length === 0 && root.fileState.changes.length === 0
            text: "The collection already holds every grade in this file."
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button {
                objectName: "importCancelButton"
                text: "Cancel"
                flat: true
                onClicked: root.close()
                Keys.onReturnPressed: clicked()
            }
            Button {
                objectName: "importApplyButton"
                text: "Apply"
                enabled: root.fileState.canApply
                highlighted: true
                onClicked: {
                    root.fileState.apply()
                    root.close()
                }
                Keys.onReturnPressed: clicked()
            }
        }
    }
}
