import QtQuick

// Equal-width items laid out left to right and wrapped onto further lines, each line centred and
// its items aligned at the top. The delegate gets the item's position as `modelData`.
Column {
    id: root
    property int count: 0
    property real itemWidth: 100
    property real rowSpacing: 8
    property Component delegate
    readonly property int perLine: Math.max(1, Math.floor((width + rowSpacing) / (itemWidth + rowSpacing)))

    spacing: rowSpacing

    Repeater {
        model: Math.ceil(root.count / root.perLine)
        Row {
            required property int index
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: root.rowSpacing
            Repeater {
                model: {
                    const first = index * root.perLine
                    const positions = []
                    for (let i = first; i < Math.min(first + root.perLine, root.count); ++i)
                        positions.push(i)
                    return positions
                }
                delegate: root.delegate
            }
        }
    }
}
