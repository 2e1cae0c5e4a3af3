import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Coppermark

// A check-box row: the title item on the left, the box (blue when checked) on the right.
ItemDelegate {
    id: root
    default property alias title: titleHolder.data
    property bool value: false
    // What a screen reader says for the row; the title is an item of any kind.
    property string accessibleName
    signal changed(bool value)

    Accessible.name: accessibleName

    onClicked: root.changed(!root.value)
    // Built at once rather than deferred: the title alias points into it.
    contentItem: RowLayout { // qmllint disable deferred-property-id
        Item {
            id: titleHolder
            Layout.fillWidth: true
            implicitHeight: childrenRect.height
            implicitWidth: childrenRect.width
        }
        CheckBox {
            objectName: "checkBox"
            checked: root.value
            Accessible.name: root.accessibleName
            Material.accent: AppState.themeProvider.blue
            onToggled: {
                const v = checked
                checked = Qt.binding(() => root.value)
                root.changed(v)
            }
        }
    }
}
