import QtQuick
import Coppermark

// The splash content: the title, then the splash picture.
Column {
    id: root
    readonly property real pictureWidth: Math.min(350, (Window.width > 0 ? Window.width : 800) / 0.75)
    readonly property url storedPicture: AppState.splashImageUrl()
    readonly property bool builtInPicture: String(root.storedPicture).startsWith("qrc:/assets/")
    // A picture the catalogue names comes through the image cache, which cannot have it for the
    // window's first frame and would only take the processor from it: its page turns this on once
    // the frame is out. The built-in picture is decoded beside the window's loading and shows at once.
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
        active: root.builtInPicture || root.pictureShown
        // The controls of the image cache are compiled only when there is such a picture: most
        // starts show the built-in one.
        Component.onCompleted: {
            if (root.builtInPicture)
                sourceComponent = builtIn
            else
                setSource("SplashStoredPicture.qml", { url: root.storedPicture })
        }
    }
    Component {
        id: builtIn
        Image {
            objectName: "splashPicture"
            source: "image://splash/built-in"
            fillMode: Image.PreserveAspectFit
        }
    }
}
