#pragma once

#include "core/enums.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where a coin photograph goes: the coin square, the visible strip of it, its round mask, and
// the drag-to-turn angle. All in item coordinates, y pointing down.
namespace CoinGeometry {

// Side of the coin square for the room a parent gives; a height of 0 or less, or infinite,
// means unbounded (a scrolling list), where only the width counts.
double coinSide(double maxWidth, double maxHeight, double heightFraction);

// How far the turned square moves down (negative: up) so the chosen strip lines up with the
// control's edges.
double verticalShift(double side, ViewClip::Value clip, double heightFraction);

// The rectangle whose inscribed oval masks a strip of size `strip`: a circle 0.98 of the coin
// square, concentric with the square as placed.
QRectF getClip(const QSizeF &strip, ViewClip::Value clip, double heightFraction);

// The coin's whole square from the on-screen rectangle of a strip of it.
QRectF expandedRect(const QRectF &strip, ViewClip::Value clip, double heightFraction);

// Bearing of the pointer as seen from the coin's centre, in radians (atan2 of the horizontal
// difference over the vertical one).
double pointerBearing(const QPointF &centre, const QPointF &pointer);

// The angle in degrees after a drag: the start angle plus how far the pointer has gone round.
double draggedAngle(double startAngleRadians, double startBearing, double bearing);

} // namespace CoinGeometry
