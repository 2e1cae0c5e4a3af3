import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Coppermark

// Sets or clears one variety's grade. `answered` carries the shown grade for "Set" and 0 for
// "Clear"; a dialog dismissed by a click outside or Escape answers nothing.
Dialog {
    id: root
    objectName: "gradePickerDialog"
    property int initialGrade: 4
    // The variety whose grade is set, named to a screen reader.
    property int year: 0
    property string variety
    readonly property int grade: picker.grade
    signal answered(int grade)

    readonly property ThemeNotifier theme: AppState.themeProvider

    modal: true
    focus: true
    // The title names the dialog to a screen reader; the page shows its own "Enter Grade" instead
    // of the style's title bar.
    title: Spoken.pickerTitle(root.year, root.variety)
    header: null
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    padding: 16
    contentWidth: 200
    contentHeight: 200
    Overlay.modal: DialogVeil {
        objectName: "gradePickerDim"
    }

    GradePickerState {
        id: picker
        initialGrade: root.initialGrade
    }

    function answer(value) {
        root.answered(value)
        root.close()
    }

    onClosed: picker.release()
    readonly property FocusReturn focusReturn: FocusReturn { popup: root }

    contentItem: ColumnLayout {
        spacing: 8
        // + and - step like the buttons (a held key repeats by itself), Enter sets.
        focus: true
        Keys.onPressed: (event) => {
            switch (event.key) {
            case Qt.Key_Plus:
            case Qt.Key_Equal:
                picker.pressHigher()
                picker.release()
                break
            case Qt.Key_Minus:
            case Qt.Key_Underscore:
                picker.pressLower()
                picker.release()
                break
            case Qt.Key_Return:
            case Qt.Key_Enter:
                root.answer(root.grade)
                break
            default:
                return
            }
            event.accepted = true
        }

        TextCm {
            objectName: "gradePickerTitle"
            Layout.alignment: Qt.AlignHCenter
            textStyle: root.theme.textStyleH2Bold
            text: "Enter Grade"
            Accessible.role: Accessible.Heading
            Accessible.name: Spoken.pickerTitle(root.year, root.variety)
        }

        // The step buttons act on the pointer going down and up, not on a click, so that holding
        // one repeats; the button itself still gives the ripple and the tooltip.
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0
            Item { Layout.fillWidth: true }
            IconButtonCm {
                objectName: "lowerButton"
                icon: "remove"
                iconSize: 28
                tooltip: "Lower"
                accessibleName: "Lower grade"
                pointerKeys: true
                onKeyActivated: { picker.pressLower(); picker.release() }
                // Above the button and passive: it sees the press and the release while the
                // button underneath still gets them.
                Item {
                    anchors.fill: parent
                    z: 1
                    PointHandler {
                        acceptedButtons: Qt.LeftButton
                        onActiveChanged: active ? picker.pressLower() : picker.release()
                    }
                }
            }
            Item { Layout.fillWidth: true }
            TextCm {
                objectName: "gradeText"
                textStyle: root.theme.textStyleH2Bold
                font.pixelSize: 32
                text: root.grade
                Accessible.name: Spoken.grade(root.grade)
            }
            Item { Layout.fillWidth: true }
            IconButtonCm {
                objectName: "higherButton"
                icon: "add"
                iconSize: 28
                tooltip: "Higher"
                accessibleName: "Higher grade"
                pointerKeys: true
                onKeyActivated: { picker.pressHigher(); picker.release() }
                // Above the button and passive: it sees the press and the release while the
                // button underneath still gets them.
                Item {
                    anchors.fill: parent
                    z: 1
                    PointHandler {
                        acceptedButtons: Qt.LeftButton
                        onActiveChanged: active ? picker.pressHigher() : picker.release()
                    }
                }
            }
            Item { Layout.fillWidth: true }
        }

        HorizontalButtonList {
            Layout.alignment: Qt.AlignHCenter
            entries: [
                { label: "Set", action: function () { root.answer(root.grade) },
                  spoken: function () { return Spoken.pickerSet(root.year, root.variety, root.grade) } },
                { label: "Clear", action: function () { root.answer(0) },
                  spoken: function () { return Spoken.pickerClear(root.year, root.variety) } }
            ]
        }
    }
}
