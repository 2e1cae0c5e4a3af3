#pragma once

#include "core/coin_static.h"
#include "core/drn.h"

#include <QString>
#include <QStringList>

// The working state of the selected date: what the user hid, which DRN values and which filter
// items are picked, and which varieties remain. The catalogue entry is held by value (its
// containers are implicitly shared), so the state stays sound if the catalogue is replaced.
class CoinCurrentYear
{
public:
    CoinCurrentYear() : CoinCurrentYear(CoinStaticYear()) { }
    explicit CoinCurrentYear(const CoinStaticYear &yearStatic);

    CoinStaticYear yearStaticRef;
    DRN drn;
    QStringList dismissedVarieties; // appended to, never shortened, no repeats
    QStringList userFilters; // checked filter item keys, in the order checked, no repeats

    int year() const { return yearStaticRef.year; }
    int drnCount() const { return drn.drnCount; }
    int numVarietiesForSelectedYear() const { return int(yearStaticRef.varietyList.size()); }
    int numCoinsMatchingDRNFilter() const;
    bool isAllCoinsMatchDRNFilter() const;
    QString drnStatusText() const;

    QStringList varietyFilteredList() const;
    bool isDisplayVariety(const QString &variety) const;
    bool isDismissedVariety(const QString &variety) const;
    bool isDRNMatch(const QString &variety) const;
    bool isMatchFilter(const QString &variety) const;
    int varietyToIndex(const QString &variety) const;

    bool isCheckedFilterItem(const QString &key) const;
    QString buildFiltersString() const;

    bool isAnyDRNSelected() const { return drn.isAnySelected(); }
    // Column queries answer 0 / -1 / false for a column or ordinal outside the columns in use.
    int getNumDRNsInColumn(int column) const;
    int getOrdinalToDRN(int column, int ordinal) const;
    bool isValidDRN(int column, int value) const { return drn.isValidDRN(column, value); }
    bool isDRNFieldEnabled(int column, int value) const { return drn.isDRNFieldEnabled(column, value); }
    bool isDRNSelected(int column, int value) const;
    void setDRNCount(int count) { drn.setDRNCount(count); }

    // Changes made by the notifier. selectDRN refuses (false) a column outside the columns in use.
    bool selectDRN(int column, int value, bool isSelected);
    void clearAllDRN();
    void dismissVariety(const QString &variety)
    {
        if (!dismissedVarieties.contains(variety))
            dismissedVarieties.append(variety);
    }
    void toggleUserFilter(const QString &key);
    void clearUserFilters();
};
