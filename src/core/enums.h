#pragma once

#include <QObject>

// Shared enumerations of the photo pages. Each lives in its own namespace so that C++ writes
// ViewSide::obverse. QML reaches only enum values whose names start with a capital letter, so
// each value has a capitalised twin for QML (ViewSide.Obverse); the QML module registers them.

namespace ViewSide {
Q_NAMESPACE
enum Value { obverse, reverse, both, Obverse = obverse, Reverse = reverse, Both = both };
Q_ENUM_NS(Value)
} // namespace ViewSide

namespace ViewClip {
Q_NAMESPACE
enum Value { top, bottom, all, Top = top, Bottom = bottom, All = all };
Q_ENUM_NS(Value)
} // namespace ViewClip

namespace PhotoDirection {
Q_NAMESPACE
enum Value { next, prev, Next = next, Prev = prev };
Q_ENUM_NS(Value)
} // namespace PhotoDirection
