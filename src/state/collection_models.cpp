#include "state/collection_models.h"

#include "core/collection_page.h"
#include "core/collection_score.h"
#include "core/spoken_text.h"
#include "state/collection_state.h"
#include "state/date_state.h"

// ---------------------------------------------------------------------------------------------
// CollectionYearModel

CollectionYearModel::CollectionYearModel(int year, CoinStaticInfoNotifier *catalogue,
                                         UserCollectionNotifier *collection, QObject *parent)
    : RowListModel({field(VarietyRole, "variety", &CollectionVarietyRow::variety),
                    field(GradedRole, "graded", &CollectionVarietyRow::graded),
                    field(GradeTextRole, "gradeText", &CollectionVarietyRow::gradeText),
                    field(FinestTextRole, "finestText", &CollectionVarietyRow::finestText),
                    field(SpokenNameRole, "spokenName", &CollectionVarietyRow::spokenName)},
                   parent),
      m_year(year),
      m_catalogue(catalogue),
      m_collection(collection)
{
    if (m_catalogue) {
        const auto reload = [this] { resetRows(build()); };
        connect(m_catalogue, &CoinStaticInfoNotifier::yearListChanged, this, reload);
        connect(m_catalogue, &CoinStaticInfoNotifier::dataChanged, this, reload);
    }
    if (m_collection)
        connect(m_collection, &UserCollectionNotifier::gradesChanged, this, [this] { updateRows(build()); });
    resetRows(build());
}

QList<CollectionVarietyRow> CollectionYearModel::build() const
{
    QList<CollectionVarietyRow> rows;
    const CoinStaticYear *entry = m_catalogue ? m_catalogue->info().data.years.find(m_year) : nullptr;
    if (!entry)
        return rows;
    rows.reserve(entry->varietyList.size());
    for (const QString &variety : entry->varietyList) {
        const std::optional<qint64> grade =
            m_collection ? m_collection->collection().getGrade(m_year, variety) : std::nullopt;
        rows.append({variety, grade.has_value(), CollectionPage::gradeNumberText(grade),
                     CollectionPage::finestKnownText(entry->record(variety)),
                     SpokenText::gradedCoin(m_year, variety, grade)});
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// CollectionSummaryModel

CollectionSummaryModel::CollectionSummaryModel(int methodIndex, CoinStaticInfoNotifier *catalogue,
                                               UserCollectionNotifier *collection, QObject *parent)
    : RowListModel({field(LabelRole, "label", &SummaryLineRow::label), field(ValueRole, "value", &SummaryLineRow::value)},
                   parent),
      m_method(methodIndex),
      m_collection(collection)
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
