#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

class CoinStaticYear;

// The DRN columns of one date, the user's picks per column and the matching of DRN strings
// against them. Column indexes count from 0; an index outside the columns in use is answered
// with false / nothing, never trusted.
class DRN
{
public:
    int drnCount = 0;
    QList<QList<int>> drnLists; // per column in use: the values it can take, display order
    QList<QList<int>> selectedDRNs; // per column in use: the picks, in the order picked
    QList<QSet<int>> enabledList; // per token position 0..5: values some DRN string of the date uses

    static constexpr int maxTokens = 6;

    void init(const CoinStaticYear &yearStatic);
    void setDRNCount(int count);
    void clear();

    bool isAnySelected() const;
    bool isValidDRN(int column, int value) const;
    bool isDRNFieldEnabled(int column, int value) const;
    bool isDRNMatch(QStringView drnString) const;

    static const QList<QList<int>> &values4();
    static const QList<QList<int>> &values6();

    // A token's value with every "+" removed; nothing when the rest is not a whole number
    // (empty, a sign, letters, or too long to be a DRN value).
    static std::optional<int> tokenValue(QStringView token, bool *hadPlus = nullptr);

private:
    void initDRNLists(int count);
    void buildEnabledList(const CoinStaticYear &yearStatic);
};
