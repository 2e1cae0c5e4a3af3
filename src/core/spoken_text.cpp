#include "core/spoken_text.h"

#include "core/enums.h"
#include "core/grade_map.h"

using namespace Qt::StringLiterals;

QString SpokenText::coin(int year, const QString &variety)
{
    return year > 0 ? u"%1 %2"_s.arg(year).arg(variety) : variety;
}

QString SpokenText::grade(std::optional<qint64> grade)
{
    if (!grade)
        return u"not graded"_s;
    const QString label = GradeMap::gradeToString(*grade);
    return label.isEmpty() ? u"grade %1"_s.arg(*grade) : gradeLabel(label);
}

QString SpokenText::gradeLabel(const QString &label)
{
    qsizetype letters = 0;
    while (letters < label.size() && !label.at(letters).isDigit())
        ++letters;
    if (letters == 0 || letters == label.size())
        return label;
    return label.left(letters) + u' ' + label.mid(letters);
}

QString SpokenText::action(const QString &action, int year, const QString &variety)
{
    return action + u' ' + coin(year, variety);
}

QString SpokenText::photo(int year, const QString &variety, int side)
{
    return coin(year, variety) + (side == ViewSide::reverse ? u", reverse"_s : u", obverse"_s);
}

QString SpokenText::gradedCoin(int year, const QString &variety, std::optional<qint64> grade)
{
    return coin(year, variety) + u", "_s + SpokenText::grade(grade);
}

QString SpokenText::finestKnown(std::optional<qint64> grade)
{
    return u"finest known "_s + (grade ? SpokenText::grade(grade) : u"unknown"_s);
}

QString SpokenText::share(const QString &label, int graded, int total, int percent)
{
    return u"%1: %2 of %3 graded, %4%"_s.arg(label).arg(graded).arg(total).arg(percent);
}

QString SpokenText::pickerTitle(int year, const QString &variety)
{
    return u"Enter Grade for "_s + coin(year, variety);
}

QString SpokenText::pickerClear(int year, const QString &variety)
{
    return u"Clear the grade of "_s + coin(year, variety);
}

QString SpokenText::pickerSet(int year, const QString &variety, qint64 grade)
{
    return u"Set %1 to %2"_s.arg(coin(year, variety), SpokenText::grade(grade));
}
