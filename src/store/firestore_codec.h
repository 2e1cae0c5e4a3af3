#pragma once

#include "core/document.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Converts between the cloud store's typed JSON values ({"integerValue":"42"}, {"mapValue":{...}})
// and the plain values of Document. The local store keeps its bodies in the same encoding, so a
// value's kind survives every trip: the kind is always read from the key, never guessed from the
// look of a JSON number.
namespace FirestoreCodec {

// Each function returns nothing and fills `error` (when given) if the input cannot be converted.
std::optional<QVariant> decodeValue(const QJsonValue &value, QString *error = nullptr);
// A document's "fields" object; an absent value (undefined) is a document without fields.
std::optional<QVariantMap> decodeFields(const QJsonValue &fields, QString *error = nullptr);
// A whole document: its id is the last segment of "name".
std::optional<Document> decodeDocument(const QJsonValue &document, QString *error = nullptr);

// Equal values of the same kinds all the way down: a qint64 never passes for a double, nor a
// QVariantList for a QStringList; 0.0 is not -0.0, and NaN equals NaN here. For checking that two
// readers of one answer agree.
bool sameTyped(const QVariant &a, const QVariant &b);

// Accepts the plain kinds of Document plus the other integer and floating types a caller may
// hand over (int, uint, float, QStringList, QVariantHash); anything else is refused.
std::optional<QJsonObject> encodeValue(const QVariant &value, QString *error = nullptr);
std::optional<QJsonObject> encodeFields(const QVariantMap &fields, QString *error = nullptr);

// A top-level field name as written in an update mask: bare when it is a simple name, otherwise
// between backticks with ` and \ escaped.
QString quoteFieldPath(const QString &name);
// A nested path (field, then keys of the maps below it): each segment quoted as above, joined by ".".
QString fieldPath(const QStringList &segments);
// The inverse: the segments of a written path; nothing when `path` is not well formed.
std::optional<QStringList> parseFieldPath(const QString &path);

// Edits of an encoded "fields" object at nested paths, one after another. A value replaces what is
// at its path, turning each parent on the way into a map when it is not one (as the server does);
// no value takes it out and leaves everything else, a missing path included, as it was. Each map
// is copied once for all the edits below it, not once for each: a collection import writes
// thousands of paths into one document.
using FieldEdit = std::pair<QStringList, std::optional<QJsonObject>>;
QJsonObject editAll(QJsonObject fields, const QList<FieldEdit> &edits);
QJsonObject setAt(QJsonObject fields, const QStringList &path, const QJsonObject &value);
// The encoded value at `path`; nothing when some part of the path is missing or not a map.
std::optional<QJsonObject> valueAt(const QJsonObject &fields, const QStringList &path);

} // namespace FirestoreCodec
