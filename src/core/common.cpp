/*
 * Shifts each colour channel by 32 towards mid-range, keeping results within 32 to 223.
 */
#include "core/common.h"

QColor getSecondaryColor(const QColor &color)
{
    const auto step = [](int channel) { return channel > 128 ? channel - 32 : channel + 32; };
    return QColor(step(color.red()), step(color.green()), step(color.blue()), 255);
}
