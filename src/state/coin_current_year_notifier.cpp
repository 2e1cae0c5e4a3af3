/*
 * Keeps the working state of the selected date and turns every change to it into signals for just
 * the values that differ. Selecting a date, or a signal from the catalogue, leads to rebuild(),
 * which replaces the state with a fresh one; the other operations edit the state in place. Both
 * ways go through apply(), which takes a snapshot with values() before and after the change and
 * compares the two. A change made to the state outside apply() would therefore reach no watcher.
 */
#include "state/coin_current_year_notifier.h"

#include "state/coin_static_info_notifier.h"

#include <utility>

using namespace Qt::StringLiterals;

CoinCurrentYearNotifier::CoinCurrentYearNotifier(CoinStaticInfoNotifier *staticInfo, QObject *parent)
    : QObject(parent), m_staticInfo(staticInfo)
{
    if (m_staticInfo) {
        // dataChanged keeps the selected date and only rebuilds its state, while loaded moves the
        // selection. The firstKey() below needs a catalogue with at least one date, which holds
        // because setCoinData() emits loaded() only then.
        connect(m_staticInfo, &CoinStaticInfoNotifier::dataChanged, this, &CoinCurrentYearNotifier::rebuild);
        // The first date in the catalogue's own order, which is not always the earliest.
        connect(m_staticInfo, &CoinStaticInfoNotifier::loaded, this,
                [this] { select(m_staticInfo->info().data.years.firstKey()); });
    }
    m_state = freshState();
}

void CoinCurrentYearNotifier::select(int year)
{
    // Stored before the rebuild because freshState() reads it. It is kept even when the catalogue
    // lacks the date, so a later replacement of the data can still bring that date up.
    m_selected = year;
    rebuild();
    emit selected();
}

CoinCurrentYear CoinCurrentYearNotifier::freshState() const
{
    // Without a catalogue object the state is built on a default CoinStaticYear, so the getters
    // have something to read.
    return CoinCurrentYear(m_staticInfo ? m_staticInfo->info().data.staticYear(m_selected) : CoinStaticYear());
}

QStringList CoinCurrentYearNotifier::filterItemKeys() const
{
    // Walks the order list rather than the names, so the result keeps the catalogue's order: with
    // order b, a, c and labels for a and b only, it is b, a.
    const CoinFilter &filter = m_state.yearStaticRef.coinFilter;
    QStringList keys;
    for (const QString &key : filter.order)
        if (filter.filterNames.contains(key))
            keys << key;
    return keys;
}

// Everything a watcher can see, to tell what an operation changed.
struct CoinCurrentYearNotifier::Values
{
    int year;
    int drnCount;
    QList<int> drnCounts;
    int numVarieties;
    int numMatching;
    bool allMatch;
    QString drnStatusText;
    QStringList filtered;
    QString filtersString;
    bool anyDRN;
    QStringList filterOrder;
    bool hasFilters;
    QStringList filterItemKeys;
    QStringList userFilters;
    bool anyFilters;
    QList<QList<int>> picks;
    QStringList dismissed;
};

CoinCurrentYearNotifier::Values CoinCurrentYearNotifier::values() const
{
    const int matching = numCoinsMatchingDRNFilter();
    // The values fill the struct by position, so they must stay in the order of its fields; two
    // swapped ints would still compile.
    return {year(),
            drnCount(),
            drnCounts(),
            numVarietiesForSelectedYear(),
            matching,
            matching == numVarietiesForSelectedYear(),
            drnStatusText(),
            varietyFilteredList(),
            filtersString(),
            isAnyDRNSelected(),
            filterOrder(),
            hasFilters(),
            filterItemKeys(),
            userFilters(),
            isAnyFiltersSelected(),
            m_state.drn.selectedDRNs,
            m_state.dismissedVarieties};
}

// The signals go out after the change is complete, so a slot that reads another property already
// finds its new value. If userFilters goes from empty to one key, userFiltersChanged and
// isAnyFiltersSelectedChanged are both emitted, and changed() follows once.
template<typename Change> void CoinCurrentYearNotifier::apply(Change &&change, bool forceChanged)
{
    const Values before = values();
    change();
    const Values after = values();

    bool any = forceChanged;
    const auto notify = [this, &any](bool differs, void (CoinCurrentYearNotifier::*signal)()) {
        if (!differs)
            return;
        any = true;
        emit(this->*signal)();
    };
    notify(before.year != after.year, &CoinCurrentYearNotifier::yearChanged);
    notify(before.drnCount != after.drnCount, &CoinCurrentYearNotifier::drnCountChanged);
    notify(before.drnCounts != after.drnCounts, &CoinCurrentYearNotifier::drnCountsChanged);
    notify(before.numVarieties != after.numVarieties, &CoinCurrentYearNotifier::numVarietiesForSelectedYearChanged);
    notify(before.numMatching != after.numMatching, &CoinCurrentYearNotifier::numCoinsMatchingDRNFilterChanged);
    notify(before.allMatch != after.allMatch, &CoinCurrentYearNotifier::isAllCoinsMatchDRNFilterChanged);
    notify(before.drnStatusText != after.drnStatusText, &CoinCurrentYearNotifier::drnStatusTextChanged);
    notify(before.filtered != after.filtered, &CoinCurrentYearNotifier::varietyFilteredListChanged);
    notify(before.filtersString != after.filtersString, &CoinCurrentYearNotifier::filtersStringChanged);
    notify(before.anyDRN != after.anyDRN, &CoinCurrentYearNotifier::isAnyDRNSelectedChanged);
    notify(before.hasFilters != after.hasFilters, &CoinCurrentYearNotifier::hasFiltersChanged);
    notify(before.filterItemKeys != after.filterItemKeys, &CoinCurrentYearNotifier::filterItemKeysChanged);
    notify(before.userFilters != after.userFilters, &CoinCurrentYearNotifier::userFiltersChanged);
    notify(before.anyFilters != after.anyFilters, &CoinCurrentYearNotifier::isAnyFiltersSelectedChanged);
    // These three have no signal of their own here, so a difference in them shows only through
    // changed().
    any = any || before.filterOrder != after.filterOrder || before.picks != after.picks
        || before.dismissed != after.dismissed;
    if (any)
        emit changed();
}

void CoinCurrentYearNotifier::rebuild()
{
    // rebuilt() is emitted inside the change, when the new state is in place but the second
    // snapshot is not yet taken, which puts it ahead of the property signals.
    apply(
        [this] {
            m_state = freshState();
            emit rebuilt();
        },
        true);
}

void CoinCurrentYearNotifier::selectDRN(int column, int value, bool isSelected)
{
    apply([&] { m_state.selectDRN(column, value, isSelected); });
}

void CoinCurrentYearNotifier::clearAllDRN()
{
    apply([this] { m_state.clearAllDRN(); });
}

void CoinCurrentYearNotifier::setDRNCount(int count)
{
    apply([&] { m_state.setDRNCount(count); });
}

void CoinCurrentYearNotifier::dismissVariety(const QString &variety)
{
    apply([&] { m_state.dismissVariety(variety); });
}

void CoinCurrentYearNotifier::toggleUserFilter(const QString &key)
{
    apply([&] { m_state.toggleUserFilter(key); });
}

void CoinCurrentYearNotifier::clearUserFilters()
{
    apply([this] { m_state.clearUserFilters(); });
}
