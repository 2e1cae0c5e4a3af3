import QtQuick

// A vertical scroll bar for `flickable`, made only while `active`: a scroll bar is one of the
// costlier controls to make, and many views need one only now and then. Its type is read only
// then as well, so that a view that never needs one (the splash above all) reads none of the
// toolkit's controls for it.
Loader {
    id: root
    required property Flickable flickable
    Component.onCompleted: setSource("FlickableScrollBar.qml", { flickable: root.flickable })
}
