import QtQuick
import QtQuick.Layouts
import Coppermark

// The grade line under a photograph on the main page: the grade's label, which opens the picker,
// or a plus button that adds the variety to the collection.
Item {
    id: root
    property string variety
    property bool graded
    // The scale's label of the grade.
    property string gradeLabel
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property int year: AppState.currentYearProvider.year

    implicitHeight: Math.max(addButton.implicitHeight, changeButton.implicitHeight) + 4
    implicitWidth: Math.max(addButton.implicitWidth, changeButton.implicitWidth) + 4

    IconButtonCm {
        id: addButton
        objectName: "addToCollectionButton"
        visible: !root.graded
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.top: parent.top
        icon: "add"
        iconSize: 24
        boxSize: 28
        color: root.theme.mutedIconColor
        tooltip: "Add to Collection"
        accessibleName: Spoken.action("Add to Collection", root.year, root.variety)
        onPressed: flow.onChangeGrade(root.year, root.variety)
    }

    ResponsiveWidget {
        id: changeButton
        objectName: "changeGradeButton"
        visible: root.graded
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.top: parent.top
        color: "transparent"
        radius: 0
        tooltip: "Change Grade"
        Accessible.name: Spoken.action("Change Grade", root.year, root.variety)
        Accessible.description: Spoken.gradeLabel(true, root.gradeLabel)
        onTap: flow.onChangeGrade(root.year, root.variety)
        TextCm {
            objectName: "gradeLabel"
            leftPadding: 4
            rightPadding: 4
            textStyle: root.theme.textStyleH2BoldVal
            text: root.gradeLabel
            Accessible.name: Spoken.gradeLabel(true, root.gradeLabel)
        }
    }

    GradeChangeFlow {
        id: flow
    }
}
