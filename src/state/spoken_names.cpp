/*
 * Turns coins, grades, photos, shares and picker controls into the words a screen reader says, by
 * handing each call straight to the SpokenText function of the same kind. The object holds no data
 * of its own, so the calls can come in any order.
 */
#include "state/spoken_names.h"

#include "core/spoken_text.h"

QString SpokenNames::coin(int year, const QString &variety) const
{
    return SpokenText::coin(year, variety);
}

// With `graded` false the label is ignored: the empty optional asks SpokenText::grade for its
// wording of a missing grade.
QString SpokenNames::gradeLabel(bool graded, const QString &label) const
{
    return graded ? SpokenText::gradeLabel(label) : SpokenText::grade(std::nullopt);
}

QString SpokenNames::grade(int grade) const
{
    return SpokenText::grade(grade);
}

QString SpokenNames::action(const QString &action, int year, const QString &variety) const
{
    return SpokenText::action(action, year, variety);
}

QString SpokenNames::photo(int year, const QString &variety, int side) const
{
    return SpokenText::photo(year, variety, side);
}

QString SpokenNames::share(const QString &label, int graded, int total, int percent) const
{
    return SpokenText::share(label, graded, total, percent);
}

QString SpokenNames::pickerTitle(int year, const QString &variety) const
{
    return SpokenText::pickerTitle(year, variety);
}

QString SpokenNames::pickerClear(int year, const QString &variety) const
{
    return SpokenText::pickerClear(year, variety);
}

QString SpokenNames::pickerSet(int year, const QString &variety, int grade) const
{
    return SpokenText::pickerSet(year, variety, grade);
}
