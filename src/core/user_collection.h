#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class CoinStaticData;
class CollectionScore;

// One year's grades: variety name -> grade, in the order the varieties were first graded.
class VarietyGrades
{
public:
    bool isEmpty() const { return m_order.isEmpty(); }
    int size() const { return int(m_order.size()); }
    QStringList keys() const { return m_order; }
    bool contains(const QString &variety) const { return m_grades.contains(variety); }
    std::optional<qint64> value(const QString &variety) const;
    // Replacing a grade keeps the variety's place.
    void insert(const QString &variety, qint64 grade);
    bool remove(const QString &variety);
    // The stored shape of a year: variety -> 64-bit integer.
    QVariantMap toVariantMap() const;

    template<typename F> void forEach(F &&visit) const
    {
        for (const QString &variety : m_order)
            visit(variety, m_grades.value(variety));
    }

    bool operator==(const VarietyGrades &other) const { return m_order == other.m_order && m_grades == other.m_grades; }

private:
    QStringList m_order;
    QHash<QString, qint64> m_grades;
};

// How a collection reaches the catalogue for its statistics; null when none is loaded. It is
// asked on every use, never kept, so a collection never outlives the data it reads.
using CatalogueRef = std::function<const CoinStaticData *()>;

// The user's grades: year -> variety -> grade, one grade per variety. A plain value: the holder
// replaces it whole on every change and never edits one that watchers have seen.
class UserCollection
{
public:
    QString userID; // empty: the collection belongs to nobody and is never written
    CatalogueRef stateRef;

    UserCollection() = default;
    UserCollection(CatalogueRef stateRef, const QString &userID);
    static UserCollection copy(const UserCollection &other) { return other; }

    void addGrade(int year, const QString &variety, qint64 grade);
    // A year keeps its (possibly empty) map: that empty map is what clears the stored year.
    void removeGrade(int year, const QString &variety);
    std::optional<qint64> getGrade(int year, const QString &variety) const;
    // Null when the year has no map.
    const VarietyGrades *gradesMap(int year) const;
    QList<int> years() const { return m_yearOrder; }
    bool operator==(const UserCollection &other) const
    {
        return userID == other.userID && m_yearOrder == other.m_yearOrder && m_grades == other.m_grades;
    }

    // The stored document: one field per year, "_" followed by the year.
    static QString fieldName(int year);
    // The one-field update that replaces a year as a whole.
    static QVariantMap yearUpdate(int year, const VarietyGrades &grades);
    // Every year, empty ones included, as the program would have written them.
    QVariantMap toDocumentFields() const;
    // Reads the fields of a "collections" document. Fields whose names are no year are left out;
    // any malformed year fails the whole read, with the reason in `error`; a grade outside the
    // grade scale is left out.
    static std::optional<UserCollection> fromDocumentFields(const CatalogueRef &stateRef, const QString &userID,
                                                            const QVariantMap &fields, QString *error = nullptr);
    // Fields that name a year otherwise than fieldName(year) ("1796", "_01796"), by year. Such a
    // year is read, but a write under the proper name would leave the stray field behind.
    static QHash<int, QStringList> strayYearFields(const QVariantMap &fields);

    // Statistics per scoring method (defined with the methods in collection_score.cpp). The
    // catalogue-side totals and what is built on them fail (none) when a variety's "finest" is
    // not an integer.
    qint64 totalVarieties(const CollectionScore &m) const;
    std::optional<qint64> maxGrades(const CollectionScore &m) const;
    std::optional<qint64> maxGradesWeighted(const CollectionScore &m) const;
    qint64 varietiesOwned(const CollectionScore &m) const;
    qint64 totalUserGrades(const CollectionScore &m) const;
    qint64 totalUserGradesWeighted(const CollectionScore &m) const;
    double percentComplete(const CollectionScore &m) const;
    std::optional<double> gradePercent(const CollectionScore &m) const;
    double averageGrade(const CollectionScore &m) const;
    std::optional<double> score(const CollectionScore &m) const;

private:
    template<typename F> void forEachCounted(const CollectionScore &m, F &&visit) const;

    QList<int> m_yearOrder;
    QHash<int, VarietyGrades> m_grades;
};
