#pragma once

#include "core/document.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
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

// Accepts the plain kinds of Document plus the other integer and floating types a caller may
// hand over (int, uint, float, QStringList, QVariantHash); anything else is refused.
std::optional<QJsonObject> encodeValue(const QVariant &value, QString *error = nullptr);
std::optional<QJsonObject> encodeFields(const QVariantMap &fields, QString *error = nullptr);

// A top-level field name as written in an update mask: bare when it is a simple name, otherwise
// between backticks with ` and \ escaped.
QString quoteFieldPath(const QString &name);
// The inverse for a single top-level segment; nothing when `path` is not one quoted or bare name.
std::optional<QString> unquoteFieldPath(const QString &path);

} // namespace FirestoreCodec
