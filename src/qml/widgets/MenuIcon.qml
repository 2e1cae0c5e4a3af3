import QtQuick
import Coppermark

// The icon of a view-menu or bar entry, always drawn for a dark or coloured ground.
MaterialIcon {
    id: root
    property string iconName: "help"

    readonly property var table: ({
        "single": ["checkbox-blank-circle-outline", 0],
        "double": ["join_left", 0],
        "flip": ["flip_to_back", 0],
        "settings": ["settings", 0],
        "credits": ["group", 0],
        "upper": ["nightlight-outline", 90],
        "lower": ["nightlight-outline", 270]
    })
    readonly property var entry: table[iconName] !== undefined ? table[iconName] : ["help_outline", 0]

    name: entry[0]
    rotation: entry[1]
    // The icon colour for a dark or coloured ground, which is the same in both modes.
    color: AppState.themeProvider.iconColor(true)
}
