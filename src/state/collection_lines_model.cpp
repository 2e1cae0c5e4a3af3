/*
 * Turns the catalogue's years and varieties into a flat list of small line records, and works out
 * what a line shows only when its role is read. A change of layout, line width, catalogue or
 * folding goes through relayout(), which builds the whole list again. A change of grades or of
 * collection only asks for the cells to be read again, because no grade is kept in a row. Rows
 * hold positions in the year list and not years, so build() and cells() have to agree on that list
 * and on what counts as expanded.
 */
#include "state/collection_lines_model.h"

#include "core/collection_page.h"
#include "core/spoken_text.h"
#include "state/coin_static_info_notifier.h"
#include "state/collections_page_state.h"
#include "state/user_collection_notifier.h"

#include <algorithm>

using namespace Qt::StringLiterals;

CollectionLinesModel::CollectionLinesModel(QObject *parent)
    : RowListModel({field(KindRole, "kind", &CollectionLineRow::kind),
                    field(PositionRole, "position", &CollectionLineRow::position),
                    field(CountRole, "count", &CollectionLineRow::count),
                    field(FromRole, "from", &CollectionLineRow::from),
                    field(FirstRole, "first", &CollectionLineRow::first),
                    field(GapAfterRole, "gapAfter", &CollectionLineRow::gapAfter),
                    {YearRole, "year",
                     [this](const CollectionLineRow &line) {
                         // On a List line this is the year of its first card only; the years of
                         // the others come from the cells. A position outside the year list gives
                         // 0.
                         return QVariant(m_catalogue ? int(m_catalogue->yearList().value(line.position)) : 0);
                     }},
                    {CellsRole, "cells", [this](const CollectionLineRow &line) { return QVariant(cells(line)); }}},
                   parent)
{ }

void CollectionLinesModel::setLayout(Layout layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    emit layoutChanged();
    relayout();
}

void CollectionLinesModel::setPerLine(int perLine)
{
    // At least 1, because build() advances by this number: with 0 neither of its loops over dates
    // or cells would end. It is raised before the comparison, so setting 0 on a model that has 1
    // changes nothing.
    perLine = std::max(1, perLine);
    if (perLine == m_perLine)
        return;
    m_perLine = perLine;
    emit perLineChanged();
    relayout();
}

void CollectionLinesModel::setCatalogue(CoinStaticInfoNotifier *catalogue)
{
    if (catalogue == m_catalogue)
        return;
    // Without this a replaced catalogue that still exists would go on triggering relayout().
    if (m_catalogue)
        disconnect(m_catalogue, nullptr, this, nullptr);
    m_catalogue = catalogue;
    if (m_catalogue) {
        connect(m_catalogue, &CoinStaticInfoNotifier::yearListChanged, this, &CollectionLinesModel::relayout);
        connect(m_catalogue, &CoinStaticInfoNotifier::dataChanged, this, &CollectionLinesModel::relayout);
    }
    emit catalogueChanged();
    relayout();
}

void CollectionLinesModel::setCollection(UserCollectionNotifier *collection)
{
    if (collection == m_collection)
        return;
    if (m_collection)
        disconnect(m_collection, nullptr, this, nullptr);
    m_collection = collection;
    if (m_collection)
        connect(m_collection, &UserCollectionNotifier::gradesChanged, this, &CollectionLinesModel::refreshCells);
    emit collectionChanged();
    refreshCells();
}

void CollectionLinesModel::setExpansion(FoldedDates *expansion)
{
    if (expansion == m_expansion)
        return;
    if (m_expansion)
        disconnect(m_expansion, nullptr, this, nullptr);
    m_expansion = expansion;
    if (m_expansion)
        connect(m_expansion, &FoldedDates::changed, this, &CollectionLinesModel::relayout);
    emit expansionChanged();
    relayout();
}

void CollectionLinesModel::relayout()
{
    // Rows hold only numbers, so a row can compare equal to the old one while the catalogue behind
    // it now has other varieties. That is why the cells are announced as changed even where the
    // splice finds no difference.
    spliceRows(build());
    refreshCells();
}

void CollectionLinesModel::refreshCells()
{
    // An empty model has no valid first and last index to announce.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {CellsRole});
}

QList<CollectionLineRow> CollectionLinesModel::build() const
{
    QList<CollectionLineRow> lines;
    if (!m_catalogue)
        return lines;
    const QList<int> years = m_catalogue->yearList();
    const CoinStaticYears &entries = m_catalogue->info().data.years;
    // Without an expansion object every date counts as open. cells() uses the same rule.
    const auto expanded = [this](int position) { return !m_expansion || m_expansion->isExpanded(position); };
    const auto varietyCount = [&](int position) {
        const CoinStaticYear *entry = entries.find(years.at(position));
        return entry ? int(entry->varietyList.size()) : 0;
    };
    if (m_layout == DateLines) {
        for (int position = 0; position < years.size(); ++position) {
            const int total = expanded(position) ? varietyCount(position) : 0;
            int from = 0;
            // The body runs at least once, so a folded or empty date still gets one line with no
            // cells to carry its header. With 7 varieties and 3 per line the lines start at 0, 3
            // and 6 and hold 3, 3 and 1 cells; only the last has gapAfter set.
            do {
                const int count = std::min(m_perLine, total - from);
                lines.append({Cells, position, count, from, from == 0, from + count >= total});
                from += count;
            } while (from < total);
        }
        return lines;
    }
    for (int first = 0; first < years.size(); first += m_perLine) {
        const int count = std::min(m_perLine, int(years.size()) - first);
        // One line past the longest card's last row, for its foot; none when every card is folded.
        int rows = -1;
        for (int position = first; position < first + count; ++position) {
            if (expanded(position))
                rows = std::max(rows, varietyCount(position));
        }
        lines.append({Header, first, count, 0, true, rows < 0});
        for (int row = 0; row <= rows; ++row)
            lines.append({Varieties, first, count, row, false, row == rows});
    }
    return lines;
}

QVariantList CollectionLinesModel::cells(const CollectionLineRow &line) const
{
    QVariantList out;
    if (!m_catalogue)
        return out;
    const QList<int> years = m_catalogue->yearList();
    const CoinStaticYears &entries = m_catalogue->info().data.years;
    const auto gradeOf = [this](int year, const QString &variety) {
        return m_collection ? m_collection->collection().getGrade(year, variety) : std::nullopt;
    };
    if (line.kind == Cells) {
        const int year = years.value(line.position);
        const CoinStaticYear *entry = entries.find(year);
        // The range is checked against the entry as it is now, since the row was laid out earlier
        // and the year may since have lost varieties or its entry.
        for (int i = line.from; entry && i < line.from + line.count && i < entry->varietyList.size(); ++i) {
            const QString &variety = entry->varietyList.at(i);
            const std::optional<qint64> grade = gradeOf(year, variety);
            out.append(QVariantMap{{u"variety"_s, variety},
                                   {u"graded"_s, grade.has_value()},
                                   {u"gradeText"_s, CollectionPage::gradeNumberText(grade)},
                                   {u"spokenName"_s, SpokenText::gradedCoin(year, variety, grade)}});
        }
        return out;
    }
    // Each date on the line adds exactly one map, even when it has nothing to show, so an index in
    // the result is also the card's column.
    for (int position = line.position; position < line.position + line.count && position < years.size(); ++position) {
        const int year = years.at(position);
        const bool open = !m_expansion || m_expansion->isExpanded(position);
        if (line.kind == Header) {
            out.append(QVariantMap{{u"year"_s, year}, {u"position"_s, position}, {u"expanded"_s, open}});
            continue;
        }
        const CoinStaticYear *entry = entries.find(year);
        // A folded card gets -1 and not 0: line.from starts at 0, so 0 would draw a foot on the
        // first line, while -1 is never matched and the card shows Nothing throughout.
        const int rows = entry && open ? int(entry->varietyList.size()) : -1;
        if (line.from < rows) {
            const QString &variety = entry->varietyList.at(line.from);
            const std::optional<qint64> grade = gradeOf(year, variety);
            out.append(QVariantMap{
                {u"part"_s, VarietyRow},
                {u"year"_s, year},
                {u"variety"_s, variety},
                {u"graded"_s, grade.has_value()},
                {u"gradeText"_s, CollectionPage::gradeNumberText(grade)},
                {u"finestText"_s, CollectionPage::finestKnownText(entry->record(variety))},
                {u"spokenName"_s, SpokenText::gradedCoin(year, variety, grade)},
                {u"spokenFinest"_s, SpokenText::finestKnown(CollectionPage::finestKnown(entry->record(variety)))}});
        } else {
            out.append(QVariantMap{{u"part"_s, line.from == rows ? Foot : Nothing}, {u"year"_s, year}});
        }
    }
    return out;
}

int CollectionLinesModel::cellCount(int line) const
{
    // The range is tested before the row is read. Header and Varieties lines also answer 0,
    // although their count holds the number of cards.
    return line >= 0 && line < rowCount() && rows().at(line).kind == Cells ? rows().at(line).count : 0;
}
