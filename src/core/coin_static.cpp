/*
 * Turns loosely typed catalogue documents into typed entries per date and answers lookups on them.
 * CoinStaticData::addDocuments accepts a document, has CoinStaticYear::set build its varieties,
 * display order and filter, and stores the result in CoinStaticYears. Values are type-checked
 * while loading, so the getters work on plain fields and go through record(), which also answers
 * for unknown varieties. References and pointers handed out point into the stored maps, so loading
 * must be finished before they are held.
 */
#include "core/coin_static.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Strict on purpose: QVariant would convert a number to text, but here 5 reads as an empty string,
// the same as a missing field.
QString stringOf(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

bool isMap(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantMap;
}

bool isList(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantList;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CoinFilter

void CoinFilter::set(const QVariantMap &fields)
{
    // Cleared before anything is read, so the early return below leaves no groups from a previous
    // call.
    order.clear();
    filters.clear();
    filterNames.clear();

    const QVariant orderValue = fields.value(u"order"_s);
    if (isList(orderValue)) {
        for (const QVariant &key : orderValue.toList()) {
            if (key.metaType().id() == QMetaType::QString)
                order.append(key.toString());
        }
    }

    const QVariant filtersValue = fields.value(u"filters"_s);
    if (!isList(filtersValue))
        return;
    for (const QVariant &groupValue : filtersValue.toList()) {
        if (!isMap(groupValue))
            continue;
        const QVariantMap source = groupValue.toMap();
        QMap<QString, QString> group;
        // A label that is not text still makes its key a member of the group.
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            const QString label = stringOf(it.value());
            group.insert(it.key(), label);
            // For a key present in two groups the later label overwrites the earlier one here,
            // while filterToGroupIndex still answers with the first group.
            filterNames.insert(it.key(), label);
        }
        filters.append(group);
    }
}

int CoinFilter::filterToGroupIndex(const QString &key) const
{
    for (qsizetype i = 0; i < filters.size(); ++i) {
        if (filters.at(i).contains(key))
            return int(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// VarietyRecord

VarietyRecord VarietyRecord::fromValue(const QVariant &value)
{
    VarietyRecord out;
    if (!isMap(value))
        return out;
    const QVariantMap fields = value.toMap();
    out.obverse = stringOf(fields.value(u"obv"_s));
    out.reverse = stringOf(fields.value(u"rev"_s));
    out.rarity = stringOf(fields.value(u"rarity"_s));
    // Splitting an empty text yields one empty piece, so a record without a filter has a list
    // holding "" and not an empty list. Only a value that is no map leaves the list empty.
    out.filterKeys = stringOf(fields.value(u"filter"_s)).split(u',');

    // A stored null says no more than a missing field.
    const QVariant finest = fields.value(u"finest"_s);
    // Only whole-number variants are accepted; a double such as 12.0 or the text "12" clears
    // finestReadable instead of being converted.
    if (finest.isValid() && !finest.isNull()) {
        if (finest.typeId() == QMetaType::LongLong || finest.typeId() == QMetaType::Int)
            out.finest = finest.toLongLong();
        else
            out.finestReadable = false;
    }

    const QVariant dieStates = fields.value(u"drn_diestates"_s);
    if (dieStates.metaType().id() == QMetaType::QString) {
        // The label comes before the colon and the DRN after it: "I:4-A, II:4-B" gives {4-A, I}
        // and {4-B, II}. An entry with no colon, or with more than one, is dropped.
        for (const QString &entry : dieStates.toString().split(u',')) {
            const QStringList parts = entry.trimmed().split(u':');
            if (parts.size() == 2)
                out.drns.append({parts.at(1).trimmed(), parts.at(0).trimmed()});
        }
    } else if (const QVariant drn = fields.value(u"drn"_s); drn.metaType().id() == QMetaType::QString) {
        out.drns.append({drn.toString(), QString()});
    }
    return out;
}

// Reads just the second character: "R5" and "R5+" give 5, "R10" gives 1, and "R0" gives 0.
int VarietyRecord::rarityNumber() const
{
    if (rarity.size() < 2)
        return 1;
    const QChar digit = rarity.at(1);
    if (digit < u'0' || digit > u'9')
        return 1;
    return digit.unicode() - u'0';
}

// ---------------------------------------------------------------------------------------------
// CoinStaticYear

void CoinStaticYear::set(int date, const QVariantMap &fields)
{
    year = date;
    varieties.clear();
    varietyList.clear();
    drnCounts.clear();
    // A date without "order" never reaches coinFilter.set below, so the old filter has to be
    // dropped here.
    coinFilter = CoinFilter();

    const QVariant varietiesValue = fields.value(u"varieties"_s);
    if (isMap(varietiesValue)) {
        const QVariantMap source = varietiesValue.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it)
            varieties.insert(it.key(), VarietyRecord::fromValue(it.value()));
    }

    // Keys are computed once; stable_sort keeps names with equal keys in map order, so the
    // catalogue order never depends on the sort implementation.
    QList<std::pair<QString, QString>> keyed;
    keyed.reserve(varieties.size());
    for (auto it = varieties.cbegin(); it != varieties.cend(); ++it)
        keyed.append({varietySortKey(it.key()), it.key()});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    varietyList.reserve(keyed.size());
    for (const auto &entry : std::as_const(keyed))
        varietyList.append(entry.second);

    // Groups are only meaningful together with their display order.
    if (fields.contains(u"order"_s))
        coinFilter.set(fields);

    // Dates before 1840 match no branch and keep an empty list, so there is no first entry to take
    // as the default.
    if (date >= 1840 && date <= 1842)
        drnCounts = {4};
    else if (date == 1843)
        drnCounts = {4, 6};
    else if (date > 1843)
        drnCounts = {6};
}

const VarietyRecord &CoinStaticYear::record(const QString &variety) const
{
    // One shared empty record lets a reference be returned for unknown names too. A reference to a
    // real record lasts only until varieties is changed or destroyed.
    static const VarietyRecord none;
    const auto it = varieties.constFind(variety);
    return it == varieties.cend() ? none : it.value();
}

QString CoinStaticYear::getPhotoName(const QString &variety, ViewSide::Value side) const
{
    return record(variety).photoName(side);
}

QString CoinStaticYear::getRarityStr(const QString &variety) const
{
    return record(variety).rarity;
}

int CoinStaticYear::getRarity(const QString &variety) const
{
    return record(variety).rarityNumber();
}

// Repeated keys collapse. An unknown variety gives an empty set, whereas a known one without
// filter text gives a set holding the empty string.
QSet<QString> CoinStaticYear::getFilterSet(const QString &variety) const
{
    const QStringList &keys = record(variety).filterKeys;
    return QSet<QString>(keys.cbegin(), keys.cend());
}

void CoinStaticYear::forEachDRN(const QString &variety, const DRNVisitor &visit) const
{
    for (const VarietyDRN &entry : record(variety).drns)
        visit(entry.drn, entry.dieState);
}

// A DRN listed under two die states appears twice.
QStringList CoinStaticYear::getDRNs(const QString &variety) const
{
    QStringList result;
    forEachDRN(variety, [&result](const QString &drn, const QString &) { result.append(drn); });
    return result;
}

QList<QStringList> CoinStaticYear::getDRNsWithDieStates(const QString &variety) const
{
    QList<QStringList> result;
    forEachDRN(variety, [&result](const QString &drn, const QString &label) {
        result.append(QStringList{drn, label});
    });
    return result;
}

// Builds text whose plain string order is the catalogue order, by padding numbers to three places:
// "S-1" gives "0001", "S-15" gives "0015" and "NC-4" gives "1004".
QString CoinStaticYear::varietySortKey(const QString &name)
{
    // Views instead of split(): loading computes one key per variety of the whole catalogue.
    const QStringView all(name);
    const qsizetype firstBlank = all.indexOf(u' ');
    const QStringView head = firstBlank < 0 ? all : all.left(firstBlank);
    // Only a name with exactly one blank has a tail.
    QStringView tail;
    // With two or more blanks the tail stays empty, so such a name gets the same key as its first
    // word and map order decides between them.
    if (firstBlank >= 0 && all.indexOf(u' ', firstBlank + 1) < 0)
        tail = all.mid(firstBlank + 1);

    const qsizetype slash = head.indexOf(u'/');
    // Whatever follows a slash is ignored: "S-12/13" sorts with the key of "S-12".
    const QStringView stem = slash < 0 ? head : head.left(slash);

    QStringView number;
    QChar classDigit = u'0';
    if (stem.size() >= 3 && stem.startsWith(u"NC-")) {
        number = stem.mid(3);
        classDigit = u'1';
    } else if (stem == u"Restrike") {
        number = stem;
        classDigit = u'2';
    } else if (stem.size() >= 2 && stem.startsWith(u"S-")) {
        number = stem.mid(2);
    } else {
        // Any other prefix is taken to be one character long, so "A12" gives "0012"; a single
        // character leaves no number and pads to "0000".
        number = stem.isEmpty() ? stem : stem.mid(1);
    }

    // A lettered sub-variety ("15a") is one character longer than its parent; the extra zero
    // keeps it directly after the parent instead of among the three-digit numbers.
    const bool lettered = !number.isEmpty() && number.back() >= u'a' && number.back() <= u'z';
    QString key;
    key.reserve(2 + std::max<qsizetype>(number.size(), 3) + tail.size());
    // "S-15a" becomes "0015a", between "0015" and "0016"; without the zero, "015a" would land
    // after "0159".
    if (lettered)
        key += u'0';
    key += classDigit;
    for (qsizetype pad = number.size(); pad < 3; ++pad)
        key += u'0';
    key += number;
    key += tail;
    return key;
}

// ---------------------------------------------------------------------------------------------
// CoinStaticYears / CoinStaticData

void CoinStaticYears::insert(int year, const CoinStaticYear &entry)
{
    // Must be tested before the insert below, which would make contains() true. m_order thus lists
    // each year of m_byYear once.
    if (!m_byYear.contains(year))
        m_order.append(year);
    m_byYear.insert(year, entry);
}

// The pointer aims into the hash, so a later insert may invalidate it.
const CoinStaticYear *CoinStaticYears::find(int year) const
{
    const auto it = m_byYear.constFind(year);
    return it == m_byYear.cend() ? nullptr : &it.value();
}

QList<int> CoinStaticData::yearList() const
{
    // keys() returns a copy in first-stored order; sorting it leaves the stored order alone.
    QList<int> list = years.keys();
    std::sort(list.begin(), list.end());
    return list;
}

CoinStaticYear CoinStaticData::staticYear(int year) const
{
    const CoinStaticYear *entry = years.find(year);
    return entry ? *entry : CoinStaticYear();
}

int CoinStaticData::parseDate(const QString &id)
{
    // Plain decimal digits only: no sign, no blanks, and short enough not to overflow.
    if (id.isEmpty() || id.size() > 9)
        return 0;
    int value = 0;
    for (const QChar c : id) {
        if (c < u'0' || c > u'9')
            return 0;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

int CoinStaticData::addDocuments(const DocumentList &documents, QStringList *leftOut)
{
    // Taken in order, so a later document of the same date wins.
    int taken = 0;
    for (const Document &doc : documents) {
        const bool hasVarieties = isMap(doc.fields.value(u"varieties"_s));
        // Zero stands for either failure, and hasVarieties then picks the message; a document with
        // both faults is reported for its varieties only.
        const int date = hasVarieties ? parseDate(doc.id) : 0;
        if (date <= 0) {
            if (leftOut) {
                *leftOut << (hasVarieties ? u"coins/%1: its name is not a date"_s.arg(doc.id)
                                          : u"coins/%1: its varieties are not a map"_s.arg(doc.id));
            }
            continue;
        }
        CoinStaticYear entry;
        entry.set(date, doc.fields);
        // The whole entry is replaced, not merged. Two documents for 1794 leave one entry yet
        // count as two taken.
        years.insert(date, entry);
        ++taken;
    }
    return taken;
}
