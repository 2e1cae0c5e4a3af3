import QtQuick
import Coppermark

// The splash content: the title, then the splash picture.
Column {
    id: root
    readonly property real pictureWidth: Math.min(350, (Window.width > 0 ? Window.width : 800) / 0.75)
    readonly property url storedPicture: AppState.splashImageUrl()
    // The picture cannot be decoded in time for the window's first frame, and decoding it during
    // that frame only takes the processor from it: its page turns this on once the frame is out.
    property bool pictureShown: true

    TextCm {
        objectName: "splashTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Coppermark"
        textStyle: AppState.themeProvider.textStyleTitle
        bottomPadding: 16
    }
    Loader {
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.pictureWidth
        height: width
        active: root.pictureShown
        // The picture the catalogue names goes through the image cache, whose controls are
        // compiled only when there is such a picture: most starts show the built-in one.
        Component.onCompleted: {
            if (String(root.storedPicture).startsWith("qrc:/assets/"))
                sourceComponent = builtIn
            else
                setSource("SplashStoredPicture.qml", { url: root.storedPicture })
        }
    }
    Component {
        id: builtIn
        Image {
            objectName: "splashPicture"
            source: "qrc:/assets/splash.png"
            fillMode: Image.PreserveAspectFit
            asynchronous: true
        }
    }
}
