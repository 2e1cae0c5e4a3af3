/*
 * Computes the figure lines of one summary card from the held collection and keeps them as rows.
 * The label is read once at construction, while the rows and the ok flag come from refresh(),
 * which runs again on each grade or catalogue signal connected here. The constructor ends with a
 * call of its own, so the card does not wait for a first signal to be filled.
 */
#include "state/collection_models.h"

#include "core/collection_page.h"
#include "core/collection_score.h"
#include "state/coin_static_info_notifier.h"
#include "state/user_collection_notifier.h"

// ---------------------------------------------------------------------------------------------
// CollectionSummaryModel

CollectionSummaryModel::CollectionSummaryModel(int methodIndex, CoinStaticInfoNotifier *catalogue,
                                               UserCollectionNotifier *collection, QObject *parent)
    : RowListModel(
        {field(LabelRole, "label", &SummaryLineRow::label), field(ValueRole, "value", &SummaryLineRow::value)}, parent),
      m_method(methodIndex), m_collection(collection)
{
    if (catalogue) {
        connect(catalogue, &CoinStaticInfoNotifier::yearListChanged, this, &CollectionSummaryModel::refresh);
        connect(catalogue, &CoinStaticInfoNotifier::dataChanged, this, &CollectionSummaryModel::refresh);
    }
    if (m_collection)
        connect(m_collection, &UserCollectionNotifier::gradesChanged, this, &CollectionSummaryModel::refresh);
    const QList<CollectionScore *> &methods = collectionScoreMethodList();
    if (m_method >= 0 && m_method < methods.size())
        m_label = methods.at(m_method)->label();
    refresh();
}

void CollectionSummaryModel::refresh()
{
    const QList<CollectionScore *> &methods = collectionScoreMethodList();
    // With an index outside the list, or once the collection object is gone and the QPointer reads
    // null, the card keeps the rows and ok flag it last had.
    if (!m_collection || m_method < 0 || m_method >= methods.size())
        return;
    bool ok = true;
    QList<SummaryLineRow> lines;
    for (const CollectionPage::SummaryLine &line :
         CollectionPage::summaryLines(m_collection->collection(), *methods.at(m_method), &ok))
        lines.append({line.label, line.value});
    if (rowCount() == 0)
        resetRows(lines);
    else
        updateRows(lines);
    if (ok != m_ok) {
        m_ok = ok;
        emit okChanged();
    }
}
