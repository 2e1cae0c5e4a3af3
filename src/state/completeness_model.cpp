/*
 * Builds the rows of a chart from two watched sources, a catalogue and a user's collection. Every
 * setter that changes something ends in rebuild(), as do the signals of both sources, so rows are
 * computed in one place. A negative range yields the bars of all ranges; otherwise the range
 * indexes collectionScoreMethodList() and yields that method's dates. rebuild() then either
 * updates the figures in place or resets the rows, and announces barsChanged.
 */
#include "state/completeness_model.h"

#include "core/collection_score.h"
#include "state/coin_static_info_notifier.h"
#include "state/user_collection_notifier.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

CompletenessModel::CompletenessModel(QObject *parent)
    : RowListModel(
        {field(LabelRole, "label", &Completeness::Bar::label), field(YearRole, "year", &Completeness::Bar::year),
         field(TotalRole, "total", &Completeness::Bar::total), field(GradedRole, "graded", &Completeness::Bar::graded),
         // Whole percent, rounded down so that 100 means every variety.
         field(PercentRole, "percent",
               [](const Completeness::Bar &bar) {
                   // The test on total keeps an empty bar from dividing by zero. With 199 graded
                   // of 200 the quotient is 99.5, shown as 99.
                   return bar.total > 0 ? int(std::floor(100.0 * bar.graded / bar.total)) : 0;
               })},
        parent)
{ }

void CompletenessModel::setCollection(UserCollectionNotifier *collection)
{
    if (m_collection == collection)
        return;
    // The null signal and slot act as wildcards, so every connection from the old source to this
    // model goes and it can no longer trigger a rebuild.
    if (m_collection)
        disconnect(m_collection, nullptr, this, nullptr);
    m_collection = collection;
    if (m_collection)
        connect(m_collection, &UserCollectionNotifier::gradesChanged, this, &CompletenessModel::rebuild);
    emit collectionChanged();
    rebuild();
}

void CompletenessModel::setCatalogue(CoinStaticInfoNotifier *catalogue)
{
    if (m_catalogue == catalogue)
        return;
    if (m_catalogue)
        disconnect(m_catalogue, nullptr, this, nullptr);
    m_catalogue = catalogue;
    if (m_catalogue) {
        connect(m_catalogue, &CoinStaticInfoNotifier::yearListChanged, this, &CompletenessModel::rebuild);
        connect(m_catalogue, &CoinStaticInfoNotifier::dataChanged, this, &CompletenessModel::rebuild);
    }
    emit catalogueChanged();
    rebuild();
}

void CompletenessModel::setRange(int range)
{
    // An index outside the list becomes -1 before the comparison below, so title() and rebuild()
    // can call at(m_range) unchecked once it is not negative.
    if (range < -1 || range >= int(collectionScoreMethodList().size()))
        range = -1;
    if (m_range == range)
        return;
    m_range = range;
    emit rangeChanged();
    rebuild();
}

QString CompletenessModel::title() const
{
    return m_range < 0 ? u"Completeness"_s
                       : u"Completeness: %1"_s.arg(collectionScoreMethodList().at(m_range)->label());
}

int CompletenessModel::maxTotal() const
{
    // With no rows this stays 0, so a caller that scales by it must expect zero.
    int most = 0;
    for (const Completeness::Bar &bar : rows())
        most = std::max(most, bar.total);
    return most;
}

void CompletenessModel::rebuild()
{
    // Stays empty while either source is missing, which clears bars shown earlier.
    QList<Completeness::Bar> next;
    if (m_catalogue && m_collection) {
        const CoinStaticData &data = m_catalogue->info().data;
        const UserCollection &grades = m_collection->collection();
        next = m_range < 0 ? Completeness::ranges(data, grades, collectionScoreMethodList())
                           : Completeness::dates(data, grades, *collectionScoreMethodList().at(m_range));
    }
    // A grade changes figures, not rows: the bars stay in place and only their numbers move.
    const bool sameRows = next.size() == rows().size()
        && std::equal(next.cbegin(), next.cend(), rows().cbegin(),
                      [](const auto &a, const auto &b) { return a.label == b.label; });
    if (sameRows)
        updateRows(next, {TotalRole, GradedRole, PercentRole});
    else
        resetRows(next);
    emit barsChanged();
}
