#pragma once

// The design periods of the series. Photos follow them, and so does how fine the surviving
// pieces of a date tend to be.
enum class Period { FlowingHair, Cap, Drape, Band, Coronet, Braid };

inline Period periodOf(int year)
{
    if (year <= 1793)
        return Period::FlowingHair;
    if (year <= 1796)
        return Period::Cap;
    if (year <= 1807)
        return Period::Drape;
    if (year <= 1814)
        return Period::Band;
    if (year <= 1838)
        return Period::Coronet;
    return Period::Braid;
}
