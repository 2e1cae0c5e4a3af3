import QtQuick
import Coppermark

// A coin image that opens the photo detail page when tapped and, given a `rotateKey`, turns
// with the pointer. The owner of `angle` stores what `angleDragged` reports.
CoinImage {
    id: root
    property Item rotateKey: null
    signal angleDragged(real angle)

    onTap: AppState.navigatorKey.pushNamed("detail", { variety: root.variety, side: root.side })

    GestureDetectorRotate {
        id: gesture
        rotateKey: root.rotateKey
        clip: root.clip
        heightFraction: root.heightFraction
    }
    DragHandler {
        objectName: "rotateDrag"
        enabled: root.rotateKey !== null
        target: null
        onActiveChanged: {
            if (active)
                gesture.dragStarted(root.mapToGlobal(centroid.pressPosition), root.angle)
        }
        onCentroidChanged: {
            if (active)
                root.angleDragged(gesture.dragUpdated(root.mapToGlobal(centroid.position)))
        }
    }
}
