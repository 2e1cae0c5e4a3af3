#pragma once

#include <QColor>

// A fully opaque colour a step away from `color`: channels above 128 are lowered by 32, the
// others raised by 32. Marks the selected tile of a list against its ordinary colour.
QColor getSecondaryColor(const QColor &color);

// True when a window of this size is not wider than it is tall.
constexpr bool isPortraitView(double width, double height) { return width <= height; }
