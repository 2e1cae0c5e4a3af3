#pragma once

#include "core/enums.h"

#include <QString>

// What the main page's view buttons do to the selected side and clip.
namespace ViewButtons {

struct View
{
    ViewSide::Value side = ViewSide::both;
    ViewClip::Value clip = ViewClip::all;
    bool operator==(const View &) const = default;
};

// "single", "double", "flip", "upper" or "lower"; any other name leaves the view as it is.
View apply(const QString &viewName, View current);

} // namespace ViewButtons
