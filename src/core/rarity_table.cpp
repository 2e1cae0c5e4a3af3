#include "core/rarity_table.h"

#include <algorithm>

using namespace Qt::StringLiterals;

const QList<RarityScaleEntry> &rarityScale()
{
    static const QList<RarityScaleEntry> scale = {
        {u"R8+"_s, u"1"_s},          {u"R8"_s, u"2"_s},          {u"R8-"_s, u"3"_s},
        {u"R7+"_s, u"4 to 6"_s},     {u"R7"_s, u"7 to 9"_s},     {u"R7-"_s, u"10 to 12"_s},
        {u"R6+"_s, u"13 to 18"_s},   {u"R6"_s, u"19 to 24"_s},   {u"R6-"_s, u"25 to 30"_s},
        {u"R5+"_s, u"31 to 45"_s},   {u"R5"_s, u"46 to 60"_s},   {u"R5-"_s, u"61 to 75"_s},
        {u"R4+"_s, u"76 to 115"_s},  {u"R4"_s, u"116 to 160"_s}, {u"R4-"_s, u"161 to 200"_s},
        {u"R3+"_s, u"201 to 300"_s}, {u"R3"_s, u"301 to 400"_s}, {u"R3-"_s, u"401 to 500"_s},
        {u"R2"_s, u"501 to 1250"_s}, {u"R1"_s, u"Common"_s},
    };
    return scale;
}

int rarityScaleRow(QStringView rarity)
{
    const QList<RarityScaleEntry> &scale = rarityScale();
    const auto rowOf = [&scale](QStringView label) {
        const auto it = std::find_if(scale.begin(), scale.end(),
                                     [label](const RarityScaleEntry &entry) { return entry.rarity == label; });
        return it == scale.end() ? -1 : int(it - scale.begin());
    };
    const int row = rarity.isEmpty() ? -1 : rowOf(rarity);
    if (row >= 0 || !(rarity.endsWith(u'+') || rarity.endsWith(u'-')))
        return row;
    return rowOf(rarity.chopped(1));
}

int rarityNumber(QStringView label)
{
    if (label.size() < 2 || !label.at(1).isDigit() || label.at(1).unicode() > u'9')
        return 1;
    return label.at(1).unicode() - u'0';
}
