#pragma once

#include <QString>

// What the DRN wizard shows for one measurement: the sentence that names it, the picture of one
// value, and how many picture columns fit a page. Columns count from 0; `year` matters only for
// the fourth of six measurements, taken against the date's third digit (a 4 before 1850, then a 5).
namespace DRNWizard {

// "assets/Graphics/..." as shipped among the assets. The four-column set reuses the pictures of
// the last two of the six-column set for its last two measurements.
QString drnImageName(int column, int drnCount, int year, int value);
QString getDescription(int column, int drnCount, int year);
// The whole number nearest to width / 200, an exact half going up; never below 1.
int gridColumnCount(double width);

} // namespace DRNWizard
