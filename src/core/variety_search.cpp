/*
 * Finds catalogue varieties for typed text. find() splits the text into a date and a normalized
 * term, ranks the names of each matching year, then sorts and cuts the list. rank() normalizes the
 * catalogue name itself but expects its term already normalized, because the two are compared
 * character by character.
 */
#include "core/variety_search.h"

#include "core/coin_static.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Covers the ASCII hyphen, the minus sign and the Unicode range from hyphen to horizontal bar.
bool isDash(QChar c)
{
    return c == u'-' || c == u'\u2212' || (c.unicode() >= 0x2010 && c.unicode() <= 0x2015);
}

// A name part split as letters, number and whatever follows: "S63A" -> "S", "63", "A".
struct Parts
{
    QString letters;
    QString number;
    QString suffix;
};

// The pattern knows capitals only, so the part must be normalized. A name without a number, such
// as "RESTRIKE", gives none and is left to the plain prefix test.
std::optional<Parts> splitPart(const QString &part)
{
    static const QRegularExpression re(u"^([A-Z]*)([0-9]+)(.*)$"_s);
    const QRegularExpressionMatch m = re.match(part);
    if (!m.hasMatch())
        return std::nullopt;
    return Parts{m.captured(1), m.captured(2), m.captured(3)};
}

bool allDigits(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.isDigit(); });
}

// Tests run from the best rank down, and the first hit decides. Against "S63A", the term "63"
// equals the number and gives NumberSuffix because of the "A"; "S63" equals the stem and gives the
// same; "6" only begins the number and gives Prefix.
std::optional<VarietySearch::Rank> rankPart(const QString &term, const QString &part)
{
    if (part == term)
        return VarietySearch::Exact;
    const std::optional<Parts> p = splitPart(part);
    if (p) {
        // Numbers compare by value so that "063" still finds S-63.
        const bool digitsOnly = allDigits(term);
        const QString stem = p->letters + p->number;
        if (digitsOnly && term.toInt() == p->number.toInt())
            return p->suffix.isEmpty() ? VarietySearch::Number : VarietySearch::NumberSuffix;
        // The suffix is not empty here: without one the stem would be the whole part, already
        // returned as Exact.
        if (term == stem)
            return VarietySearch::NumberSuffix;
        if (digitsOnly && p->number.startsWith(term))
            return VarietySearch::Prefix;
    }
    if (part.startsWith(term))
        return VarietySearch::Prefix;
    return std::nullopt;
}

} // namespace

QString VarietySearch::normalize(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace() || isDash(c))
            continue;
        out.append(c.toUpper());
    }
    return out;
}

VarietySearch::Query VarietySearch::parse(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    Query q;
    qsizetype digits = 0;
    // The whole run is counted, so "17945" stays a term instead of becoming the date 1794 and a 5.
    while (digits < trimmed.size() && trimmed.at(digits).isDigit())
        ++digits;
    // Variety numbers stay below a thousand, so four leading digits are always a date.
    if (digits == 4) {
        q.year = trimmed.left(4).toInt();
        q.term = normalize(trimmed.mid(4));
    } else {
        q.term = normalize(trimmed);
    }
    return q;
}

std::optional<VarietySearch::Rank> VarietySearch::rank(const QString &term, const QString &variety)
{
    if (term.isEmpty())
        return Prefix;
    const QString whole = normalize(variety);
    std::optional<Rank> best;
    if (whole == term)
        return Exact;
    if (whole.startsWith(term))
        best = Prefix;
    // A half can better the rank of the whole: "S63" is only a prefix of "S63/S64" but equals its
    // first half, so the result rises from Prefix to Exact.
    for (const QString &part : whole.split(u'/', Qt::SkipEmptyParts)) {
        const std::optional<Rank> r = rankPart(term, part);
        if (r && (!best || *r < *best))
            best = r;
    }
    return best;
}

QList<VarietySearch::Match> VarietySearch::find(const CoinStaticData &data, QStringView text, int limit)
{
    const Query q = parse(text);
    QList<Match> found;
    if (q.isEmpty() || limit <= 0)
        return found;
    for (const int year : data.years.keys()) {
        if (q.year != 0 && q.year != year)
            continue;
        // Used without a null check, which relies on find() knowing each year that keys() lists.
        const CoinStaticYear *entry = data.years.find(year);
        for (const QString &variety : entry->varietyList) {
            if (const std::optional<Rank> r = rank(q.term, variety))
                found.append({year, variety, entry->getRarityStr(variety), *r});
        }
    }
    // Stable: equal ranks keep the catalogue order they were collected in.
    std::stable_sort(found.begin(), found.end(), [](const Match &a, const Match &b) { return a.rank < b.rank; });
    // Cut only after sorting, since a later year may hold a better match than the first ones
    // collected.
    if (found.size() > limit)
        found.resize(limit);
    return found;
}
