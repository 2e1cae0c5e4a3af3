import QtQuick
import QtQuick.Controls
import Coppermark

// Runs the grade change of one variety: the picker opens at its grade (4 without one) and its
// answer goes to the collection. Place one wherever a grade can be changed.
Item {
    id: root
    readonly property CollectionsPageState pageState: AppState.collectionsPageState

    function onChangeGrade(year, variety) {
        const state = root.pageState
        const picker = pickerComponent.createObject(root.Overlay.overlay,
                                                    { initialGrade: state.initialGradeFor(year, variety),
                                                      year: year, variety: variety })
        picker.answered.connect(function (answer) { state.applyGradeAnswer(year, variety, answer) })
        picker.closed.connect(function () { picker.destroy() })
        picker.open()
    }

    Component {
        id: pickerComponent
        GradePickerDialog {}
    }
}
