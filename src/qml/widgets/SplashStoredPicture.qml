import QtQuick
import Coppermark

// The splash picture the catalogue names, read through the image cache, with the built-in
// picture standing in until it is on disk. Its loader gives it its size.
CachedImageDefault {
    objectName: "splashPicture"
    fadeInDuration: 1000
    defaultSource: "qrc:/assets/splash.png"
}
