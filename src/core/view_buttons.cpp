#include "core/view_buttons.h"

using namespace Qt::StringLiterals;

namespace ViewButtons {

View apply(const QString &viewName, View current)
{
    // Leaving the two-sided layout starts from the obverse.
    const auto oneSide = [](ViewSide::Value side) { return side == ViewSide::both ? ViewSide::obverse : side; };
    View next = current;
    if (viewName == u"single"_s) {
        next = {oneSide(current.side), ViewClip::all};
    } else if (viewName == u"double"_s) {
        next.side = ViewSide::both;
    } else if (viewName == u"flip"_s) {
        if (current.side == ViewSide::obverse)
            next.side = ViewSide::reverse;
        else if (current.side == ViewSide::reverse)
            next.side = ViewSide::obverse;
    } else if (viewName == u"upper"_s) {
        next = {oneSide(current.side), ViewClip::top};
    } else if (viewName == u"lower"_s) {
        next = {oneSide(current.side), ViewClip::bottom};
    }
    return next;
}

} // namespace ViewButtons
