#include "state/date_picker_list_model.h"

#include "state/coin_current_year_notifier.h"
#include "state/coin_static_info_notifier.h"

DatePickerListModel::DatePickerListModel(QObject *parent) : QAbstractListModel(parent)
{ }

void DatePickerListModel::setCatalogue(CoinStaticInfoNotifier *catalogue)
{
    if (catalogue == m_catalogue)
        return;
    if (m_catalogue)
        disconnect(m_catalogue, nullptr, this, nullptr);
    m_catalogue = catalogue;
    if (m_catalogue)
        connect(m_catalogue, &CoinStaticInfoNotifier::yearListChanged, this, &DatePickerListModel::reloadYears);
    reloadYears();
    emit catalogueChanged();
}

void DatePickerListModel::setCurrent(CoinCurrentYearNotifier *current)
{
    if (current == m_current)
        return;
    if (m_current)
        disconnect(m_current, nullptr, this, nullptr);
    m_current = current;
    if (m_current)
        connect(m_current, &CoinCurrentYearNotifier::selected, this, &DatePickerListModel::selectionMoved);
    selectionMoved();
    emit currentChanged();
}

void DatePickerListModel::reloadYears()
{
    // The list keeps its delegates (and so its scroll position) unless the dates themselves change.
    const QList<int> years = m_catalogue ? m_catalogue->yearList() : QList<int>();
    if (years == m_years)
        return;
    beginResetModel();
    m_years = years;
    endResetModel();
    emit selectedRowChanged();
}

int DatePickerListModel::selectedRow() const
{
    return m_current ? int(m_years.indexOf(m_current->selectedYear())) : -1;
}

void DatePickerListModel::selectionMoved()
{
    emit selectedRowChanged();
    if (!m_years.isEmpty())
        emit dataChanged(index(0), index(int(m_years.size()) - 1), {IsSelectedRole});
}

int DatePickerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_years.size());
}

QVariant DatePickerListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int year = m_years.at(index.row());
    const bool selected = m_current && m_current->selectedYear() == year;
    switch (role) {
    case YearRole:
    case Qt::DisplayRole:
        return year;
    case IsSelectedRole:
        return selected;
    default:
        return {};
    }
}

QHash<int, QByteArray> DatePickerListModel::roleNames() const
{
    return {{YearRole, "year"}, {IsSelectedRole, "isSelected"}};
}

void DatePickerListModel::selectYear(int year)
{
    if (m_current)
        m_current->select(year);
}
