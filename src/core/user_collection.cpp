/*
 * Holds a user's grades by year and variety and converts them to and from the fields of the stored
 * document. Both levels pair a hash for lookup with a list for order, and the two must keep the
 * same keys. Reading checks each field name and value, then fills the collection through
 * addGrade(); writing goes through fieldName() and toVariantMap(), so the two directions have to
 * agree on the name and integer type of what is stored.
 */
#include "core/user_collection.h"

#include "core/grade_map.h"

#include <QMetaType>

using namespace Qt::StringLiterals;

std::optional<qint64> VarietyGrades::value(const QString &variety) const
{
    const auto it = m_grades.constFind(variety);
    if (it == m_grades.cend())
        return std::nullopt;
    return *it;
}

// The hash is asked before it is changed: only a variety it does not know is appended to the
// order, so forEach() visits a regraded variety once.
void VarietyGrades::insert(const QString &variety, qint64 grade)
{
    if (!m_grades.contains(variety))
        m_order.append(variety);
    m_grades.insert(variety, grade);
}

// A variety that is removed and graded again goes to the end of the order, since its old place is
// dropped here.
bool VarietyGrades::remove(const QString &variety)
{
    if (!m_grades.remove(variety))
        return false;
    m_order.removeOne(variety);
    return true;
}

// The result is sorted by variety name, so the order of grading is not part of what is stored.
QVariantMap VarietyGrades::toVariantMap() const
{
    QVariantMap out;
    forEach([&](const QString &variety, qint64 grade) { out.insert(variety, QVariant::fromValue<qint64>(grade)); });
    return out;
}

UserCollection::UserCollection(CatalogueRef stateRef, const QString &userID)
    : userID(userID), stateRef(std::move(stateRef))
{ }

// The year is looked up first because inserting an empty map over an existing year would wipe its
// grades.
void UserCollection::addGrade(int year, const QString &variety, qint64 grade)
{
    auto it = m_grades.find(year);
    if (it == m_grades.end()) {
        m_yearOrder.append(year);
        it = m_grades.insert(year, VarietyGrades());
    }
    it->insert(variety, grade);
}

// An unknown year is left unknown: no empty map is created for it.
void UserCollection::removeGrade(int year, const QString &variety)
{
    const auto it = m_grades.find(year);
    if (it != m_grades.end())
        it->remove(variety);
}

std::optional<qint64> UserCollection::getGrade(int year, const QString &variety) const
{
    const VarietyGrades *grades = gradesMap(year);
    return grades ? grades->value(variety) : std::nullopt;
}

// The pointer leads into the hash, so use it before the collection is next changed or destroyed.
const VarietyGrades *UserCollection::gradesMap(int year) const
{
    const auto it = m_grades.constFind(year);
    return it == m_grades.cend() ? nullptr : &*it;
}

QString UserCollection::fieldName(int year)
{
    return u"_"_s + QString::number(year);
}

// For 1794 with S-63 at 40 this gives {"_1794": {"S-63": 40}}.
QVariantMap UserCollection::yearUpdate(int year, const VarietyGrades &grades)
{
    return {{fieldName(year), grades.toVariantMap()}};
}

QVariantMap UserCollection::toDocumentFields() const
{
    QVariantMap out;
    for (int year : m_yearOrder)
        out.insert(fieldName(year), m_grades.value(year).toVariantMap());
    return out;
}

namespace {

// A year is a plain decimal integer with an optional sign; anything else ("notes", "1794a",
// " 1794", "0x10") is not a year.
std::optional<int> parseYear(const QString &text)
{
    qsizetype start = 0;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+'))
        start = 1;
    // Catches both the empty text and a sign on its own.
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return std::nullopt;
    }
    // Digits alone do not make an int: "99999999999" passes the loop but overflows, and so counts
    // as no year.
    bool ok = false;
    const int year = text.toInt(&ok, 10);
    return ok ? std::optional<int>(year) : std::nullopt;
}

// Accepts the integer types that fit a signed 64-bit value. A double, even 40.0, a string or an
// unsigned 64-bit number gives none, which makes fromDocumentFields() fail.
std::optional<qint64> integerValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::UInt:
        return qint64(value.toUInt());
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<UserCollection> UserCollection::fromDocumentFields(const CatalogueRef &stateRef, const QString &userID,
                                                                 const QVariantMap &fields, QString *error)
{
    const auto fail = [error](const QString &why) -> std::optional<UserCollection> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    UserCollection out(stateRef, userID);
    // Fields come in key order, so "1796" is read before "_1796"; if both grade the same variety,
    // the value under "_1796" replaces the other. A year whose map is empty or holds nothing
    // within the scale gets no entry.
    for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
        // One underscore is taken off, so "__1796" still has one left and names no year.
        const QString yearText = field.key().startsWith(u'_') ? field.key().mid(1) : field.key();
        const std::optional<int> year = parseYear(yearText);
        // A field that names no year is someone else's (notes, another tool's data): it is left
        // alone, here and by every write, which names only the paths of years.
        if (!year)
            continue;
        if (field.value().typeId() != QMetaType::QVariantMap)
            return fail(u"field %1 is not a map"_s.arg(field.key()));
        const QVariantMap grades = field.value().toMap();
        for (auto entry = grades.cbegin(); entry != grades.cend(); ++entry) {
            const std::optional<qint64> grade = integerValue(entry.value());
            if (!grade)
                return fail(u"grade of %1 in %2 is not an integer"_s.arg(entry.key(), field.key()));
            // A number off the scale is no grade the program could have written: leave it out
            // and keep the rest of the collection.
            if (GradeMap::isWithinScale(*grade))
                out.addGrade(*year, entry.key(), *grade);
        }
    }
    return out;
}

QHash<int, QStringList> UserCollection::strayYearFields(const QVariantMap &fields)
{
    QHash<int, QStringList> stray;
    for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
        const QString yearText = field.key().startsWith(u'_') ? field.key().mid(1) : field.key();
        const std::optional<int> year = parseYear(yearText);
        // "1796" and "_01796" both parse to 1796 but differ from "_1796", so they are listed under
        // 1796.
        if (year && field.key() != fieldName(*year))
            stray[*year].append(field.key());
    }
    return stray;
}
