/*
 * Turns the figures a UserCollection computes under a scoring method, and single grades, into the
 * text and starting values the collection page shows. summaryLines asks the collection for its
 * numbers and passes the fractional ones through the two formatters, which share one rounding rule
 * and one fixed locale. Fold state is a map that callers pass in and get back changed, so nothing
 * here remembers anything between calls.
 */
#include "core/collection_page.h"

#include "core/coin_static.h"
#include "core/collection_score.h"
#include "core/grade_picker.h"
#include "core/user_collection.h"

#include <QLocale>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Rounds to hundredths half away from zero; a result of zero loses its sign so that no "-0" shows.
double roundToHundredths(double x)
{
    const double rounded = std::round(x * 100.0) / 100.0;
    // -0.004 rounds to -0.0, which compares equal to 0.0 and is swapped for the unsigned zero.
    return rounded == 0.0 ? 0.0 : rounded;
}

QLocale usLocale()
{
    // Fixed rather than taken from the system, because formatDouble trims its text on the
    // assumption that the decimal separator is a point.
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

QString CollectionPage::formatDouble(double x)
{
    if (!std::isfinite(x))
        return u"0"_s;
    // Two decimals are forced so that a point is always there to stop the zero trimming: 1200 goes
    // from "1,200.00" to "1,200." to "1,200", and its own zeros survive.
    QString text = usLocale().toString(roundToHundredths(x), 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString CollectionPage::formatScore(double x)
{
    QLocale locale = usLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(std::isfinite(x) ? roundToHundredths(x) : 0.0, 'f', 2);
}

QList<CollectionPage::SummaryLine> CollectionPage::summaryLines(const UserCollection &collection,
                                                                CollectionScore &method, bool *ok)
{
    const QString unavailable = u"n/a"_s;
    const std::optional<double> gradePercent = collection.gradePercent(method);
    const std::optional<double> score = collection.score(method);
    if (ok)
        *ok = gradePercent.has_value() && score.has_value();
    // Grade percent and percent complete arrive as fractions and are scaled here; the score was
    // already scaled by the method's formula.
    return {
        {u"Total varieties"_s, QString::number(collection.varietiesOwned(method))},
        {u"Percent complete"_s, formatDouble(collection.percentComplete(method) * 100) + u'%'},
        {u"Grade total"_s, QString::number(collection.totalUserGrades(method))},
        {u"Grade percent"_s, gradePercent ? formatDouble(*gradePercent * 100) + u'%' : unavailable},
        {u"Average grade"_s, formatDouble(collection.averageGrade(method))},
        {u"Score"_s, score ? formatScore(*score) : unavailable},
    };
}

bool CollectionPage::isExpanded(const ExpansionMap &map, int position)
{
    return map.value(position, true);
}

CollectionPage::ExpansionMap CollectionPage::toggled(ExpansionMap map, int position)
{
    // A position without an entry reads as expanded, so its first toggle stores false.
    map.insert(position, !isExpanded(map, position));
    return map;
}

CollectionPage::ExpansionMap CollectionPage::allCollapsed(int count)
{
    ExpansionMap map;
    for (int i = 0; i < count; ++i)
        map.insert(i, false);
    return map;
}

std::optional<qint64> CollectionPage::finestKnown(const VarietyRecord &record)
{
    return CollectionScore::finestOf(record);
}

QString CollectionPage::gradeNumberText(std::optional<qint64> grade)
{
    return grade ? QString::number(*grade) : u"-"_s;
}

QString CollectionPage::finestKnownText(const VarietyRecord &record)
{
    const std::optional<qint64> finest = finestKnown(record);
    return finest ? QString::number(*finest) : u"?"_s;
}

int CollectionPage::listCardWidth(bool showFinestKnown)
{
    return showFinestKnown ? 120 : 108;
}

int CollectionPage::initialPickerGrade(std::optional<qint64> current)
{
    if (!current)
        return GradePicker::kDefaultInitialGrade;
    // 0 would make "Set" clear the grade; a grade beyond the picker's range starts at its edge.
    if (*current > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (*current < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(*current);
}
