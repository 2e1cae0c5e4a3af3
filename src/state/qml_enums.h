#pragma once

#include "core/enums.h"
#include "core/view_buttons.h"

#include <QtQml/qqmlregistration.h>

// The photo pages' enumerations under their own names in QML.

namespace ViewSideForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(ViewSide)
QML_NAMED_ELEMENT(ViewSide)
} // namespace ViewSideForeign

namespace ViewClipForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(ViewClip)
QML_NAMED_ELEMENT(ViewClip)
} // namespace ViewClipForeign

namespace PhotoDirectionForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(PhotoDirection)
QML_NAMED_ELEMENT(PhotoDirection)
} // namespace PhotoDirectionForeign

namespace ViewButtonsForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(ViewButtons)
QML_NAMED_ELEMENT(ViewButton)
} // namespace ViewButtonsForeign
