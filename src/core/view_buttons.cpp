/*
 * Computes the side and clip that follow a button press, without keeping any state. Single, Upper
 * and Lower set the clip and force one side; Double and Flip keep the clip.
 */
#include "core/view_buttons.h"

namespace ViewButtons {

View apply(Button button, View current)
{
    // Leaving the two-sided layout starts from the obverse.
    const auto oneSide = [](ViewSide::Value side) { return side == ViewSide::both ? ViewSide::obverse : side; };
    switch (button) {
    case Single:
        return {oneSide(current.side), ViewClip::all};
    case Double:
        return {ViewSide::both, current.clip};
    case Flip:
        if (current.side == ViewSide::obverse)
            return {ViewSide::reverse, current.clip};
        if (current.side == ViewSide::reverse)
            return {ViewSide::obverse, current.clip};
        // With both sides showing there is nothing to flip.
        return current;
    case Upper:
        return {oneSide(current.side), ViewClip::top};
    case Lower:
        return {oneSide(current.side), ViewClip::bottom};
    }
    return current;
}

} // namespace ViewButtons
