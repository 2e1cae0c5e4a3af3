/*
 * Turns the typed JSON of Firestore values into QVariant trees and back, and edits such JSON
 * without decoding it. Decoding and encoding are mirrored recursions: a map or list calls back
 * into decode or encode one level deeper for its members, and the first failure ends the whole
 * conversion, its message gaining the place of the fault on the way out. The path functions write
 * and read dotted field paths, while editAll, setAt and valueAt follow paths already split into
 * segments through encoded maps. Calls share nothing but constants.
 */
#include "store/firestore_codec.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxDepth = 100; // the server's own nesting limit is 20 map levels

void setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
}

std::optional<QVariant> fail(QString *error, const QString &message)
{
    setError(error, message);
    return std::nullopt;
}

// Takes the integer as text or as a JSON number. The text "42" gives 42; "4.2", or digits past the
// 64-bit range, give nothing rather than a rounded value.
std::optional<qint64> decodeInteger(const QJsonValue &v)
{
    if (v.isString()) {
        bool ok = false;
        const qint64 i = v.toString().toLongLong(&ok);
        return ok ? std::optional<qint64>(i) : std::nullopt;
    }
    if (v.isDouble()) {
        // QJsonValue keeps integral JSON numbers exact up to the int64 range; anything with a
        // fraction or out of range comes back as the default.
        const qint64 i = v.toInteger(0);
        if (i == 0 && v.toDouble() != 0.0)
            return std::nullopt;
        return i;
    }
    return std::nullopt;
}

std::optional<double> decodeDouble(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (!v.isString())
        return std::nullopt;
    const QString s = v.toString();
    if (s == "NaN"_L1)
        return std::numeric_limits<double>::quiet_NaN();
    if (s == "Infinity"_L1)
        return std::numeric_limits<double>::infinity();
    if (s == "-Infinity"_L1)
        return -std::numeric_limits<double>::infinity();
    bool ok = false;
    const double d = s.toDouble(&ok); // protobuf JSON also allows a number written as a string
    return ok ? std::optional<double>(d) : std::nullopt;
}

std::optional<QVariant> decode(const QJsonValue &value, int depth, QString *error);

enum class Kind { Null, Boolean, Integer, Double, String, Map, Array, Other };

// The kind a one-key value object names, told without making a string of its key: a catalogue
// holds tens of thousands of values. The most frequent kinds are tried first.
Kind kindOf(const QJsonObject &value)
{
    // decode() has made sure there is one key, so at most one entry can match and the order
    // affects speed only. A timestamp shares the String kind and therefore decodes to its plain
    // text.
    static const std::pair<QLatin1StringView, Kind> kinds[] = {
        {"stringValue"_L1, Kind::String},    {"mapValue"_L1, Kind::Map},     {"integerValue"_L1, Kind::Integer},
        {"booleanValue"_L1, Kind::Boolean},  {"arrayValue"_L1, Kind::Array}, {"doubleValue"_L1, Kind::Double},
        {"timestampValue"_L1, Kind::String}, {"nullValue"_L1, Kind::Null}};
    for (const auto &[name, kind] : kinds)
        if (value.contains(name))
            return kind;
    return Kind::Other;
}

std::optional<QVariantMap> decodeMapFields(const QJsonValue &fields, int depth, QString *error)
{
    // This also serves nested maps: a "mapValue" without "fields" is an empty map, not an error.
    if (fields.isUndefined())
        return QVariantMap{};
    if (!fields.isObject()) {
        setError(error, u"\"fields\" is not an object"_s);
        return std::nullopt;
    }
    QVariantMap out;
    const QJsonObject obj = fields.toObject();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        // The inner message is collected apart so that the place can be put in front of it. A bad
        // integer b inside a map a reads: field "a": in a map, field "b": malformed integerValue.
        QString inner;
        auto v = decode(it.value(), depth + 1, &inner);
        if (!v) {
            setError(error, u"field \"%1\": %2"_s.arg(it.key(), inner));
            return std::nullopt;
        }
        out.insert(it.key(), *v);
    }
    return out;
}

std::optional<QVariant> decode(const QJsonValue &value, int depth, QString *error)
{
    // Bounds the recursion, since the nesting comes from the input. decodeFields() starts at 0 and
    // its top-level values are decoded at depth 1; a value at depth 100 still passes and one at
    // 101 is refused.
    if (depth > MaxDepth)
        return fail(error, u"values are nested too deeply"_s);
    if (!value.isObject())
        return fail(error, u"a value is not a JSON object"_s);
    const QJsonObject obj = value.toObject();
    // The code below relies on this: constBegin() needs a first member, and with just one it is
    // the same member that kindOf() recognised.
    if (obj.size() != 1)
        return fail(error, u"a value must have exactly one kind, found %1 keys"_s.arg(obj.size()));

    const Kind kind = kindOf(obj);
    const QJsonValue v = obj.constBegin().value();
    auto malformed = [&] { return fail(error, u"malformed %1"_s.arg(obj.constBegin().key())); };

    if (kind == Kind::Null) {
        // Null may come as a JSON null or as the enum name in text. toString() gives an empty
        // string for other types, so a number or an object is refused too.
        if (!v.isNull() && v.toString() != "NULL_VALUE"_L1)
            return malformed();
        return QVariant::fromValue(nullptr);
    }
    if (kind == Kind::Boolean) {
        if (!v.isBool())
            return malformed();
        return QVariant(v.toBool());
    }
    if (kind == Kind::Integer) {
        const auto i = decodeInteger(v);
        if (!i)
            return malformed();
        // The type is fixed to qint64 whatever the size of the number, because sameTyped()
        // compares types before values.
        return QVariant::fromValue<qint64>(*i);
    }
    if (kind == Kind::Double) {
        const auto d = decodeDouble(v);
        if (!d)
            return malformed();
        return QVariant(*d);
    }
    if (kind == Kind::String) {
        if (!v.isString())
            return malformed();
        return QVariant(v.toString());
    }
    if (kind == Kind::Map) {
        if (!v.isObject())
            return malformed();
        QString inner;
        // The depth is passed on unchanged because decodeMapFields() adds the one level itself;
        // adding it here too would count a map twice.
        auto fields = decodeMapFields(v.toObject().value("fields"_L1), depth, &inner);
        if (!fields)
            return fail(error, u"in a map, %1"_s.arg(inner));
        return QVariant(*fields);
    }
    if (kind == Kind::Array) {
        if (!v.isObject())
            return malformed();
        const QJsonValue values = v.toObject().value("values"_L1);
        // An empty list may arrive without "values", just as an empty map may lack "fields".
        if (values.isUndefined())
            return QVariant(QVariantList{});
        if (!values.isArray())
            return malformed();
        QVariantList out;
        const QJsonArray array = values.toArray();
        out.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            QString inner;
            auto element = decode(array.at(i), depth + 1, &inner);
            if (!element)
                return fail(error, u"array element %1: %2"_s.arg(i).arg(inner));
            out.append(*element);
        }
        return QVariant(out);
    }
    // bytes, references and geo points have no plain form here; guessing one would hide data.
    return fail(error, u"unsupported value kind \"%1\""_s.arg(obj.constBegin().key()));
}

std::optional<QJsonObject> failEncode(QString *error, const QString &message)
{
    setError(error, message);
    return std::nullopt;
}

std::optional<QJsonObject> encode(const QVariant &value, int depth, QString *error);

// Returns the bare "fields" object, without the "mapValue" wrapper, since encodeFields() needs it
// that way; encode() adds the wrapper for a nested map. encodeList(), in contrast, returns a
// complete value.
std::optional<QJsonObject> encodeMap(const QVariantMap &map, int depth, QString *error)
{
    QJsonObject fields;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QString inner;
        auto v = encode(it.value(), depth + 1, &inner);
        if (!v)
            return failEncode(error, u"field \"%1\": %2"_s.arg(it.key(), inner));
        fields.insert(it.key(), *v);
    }
    return fields;
}

std::optional<QJsonObject> encodeList(const QVariantList &list, int depth, QString *error)
{
    QJsonArray values;
    for (qsizetype i = 0; i < list.size(); ++i) {
        QString inner;
        auto v = encode(list.at(i), depth + 1, &inner);
        if (!v)
            return failEncode(error, u"list element %1: %2"_s.arg(i).arg(inner));
        values.append(*v);
    }
    return QJsonObject{{"arrayValue"_L1, QJsonObject{{"values"_L1, values}}}};
}

QJsonObject encodeDouble(double d)
{
    if (std::isnan(d))
        return {{"doubleValue"_L1, "NaN"_L1}};
    if (std::isinf(d))
        return {{"doubleValue"_L1, d > 0 ? "Infinity"_L1 : "-Infinity"_L1}};
    // -0.0 == 0.0 holds, so only signbit() can tell them apart. decodeDouble() turns the text back
    // into a negative zero.
    if (d == 0.0 && std::signbit(d))
        return {{"doubleValue"_L1, "-0"_L1}}; // Qt's writer drops the sign of a negative zero
    return {{"doubleValue"_L1, d}};
}

QJsonObject encodeInteger(qint64 i)
{
    // As text: a JSON number would lose precision above 2^53 on the way.
    return {{"integerValue"_L1, QString::number(i)}};
}

std::optional<QJsonObject> encode(const QVariant &value, int depth, QString *error)
{
    if (depth > MaxDepth)
        return failEncode(error, u"values are nested too deeply"_s);
    switch (value.metaType().id()) {
    // An invalid QVariant and one holding nullptr are both stored as null, and decode() returns
    // the nullptr form for either.
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return QJsonObject{{"nullValue"_L1, QJsonValue::Null}};
    case QMetaType::Bool:
        return QJsonObject{{"booleanValue"_L1, value.toBool()}};
    // Values of these types all fit in a qint64, even the largest unsigned int, so no range check
    // is needed.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        return encodeInteger(value.toLongLong());
    // These may exceed the signed range: 9223372036854775807 is stored, and one more is refused,
    // because the cast below would otherwise make it negative.
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const quint64 u = value.toULongLong();
        if (u > quint64(std::numeric_limits<qint64>::max()))
            return failEncode(error, u"the integer %1 does not fit in 64 signed bits"_s.arg(u));
        return encodeInteger(qint64(u));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return encodeDouble(value.toDouble());
    case QMetaType::QString:
        return QJsonObject{{"stringValue"_L1, value.toString()}};
    // A QStringList is written like any list and so reads back as a QVariantList, which
    // sameTyped() counts as different from the original.
    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return encodeList(value.toList(), depth, error);
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        auto fields = encodeMap(value.toMap(), depth, error);
        if (!fields)
            return std::nullopt;
        return QJsonObject{{"mapValue"_L1, QJsonObject{{"fields"_L1, *fields}}}};
    }
    default:
        return failEncode(error, u"values of type %1 cannot be stored"_s.arg(QString::fromLatin1(value.typeName())));
    }
}

// Decides which names may stand bare in a path. The pattern is anchored with \A and \z because $
// would also match before a final line break and let such a name through unquoted.
const QRegularExpression &simpleFieldName()
{
    static const QRegularExpression re(u"\\A[A-Za-z_][A-Za-z0-9_]*\\z"_s);
    return re;
}

} // namespace

namespace FirestoreCodec {

std::optional<QVariant> decodeValue(const QJsonValue &value, QString *error)
{
    return decode(value, 0, error);
}

std::optional<QVariantMap> decodeFields(const QJsonValue &fields, QString *error)
{
    return decodeMapFields(fields, 0, error);
}

std::optional<Document> decodeDocument(const QJsonValue &document, QString *error)
{
    if (!document.isObject()) {
        setError(error, u"a document is not a JSON object"_s);
        return std::nullopt;
    }
    const QJsonObject obj = document.toObject();
    const QJsonValue name = obj.value("name"_L1);
    // A name ending in ".../documents/coins/1794" gives "1794". A name that is not a string turns
    // into empty text here, and one that ends in a slash has an empty last segment; both are
    // refused below.
    const QString id = name.toString().section(u'/', -1);
    if (!name.isString() || id.isEmpty()) {
        setError(error, u"a document has no name"_s);
        return std::nullopt;
    }
    QString inner;
    auto fields = decodeFields(obj.value("fields"_L1), &inner);
    if (!fields) {
        setError(error, u"document \"%1\": %2"_s.arg(id, inner));
        return std::nullopt;
    }
    // A missing "updateTime" is no failure; the document then carries an empty one.
    return Document{id, *fields, obj.value("updateTime"_L1).toString()};
}

bool sameTyped(const QVariant &a, const QVariant &b)
{
    if (a.metaType() != b.metaType())
        return false;
    switch (a.metaType().id()) {
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        // Plain == would be wrong twice here: it finds NaN unequal to itself, and 0.0 equal to
        // -0.0.
        return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        // The sizes must be compared first, as std::equal reads as many elements from y as x has.
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), sameTyped);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        // Comparing the keys first catches one that only y has, and ensures that y[k] finds a real
        // entry instead of a default value. QMap keeps its keys sorted, so equal sets of keys give
        // equal lists.
        return x.keys() == y.keys()
            && std::all_of(x.keyBegin(), x.keyEnd(), [&](const QString &k) { return sameTyped(x[k], y[k]); });
    }
    default:
        return a == b;
    }
}

std::optional<QJsonObject> encodeValue(const QVariant &value, QString *error)
{
    return encode(value, 0, error);
}

std::optional<QJsonObject> encodeFields(const QVariantMap &fields, QString *error)
{
    return encodeMap(fields, 0, error);
}

// A name such as a.b must be quoted, or its dot would read as a step into a map. Inside the
// backticks only a backtick and a backslash get a backslash before them.
QString quoteFieldPath(const QString &name)
{
    if (simpleFieldName().match(name).hasMatch())
        return name;
    QString quoted;
    quoted.reserve(name.size() + 2);
    quoted += u'`';
    for (const QChar c : name) {
        if (c == u'`' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'`';
    return quoted;
}

// The segments "a" and "b c" become a.`b c`, which parseFieldPath() splits into the same two
// again.
QString fieldPath(const QStringList &segments)
{
    QStringList quoted;
    for (const QString &segment : segments)
        quoted << quoteFieldPath(segment);
    return quoted.join(u'.');
}

// Reads one segment per round, with i at its first character. Quoted segments are unescaped and
// may hold dots; bare ones must be simple names, so anything quoteFieldPath() would have quoted is
// refused when it stands bare.
std::optional<QStringList> parseFieldPath(const QString &path)
{
    QStringList segments;
    qsizetype i = 0;
    while (i < path.size()) {
        QString segment;
        if (path.at(i) == u'`') {
            bool closed = false;
            for (++i; i < path.size(); ++i) {
                QChar c = path.at(i);
                if (c == u'`') {
                    closed = true;
                    ++i;
                    break;
                }
                if (c == u'\\') {
                    // The character after a backslash is taken as it is, so an escaped backtick
                    // does not close the segment. A backslash at the very end has nothing to
                    // escape.
                    if (++i >= path.size())
                        return std::nullopt;
                    c = path.at(i);
                }
                segment += c;
            }
            if (!closed || segment.isEmpty())
                return std::nullopt;
        } else {
            const qsizetype end = path.indexOf(u'.', i);
            // A length of -1 takes the rest of the path when no dot follows.
            segment = path.mid(i, end < 0 ? -1 : end - i);
            // This refuses an empty segment as well: in "a..b" the second round starts on a dot
            // and finds no text before it.
            if (!simpleFieldName().match(segment).hasMatch())
                return std::nullopt;
            i += segment.size();
        }
        segments << segment;
        if (i == path.size())
            break;
        // Segments are joined by exactly one dot, and a path never ends with one.
        if (path.at(i) != u'.' || ++i == path.size())
            return std::nullopt;
    }
    // Only an empty path gets here without a segment.
    if (segments.isEmpty())
        return std::nullopt;
    return segments;
}

namespace {

// Missing or mistyped steps turn into empty objects, so a value that is not a map gives no fields,
// and editBelow() then builds a new map from nothing.
QJsonObject mapFields(const QJsonValue &value)
{
    return value.toObject().value("mapValue"_L1).toObject().value("fields"_L1).toObject();
}

// Looks only at "mapValue" itself, so an empty map without "fields" still counts as a map.
bool isMap(const QJsonValue &value)
{
    return value.toObject().value("mapValue"_L1).isObject();
}

QJsonObject asMap(const QJsonObject &fields)
{
    return QJsonObject{{"mapValue"_L1, QJsonObject{{"fields"_L1, fields}}}};
}

// Applies the edits in order to one map level. The paths must be longer than `depth` and share
// their first `depth` segments, as both the caller and the recursion ensure. Neighbouring edits
// below one key are handled together: for a.x, a.y, b, the map under a is rebuilt once for the
// first two, then b is set. Since order is kept, a later edit of the same path wins.
QJsonObject editBelow(QJsonObject fields, const QList<const FieldEdit *> &edits, qsizetype depth)
{
    for (qsizetype i = 0; i < edits.size();) {
        const FieldEdit &first = *edits.at(i);
        const QString &key = first.first.at(depth);
        // The path ends at this level, so the edit acts on the key itself.
        if (first.first.size() == depth + 1) {
            if (first.second)
                fields.insert(key, *first.second);
            else
                fields.remove(key);
            ++i;
            continue;
        }
        // The run of edits below this key goes into its map in one go.
        const QJsonValue current = fields.value(key);
        bool map = isMap(current);
        QList<const FieldEdit *> below;
        for (; i < edits.size() && edits.at(i)->first.size() > depth + 1 && edits.at(i)->first.at(depth) == key; ++i) {
            // If a holds 5, removing a.x must leave the 5 alone instead of turning it into an
            // empty map. Once an earlier edit of this run has set something below a, a removal
            // counts again, because by then a is a map.
            if (!edits.at(i)->second && !map)
                continue; // nothing below a value that is not a map
            map = true; // a value set below a value that is not a map makes it one
            below.append(edits.at(i));
        }
        // When all removals of the run were skipped, the key is not touched, so a missing parent
        // is not created either.
        if (!below.isEmpty())
            fields.insert(key, asMap(editBelow(mapFields(current), below, depth + 1)));
    }
    return fields;
}

} // namespace

QJsonObject setAt(QJsonObject fields, const QStringList &path, const QJsonObject &value)
{
    return editAll(std::move(fields), {{path, value}});
}

QJsonObject editAll(QJsonObject fields, const QList<FieldEdit> &edits)
{
    // Pointers spare copying paths and values at each level; they stay valid because `edits`
    // outlives the call.
    QList<const FieldEdit *> refs;
    refs.reserve(edits.size());
    for (const FieldEdit &edit : edits) {
        // An empty path names no key, and editBelow() would read past its end.
        if (!edit.first.isEmpty())
            refs.append(&edit);
    }
    return editBelow(std::move(fields), refs, 0);
}

std::optional<QJsonObject> valueAt(const QJsonObject &fields, const QStringList &path)
{
    QJsonObject level = fields;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QJsonValue value = level.value(path.at(i));
        if (!value.isObject())
            return std::nullopt;
        // The last segment may lead to a value of any kind; only the steps before it have to be
        // maps.
        if (i == path.size() - 1)
            return value.toObject();
        if (!isMap(value))
            return std::nullopt;
        level = mapFields(value);
    }
    // Reached only for an empty path.
    return std::nullopt;
}

} // namespace FirestoreCodec
