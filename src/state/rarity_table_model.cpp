/*
 * Serves the entries of rarityScale() as list rows, loaded once at construction. Selecting a
 * rarity leaves the rows as they are and changes only the label that the selected role compares
 * them with.
 */
#include "state/rarity_table_model.h"

RarityTableModel::RarityTableModel(QObject *parent)
    : RowListModel(
        {field(RarityRole, "rarity", &RarityScaleEntry::rarity),
         field(SurvivorsRole, "survivors", &RarityScaleEntry::survivors),
         field(SelectedRole, "selected", [this](const RarityScaleEntry &entry) { return entry.rarity == m_outlined; }),
         // "R1" closes the scale; nothing follows it to divide from.
         field(HasDividerRole, "hasDivider",
               [](const RarityScaleEntry &entry) { return entry.rarity != QLatin1StringView("R1"); })},
        parent, RarityRole)
{
    resetRows(rarityScale());
}

void RarityTableModel::setSelectedRarity(const QString &rarity)
{
    if (rarity == m_selected)
        return;
    m_selected = rarity;
    const int row = rarityScaleRow(rarity);
    m_outlined = row < 0 ? QString() : rows().at(row).rarity;
    // The selection is no part of a row, so comparing rows would find nothing to announce.
    // m_outlined is set first because views may read the role during the signal.
    allRowsChanged({SelectedRole});
    emit selectedRarityChanged();
}
