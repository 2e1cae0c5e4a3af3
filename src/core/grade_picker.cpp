#include "core/grade_picker.h"

#include "core/grade_map.h"

int GradePicker::bumpGrade(int grade, bool up)
{
    const int index = GradeMap::gradeToIndex(grade) + (up ? 1 : -1);
    if (index < 0 || index >= GradeMap::length)
        return grade;
    return GradeMap::indexToGrade(index);
}
