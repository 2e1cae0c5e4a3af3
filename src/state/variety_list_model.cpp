/*
 * Shows the selected date's filtered varieties as rows and keeps them in step with two notifiers.
 * A rebuilt date refills the model through reset(), a changed filter goes through narrow(), and
 * changed grades go through regrade(); all three make new rows with rowFor(). narrow() compares
 * positions that reset() recorded, so the recorded order has to belong to the date whose list it
 * walks.
 */
#include "state/variety_list_model.h"

#include "state/coin_current_year_notifier.h"
#include "state/user_collection_notifier.h"

#include <utility>

VarietyListModel::VarietyListModel(CoinCurrentYearNotifier *current, UserCollectionNotifier *collection,
                                   QObject *parent)
    : RowListModel({field(VarietyRole, "variety", &VarietyRow::variety),
                    field(FirstDRNRole, "firstDRN", &VarietyRow::firstDRN),
                    field(GradedRole, "graded", &VarietyRow::graded),
                    field(GradeLabelRole, "gradeLabel", &VarietyRow::gradeLabel)},
                   parent),
      m_current(current), m_collection(collection)
{
    if (m_collection)
        connect(m_collection, &UserCollectionNotifier::gradesChanged, this, &VarietyListModel::regrade);
    if (m_current) {
        connect(m_current, &CoinCurrentYearNotifier::rebuilt, this, &VarietyListModel::reset);
        connect(m_current, &CoinCurrentYearNotifier::varietyFilteredListChanged, this, &VarietyListModel::narrow);
    }
    reset();
}

VarietyRow VarietyListModel::rowFor(const QString &variety)
{
    VarietyRow row{variety, {}, false, {}};
    if (m_current) {
        const QList<VarietyDRN> &drns = m_current->currentYear().yearStaticRef.record(variety).drns;
        if (!drns.isEmpty())
            row.firstDRN = drns.constFirst().drn;
    }
    // The grade lookup needs a year, which comes from m_current; without it the collection is not
    // asked and the row stays ungraded with an empty label.
    if (UserCollectionNotifier *grades = m_current ? m_collection.data() : nullptr) {
        const int year = m_current->year();
        row.graded = grades->hasGrade(year, variety);
        row.gradeLabel = grades->gradeLabel(year, variety);
    }
    return row;
}

void VarietyListModel::reset()
{
    m_catalogueOrder.clear();
    QList<VarietyRow> rows;
    if (m_current) {
        const QStringList &order = m_current->currentYear().yearStaticRef.varietyList;
        for (qsizetype i = 0; i < order.size(); ++i)
            m_catalogueOrder.insert(order.at(i), int(i));
        for (const QString &variety : m_current->varietyFilteredList())
            rows.append(rowFor(variety));
    }
    resetRows(rows);
}

// With catalogue order A, B, C, D, rows A, B, D and a new list B, C, D: A ranks before B and is
// removed, B matches, C ranks before D and is inserted at row 1, D matches. Matching rows are left
// as they are, so their grades are not looked up again here.
void VarietyListModel::narrow()
{
    const QStringList next = m_current ? m_current->varietyFilteredList() : QStringList();
    // Both lists keep the catalogue order, so one walk finds every run to drop or add.
    const auto rank = [this](const QString &variety) { return m_catalogueOrder.value(variety, -1); };
    int row = 0;
    qsizetype at = 0;
    while (row < rowCount() || at < next.size()) {
        if (row < rowCount() && at < next.size() && rows().at(row).variety == next.at(at)) {
            ++row;
            ++at;
            continue;
        }
        int end = row;
        while (end < rowCount() && (at >= next.size() || rank(rows().at(end).variety) < rank(next.at(at))))
            ++end;
        if (end > row) {
            removeRowsAt(row, end - row);
            continue;
        }
        QList<VarietyRow> added;
        while (at < next.size() && (row >= rowCount() || rank(next.at(at)) < rank(rows().at(row).variety)))
            added.append(rowFor(next.at(at++)));
        // Neither run moved, so the two names differ but rank alike, as two unknown names at -1
        // do. Going round again would never end.
        if (added.isEmpty()) {
            // Names outside the catalogue order: nothing to walk by.
            reset();
            return;
        }
        insertRowsAt(row, added);
        row += int(added.size());
    }
}

void VarietyListModel::regrade()
{
    // The varieties and their order stay the same, so updateRows() gets one new row for each row
    // held.
    QList<VarietyRow> next;
    next.reserve(rowCount());
    for (const VarietyRow &row : rows())
        next.append(rowFor(row.variety));
    updateRows(next);
}
