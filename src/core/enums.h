#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Shared enumerations of the photo pages. Each lives in its own namespace so that C++ writes
// ViewSide::obverse and QML writes ViewSide.obverse.

namespace ViewSide {
Q_NAMESPACE
QML_ELEMENT
enum Value { obverse, reverse, both };
Q_ENUM_NS(Value)
} // namespace ViewSide

namespace ViewClip {
Q_NAMESPACE
QML_ELEMENT
enum Value { top, bottom, all };
Q_ENUM_NS(Value)
} // namespace ViewClip

namespace PhotoDirection {
Q_NAMESPACE
QML_ELEMENT
enum Value { next, prev };
Q_ENUM_NS(Value)
} // namespace PhotoDirection
