import QtQuick
import Coppermark

// The splash content: the title, then the splash picture.
Column {
    id: root
    readonly property real pictureWidth: Math.min(350, (Window.width > 0 ? Window.width : 800) / 0.75)
    readonly property url storedPicture: AppState.splashImageUrl()

    TextCm {
        objectName: "splashTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Coppermark"
        font.pixelSize: 25
        font.weight: 600
        bottomPadding: 16
    }
    Loader {
        anchors.horizontalCenter: parent.horizontalCenter
        sourceComponent: String(root.storedPicture).startsWith("qrc:/assets/") ? builtIn : cached
    }
    Component {
        id: builtIn
        Image {
            objectName: "splashPicture"
            source: "qrc:/assets/splash.png"
            width: root.pictureWidth
            height: width
            fillMode: Image.PreserveAspectFit
            asynchronous: true
        }
    }
    Component {
        id: cached
        CachedImageDefault {
            objectName: "splashPicture"
            url: root.storedPicture
            width: root.pictureWidth
            height: width
            fadeInDuration: 1000
            defaultSource: "qrc:/assets/splash.png"
        }
    }
}
