#include "core/drn_wizard.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace DRNWizard {

namespace {
constexpr int kNewPunchYear = 1850;
} // namespace

QString drnImageName(int column, int drnCount, int year, int value)
{
    const QString m = QString::number(column + 1);
    const QString v = QString::number(value);
    const QString base = u"assets/Graphics/drn"_s;
    if (drnCount == 4) {
        switch (column) {
        case 0:
        case 1:
            return base + m + u'_' + v + u"_4.png"_s;
        case 2:
            return base + u"5_"_s + v + u".png"_s;
        case 3:
            return base + u"6_"_s + v + u".png"_s;
        default:
            return QString();
        }
    }
    switch (column) {
    case 0:
    case 1:
    case 2:
        return base + m + u'_' + v + u"_6.png"_s;
    case 3:
        return base + m + u'_' + v + (year < kNewPunchYear ? u"_6.png"_s : u"_5.png"_s);
    case 4:
    case 5:
        return base + m + u'_' + v + u".png"_s;
    default:
        return QString();
    }
}

QString getDescription(int column, int drnCount, int year)
{
    static const QStringList four = {
        u"Vertical alignment point of bust to 18"_s,
        u"Vertical alignment center of point of curl to 4"_s,
        u"Horizontal alignment left edge of base of first 1 to dentils"_s,
        u"Distance from left edge of base of first 1 to dentils"_s,
    };
    static const QStringList six = {
        u"Vertical alignment point of bust to 1"_s,
        u"Vertical alignment center of point of curl to 8"_s,
        u"Distance from top of first 1 to bust"_s,
        QString(), // depends on the date
        u"Horizontal alignment left edge of base of first 1 to dentils below"_s,
        u"Distance from left edge of base of first 1 to dentils"_s,
    };
    if (drnCount == 4)
        return four.value(column);
    if (column == 3)
        return year < kNewPunchYear ? u"Distance from top of first 4 to curl"_s : u"Relation of top of 5 to curl"_s;
    return six.value(column);
}

int gridColumnCount(double width)
{
    if (!std::isfinite(width))
        return 1;
    return std::max(1, int(std::floor(width / 200.0 + 0.5)));
}

} // namespace DRNWizard
