#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class CollectionScore;
struct VarietyRecord;
class UserCollection;

// Rules of the collection page and its tabs that do not need a window.
namespace CollectionPage {

// The Summary tab's numbers in the English (United States) style: at most two decimals, rounded
// half away from zero, no trailing zeros, thousands grouped with ",".
QString formatDouble(double x);
// A score: always two decimals, never grouped.
QString formatScore(double x);

struct SummaryLine
{
    QString label;
    QString value;
};
// The six figure lines of one summary card. When the catalogue's finest grades cannot be read,
// the figures built on them read "n/a" and `ok` is set false.
QList<SummaryLine> summaryLines(const UserCollection &collection, CollectionScore &method, bool *ok = nullptr);

// Which dates of the catalogue's year list are folded, by position; a position without an
// entry is expanded.
using ExpansionMap = QMap<int, bool>;
bool isExpanded(const ExpansionMap &map, int position);
ExpansionMap toggled(ExpansionMap map, int position);
ExpansionMap allCollapsed(int count);

// A variety record's finest known grade: 60 when it names none, none when the value is not a
// whole number.
std::optional<qint64> finestKnown(const VarietyRecord &record);
// The number the List and Grid tabs show for a grade: the bare Sheldon number, or "-".
QString gradeNumberText(std::optional<qint64> grade);
QString finestKnownText(const VarietyRecord &record);
int listCardWidth(bool showFinestKnown);

// Where the grade picker starts for a variety holding `current`.
int initialPickerGrade(std::optional<qint64> current);

} // namespace CollectionPage
