import QtQuick
import QtQuick.Controls

// The scroll bar that ScrollBarOnDemand makes: the vertical one of `flickable`.
ScrollBar {
    required property Flickable flickable
    Component.onCompleted: {
        parent = flickable
        flickable.ScrollBar.vertical = this
    }
}
