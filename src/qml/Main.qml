import QtQuick
import Coppermark

// The window. Its first frame is the splash, made of Qt Quick's own items: the toolkit's controls
// take longer to read than the splash needs to show. The frame with the controls and the
// navigator is read and made behind it, and takes its place with the sign-in page, which shows
// the same splash.
Window {
    id: root
    objectName: "myApp"
    title: "Coppermark"
    minimumWidth: 800
    minimumHeight: 600
    width: 1100
    height: 820
    visible: true
    color: AppState.themeProvider.pageBackground

    // The desktop's usual way to quit, on every page; the program ends with its window.
    Shortcut {
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: root.close()
    }

    Loader {
        id: frame
        objectName: "frameLoader"
        anchors.fill: parent
        focus: true
        asynchronous: true
        source: "Frame.qml"
        // As when the window itself cannot be made: the app cannot go on without it.
        onStatusChanged: if (status === Loader.Error) Qt.exit(1)
    }

    // The sign-in page's splash as it first shows, until the frame is there.
    Loader {
        anchors.fill: parent
        active: frame.status !== Loader.Ready
        sourceComponent: SplashScreen {
            objectName: "splashCover"
            SplashWidgetList {
                anchors.horizontalCenter: parent.horizontalCenter
                pictureShown: false
            }
            TextCm {
                objectName: "splashEmptyLine"
                width: parent.width
                text: ""
            }
        }
    }
}
