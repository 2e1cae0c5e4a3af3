#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

struct VarietyRecord;

class CoinStaticData;

// A way of scoring the collection over a range of dates: which dates and varieties count, what
// a variety weighs, and how the score is formed. A method holds no state: the methods are shared
// for the whole run, and the catalogue they are given can be replaced (a reconnect reads it
// again), so its totals are taken from it each time.
class CollectionScore
{
public:
    virtual ~CollectionScore() = default;

    virtual QString label() const = 0;
    virtual bool includesYear(int year) const = 0;
    virtual bool includesVariety(const QString &) const { return true; }
    virtual int varietyWeight(int year, const QString &variety, const CoinStaticData *catalogue) const;
    // The score from the figures of one collection; only the 1794 method uses the weighted ones.
    virtual double scoreFormula(double gradePercent, double percentComplete, qint64 totalUserGradesWeighted,
                                qint64 maxGradesWeighted) const = 0;

    // Catalogue-side totals. The maxima fail (none) when a counted variety's "finest" is not an
    // integer.
    qint64 totalVarieties(const CoinStaticData *catalogue) const;
    std::optional<qint64> maxGrades(const CoinStaticData *catalogue) const;
    std::optional<qint64> maxGradesWeighted(const CoinStaticData *catalogue) const;

    // The grade a variety record counts with when it names no finest known example.
    static constexpr qint64 kDefaultFinest = 60;
    // The finest known grade of a variety record: its "finest", or kDefaultFinest when that is
    // missing, null or a number outside the grade scale; none when "finest" is not an integer.
    static std::optional<qint64> finestOf(const VarietyRecord &record);

private:
    struct Totals
    {
        qint64 varieties = 0;
        qint64 maxGrades = 0;
        qint64 maxGradesWeighted = 0;
        bool finestError = false;
    };
    Totals walkCatalogue(const CoinStaticData *catalogue) const;
};

class CollectionScoreEarly : public CollectionScore
{
public:
    QString label() const override;
    bool includesYear(int year) const override { return year <= 1814; }
    bool includesVariety(const QString &variety) const override;
    double scoreFormula(double gradePercent, double percentComplete, qint64, qint64) const override
    {
        return (gradePercent + percentComplete) / 2 * 100;
    }
};

class CollectionScoreMiddle : public CollectionScore
{
public:
    QString label() const override;
    bool includesYear(int year) const override { return year >= 1816 && year <= 1839; }
    double scoreFormula(double gradePercent, double percentComplete, qint64, qint64) const override
    {
        return (gradePercent + percentComplete) / 2 * 1000;
    }
};

class CollectionScoreLate : public CollectionScore
{
public:
    QString label() const override;
    bool includesYear(int year) const override { return year >= 1840; }
    double scoreFormula(double gradePercent, double percentComplete, qint64, qint64) const override
    {
        return (gradePercent + percentComplete) / 2 * 1000;
    }
};

class CollectionScore1794Kestrow : public CollectionScore
{
public:
    QString label() const override;
    bool includesYear(int year) const override { return year == 1794; }
    bool includesVariety(const QString &variety) const override;
    // Rarer varieties weigh more: R6 and up 8, R5 4, R4 2, the rest 1.
    int varietyWeight(int year, const QString &variety, const CoinStaticData *catalogue) const override;
    static int weightOfRarity(int rarity);
    double scoreFormula(double, double, qint64 totalUserGradesWeighted, qint64 maxGradesWeighted) const override;
};

// Shared by every page for the whole run, in summary-card order: Early, Middle, Late, 1794.
const QList<CollectionScore *> &collectionScoreMethodList();

// Division of integer totals where an empty range scores 0 rather than NaN or infinity.
double ratioOrZero(qint64 numerator, qint64 denominator);
