#include "catalogue.h"
#include "period.h"
#include "prng.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// ---- typed values -------------------------------------------------------------------------

QJsonObject sv(const QString &s)
{
    return {{u"stringValue"_s, s}};
}
QJsonObject iv(qint64 n)
{
    return {{u"integerValue"_s, QString::number(n)}};
}
QJsonObject mv(const QJsonObject &fields)
{
    return {{u"mapValue"_s, QJsonObject{{u"fields"_s, fields}}}};
}
QJsonObject av(const QJsonArray &values)
{
    return {{u"arrayValue"_s, QJsonObject{{u"values"_s, values}}}};
}
QJsonObject doc(const QString &name, const QJsonObject &fields)
{
    return {{u"name"_s, name}, {u"fields"_s, fields}};
}

// ---- shape of the series ------------------------------------------------------------------

// Varieties per date: the early hand-cut dies make the 1790s crowded, the quiet war years thin,
// and the steam-press years of the late 1840s busy again.
struct DateCount
{
    int year;
    int count;
};
const DateCount kCounts[] = {
    {1793, 12}, {1794, 61}, {1795, 11}, {1796, 44}, {1797, 23}, {1798, 39}, {1799, 3},  {1800, 27},
    {1801, 11}, {1802, 21}, {1803, 23}, {1804, 2},  {1805, 3},  {1806, 2},  {1807, 7},  {1808, 4},
    {1809, 2},  {1810, 6},  {1811, 3},  {1812, 5},  {1813, 3},  {1814, 2},  {1816, 9},  {1817, 18},
    {1818, 11}, {1819, 12}, {1820, 17}, {1821, 3},  {1822, 14}, {1823, 4},  {1824, 7},  {1825, 11},
    {1826, 12}, {1827, 13}, {1828, 14}, {1829, 11}, {1830, 12}, {1831, 13}, {1832, 4},  {1833, 7},
    {1834, 9},  {1835, 17}, {1836, 6},  {1837, 17}, {1838, 19}, {1839, 15}, {1840, 11}, {1841, 7},
    {1842, 12}, {1843, 17}, {1844, 11}, {1845, 16}, {1846, 27}, {1847, 41}, {1848, 40}, {1849, 32},
    {1850, 26}, {1851, 45}, {1852, 28}, {1853, 31}, {1854, 28}, {1855, 13}, {1856, 19}, {1857, 7},
};

// The dates from which varieties are numbered per date (N1, N2, ...) instead of by one
// running number across the early series (S-1 ... S-300).
constexpr int kFirstNDate = 1816;
constexpr int kFirstDrnDate = 1840;

const int kGradeScale[] = {1,  2,  3,  4,  5,  6,  7,  8,  10, 12, 15, 20, 25, 30, 35, 40,
                           45, 50, 53, 55, 58, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70};
constexpr int kGradeCount = int(sizeof(kGradeScale) / sizeof(kGradeScale[0]));

enum class NameKind { Plain, Letter, Combined, Tail, Nc };

// A few placements are fixed so that every name form the app must order is always present,
// whatever the random rolls around them do.
struct Forced
{
    int year;
    int index;
    NameKind kind;
};
const Forced kForced[] = {
    {1794, 4, NameKind::Letter}, {1794, 9, NameKind::Combined}, {1794, 14, NameKind::Tail},
    {1796, 6, NameKind::Nc},     {1798, 3, NameKind::Letter},   {1800, 11, NameKind::Tail},
    {1817, 5, NameKind::Nc},     {1817, 8, NameKind::Letter},   {1847, 20, NameKind::Letter},
};
const int kRestrikeDates[] = {1804, 1823};

// Filter groups a date may offer. Obverse groups follow the obverse die, reverse groups the
// reverse die, so every variety struck from one die reads the same in that group.
struct FilterGroup
{
    bool obverse;
    QList<QPair<QString, QString>> items;
};
const QHash<int, QList<FilterGroup>> &filterDates()
{
    static const QHash<int, QList<FilterGroup>> dates = {
        {1794,
         {{true, {{u"hd1"_s, u"Tall head"_s}, {u"hd2"_s, u"Round head"_s}, {u"hd3"_s, u"Low head"_s}}},
          {true, {{u"dw"_s, u"Wide date"_s}, {u"dc"_s, u"Close date"_s}}},
          {false, {{u"fl"_s, u"Large fraction bar"_s}, {u"fs"_s, u"Short fraction bar"_s}}}}},
        {1796,
         {{true, {{u"ls"_s, u"LIBERTY spaced"_s}, {u"lc"_s, u"LIBERTY crowded"_s}}},
          {false, {{u"r2"_s, u"Two leaves at top"_s}, {u"r3"_s, u"Three leaves at top"_s}}}}},
        {1798,
         {{true, {{u"d8s"_s, u"Small 8"_s}, {u"d8l"_s, u"Large 8"_s}}},
          {true, {{u"hp"_s, u"Hair point over E"_s}, {u"hr"_s, u"Hair point over R"_s}}},
          {false,
           {{u"bl"_s, u"Bow left of centre"_s}, {u"bc"_s, u"Bow centred"_s}, {u"br"_s, u"Bow right of centre"_s}}}}},
        {1803,
         {{true, {{u"ss"_s, u"Small date"_s}, {u"sl"_s, u"Large date"_s}}},
          {false, {{u"f1"_s, u"Fraction 1 low"_s}, {u"f2"_s, u"Fraction 1 level"_s}}}}},
        {1817,
         {{true, {{u"st13"_s, u"13 stars"_s}, {u"st15"_s, u"15 stars"_s}}},
          {true, {{u"pn"_s, u"Point of 7 near star"_s}, {u"pf"_s, u"Point of 7 far from star"_s}}},
          {false, {{u"wo"_s, u"Wreath open"_s}, {u"wt"_s, u"Wreath tight"_s}}}}},
        {1838,
         {{true, {{u"cb"_s, u"Beaded cords"_s}, {u"cp"_s, u"Plain cords"_s}}},
          {false, {{u"ul"_s, u"Large letters"_s}, {u"us"_s, u"Small letters"_s}}}}},
        {1847,
         {{true, {{u"rp"_s, u"Repunched date"_s}, {u"nrp"_s, u"Clean date"_s}}},
          {true, {{u"lg"_s, u"Logotype high"_s}, {u"lm"_s, u"Logotype centred"_s}, {u"ll"_s, u"Logotype low"_s}}},
          {false, {{u"rc"_s, u"Reverse clash marks"_s}, {u"rn"_s, u"No clash marks"_s}}}}},
        {1851,
         {{true, {{u"s1"_s, u"Date slants up"_s}, {u"s0"_s, u"Date level"_s}, {u"s2"_s, u"Date slants down"_s}}},
          {false, {{u"ro"_s, u"Rotated reverse"_s}, {u"ra"_s, u"Aligned reverse"_s}}}}},
    };
    return dates;
}

// DRN columns: the values a measurement can take.
QList<int> drnColumn(int columns, int index)
{
    static const QList<QList<int>> four = {
        {1, 2, 3, 4, 5, 6, 7, 8}, {2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    static const QList<QList<int>> six = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0},
                                          {1, 2, 3, 4, 5, 6, 7, 8, 9},    {1, 2, 3, 4, 5, 6, 7, 8, 9},
                                          {1, 2, 3, 4, 5, 6, 7, 8},       {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    return columns == 4 ? four.at(index) : six.at(index);
}

// A "+" says the measure sits between this value and the next one up; only offer it where
// the column has a next value (9 is followed by 0 in the wrap-around columns).
bool canPlus(int columns, int index, int value)
{
    const QList<int> col = drnColumn(columns, index);
    const qsizetype at = col.indexOf(value);
    return value != 0 && at >= 0 && at + 1 < col.size();
}

struct Drn
{
    QList<int> values;
    QList<bool> plus;

    QString text() const
    {
        QStringList tokens;
        for (int i = 0; i < values.size(); ++i)
            tokens << QString::number(values[i]) + (plus[i] ? u"+"_s : QString());
        return tokens.join(u' ');
    }
};

Drn makeDrn(Prng &rng, int columns)
{
    Drn d;
    for (int i = 0; i < columns; ++i) {
        const QList<int> col = drnColumn(columns, i);
        // Measurements cluster in the middle of the scale.
        const int a = rng.below(int(col.size()));
        const int b = rng.below(int(col.size()));
        const int v = col.at((a + b) / 2);
        d.values << v;
        d.plus << (canPlus(columns, i, v) && rng.percent(12));
    }
    return d;
}

struct Variety
{
    QString name;
    int obvDie = 0;
    int revDie = 0;
    QString obvPhoto;
    QString revPhoto;
    QString rarity; // empty: not recorded
    int finest = 0; // 0: not recorded
    QStringList filterKeys;
    QStringList drnTexts; // one DRN string per die state
    QStringList drnLabels; // empty: a single plain "drn"
};

QString revDieName(int n)
{
    QString s;
    do {
        s.prepend(QChar(u'A' + n % 26));
        n = n / 26 - 1;
    } while (n >= 0);
    return s;
}

QString rarityFor(Prng &rng, NameKind kind, bool restrike)
{
    if (restrike)
        return u"R6"_s;
    int digit;
    if (kind == NameKind::Nc) {
        digit = rng.range(6, 8);
    } else {
        static const int weights[] = {10, 20, 25, 20, 13, 7, 4, 1}; // R1..R8
        int roll = rng.below(100);
        digit = 1;
        while (roll >= weights[digit - 1]) {
            roll -= weights[digit - 1];
            ++digit;
        }
    }
    QString r = u"R"_s + QString::number(digit);
    const int mod = rng.below(100);
    if (mod < 12 && digit < 8)
        r += u'+';
    else if (mod < 22 && digit > 1)
        r += u'-';
    return r;
}

int finestFor(Prng &rng, int year, const QString &rarity)
{
    int centre = 26;
    switch (periodOf(year)) {
    case Period::FlowingHair:
    case Period::Cap:
        centre = 15;
        break;
    case Period::Drape:
    case Period::Band:
        centre = 18;
        break;
    case Period::Coronet:
        centre = 24;
        break;
    case Period::Braid:
        centre = 26;
        break;
    }
    const int digit = rarity.size() >= 2 ? rarity.at(1).digitValue() : 3;
    const int index = std::clamp(centre + rng.range(-4, 4) - std::max(0, digit - 3), 0, kGradeCount - 1);
    return kGradeScale[index];
}

// Photos of the same design period as the date, nearest date first.
QStringList photosFor(int year, const QStringList &photos)
{
    QList<int> order;
    for (int i = 0; i < photos.size(); ++i)
        order << i;
    const int n = int(photos.size());
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const bool ea = periodOf(photoDate(a, n)) == periodOf(year);
        const bool eb = periodOf(photoDate(b, n)) == periodOf(year);
        if (ea != eb)
            return ea;
        return std::abs(photoDate(a, n) - year) < std::abs(photoDate(b, n) - year);
    });
    QStringList out;
    for (int i = 0; i < std::min(3, n); ++i)
        out << photos.at(order.at(i));
    return out;
}

struct DateData
{
    int year = 0;
    QList<Variety> varieties;
    QList<FilterGroup> groups;
};

NameKind rollKind(Prng &rng, int year, int index)
{
    for (const Forced &f : kForced)
        if (f.year == year && f.index == index)
            return f.kind;
    if (index < 2)
        return NameKind::Plain;
    const int roll = rng.below(100);
    if (year < kFirstNDate) {
        if (roll < 5)
            return NameKind::Letter;
        if (roll < 7)
            return NameKind::Combined;
        if (roll < 9)
            return NameKind::Tail;
        if (roll < 14)
            return NameKind::Nc;
        return NameKind::Plain;
    }
    if (roll < 4)
        return NameKind::Letter;
    if (roll < 8)
        return NameKind::Nc;
    return NameKind::Plain;
}

DateData buildDate(int year, int count, int &sNext, const QStringList &obverse, const QStringList &reverse)
{
    Prng rng(streamSeed(year, 1));
    DateData date;
    date.year = year;
    date.groups = filterDates().value(year);

    const bool sEra = year < kFirstNDate;
    const bool restrike =
        std::find(std::begin(kRestrikeDates), std::end(kRestrikeDates), year) != std::end(kRestrikeDates);
    const QStringList obvPhotos = photosFor(year, obverse);
    const QStringList revPhotos = photosFor(year, reverse);

    int nNext = 1;
    int ncNext = 1;
    int lastPlain = 0;
    QSet<QString> used;
    int obvDies = 0;
    int revDies = 0;
    QHash<int, Drn> drnByDie;

    for (int i = 0; i < count; ++i) {
        Variety v;
        NameKind kind = rollKind(rng, year, i);
        const bool isRestrike = restrike && i == count - 1;
        if (isRestrike) {
            v.name = u"Restrike"_s;
        } else {
            if ((kind == NameKind::Letter || kind == NameKind::Tail) && lastPlain == 0)
                kind = NameKind::Plain;
            if (kind == NameKind::Combined && !sEra)
                kind = NameKind::Plain;
            const QString prefix = sEra ? u"S-"_s : u"N"_s;
            switch (kind) {
            case NameKind::Plain:
                lastPlain = sEra ? sNext++ : nNext++;
                v.name = prefix + QString::number(lastPlain);
                break;
            case NameKind::Letter:
                for (char16_t c = u'a'; c <= u'z'; ++c) {
                    v.name = prefix + QString::number(lastPlain) + QChar(c);
                    if (!used.contains(v.name))
                        break;
                }
                break;
            case NameKind::Combined:
                v.name = u"S-%1/S-%2"_s.arg(sNext).arg(sNext + 1);
                lastPlain = sNext + 1;
                sNext += 2;
                break;
            case NameKind::Tail:
                v.name = prefix + QString::number(lastPlain) + u" B"_s;
                if (used.contains(v.name)) {
                    lastPlain = sNext++;
                    v.name = prefix + QString::number(lastPlain);
                }
                break;
            case NameKind::Nc:
                v.name = u"NC-"_s + QString::number(ncNext++);
                break;
            }
        }
        used.insert(v.name);

        // Die marriages form chains: a new variety usually keeps one die of the one before.
        if (i == 0) {
            v.obvDie = ++obvDies;
            v.revDie = ++revDies;
        } else {
            const Variety &prev = date.varieties.last();
            const int roll = rng.below(100);
            v.obvDie = (roll < 45 || roll >= 85) ? ++obvDies : prev.obvDie;
            v.revDie = roll >= 45 ? ++revDies : prev.revDie;
            if (obvDies > 2 && rng.percent(8)) // an old die brought back into service
                v.obvDie = rng.range(1, obvDies - 1);
        }
        v.obvPhoto = obvPhotos.at((v.obvDie - 1) % obvPhotos.size());
        v.revPhoto = revPhotos.at((v.revDie * 7 + year) % revPhotos.size());

        if (!rng.percent(2))
            v.rarity = rarityFor(rng, kind, isRestrike);
        if (!rng.percent(3))
            v.finest = finestFor(rng, year, v.rarity);

        for (const FilterGroup &g : std::as_const(date.groups)) {
            const int die = g.obverse ? v.obvDie : v.revDie;
            Prng pick(streamSeed(year, die, g.obverse ? 2 : 3));
            v.filterKeys << g.items.at(pick.below(int(g.items.size()))).first;
        }

        if (year >= kFirstDrnDate && !rng.percent(7)) {
            if (!drnByDie.contains(v.obvDie)) {
                const int columns = year < 1843 ? 4 : (year == 1843 && v.obvDie % 2 == 1 ? 4 : 6);
                drnByDie.insert(v.obvDie, makeDrn(rng, columns));
            }
            const Drn base = drnByDie.value(v.obvDie);
            if (rng.percent(25)) {
                // A later die state whose wear pushes one measure up to the half step.
                Drn late = base;
                QList<int> open;
                for (int k = 0; k < late.values.size(); ++k)
                    if (!late.plus[k] && canPlus(int(late.values.size()), k, late.values[k]))
                        open << k;
                if (!open.isEmpty())
                    late.plus[open.at(rng.below(int(open.size())))] = true;
                static const QList<QStringList> labels = {{u"Early"_s, u"Late"_s},
                                                          {u"Perfect die"_s, u"Cracked die"_s},
                                                          {u"Early"_s, u"Middle"_s, u"Late"_s}};
                const QStringList &l = labels.at(rng.below(int(labels.size())));
                v.drnLabels = l;
                v.drnTexts << base.text();
                for (int k = 1; k < l.size(); ++k)
                    v.drnTexts << late.text();
            } else {
                v.drnTexts << base.text();
            }
        }
        date.varieties << v;
    }
    return date;
}

QJsonObject coinDocumentFields(const DateData &date)
{
    QJsonObject varieties;
    for (const Variety &v : date.varieties) {
        QJsonObject f;
        f.insert(u"obv"_s, sv(v.obvPhoto));
        f.insert(u"rev"_s, sv(v.revPhoto));
        if (!v.rarity.isEmpty())
            f.insert(u"rarity"_s, sv(v.rarity));
        if (v.finest > 0)
            f.insert(u"finest"_s, iv(v.finest));
        if (!v.filterKeys.isEmpty())
            f.insert(u"filter"_s, sv(v.filterKeys.join(u',')));
        if (!v.drnTexts.isEmpty()) {
            if (v.drnLabels.isEmpty()) {
                f.insert(u"drn"_s, sv(v.drnTexts.first()));
            } else {
                QStringList entries;
                for (int k = 0; k < v.drnLabels.size(); ++k)
                    entries << v.drnLabels.at(k) + u": "_s + v.drnTexts.at(k);
                f.insert(u"drn_diestates"_s, sv(entries.join(u", "_s)));
                // Older records kept the plain field as well; the die-state field wins.
                f.insert(u"drn"_s, sv(v.drnTexts.first()));
            }
        }
        varieties.insert(v.name, mv(f));
    }
    QJsonObject fields{{u"varieties"_s, mv(varieties)}};
    if (!date.groups.isEmpty()) {
        QJsonArray order;
        QJsonArray filters;
        for (const FilterGroup &g : date.groups) {
            QJsonObject group;
            for (const auto &item : g.items) {
                order.append(sv(item.first));
                group.insert(item.first, sv(item.second));
            }
            filters.append(mv(group));
        }
        fields.insert(u"order"_s, av(order));
        fields.insert(u"filters"_s, av(filters));
    }
    return fields;
}

const QStringList &noteLines()
{
    static const QStringList lines = {
        u"Die crack from the rim through the first star on most examples."_s,
        u"<b>Key:</b> a tiny die chip inside the loop of the 9."_s,
        u"Usually found with a weak strike at the centre of the reverse."_s,
        u"The last digit of the date is lightly repunched."_s,
        u"Rim cud forms over the top of the head in the latest state."_s,
        u"Clash marks show through the wreath on early strikes."_s,
        u"<b>Attribution tip:</b> compare the leaf under the final S."_s,
        u"Often on a dark, porous planchet."_s,
        u"The second T of STATES is doubled at its base."_s,
        u"Only a handful of pieces are reported above fine."_s,
    };
    return lines;
}

const QStringList &dieStateLines()
{
    static const QStringList lines = {
        u"Perfect dies"_s,
        u"Light crack from the rim to star 3"_s,
        u"Crack extends through the date."_s,
        u"Bulge develops left of the bust"_s,
        u"Reverse clashed, faint outline of the profile in the field"_s,
        u"Heavy rim break over ERTY"_s,
        u"Dies lapped, fine hair detail gone"_s,
    };
    return lines;
}

QJsonObject notesDocumentFields(const DateData &date)
{
    Prng rng(streamSeed(date.year, 4));
    QMap<int, QStringList> byObv;
    QMap<int, QStringList> byRev;
    for (const Variety &v : date.varieties) {
        byObv[v.obvDie] << v.name;
        byRev[v.revDie] << v.name;
    }
    const auto others = [](const QStringList &all, const QString &self) {
        QStringList out = all;
        out.removeAll(self);
        return out.join(u", "_s);
    };

    QJsonObject fields;
    for (const Variety &v : date.varieties) {
        if (rng.percent(25))
            continue;
        QJsonObject f;
        if (rng.percent(45))
            f.insert(u"variety"_s, sv(noteLines().at(rng.below(int(noteLines().size())))));
        // The obverse designation is a number; some records store it as text.
        f.insert(u"o"_s, rng.percent(85) ? iv(v.obvDie) : sv(QString::number(v.obvDie)));
        const QString opair = others(byObv.value(v.obvDie), v.name);
        if (!opair.isEmpty())
            f.insert(u"opair"_s, sv(opair));
        f.insert(u"r"_s, sv(revDieName(v.revDie - 1)));
        const QString rpair = others(byRev.value(v.revDie), v.name);
        if (!rpair.isEmpty())
            f.insert(u"rpair"_s, sv(rpair));
        if (rng.percent(55)) {
            // Die states are stored as one text with a literal backslash-n between lines.
            const int n = rng.range(1, 4);
            const int first = rng.below(int(dieStateLines().size()));
            QStringList states;
            for (int k = 0; k < n; ++k)
                states << dieStateLines().at((first + k) % dieStateLines().size());
            f.insert(u"diestates"_s, sv(states.join(u"\\n"_s)));
        }
        fields.insert(v.name, mv(f));
    }
    return fields;
}

QJsonObject collectionFields(const QList<DateData> &dates)
{
    static const int collected[] = {1794, 1796, 1803, 1817, 1826, 1838, 1847, 1851, 1855};
    Prng rng(streamSeed(7, 7));
    QJsonObject fields;
    for (const DateData &d : dates) {
        if (std::find(std::begin(collected), std::end(collected), d.year) == std::end(collected))
            continue;
        QJsonObject grades;
        const int want = std::min(int(d.varieties.size()), rng.range(3, 6));
        for (int tries = 0; grades.size() < want && tries < 100; ++tries) {
            const Variety &v = d.varieties.at(rng.below(int(d.varieties.size())));
            if (grades.contains(v.name))
                continue;
            // A collector's coin usually sits well below the finest known.
            const int top = v.finest > 0
                ? int(std::find(std::begin(kGradeScale), std::end(kGradeScale), v.finest) - std::begin(kGradeScale))
                : 20;
            const int index = std::clamp(top - rng.range(2, 10), 0, kGradeCount - 1);
            grades.insert(v.name, iv(kGradeScale[index]));
        }
        fields.insert(u"_"_s + QString::number(d.year), mv(grades));
    }
    return fields;
}

} // namespace

int photoDate(int index, int count)
{
    const int year = count <= 1 ? 1793 : 1793 + (index * (1857 - 1793) + (count - 1) / 2) / (count - 1);
    return year == 1815 ? 1816 : year; // no cents were struck that year
}

QByteArray buildCatalogueJson(const QStringList &obverse, const QStringList &reverse)
{
    QJsonArray documents;
    documents.append(doc(u"general/settings"_s,
                         {{u"urlBase"_s, sv(u"qrc:/demo/photos/"_s)}, {u"splashFile"_s, sv(obverse.first())}}));

    QList<DateData> dates;
    int sNext = 1;
    for (const DateCount &dc : kCounts)
        dates << buildDate(dc.year, dc.count, sNext, obverse, reverse);

    for (const DateData &d : std::as_const(dates))
        documents.append(doc(u"coins/"_s + QString::number(d.year), coinDocumentFields(d)));
    for (const DateData &d : std::as_const(dates)) {
        if (d.year % 9 == 4) // a few dates have no notes yet
            continue;
        documents.append(doc(u"coinNotes/"_s + QString::number(d.year), notesDocumentFields(d)));
    }

    documents.append(doc(u"users/demo"_s, {{u"name"_s, sv(u"Demo Collector"_s)}}));
    documents.append(doc(u"users/guest"_s, {{u"name"_s, sv(u"Guest"_s)}}));
    documents.append(doc(u"collections/demo"_s, collectionFields(dates)));

    return QJsonDocument(QJsonObject{{u"documents"_s, documents}}).toJson(QJsonDocument::Compact);
}
