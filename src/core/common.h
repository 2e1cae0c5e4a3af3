#pragma once

// True when a window of this size is not wider than it is tall.
constexpr bool isPortraitView(double width, double height)
{
    return width <= height;
}
