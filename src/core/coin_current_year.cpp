/*
 * Decides which varieties of the selected date stay visible, by joining three tests: not
 * dismissed, matching the DRN picks, and matching the checked filter items. No result is cached;
 * lists, counts and positions are worked out again from the current picks at each call, so a
 * change shows at the next query. The DRN counts apply the DRN test alone and can therefore exceed
 * the length of the filtered list.
 */
#include "core/coin_current_year.h"

#include <QVarLengthArray>

using namespace Qt::StringLiterals;

CoinCurrentYear::CoinCurrentYear(const CoinStaticYear &yearStatic) : yearStaticRef(yearStatic)
{
    drn.init(yearStaticRef);
}

int CoinCurrentYear::numCoinsMatchingDRNFilter() const
{
    int count = 0;
    for (const QString &variety : yearStaticRef.varietyList) {
        if (isDRNMatch(variety))
            ++count;
    }
    return count;
}

bool CoinCurrentYear::isAllCoinsMatchDRNFilter() const
{
    return numCoinsMatchingDRNFilter() == numVarietiesForSelectedYear();
}

QString CoinCurrentYear::drnStatusText() const
{
    const int matching = numCoinsMatchingDRNFilter();
    // Zero is tested before the full count: a date without varieties has 0 matches out of 0 and
    // gets this text, although isAllCoinsMatchDRNFilter answers true for it.
    if (matching == 0)
        return u"No coins match the DRN filter."_s;
    if (matching == numVarietiesForSelectedYear())
        return u"All coins match the DRN filter."_s;
    return u"Coins matching DRN Filter: "_s + QString::number(matching);
}

QStringList CoinCurrentYear::varietyFilteredList() const
{
    QStringList result;
    for (const QString &variety : yearStaticRef.varietyList) {
        if (isDisplayVariety(variety))
            result.append(variety);
    }
    return result;
}

bool CoinCurrentYear::isDisplayVariety(const QString &variety) const
{
    return !isDismissedVariety(variety) && isDRNMatch(variety) && isMatchFilter(variety);
}

bool CoinCurrentYear::isDismissedVariety(const QString &variety) const
{
    return dismissedVarieties.contains(variety);
}

bool CoinCurrentYear::isDRNMatch(const QString &variety) const
{
    // With no pick every DRN string matches, so the strings need not be read at all.
    if (!drn.isAnySelected())
        return true;
    const QList<VarietyDRN> &drns = yearStaticRef.record(variety).drns;
    // Varieties without DRN data are never narrowed away by the DRN selection.
    if (drns.isEmpty())
        return true;
    // One matching string is enough, so a variety recorded with several DRNs stays when just one
    // of them fits the picks.
    for (const VarietyDRN &entry : drns) {
        if (drn.isDRNMatch(entry.drn))
            return true;
    }
    return false;
}

bool CoinCurrentYear::isMatchFilter(const QString &variety) const
{
    if (userFilters.isEmpty())
        return true;
    // Checked items of one group are alternatives, groups are all required; a group without a
    // checked item sets no condition.
    enum class Slot : char { unset, pass, fail };
    const CoinFilter &filter = yearStaticRef.coinFilter;
    QVarLengthArray<Slot, 16> groupState(filter.filters.size(), Slot::unset);
    const VarietyRecord &record = yearStaticRef.record(variety);
    // Say two items of group 0 and one of group 1 are checked. A variety with only the second item
    // of group 0 goes from fail to pass there, and a pass is never taken back. If it lacks the
    // group 1 item, that group stays at fail and the variety is hidden.
    for (const QString &key : userFilters) {
        // A checked key that gets a negative group sets no condition; skipping it also keeps the
        // index into groupState valid.
        const int group = filter.filterToGroupIndex(key);
        if (group < 0)
            continue;
        if (record.hasFilterKey(key))
            groupState[group] = Slot::pass;
        else if (groupState[group] != Slot::pass)
            groupState[group] = Slot::fail;
    }
    return !groupState.contains(Slot::fail);
}

int CoinCurrentYear::varietyToIndex(const QString &variety) const
{
    // The position counts visible varieties only, so it shifts as filters change; a hidden variety
    // gives -1.
    return int(varietyFilteredList().indexOf(variety));
}

bool CoinCurrentYear::isCheckedFilterItem(const QString &key) const
{
    return userFilters.contains(key);
}

QString CoinCurrentYear::buildFiltersString() const
{
    // Checked items are named in the catalogue's display order, not in the order checked.
    QString text;
    for (const QString &key : yearStaticRef.coinFilter.order) {
        if (!userFilters.contains(key))
            continue;
        if (!text.isEmpty())
            text += u", "_s;
        text += yearStaticRef.coinFilter.filterNames.value(key);
    }
    return text.isEmpty() ? u"None Selected"_s : text;
}

int CoinCurrentYear::getNumDRNsInColumn(int column) const
{
    if (column < 0 || column >= drn.drnLists.size())
        return 0;
    return int(drn.drnLists.at(column).size());
}

int CoinCurrentYear::getOrdinalToDRN(int column, int ordinal) const
{
    // A column out of range counts as 0 entries, so this one test guards both the column and the
    // ordinal.
    if (ordinal < 0 || ordinal >= getNumDRNsInColumn(column))
        return -1;
    return drn.drnLists.at(column).at(ordinal);
}

bool CoinCurrentYear::isDRNSelected(int column, int value) const
{
    return column >= 0 && column < drn.selectedDRNs.size() && drn.selectedDRNs.at(column).contains(value);
}

bool CoinCurrentYear::selectDRN(int column, int value, bool isSelected)
{
    if (column < 0 || column >= drn.selectedDRNs.size())
        return false;
    QList<int> &picks = drn.selectedDRNs[column];
    if (isSelected)
        picks.append(value);
    else
        picks.removeOne(value);
    return true;
}

void CoinCurrentYear::clearAllDRN()
{
    // Only the picks are emptied. The columns stay, so selectDRN goes on accepting the same column
    // range.
    for (QList<int> &picks : drn.selectedDRNs)
        picks.clear();
}

void CoinCurrentYear::toggleUserFilter(const QString &key)
{
    // removeOne reports whether the key was there, so one call both tests and unchecks; appending
    // only after a miss keeps the list free of repeats.
    if (!userFilters.removeOne(key))
        userFilters.append(key);
}

void CoinCurrentYear::clearUserFilters()
{
    userFilters.clear();
}
