/*
 * Pure arithmetic for placing, masking and turning a coin photograph; no state is kept, so the
 * caller holds the start angle and start bearing for the length of a drag.
 */
#include "core/coin_geometry.h"

#include <cmath>
#include <numbers>

namespace CoinGeometry {

double coinSide(double maxWidth, double maxHeight, double heightFraction)
{
    const double width = std::max(0.0, maxWidth);
    // The negated comparisons also catch NaN, which would otherwise reach the division.
    if (!(maxHeight > 0) || std::isinf(maxHeight) || !(heightFraction > 0))
        return width;
    return std::min(width, maxHeight / heightFraction);
}

double verticalShift(double side, ViewClip::Value clip, double heightFraction)
{
    const double v = clip == ViewClip::bottom ? -side : side;
    return v * (1.0 - heightFraction) / 2.0;
}

QRectF getClip(const QSizeF &strip, ViewClip::Value clip, double heightFraction)
{
    const double w = strip.width();
    const double m = w / 100.0;
    const double d = heightFraction > 0 ? strip.height() / heightFraction : strip.height();
    // For a 200 by 100 strip at fraction 0.5, m is 2 and d is 200: the bottom mask runs from y -98
    // to 98, the top one from 2 to 198.
    if (clip == ViewClip::bottom) {
        const double top = m - w * (1.0 - heightFraction);
        return QRectF(QPointF(m, top), QPointF(w - m, top + d - 2 * m));
    }
    return QRectF(QPointF(m, m), QPointF(w - m, d - m));
}

QRectF expandedRect(const QRectF &strip, ViewClip::Value clip, double heightFraction)
{
    const double full = heightFraction > 0 ? strip.height() / heightFraction : strip.height();
    if (clip == ViewClip::top)
        return QRectF(QPointF(strip.left(), strip.top()), QPointF(strip.right(), strip.top() + full));
    return QRectF(QPointF(strip.left(), strip.bottom() - full), QPointF(strip.right(), strip.bottom()));
}

double pointerBearing(const QPointF &centre, const QPointF &pointer)
{
    return std::atan2(centre.x() - pointer.x(), centre.y() - pointer.y());
}

double draggedAngle(double startAngleRadians, double startBearing, double bearing)
{
    // Bearings grow counter-clockwise from straight up, so subtracting the new one makes a
    // clockwise drag raise the angle: from above the centre to its right adds 90 degrees.
    return (startAngleRadians + (startBearing - bearing)) * 180.0 / std::numbers::pi;
}

} // namespace CoinGeometry
