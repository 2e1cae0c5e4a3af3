import QtQuick
import QtQuick.Controls
import Coppermark

// Route "/": the splash content alone while the splash gate is closed, then the sign-in form.
Page {
    id: root
    objectName: "loginPage"
    // What a screen reader calls the page.
    title: "Sign In"
    property string routeName: "/"
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property Session session: AppState.session
    readonly property bool isSplash: root.session.splashShowing
    readonly property string error: root.session.error
    background: Rectangle { color: root.theme.pageBackground }

    // Hand over to the main page once the sign-in has succeeded; "/" is not kept behind it. At
    // once, so no frame is spent on the form saying so; a page made after the success waits for
    // the navigator to finish showing it first.
    function handOver() { AppState.navigatorKey.replaceNamed("/home") }
    Connections {
        target: root.session
        function onSignedIn() { root.handOver() }
    }
    Component.onCompleted: {
        root.session.startSplashGate()
        if (root.session.status === Session.SignedIn)
            Qt.callLater(handOver)
    }

    // Whether the window has shown the splash once.
    property bool splashShown: false
    Connections {
        target: root.Window.window
        enabled: !root.splashShown
        function onFrameSwapped() { root.splashShown = true }
    }

    SplashScreen {
        anchors.fill: parent
        // In a window too short for the picture and the form, the form is what the user came for.
        keepInView: form.item ? (root.error !== "" ? (form.item as SignInForm).errorArea
                                                   : (form.item as SignInForm).entryArea) : null

        SplashWidgetList {
            anchors.horizontalCenter: parent.horizontalCenter
            pictureShown: root.splashShown
        }
        TextCm {
            objectName: "splashEmptyLine"
            visible: root.isSplash
            width: parent.width
            text: ""
        }
        // The form is not on the splash's first frame, so it is loaded once that frame is out,
        // compiled off this thread and built in pieces between frames; once the splash gate
        // opens, what is left is finished at once.
        Loader {
            id: form
            objectName: "signInFormArea"
            width: parent.width
            // The User ID field inside has the keys as the form shows: typing is the first step.
            focus: true
            visible: !root.isSplash
            active: root.splashShown || !root.isSplash
            asynchronous: root.isSplash
            source: "SignInForm.qml"
        }
    }
}
