import QtQuick
import QtQuick.Controls
import Coppermark

// The sign-in form under the splash: the User ID field and "Login", the error with its way out,
// or the progress of an attempt.
Column {
    id: root
    readonly property ThemeNotifier theme: AppState.themeProvider
    readonly property Session session: AppState.session
    readonly property string error: root.session.error
    // What a short window must scroll to: the message, or else the field with its button.
    readonly property Item errorArea: errorColumn
    readonly property Item entryArea: entryColumn
    spacing: 16
    topPadding: 8

    Column {
        id: entryColumn
        objectName: "signInForm"
        visible: root.session.status === Session.SignedOut
        width: parent.width
        spacing: 16

        TextField {
            id: userIdField
            objectName: "userIdField"
            focus: true
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(600, parent.width)
            horizontalAlignment: TextInput.AlignHCenter
            font: root.theme.textStyleH2.font
            color: root.theme.textStyleH2.color
            leftPadding: 44
            rightPadding: 44
            topPadding: 12
            bottomPadding: 12
            selectByMouse: true
            Accessible.name: "User ID"
            Accessible.description: "Please enter your User ID"
            // Enter signs in, as the button does.
            Keys.onReturnPressed: root.session.pressLogin(userIdField.text)
            Keys.onEnterPressed: root.session.pressLogin(userIdField.text)
            background: Rectangle {
                radius: 4
                color: "transparent"
                border.width: userIdField.activeFocus ? 2 : 1
                border.color: userIdField.activeFocus ? root.theme.blue : root.theme.fieldOutline
                MaterialIcon {
                    name: "send"
                    size: 22
                    color: root.theme.textColorN
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                }
                // Drawn here rather than as the field's placeholder, which the toolkit
                // hides on focus when centred: the hint stays until something is typed.
                TextCm {
                    objectName: "userIdHint"
                    visible: userIdField.text.length === 0 && userIdField.preeditText.length === 0
                    anchors.centerIn: parent
                    textStyle: root.theme.textStyleN
                    text: "Please enter your User ID"
                }
            }
            Component.onCompleted: {
                if (text === "")
                    text = root.session.userId
            }
        }
        HorizontalButtonList {
            anchors.horizontalCenter: parent.horizontalCenter
            entries: [{ label: "Login", action: function () { root.session.pressLogin(userIdField.text) } }]
        }
    }

    Column {
        id: errorColumn
        objectName: "signInError"
        visible: root.error !== ""
        width: parent.width
        spacing: 8
        MaterialIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "warning"
            size: 36
            color: root.theme.warningColor
        }
        TextCm {
            objectName: "signInErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textStyle: root.theme.textStyleH2
            text: root.error
            Accessible.role: Accessible.AlertMessage
            Accessible.name: root.error
        }
        HorizontalButtonList {
            objectName: "workOfflineButtons"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: AppState.offlineProvider.canWorkOffline
            entries: [{ label: "Work Offline", action: function () { root.session.workOffline() } }]
        }
        // Where the cloud cannot be reached, the demo catalogue inside the app can be.
        HorizontalButtonList {
            objectName: "openDemoButtons"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.session.demoOffered
            entries: [{ label: "Open the demo catalogue", action: function () { root.session.openDemo() } }]
        }
    }

    Column {
        objectName: "signInProgress"
        visible: root.error === "" && root.session.status !== Session.SignedOut
        width: parent.width
        spacing: 12
        TextCm {
            objectName: "signInStatusText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textStyle: root.theme.textStyleH2
            text: root.session.statusText
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        CircularProgressIndicatorCm {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 24
            height: 24
        }
    }
}
