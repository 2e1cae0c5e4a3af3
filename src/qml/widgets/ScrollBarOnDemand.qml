import QtQuick
import QtQuick.Controls

// A vertical scroll bar for `flickable`, made only while `active`: a scroll bar is one of the
// costlier controls to make, and many views need one only now and then.
Loader {
    id: root
    required property Flickable flickable
    sourceComponent: ScrollBar {}
    onLoaded: {
        item.parent = root.flickable
        root.flickable.ScrollBar.vertical = item
    }
}
