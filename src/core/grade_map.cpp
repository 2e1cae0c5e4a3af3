#include "core/grade_map.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

struct GradeStep
{
    int grade;
    const char16_t *label;
};

constexpr std::array<GradeStep, GradeMap::length> kScale = {{
    {1, u"PR1"},   {2, u"FR2"},   {3, u"AG3"},   {4, u"G4"},    {5, u"G5"},    {6, u"G6"},    {7, u"VG7"},
    {8, u"VG8"},   {10, u"VG10"}, {12, u"F12"},  {15, u"F15"},  {20, u"VF20"}, {25, u"VF25"}, {30, u"VF30"},
    {35, u"VF35"}, {40, u"XF40"}, {45, u"XF45"}, {50, u"AU50"}, {53, u"AU53"}, {55, u"AU55"}, {58, u"AU58"},
    {60, u"MS60"}, {61, u"MS61"}, {62, u"MS62"}, {63, u"MS63"}, {64, u"MS64"}, {65, u"MS65"}, {66, u"MS66"},
    {67, u"MS67"}, {68, u"MS68"}, {69, u"MS69"}, {70, u"MS70"},
}};

} // namespace

int GradeMap::indexToGrade(int index)
{
    Q_ASSERT(index >= 0 && index < length);
    return kScale[size_t(index)].grade;
}

int GradeMap::gradeToIndex(qint64 grade)
{
    const auto it = std::lower_bound(kScale.begin(), kScale.end(), grade,
                                     [](const GradeStep &step, qint64 g) { return step.grade < g; });
    if (it == kScale.end() || it->grade != grade)
        return -1;
    return int(std::distance(kScale.begin(), it));
}

QString GradeMap::gradeToString(qint64 grade)
{
    const int index = gradeToIndex(grade);
    return index < 0 ? QString(u""_s) : QString::fromUtf16(kScale[size_t(index)].label);
}
