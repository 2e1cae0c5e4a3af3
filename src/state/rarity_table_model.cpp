#include "state/rarity_table_model.h"

#include "core/coin_notes.h"
#include "core/rarity_table.h"
#include "state/holders.h"
#include "state/navigation.h"
#include "state/styled_text_model.h"
#include "state/theme_state.h"

RarityTableModel::RarityTableModel(QObject *parent) : QAbstractListModel(parent) {}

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

void RarityTableModel::setTheme(ThemeNotifier *theme)
{
    if (theme == m_theme)
        return;
    if (m_theme)
        disconnect(m_theme, nullptr, this, nullptr);
    m_theme = theme;
    if (m_theme) {
        connect(m_theme, &ThemeNotifier::themeChanged, this, &RarityTableModel::themeChanged);
        connect(m_theme, &ThemeNotifier::themeChanged, this, &RarityTableModel::recolour);
    }
    recolour();
    emit themeChanged();
}

void RarityTableModel::recolour()
{
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {ColorRole});
}

QColor RarityTableModel::dividerColor() const
{
    const bool dark = !m_theme || m_theme->isDarkMode();
    return QColor::fromRgba(dark ? 0x60606060u : 0x20202020u);
}

QColor RarityTableModel::rarityColor(const QString &rarity) const
{
    if (!m_theme)
        return {};
    switch (CoinNotes::rarityLinkTag(rarityNumber(rarity))) {
    case StyledTag::linkrr:
        return m_theme->rarityRed();
    case StyledTag::linkrs:
        return m_theme->rarityOrange();
    default:
        return m_theme->rarityGreen();
    }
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
    case ColorRole:
        return rarityColor(entry.rarity);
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
            {ColorRole, "rarityColor"},
            {SelectedRole, "selected"},
            {HasDividerRole, "hasDivider"}};
}
