#pragma once

#include "core/app_config.h"
#include "core/document.h"
#include "core/enums.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// The catalogue: general settings plus one entry per date, read once after sign-in and only read
// afterwards. Every reader tolerates documents of the wrong shape: a field of an unexpected type
// counts as missing, so a damaged catalogue shows less rather than crashing.

// The filter definition of one date: which items exist, how they are grouped and labelled.
class CoinFilter
{
public:
    QStringList order;                     // item keys in display order
    QList<QMap<QString, QString>> filters; // groups in document order: item key -> label
    QHash<QString, QString> filterNames;   // every item of every group; a later group's label wins

    void set(const QVariantMap &fields);
    // Index of the first group holding the key, or -1 when no group has it.
    int filterToGroupIndex(const QString &key) const;

    bool operator==(const CoinFilter &) const = default;
};

class CoinStaticYear
{
public:
    int year = 0;
    QVariantMap varieties; // variety name -> record, exactly as decoded
    QStringList varietyList; // catalogue order (see _getVarietySortString)
    QList<int> drnCounts;  // DRN column counts offered for the date, first one is the default
    CoinFilter coinFilter;

    void set(int date, const QVariantMap &fields);

    QString getPhotoName(const QString &variety, ViewSide::Value side) const;
    QString getRarityStr(const QString &variety) const;
    // The rarity digit of "R5"-style texts; 1 when the text is too short or its second character
    // is not a digit.
    int getRarity(const QString &variety) const;
    QSet<QString> getFilterSet(const QString &variety) const;
    // The raw "filter" value, and a membership test on it that gives the same answer as
    // getFilterSet().contains() without building the set (the filter test runs per variety,
    // per checked key, on every rebuild).
    QString filterText(const QString &variety) const;
    static bool filterTextHas(QStringView text, QStringView key);

    using DRNVisitor = std::function<void(const QString &drnString, const QString &dieStateLabel)>;
    // Walks the variety's DRN strings in stored order: from "drn_diestates" when the record has
    // it (even when none of its entries is usable), else the single "drn".
    void _getDRNs(const QString &variety, const DRNVisitor &visit) const;
    QStringList getDRNs(const QString &variety) const;
    // Pairs of [drnString, dieStateLabel].
    QList<QStringList> getDRNsWithDieStates(const QString &variety) const;

    static QString _getVarietySortString(const QString &name);

private:
    // The record of a variety as a map; empty when missing or not a map.
    QVariantMap record(const QString &variety) const;
    QString stringField(const QString &variety, const QString &field) const;
};

// Dates keyed by year that remember the order in which they were first stored.
class CoinStaticYears
{
public:
    // Replacing a date keeps its original position.
    void insert(int year, const CoinStaticYear &entry);
    const CoinStaticYear *find(int year) const;
    bool contains(int year) const { return m_byYear.contains(year); }
    QList<int> keys() const { return m_order; }
    int size() const { return int(m_order.size()); }
    bool isEmpty() const { return m_order.isEmpty(); }
    int firstKey() const { return m_order.isEmpty() ? 0 : m_order.first(); }

private:
    QList<int> m_order;
    QHash<int, CoinStaticYear> m_byYear;
};

class CoinStaticData
{
public:
    CoinStaticYears years;

    QList<int> yearList() const;
    // The date's entry, or an empty year (year 0) when it is not loaded.
    CoinStaticYear staticYear(int year) const;

    // Adds every coins document that has a "varieties" map and a decimal date as its id, in the
    // given order, replacing dates already present. Returns how many documents were taken.
    int addDocuments(const DocumentList &documents);
    // The id of a coins document as a date, or 0 when it is not one.
    static int parseDate(const QString &id);
};

struct CoinStaticSettings
{
    QString urlBase = AppConfig::defaultUrlBase();
    QString splashFile;
};

struct CoinStaticInfo
{
    CoinStaticSettings settings;
    CoinStaticData data;
};
