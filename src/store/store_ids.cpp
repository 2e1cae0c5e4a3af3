/*
 * Decides whether names and field paths may go to a document store. The problem functions return a
 * reason, or an empty string when the name is fine, and refuse() turns a reason into a StoreError.
 * The check functions build on each other, from collection to document to whole write, and stop at
 * the first problem, so a caller sees one error at a time.
 */
#include "store/store_ids.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Counted in UTF-8 bytes, not characters: 750 times "é" is 1500 bytes and passes, 751 times is
// refused.
constexpr qsizetype MaxNameBytes = 1500;

bool isReserved(const QString &name)
{
    // \A and \z with the dot matching newlines cover the whole name, so a line break inside or at
    // the end does not hide a reserved one. Four underscores are enough to match, three are not.
    static const QRegularExpression reserved(u"\\A__.*__\\z"_s, QRegularExpression::DotMatchesEverythingOption);
    return reserved.match(name).hasMatch();
}

// Keeps messages readable when the offending name is long or binary.
QString shown(const QString &name)
{
    constexpr qsizetype Shown = 40;
    return name.size() > Shown ? u"\"%1…\""_s.arg(name.left(Shown)) : u"\"%1\""_s.arg(name);
}

// Validity is tested before the length, because toUtf8() replaces broken surrogates and would
// measure a different text.
QString commonProblem(const QString &name)
{
    if (name.isEmpty())
        return u"it is empty"_s;
    if (!QStringView(name).isValidUtf16())
        return u"it is not valid Unicode text"_s;
    if (name.toUtf8().size() > MaxNameBytes)
        return u"it is longer than %1 bytes"_s.arg(MaxNameBytes);
    if (isReserved(name))
        return u"names that begin and end with \"__\" are reserved"_s;
    return {};
}

std::optional<StoreError> refuse(const QString &what, const QString &name, const QString &problem)
{
    if (problem.isEmpty())
        return std::nullopt;
    return StoreError{GrpcCode::NoStatus, u"Refused %1 %2: %3."_s.arg(what, shown(name), problem)};
}

} // namespace

namespace StoreIds {

// The slash and the dot names are refused here only; as field names they pass, since
// fieldNameProblem() goes straight to the common rules.
QString segmentProblem(const QString &segment)
{
    if (segment.contains(u'/'))
        return u"it contains \"/\""_s;
    if (segment == "."_L1 || segment == ".."_L1)
        return u"\".\" and \"..\" are not allowed"_s;
    return commonProblem(segment);
}

QString fieldNameProblem(const QString &name)
{
    return commonProblem(name);
}

std::optional<StoreError> checkCollection(const QString &collection)
{
    return refuse(u"collection name"_s, collection, segmentProblem(collection));
}

std::optional<StoreError> checkDocument(const QString &collection, const QString &id)
{
    if (auto error = checkCollection(collection))
        return error;
    return refuse(u"document id"_s, id, segmentProblem(id));
}

std::optional<StoreError> checkFieldNames(const QVariantMap &fields)
{
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (auto error = refuse(u"field name"_s, it.key(), fieldNameProblem(it.key())))
            return error;
    }
    return std::nullopt;
}

std::optional<StoreError> checkUpdate(const QString &collection, const QString &id, const QVariantMap &fields)
{
    if (auto error = checkDocument(collection, id))
        return error;
    return checkFieldNames(fields);
}

std::optional<StoreError> checkWrite(const DocumentWrite &write)
{
    if (auto error = checkDocument(write.collection, write.id))
        return error;
    if (write.action == DocumentWrite::Action::Delete && (!write.fields.isEmpty() || !write.increments.isEmpty()))
        return StoreError{GrpcCode::NoStatus, u"Refused write: a deletion of a document changes no field."_s};
    // Written and incremented paths share one list, so a field that is both set and incremented is
    // found as an overlap too.
    QList<FieldPath> paths;
    for (const FieldWrite &field : write.fields)
        paths.append(field.path);
    for (const auto &increment : write.increments)
        paths.append(increment.first);
    for (const FieldPath &path : std::as_const(paths)) {
        // An empty path would count as the beginning of each other path in the comparison below.
        if (path.isEmpty())
            return StoreError{GrpcCode::NoStatus, u"Refused field path: it is empty."_s};
        for (const QString &segment : path) {
            if (auto error = refuse(u"field name"_s, segment, fieldNameProblem(segment)))
                return error;
        }
    }
    // The server refuses a mask in which one path lies inside another: the outcome would depend
    // on which it applied first. Sorted segment by segment, a path that lies inside another comes
    // right after it or after a path that lies inside it too, so neighbours are enough (an import
    // writes thousands of paths at once).
    std::sort(paths.begin(), paths.end());
    for (qsizetype i = 1; i < paths.size(); ++i) {
        const FieldPath &outer = paths.at(i - 1);
        const FieldPath &path = paths.at(i);
        // Whole segments are compared, so "a" overlaps "a.b" but not "ab", and the same path given
        // twice overlaps itself. The size test comes first because std::equal reads as many
        // segments from `path` as `outer` has.
        if (path.size() >= outer.size() && std::equal(outer.begin(), outer.end(), path.begin())) {
            return StoreError{GrpcCode::NoStatus,
                              u"Refused write: the field paths %1 and %2 overlap."_s.arg(shown(path.join(u'.')),
                                                                                         shown(outer.join(u'.')))};
        }
    }
    return std::nullopt;
}

} // namespace StoreIds
