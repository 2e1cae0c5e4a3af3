#pragma once

#include <QList>
#include <QString>

class CoinStaticData;
class CollectionScore;
class UserCollection;

// How complete a collection is: the catalogue's varieties against those the collector has
// graded, counted the way a scoring method counts them (its dates, its varieties).
namespace Completeness {

struct Bar
{
    QString label;
    int year = 0; // 0 for a whole range
    int total = 0; // catalogue varieties counted
    int graded = 0; // of those, the ones graded
    bool operator==(const Bar &) const = default;
};

// One bar per method, labelled with the method's label. Grades of varieties the catalogue does
// not list are left out, so a bar never passes its total.
QList<Bar> ranges(const CoinStaticData &catalogue, const UserCollection &collection,
                  const QList<CollectionScore *> &methods);
// One bar per catalogue date the method counts, in catalogue order.
QList<Bar> dates(const CoinStaticData &catalogue, const UserCollection &collection, const CollectionScore &method);

} // namespace Completeness
