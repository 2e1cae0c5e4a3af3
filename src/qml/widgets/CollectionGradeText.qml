import QtQuick
import QtQuick.Layouts
import Coppermark

// The grade line under a photograph on the main page: the grade's label, which opens the picker,
// or a plus button that adds the variety to the collection.
Item {
    id: root
    property string variety
    readonly property CollectionsPageState pageState: AppState.collectionsPageState
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property int year: AppState.currentYearProvider.year
    readonly property bool graded: (pageState.revision >= 0 ? pageState.hasGrade(year, variety) : false)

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
        color: "grey"
        tooltip: "Add to Collection"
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
        onTap: flow.onChangeGrade(root.year, root.variety)
        TextCm {
            objectName: "gradeLabel"
            leftPadding: 4
            rightPadding: 4
            textStyle: root.theme.textStyleH2BoldVal
            text: (root.pageState.revision >= 0 ? root.pageState.gradeLabel(root.year, root.variety) : "")
        }
    }

    GradeChangeFlow {
        id: flow
    }
}
