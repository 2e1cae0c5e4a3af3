#include "state/date_picker_list_model.h"

#include "state/coin_static_info_notifier.h"
#include "state/holders.h"

DatePickerListModel::DatePickerListModel(QObject *parent)
    : RowListModel({field(YearRole, "year", [](int year) { return year; }),
                    field(IsSelectedRole, "isSelected",
                          [this](int year) { return m_selectedYear && m_selectedYear->value() == year; })},
                   parent, YearRole)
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

void DatePickerListModel::setSelectedYear(IntHolder *holder)
{
    if (holder == m_selectedYear)
        return;
    if (m_selectedYear)
        disconnect(m_selectedYear, nullptr, this, nullptr);
    m_selectedYear = holder;
    if (m_selectedYear)
        connect(m_selectedYear, &IntHolder::valueChanged, this, &DatePickerListModel::selectionMoved);
    selectionMoved();
    emit selectedYearChanged();
}

void DatePickerListModel::reloadYears()
{
    // The list keeps its delegates (and so its scroll position) unless the dates themselves change.
    const QList<int> years = m_catalogue ? m_catalogue->yearList() : QList<int>();
    if (years == rows())
        return;
    resetRows(years);
    emit selectedRowChanged();
}

int DatePickerListModel::selectedRow() const
{
    return m_selectedYear ? int(rows().indexOf(m_selectedYear->value())) : -1;
}

void DatePickerListModel::selectionMoved()
{
    emit selectedRowChanged();
    allRowsChanged({IsSelectedRole});
}

void DatePickerListModel::selectYear(int year)
{
    if (m_selectedYear)
        m_selectedYear->reset(year);
}
