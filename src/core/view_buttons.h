#pragma once

#include "core/enums.h"

#include <QObject>

// What the main page's view buttons do to the selected side and clip.
namespace ViewButtons {
Q_NAMESPACE

enum Button { Single, Double, Flip, Upper, Lower };
Q_ENUM_NS(Button)

struct View
{
    ViewSide::Value side = ViewSide::both;
    ViewClip::Value clip = ViewClip::all;
    bool operator==(const View &) const = default;
};

View apply(Button button, View current);

} // namespace ViewButtons
