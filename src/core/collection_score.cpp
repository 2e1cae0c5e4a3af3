/*
 * Scores a collection by comparing what the collector holds with what the catalogue offers, both
 * filtered by the same CollectionScore method. The catalogue side runs through walkCatalogue,
 * which counts varieties and adds up their finest grades; the user side runs through
 * forEachCounted over the collection's own grades. UserCollection::score joins the two, handing
 * the ratios and weighted totals to the method's scoreFormula. The user side does not ask whether
 * the catalogue lists a variety, so a ratio can pass 1.
 */
#include "core/collection_score.h"

#include "core/coin_static.h"
#include "core/grade_map.h"
#include "core/user_collection.h"

using namespace Qt::StringLiterals;

double ratioOrZero(qint64 numerator, qint64 denominator)
{
    return denominator == 0 ? 0.0 : double(numerator) / double(denominator);
}

std::optional<qint64> CollectionScore::finestOf(const VarietyRecord &record)
{
    // Unreadable is kept apart from missing: it makes the maxima fail, while a missing or
    // off-scale value just counts as the default.
    if (!record.finestReadable)
        return std::nullopt;
    if (!record.finest)
        return kDefaultFinest;
    return GradeMap::isWithinScale(*record.finest) ? *record.finest : kDefaultFinest;
}

int CollectionScore::varietyWeight(int, const QString &, const CoinStaticData *) const
{
    return 1;
}

CollectionScore::Totals CollectionScore::walkCatalogue(const CoinStaticData *catalogue) const
{
    Totals totals;
    if (!catalogue)
        return totals;
    for (int date : catalogue->years.keys()) {
        if (!includesYear(date))
            continue;
        const CoinStaticYear *entry = catalogue->years.find(date);
        if (!entry)
            continue;
        for (const QString &variety : entry->varietyList) {
            if (!includesVariety(variety))
                continue;
            ++totals.varieties;
            const std::optional<qint64> finest = finestOf(entry->record(variety));
            if (!finest) {
                // The variety was counted before its grade was read, and the walk goes on, so
                // totalVarieties stays complete; the two maxima turn this flag into none.
                totals.finestError = true;
                continue;
            }
            // Bounded by the grade scale and the largest weight, so the sums cannot overflow.
            totals.maxGrades += *finest;
            totals.maxGradesWeighted += qint64(varietyWeight(date, variety, catalogue)) * *finest;
        }
    }
    return totals;
}

qint64 CollectionScore::totalVarieties(const CoinStaticData *catalogue) const
{
    return walkCatalogue(catalogue).varieties;
}

std::optional<qint64> CollectionScore::maxGrades(const CoinStaticData *catalogue) const
{
    const Totals totals = walkCatalogue(catalogue);
    return totals.finestError ? std::nullopt : std::optional<qint64>(totals.maxGrades);
}

std::optional<qint64> CollectionScore::maxGradesWeighted(const CoinStaticData *catalogue) const
{
    const Totals totals = walkCatalogue(catalogue);
    return totals.finestError ? std::nullopt : std::optional<qint64>(totals.maxGradesWeighted);
}

QString CollectionScoreEarly::label() const
{
    return u"Early Dates (1793 - 1814)"_s;
}

bool CollectionScoreEarly::includesVariety(const QString &variety) const
{
    return variety != u"Restrike"_s;
}

QString CollectionScoreMiddle::label() const
{
    return u"Middle Dates (1816 - 1839)"_s;
}

QString CollectionScoreLate::label() const
{
    return u"Late Dates (1840 - 1857)"_s;
}

QString CollectionScore1794Kestrow::label() const
{
    return u"1794s (Kestrow Method)"_s;
}

bool CollectionScore1794Kestrow::includesVariety(const QString &variety) const
{
    // The empty test must come first because front() needs at least one character. "NC-3" is left
    // out, "S-63" counts.
    return !variety.isEmpty() && variety.front() != u'N';
}

int CollectionScore1794Kestrow::weightOfRarity(int rarity)
{
    // Tested from the rarest down, so each step needs only a lower bound; whatever falls below 4,
    // zero and negatives included, weighs 1.
    if (rarity >= 6)
        return 8;
    if (rarity == 5)
        return 4;
    if (rarity == 4)
        return 2;
    return 1;
}

int CollectionScore1794Kestrow::varietyWeight(int year, const QString &variety, const CoinStaticData *catalogue) const
{
    const CoinStaticYear *entry = catalogue ? catalogue->years.find(year) : nullptr;
    // Without a catalogue or an entry for the year the rarity is taken as 1, so the grade still
    // counts, at weight 1.
    return weightOfRarity(entry ? entry->getRarity(variety) : 1);
}

double CollectionScore1794Kestrow::scoreFormula(double, double, qint64 totalUserGradesWeighted,
                                                qint64 maxGradesWeighted) const
{
    // An R5 variety graded 30 with a finest of 60 gives 120 of 240; an ungraded R1 variety with a
    // finest of 60 raises the maximum to 300, so the score is 120 / 300 * 1000 = 400.
    return ratioOrZero(totalUserGradesWeighted, maxGradesWeighted) * 1000;
}

const QList<CollectionScore *> &collectionScoreMethodList()
{
    static CollectionScoreEarly early;
    static CollectionScoreMiddle middle;
    static CollectionScoreLate late;
    static CollectionScore1794Kestrow kestrow;
    // The methods are static locals built before the list that points to them, so the pointers
    // stay valid for the whole run and callers must not delete them.
    static const QList<CollectionScore *> methods = {&early, &middle, &late, &kestrow};
    return methods;
}

// The user's side: the collection's own grades, whether or not the catalogue lists them.

template<typename F> void UserCollection::forEachCounted(const CollectionScore &m, F &&visit) const
{
    // The count and both grade sums pass through this one filter, so averageGrade divides a sum by
    // the number of exactly the same grades.
    for (int year : m_yearOrder) {
        if (!m.includesYear(year))
            continue;
        m_grades.value(year).forEach([&](const QString &variety, qint64 grade) {
            // A number off the scale is not a grade; summing it could overflow.
            if (GradeMap::isWithinScale(grade) && m.includesVariety(variety))
                visit(year, variety, grade);
        });
    }
}

namespace {
const CoinStaticData *catalogueOf(const UserCollection &collection)
{
    // Asked afresh on each call, so a replaced catalogue is picked up; when the callback is unset
    // the null result makes the catalogue totals zero.
    return collection.stateRef ? collection.stateRef() : nullptr;
}
} // namespace

qint64 UserCollection::totalVarieties(const CollectionScore &m) const
{
    return m.totalVarieties(catalogueOf(*this));
}

std::optional<qint64> UserCollection::maxGrades(const CollectionScore &m) const
{
    return m.maxGrades(catalogueOf(*this));
}

std::optional<qint64> UserCollection::maxGradesWeighted(const CollectionScore &m) const
{
    return m.maxGradesWeighted(catalogueOf(*this));
}

qint64 UserCollection::varietiesOwned(const CollectionScore &m) const
{
    qint64 count = 0;
    forEachCounted(m, [&](int, const QString &, qint64) { ++count; });
    return count;
}

qint64 UserCollection::totalUserGrades(const CollectionScore &m) const
{
    qint64 sum = 0;
    forEachCounted(m, [&](int, const QString &, qint64 grade) { sum += grade; });
    return sum;
}

qint64 UserCollection::totalUserGradesWeighted(const CollectionScore &m) const
{
    const CoinStaticData *catalogue = catalogueOf(*this);
    qint64 sum = 0;
    forEachCounted(m, [&](int year, const QString &variety, qint64 grade) {
        sum += qint64(m.varietyWeight(year, variety, catalogue)) * grade;
    });
    return sum;
}

double UserCollection::percentComplete(const CollectionScore &m) const
{
    return ratioOrZero(varietiesOwned(m), totalVarieties(m));
}

std::optional<double> UserCollection::gradePercent(const CollectionScore &m) const
{
    const std::optional<qint64> max = maxGrades(m);
    if (!max)
        return std::nullopt;
    return ratioOrZero(totalUserGrades(m), *max);
}

double UserCollection::averageGrade(const CollectionScore &m) const
{
    const qint64 owned = varietiesOwned(m);
    // Uses no catalogue maxima, so it still gives a figure when gradePercent and score have none.
    return owned < 1 ? 0.0 : double(totalUserGrades(m)) / double(owned);
}

std::optional<double> UserCollection::score(const CollectionScore &m) const
{
    const std::optional<double> grades = gradePercent(m);
    const std::optional<qint64> maxWeighted = maxGradesWeighted(m);
    if (!grades || !maxWeighted)
        return std::nullopt;
    // For the middle dates, half the grade total and a quarter of the varieties give (0.5 + 0.25)
    // / 2 * 1000 = 375.
    return m.scoreFormula(*grades, percentComplete(m), totalUserGradesWeighted(m), *maxWeighted);
}
