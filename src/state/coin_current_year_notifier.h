#pragma once

#include "core/coin_current_year.h"
#include "core/coin_static.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class CoinStaticInfoNotifier;
// The selected date and its working state (currentYearProvider). It is rebuilt from the
// catalogue whenever a date is selected, also the same date again, whenever the catalogue's data
// object is replaced, and at the first date whenever the catalogue is loaded. A rebuild emits rebuilt() first; then,
// for a rebuild or an operation, each property whose value differs emits its own signal, and changed() follows once
// when the working state differs in any way (a rebuild always counts as a change: the catalogue entry behind it may be
// new).
class CoinCurrentYearNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    Q_PROPERTY(int year READ year NOTIFY yearChanged)
    Q_PROPERTY(int drnCount READ drnCount NOTIFY drnCountChanged)
    Q_PROPERTY(QList<int> drnCounts READ drnCounts NOTIFY drnCountsChanged)
    Q_PROPERTY(
        int numVarietiesForSelectedYear READ numVarietiesForSelectedYear NOTIFY numVarietiesForSelectedYearChanged)
    Q_PROPERTY(int numCoinsMatchingDRNFilter READ numCoinsMatchingDRNFilter NOTIFY numCoinsMatchingDRNFilterChanged)
    Q_PROPERTY(bool isAllCoinsMatchDRNFilter READ isAllCoinsMatchDRNFilter NOTIFY isAllCoinsMatchDRNFilterChanged)
    Q_PROPERTY(QString drnStatusText READ drnStatusText NOTIFY drnStatusTextChanged)
    Q_PROPERTY(QStringList varietyFilteredList READ varietyFilteredList NOTIFY varietyFilteredListChanged)
    Q_PROPERTY(QString filtersString READ filtersString NOTIFY filtersStringChanged)
    Q_PROPERTY(bool isAnyDRNSelected READ isAnyDRNSelected NOTIFY isAnyDRNSelectedChanged)
    Q_PROPERTY(bool hasFilters READ hasFilters NOTIFY hasFiltersChanged)
    Q_PROPERTY(QStringList filterItemKeys READ filterItemKeys NOTIFY filterItemKeysChanged)
    Q_PROPERTY(QStringList userFilters READ userFilters NOTIFY userFiltersChanged)
    Q_PROPERTY(bool isAnyFiltersSelected READ isAnyFiltersSelected NOTIFY isAnyFiltersSelectedChanged)
public:
    explicit CoinCurrentYearNotifier(CoinStaticInfoNotifier *staticInfo, QObject *parent = nullptr);

    const CoinCurrentYear &currentYear() const { return m_state; }

    int year() const { return m_state.year(); }
    // The date asked for last, 0 before any; year() is 0 while the catalogue does not have it.
    int selectedYear() const { return m_selected; }
    // Selects a date and starts its working state afresh, also when it is the date already shown.
    Q_INVOKABLE void select(int year);
    int drnCount() const { return m_state.drnCount(); }
    QList<int> drnCounts() const { return m_state.yearStaticRef.drnCounts; }
    int numVarietiesForSelectedYear() const { return m_state.numVarietiesForSelectedYear(); }
    int numCoinsMatchingDRNFilter() const { return m_state.numCoinsMatchingDRNFilter(); }
    bool isAllCoinsMatchDRNFilter() const { return m_state.isAllCoinsMatchDRNFilter(); }
    QString drnStatusText() const { return m_state.drnStatusText(); }
    QStringList varietyFilteredList() const { return m_state.varietyFilteredList(); }
    QString filtersString() const { return m_state.buildFiltersString(); }
    bool isAnyDRNSelected() const { return m_state.isAnyDRNSelected(); }
    QStringList filterOrder() const { return m_state.yearStaticRef.coinFilter.order; }
    bool hasFilters() const { return !m_state.yearStaticRef.coinFilter.filterNames.isEmpty(); }
    // The keys of filterOrder that have a label: an unlabelled key cannot be offered to the user.
    QStringList filterItemKeys() const;
    QStringList userFilters() const { return m_state.userFilters; }

    Q_INVOKABLE bool isDisplayVariety(const QString &variety) const { return m_state.isDisplayVariety(variety); }
    Q_INVOKABLE bool isDismissedVariety(const QString &variety) const { return m_state.isDismissedVariety(variety); }
    Q_INVOKABLE int varietyToIndex(const QString &variety) const { return m_state.varietyToIndex(variety); }
    Q_INVOKABLE bool isCheckedFilterItem(const QString &key) const { return m_state.isCheckedFilterItem(key); }
    Q_INVOKABLE QString filterName(const QString &key) const
    {
        return m_state.yearStaticRef.coinFilter.filterNames.value(key);
    }
    Q_INVOKABLE int getNumDRNsInColumn(int column) const { return m_state.getNumDRNsInColumn(column); }
    Q_INVOKABLE int getOrdinalToDRN(int column, int ordinal) const { return m_state.getOrdinalToDRN(column, ordinal); }
    Q_INVOKABLE bool isValidDRN(int column, int value) const { return m_state.isValidDRN(column, value); }
    Q_INVOKABLE bool isDRNFieldEnabled(int column, int value) const { return m_state.isDRNFieldEnabled(column, value); }
    Q_INVOKABLE bool isDRNSelected(int column, int value) const { return m_state.isDRNSelected(column, value); }

    // Catalogue reads of the selected date, for the photo cards and notes.
    // The side is a plain int: QML cannot name the lower-case ViewSide keys, so pages pass the
    // number, and an int parameter takes it without relying on enum conversion.
    Q_INVOKABLE QString getPhotoName(const QString &variety, int side) const
    {
        return m_state.yearStaticRef.getPhotoName(variety, ViewSide::Value(side));
    }
    Q_INVOKABLE QString getRarityStr(const QString &variety) const
    {
        return m_state.yearStaticRef.getRarityStr(variety);
    }
    Q_INVOKABLE int getRarity(const QString &variety) const { return m_state.yearStaticRef.getRarity(variety); }

    Q_INVOKABLE void selectDRN(int column, int value, bool isSelected);
    Q_INVOKABLE void clearAllDRN();
    Q_INVOKABLE void setDRNCount(int count);
    Q_INVOKABLE void dismissVariety(const QString &variety);
    Q_INVOKABLE void toggleUserFilter(const QString &key);
    Q_INVOKABLE void clearUserFilters();
    bool isAnyFiltersSelected() const { return !m_state.userFilters.isEmpty(); }

signals:
    void yearChanged();
    void drnCountChanged();
    void drnCountsChanged();
    void numVarietiesForSelectedYearChanged();
    void numCoinsMatchingDRNFilterChanged();
    void isAllCoinsMatchDRNFilterChanged();
    void drnStatusTextChanged();
    void varietyFilteredListChanged();
    void filtersStringChanged();
    void isAnyDRNSelectedChanged();
    void hasFiltersChanged();
    void filterItemKeysChanged();
    void userFiltersChanged();
    void isAnyFiltersSelectedChanged();
    // The state was made afresh from the catalogue: whatever was derived from it is stale.
    void rebuilt();
    // A date was selected (after the rebuild it caused), also the one already shown.
    void selected();
    // Anything in the working state changed, a property or not (the DRN picks, hidden varieties).
    void changed();

private:
    struct Values;
    Values values() const;
    // Runs the change, then announces what it changed.
    template<typename Change> void apply(Change &&change, bool forceChanged = false);

    CoinCurrentYear freshState() const;
    void rebuild();

    CoinStaticInfoNotifier *m_staticInfo;
    int m_selected = 0;
    CoinCurrentYear m_state;
};
