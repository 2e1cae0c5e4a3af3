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
#include <optional>

// The catalogue: general settings plus one entry per date, read once after sign-in and only read
// afterwards. Every reader tolerates documents of the wrong shape: a field of an unexpected type
// counts as missing, so a damaged catalogue shows less rather than crashing.

// The filter definition of one date: which items exist, how they are grouped and labelled.
class CoinFilter
{
public:
    QStringList order; // item keys in display order
    QList<QMap<QString, QString>> filters; // groups in document order: item key -> label
    QHash<QString, QString> filterNames; // every item of every group; a later group's label wins

    void set(const QVariantMap &fields);
    // Index of the first group holding the key, or -1 when no group has it.
    int filterToGroupIndex(const QString &key) const;

    bool operator==(const CoinFilter &) const = default;
};

// One DRN string of a variety with the label of the die state it belongs to ("" when the record
// names none).
struct VarietyDRN
{
    QString drn;
    QString dieState;
    bool operator==(const VarietyDRN &) const = default;
};

// A variety's catalogue record, read once when its date is loaded.
struct VarietyRecord
{
    QString obverse; // photograph file names
    QString reverse;
    QString rarity; // "R5"-style text
    // The "finest" whole number; none when the record names none. A value of any other kind
    // leaves it empty and clears finestReadable: the scores built on it cannot be computed.
    std::optional<qint64> finest;
    bool finestReadable = true;
    QStringList filterKeys; // the "filter" text split at commas, pieces kept as written
    // From "drn_diestates" when the record has it as text (even when none of its entries is
    // usable), else the single "drn".
    QList<VarietyDRN> drns;

    // Anything but a map reads as an empty record.
    static VarietyRecord fromValue(const QVariant &value);

    QString photoName(ViewSide::Value side) const { return side == ViewSide::obverse ? obverse : reverse; }
    // The rarity digit of "R5"-style texts; 1 when the text is too short or its second character
    // is not a digit.
    int rarityNumber() const;
    bool hasFilterKey(QStringView key) const { return filterKeys.contains(key); }

    bool operator==(const VarietyRecord &) const = default;
};

class CoinStaticYear
{
public:
    int year = 0;
    QMap<QString, VarietyRecord> varieties; // by name
    QStringList varietyList; // catalogue order (see varietySortKey)
    QList<int> drnCounts; // DRN column counts offered for the date, first one is the default
    CoinFilter coinFilter;

    void set(int date, const QVariantMap &fields);

    QString getPhotoName(const QString &variety, ViewSide::Value side) const;
    QString getRarityStr(const QString &variety) const;
    // The rarity digit of "R5"-style texts; 1 when the text is too short or its second character
    // is not a digit.
    int getRarity(const QString &variety) const;
    QSet<QString> getFilterSet(const QString &variety) const;

    // The variety's record; an empty one when the date has no such variety.
    const VarietyRecord &record(const QString &variety) const;

    using DRNVisitor = std::function<void(const QString &drnString, const QString &dieStateLabel)>;
    // Walks the variety's DRN strings in stored order (see VarietyRecord::drns).
    void forEachDRN(const QString &variety, const DRNVisitor &visit) const;
    QStringList getDRNs(const QString &variety) const;
    // Pairs of [drnString, dieStateLabel].
    QList<QStringList> getDRNsWithDieStates(const QString &variety) const;

    static QString varietySortKey(const QString &name);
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
    // given order, replacing dates already present. Returns how many documents were taken; each
    // one left out is described in `leftOut` ("coins/1794: its varieties are not a map").
    int addDocuments(const DocumentList &documents, QStringList *leftOut = nullptr);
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
