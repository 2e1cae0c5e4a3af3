#include "core/drn.h"

#include "core/coin_static.h"

void DRN::init(const CoinStaticYear &yearStatic)
{
    clear();
    buildEnabledList(yearStatic);
    setDRNCount(yearStatic.drnCounts.isEmpty() ? 0 : yearStatic.drnCounts.first());
}

void DRN::setDRNCount(int count)
{
    drnCount = count;
    initDRNLists(count);
}

void DRN::initDRNLists(int count)
{
    drnLists.clear();
    selectedDRNs.clear();
    if (count == 4)
        drnLists = values4();
    else if (count == 6)
        drnLists = values6();
    else
        return;
    selectedDRNs.resize(drnLists.size());
}

void DRN::clear()
{
    drnLists.clear();
    selectedDRNs.clear();
    enabledList.clear();
}

void DRN::buildEnabledList(const CoinStaticYear &yearStatic)
{
    enabledList = QList<QSet<int>>(maxTokens);
    for (const VarietyRecord &record : yearStatic.varieties) {
        for (const VarietyDRN &entry : record.drns) {
            int position = 0;
            // Tokens past the sixth have no column in any table, so they enable nothing.
            for (const QStringView token : QStringView(entry.drn).tokenize(u' ')) {
                if (position >= maxTokens)
                    break;
                if (const auto value = tokenValue(token))
                    enabledList[position].insert(*value);
                ++position;
            }
        }
    }
}

bool DRN::isAnySelected() const
{
    for (const QList<int> &picks : selectedDRNs) {
        if (!picks.isEmpty())
            return true;
    }
    return false;
}

bool DRN::isValidDRN(int column, int value) const
{
    return column >= 0 && column < drnLists.size() && drnLists.at(column).contains(value);
}

bool DRN::isDRNFieldEnabled(int column, int value) const
{
    return column >= 0 && column < enabledList.size() && enabledList.at(column).contains(value);
}

bool DRN::isDRNMatch(QStringView drnString) const
{
    // Columns are walked alongside the tokens; a column beyond the last token has no value.
    auto tokens = drnString.tokenize(u' ');
    auto token = tokens.begin();
    const auto end = tokens.end();
    for (int column = 0; column < drnCount; ++column) {
        const bool hasToken = token != end;
        const QStringView current = hasToken ? *token : QStringView();
        if (hasToken)
            ++token;
        if (column >= selectedDRNs.size() || selectedDRNs.at(column).isEmpty())
            continue;
        const QList<int> &picks = selectedDRNs.at(column);
        if (!hasToken)
            return false;
        bool plus = false;
        const auto value = tokenValue(current, &plus);
        // A token that is no number cannot agree with any pick.
        if (!value)
            return false;
        if (picks.contains(*value))
            continue;
        // "n+" lies between n and the next step up; after 9 comes 0, and "0+" has no step above.
        if (plus && *value != 0 && picks.contains(*value == 9 ? 0 : *value + 1))
            continue;
        return false;
    }
    return true;
}

std::optional<int> DRN::tokenValue(QStringView token, bool *hadPlus)
{
    int value = 0;
    int digits = 0;
    bool plus = false;
    for (const QChar c : token) {
        if (c == u'+') {
            plus = true;
            continue;
        }
        if (c < u'0' || c > u'9' || digits == 9)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        ++digits;
    }
    if (hadPlus)
        *hadPlus = plus;
    if (digits == 0)
        return std::nullopt;
    return value;
}

const QList<QList<int>> &DRN::values4()
{
    static const QList<QList<int>> lists = {
        {1, 2, 3, 4, 5, 6, 7, 8},
        {2, 3, 4, 5, 6, 7, 8, 9},
        {1, 2, 3, 4, 5, 6, 7, 8},
        {1, 2, 3, 4, 5, 6, 7, 8, 9},
    };
    return lists;
}

const QList<QList<int>> &DRN::values6()
{
    // In the first two columns 0 is the step above 9, hence listed last.
    static const QList<QList<int>> lists = {
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9},
        {1, 2, 3, 4, 5, 6, 7, 8, 9},    {1, 2, 3, 4, 5, 6, 7, 8},       {1, 2, 3, 4, 5, 6, 7, 8, 9},
    };
    return lists;
}
