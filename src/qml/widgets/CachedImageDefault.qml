import QtQuick
import Coppermark

// A picture through the image cache with a built-in stand-in: the stand-in while downloading or
// after a failure, nothing while the picture is read from disk, then the picture fading in.
Item {
    id: root
    property url url
    property int fadeInDuration: 0
    property url defaultSource
    readonly property alias status: image.status
    readonly property alias progress: image.progress
    readonly property bool showsDefault: image.status === CachedImage.Error
                                         || (image.status === CachedImage.Loading && image.downloading)

    implicitWidth: width
    implicitHeight: height

    Image {
        objectName: "defaultPicture"
        anchors.fill: parent
        source: root.defaultSource
        fillMode: Image.PreserveAspectFit
        visible: root.showsDefault
    }
    CachedImage {
        id: image
        objectName: "cachedPicture"
        anchors.fill: parent
        source: root.url
        opacity: 0
        states: State {
            name: "ready"
            when: image.status === CachedImage.Ready
            PropertyChanges { target: image; opacity: 1 }
        }
        transitions: Transition {
            to: "ready"
            NumberAnimation { property: "opacity"; duration: root.fadeInDuration }
        }
    }
}
