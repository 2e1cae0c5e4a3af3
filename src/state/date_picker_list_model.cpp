/*
 * Lists the catalogue's years as rows and marks the one selected elsewhere. The years come from
 * the catalogue, while the selection is looked up in the current-year object whenever a row is
 * read. selectYear() therefore changes no row itself: it passes the year on, and the selected
 * signal comes back through selectionMoved() to refresh the marks.
 */
#include "state/date_picker_list_model.h"

#include "state/coin_current_year_notifier.h"
#include "state/coin_static_info_notifier.h"

DatePickerListModel::DatePickerListModel(QObject *parent)
    : RowListModel({field(YearRole, "year", [](int year) { return year; }),
                    field(IsSelectedRole, "isSelected",
                          [this](int year) { return m_current && m_current->selectedYear() == year; })},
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
    if (years == rows())
        return;
    // The rows must be replaced before the signal, because selectedRow() searches them for its
    // answer.
    resetRows(years);
    emit selectedRowChanged();
}

int DatePickerListModel::selectedRow() const
{
    // indexOf() gives -1 for a year that is not listed, the same answer as without a current-year
    // object.
    return m_current ? int(rows().indexOf(m_current->selectedYear())) : -1;
}

void DatePickerListModel::selectionMoved()
{
    emit selectedRowChanged();
    // Refreshes the mark on all rows, since the previously selected year is not remembered here.
    allRowsChanged({IsSelectedRole});
}

void DatePickerListModel::selectYear(int year)
{
    if (m_current)
        m_current->select(year);
}
