#include "state/rarity_table_model.h"

#include "core/rarity_table.h"

RarityTableModel::RarityTableModel(QObject *parent) : QAbstractListModel(parent)
{ }

void RarityTableModel::setSelectedRarity(const QString &rarity)
{
    if (rarity == m_selected)
        return;
    m_selected = rarity;
    m_selectedRow = rarityScaleRow(rarity);
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {SelectedRole});
    emit selectedRarityChanged();
}

int RarityTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rarityScale().size());
}

QVariant RarityTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RarityScaleEntry &entry = rarityScale().at(index.row());
    switch (role) {
    case RarityRole:
    case Qt::DisplayRole:
        return entry.rarity;
    case SurvivorsRole:
        return entry.survivors;
    case SelectedRole:
        return index.row() == m_selectedRow;
    case HasDividerRole:
        // "R1" closes the scale; nothing follows it to divide from.
        return entry.rarity != QLatin1StringView("R1");
    default:
        return {};
    }
}

QHash<int, QByteArray> RarityTableModel::roleNames() const
{
    return {{RarityRole, "rarity"},
            {SurvivorsRole, "survivors"},
            {SelectedRole, "selected"},
            {HasDividerRole, "hasDivider"}};
}
