#pragma once

#include <QString>

// The Sheldon grades a collector can record: 32 fixed steps from "PR1" to "MS70". The picker
// steps by position, the pages show the label or the bare number.
class GradeMap
{
public:
    static constexpr int length = 32;
    // The numeric range the scale lies in. A number outside it is not a grade at all (stored data
    // gone wrong), so it is skipped wherever grades are read and summed.
    static constexpr qint64 lowest = 1;
    static constexpr qint64 highest = 70;
    static constexpr bool isWithinScale(qint64 grade) { return grade >= lowest && grade <= highest; }

    // `index` must lie in 0..length-1; callers check the bounds first.
    static int indexToGrade(int index);
    // -1 when `grade` is not a step of the scale (0, the gaps, anything above 70).
    static int gradeToIndex(qint64 grade);
    // "" when `grade` is not a step of the scale.
    static QString gradeToString(qint64 grade);
};
