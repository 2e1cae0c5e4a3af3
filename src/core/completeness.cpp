/*
 * Counts the catalogue varieties a scoring method includes and how many of them the collection has
 * an entry for. dates builds a bar for each counted year, and ranges adds those bars up for each
 * method.
 */
#include "core/completeness.h"

#include "core/coin_static.h"
#include "core/collection_score.h"
#include "core/user_collection.h"

namespace Completeness {

namespace {

void count(const CoinStaticYear &entry, const UserCollection &collection, const CollectionScore &method, Bar &bar)
{
    const VarietyGrades *grades = collection.gradesMap(entry.year);
    for (const QString &variety : entry.varietyList) {
        if (!method.includesVariety(variety))
            continue;
        ++bar.total;
        // Only the entry's presence is tested, not its value; a null map leaves graded at 0 while
        // the total still grows.
        if (grades && grades->contains(variety))
            ++bar.graded;
    }
}

} // namespace

QList<Bar> dates(const CoinStaticData &catalogue, const UserCollection &collection, const CollectionScore &method)
{
    QList<Bar> bars;
    for (int year : catalogue.years.keys()) {
        if (!method.includesYear(year))
            continue;
        Bar bar{QString::number(year), year, 0, 0};
        count(*catalogue.years.find(year), collection, method, bar);
        bars << bar;
    }
    return bars;
}

QList<Bar> ranges(const CoinStaticData &catalogue, const UserCollection &collection,
                  const QList<CollectionScore *> &methods)
{
    QList<Bar> bars;
    for (const CollectionScore *method : methods) {
        Bar bar{method->label(), 0, 0, 0};
        // Methods may overlap: 1794 counts under both the early dates and the 1794 method, so
        // range bars must not be summed.
        for (const Bar &date : dates(catalogue, collection, *method)) {
            bar.total += date.total;
            bar.graded += date.graded;
        }
        bars << bar;
    }
    return bars;
}

} // namespace Completeness
