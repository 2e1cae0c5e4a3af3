/*
 * Checks the translation between Qt variants and the typed JSON values of Firestore's REST
 * interface, then the textual field paths and the edits applied to fields that are already
 * encoded. The tests are table driven, apart from the one on whole documents: Qt Test calls the
 * slot ending in _data to fill a table, then runs the slot of the same name once for each row,
 * where QFETCH picks up the columns by name and type. No server takes part; the helpers below
 * build the JSON in memory, and StoreTest supplies comparison and printing of variants.
 */
#include "store/firestore_codec.h"
#include "support/firestore_test_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// QJsonDocument takes an object or an array at the top level, so the text is wrapped in a list and
// its first element taken: "3" becomes [3] and gives the number 3. Text that does not parse gives
// Undefined rather than an error, so the JSON in a row must be well formed for the row to test
// what its name says.
QJsonValue parse(const QByteArray &text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

// The wire trip: a value written as JSON text and read back, as the server would see it.
QJsonValue throughText(const QJsonObject &object)
{
    // The detour through text matters for doubles: JSON has no number for NaN or the infinities,
    // and Qt writes them as null, so an encoder that left them as plain numbers would fail here
    // though the object in memory looked right.
    return QJsonDocument::fromJson(QJsonDocument(object).toJson(QJsonDocument::Compact)).object();
}

// Encoded fields written short: {"y":{"a":1}} is field y holding a map whose key a holds integer 1.
QJsonObject encoded(const QByteArray &shorthand)
{
    // A std::function, because the lambda has to call itself for nested maps. Whatever is not an
    // object is taken as an integer, and toInteger() gives 0 for text or a list, so the shorthand
    // can hold integers and maps and nothing else.
    const std::function<QJsonValue(const QJsonValue &)> encode = [&](const QJsonValue &value) -> QJsonValue {
        if (!value.isObject())
            return QJsonObject{{"integerValue"_L1, QString::number(value.toInteger())}};
        QJsonObject fields;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            fields.insert(it.key(), encode(it.value()));
        // An empty map still gets its "fields" key, so a map emptied by an edit compares equal to
        // {} in the shorthand if the edit leaves that key in place too.
        return QJsonObject{{"mapValue"_L1, QJsonObject{{"fields"_L1, fields}}}};
    };
    // The outermost object is encoded as a map like the others and then unwrapped, since editAll
    // takes the fields of a document and not a value. {"y":{"a":1}} gives
    // {"y":{"mapValue":{"fields":{"a":{"integerValue":"1"}}}}}.
    return encode(parse(shorthand)).toObject().value("mapValue"_L1).toObject().value("fields"_L1).toObject();
}

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A _data slot is not a test of its own and must keep the exact name of its test.
class TestFirestoreCodec : public QObject
{
    Q_OBJECT
private slots:
    void decodesEveryKind_data();
    void decodesEveryKind();
    void refusesMalformedValues_data();
    void refusesMalformedValues();
    void roundTripsThroughWireText_data();
    void roundTripsThroughWireText();
    void refusesValuesWithoutStoredForm_data();
    void refusesValuesWithoutStoredForm();
    void decodesDocuments();
    void quotesFieldPaths_data();
    void quotesFieldPaths();
    void refusesBadFieldPaths_data();
    void refusesBadFieldPaths();
    void editsNestedPathsInOrder_data();
    void editsNestedPathsInOrder();
};

void TestFirestoreCodec::decodesEveryKind_data()
{
    // The type put into a column has to match the one fetched from it, which is why the rows spell
    // out QByteArray and QVariant. Integers are given as qint64, since a plain literal would make
    // a variant of type int.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("null") << QByteArray(R"({"nullValue":null})") << QVariant::fromValue(nullptr);
    QTest::newRow("boolean") << QByteArray(R"({"booleanValue":false})") << QVariant(false);
    QTest::newRow("integer text") << QByteArray(R"({"integerValue":"-42"})") << QVariant::fromValue<qint64>(-42);
    // 2^53 + 1 is the first integer a double cannot hold; a decoder that went through double would
    // return 9007199254740992.
    QTest::newRow("integer beyond 2^53") << QByteArray(R"({"integerValue":"9007199254740993"})")
                                         << QVariant::fromValue<qint64>(9007199254740993LL);
    // Qt's parser keeps a whole JSON number that fits in 64 bits exact, so the digits are still
    // there to be read as an integer.
    QTest::newRow("integer as JSON number")
        << QByteArray(R"({"integerValue":9007199254740993})") << QVariant::fromValue<qint64>(9007199254740993LL);
    // The kind key decides the type, not the look of the number: the parsed JSON holds a whole 2,
    // and the result must still be a double.
    QTest::newRow("integral double stays double") << QByteArray(R"({"doubleValue":2})") << QVariant(2.0);
    QTest::newRow("double") << QByteArray(R"({"doubleValue":-1.5})") << QVariant(-1.5);
    QTest::newRow("double as text") << QByteArray(R"({"doubleValue":"2.5"})") << QVariant(2.5);
    QTest::newRow("NaN") << QByteArray(R"({"doubleValue":"NaN"})") << QVariant(notANumber);
    QTest::newRow("Infinity") << QByteArray(R"({"doubleValue":"Infinity"})") << QVariant(inf);
    QTest::newRow("-Infinity") << QByteArray(R"({"doubleValue":"-Infinity"})") << QVariant(-inf);
    QTest::newRow("string") << QByteArray(R"({"stringValue":"Liberty ☆ 1794"})") << QVariant(u"Liberty ☆ 1794"_s);
    QTest::newRow("digits in a string stay text") << QByteArray(R"({"stringValue":"1794"})") << QVariant(u"1794"_s);
    // Kept as text, the six decimals of the second survive; a QDateTime would cut them to
    // milliseconds.
    QTest::newRow("timestamp as text") << QByteArray(R"({"timestampValue":"2024-05-01T10:00:00.123456Z"})")
                                       << QVariant(u"2024-05-01T10:00:00.123456Z"_s);
    // Without "fields" or "values" a map or list is empty, not malformed.
    QTest::newRow("empty map") << QByteArray(R"({"mapValue":{}})") << QVariant(QVariantMap{});
    QTest::newRow("empty array") << QByteArray(R"({"arrayValue":{}})") << QVariant(QVariantList{});
    QTest::newRow("nested") << QByteArray(R"({"mapValue":{"fields":{
            "list":{"arrayValue":{"values":[{"integerValue":"1"},{"doubleValue":1},{"mapValue":{"fields":{"b":{"booleanValue":true}}}}]}},
            "none":{"nullValue":null}}}})")
                            << QVariant(QVariantMap{
                                   {u"list"_s,
                                    QVariantList{QVariant::fromValue<qint64>(1), 1.0, QVariantMap{{u"b"_s, true}}}},
                                   {u"none"_s, QVariant::fromValue(nullptr)}});
}

void TestFirestoreCodec::decodesEveryKind()
{
    QFETCH(QByteArray, json);
    QFETCH(QVariant, expected);
    QString error;
    const auto decoded = FirestoreCodec::decodeValue(parse(json), &error);
    QVERIFY2(decoded, qPrintable(error));
    // Plain QVariant equality would let mistakes pass: it converts between number types, so
    // integer 2 equals double 2.0. It would also fail the NaN row, as NaN is not equal to itself.
    QVERIFY2(StoreTest::sameTyped(*decoded, expected),
             qPrintable(StoreTest::describe(*decoded) + u" != "_s + StoreTest::describe(expected)));
}

void TestFirestoreCodec::refusesMalformedValues_data()
{
    // The rows go from a wrong outer shape, through kinds with no variant form here (bytes,
    // references and geo points are real Firestore kinds), to a known kind whose content has the
    // wrong type.
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not an object") << QByteArray("3");
    QTest::newRow("no kind") << QByteArray("{}");
    QTest::newRow("two kinds") << QByteArray(R"({"stringValue":"a","integerValue":"1"})");
    QTest::newRow("unknown kind") << QByteArray(R"({"decimalValue":"1.0"})");
    QTest::newRow("bytes") << QByteArray(R"({"bytesValue":"AAEC"})");
    QTest::newRow("reference") << QByteArray(R"({"referenceValue":"projects/p/databases/(default)/documents/c/d"})");
    QTest::newRow("geo point") << QByteArray(R"({"geoPointValue":{"latitude":1,"longitude":2}})");
    QTest::newRow("integer not digits") << QByteArray(R"({"integerValue":"12x"})");
    QTest::newRow("integer with fraction") << QByteArray(R"({"integerValue":1.5})");
    // One more than the largest int64, 9223372036854775807, so it has to be refused and not
    // wrapped or clamped.
    QTest::newRow("integer beyond int64") << QByteArray(R"({"integerValue":"9223372036854775808"})");
    QTest::newRow("boolean as text") << QByteArray(R"({"booleanValue":"true"})");
    QTest::newRow("double as word") << QByteArray(R"({"doubleValue":"lots"})");
    QTest::newRow("string as number") << QByteArray(R"({"stringValue":3})");
    QTest::newRow("map fields not an object") << QByteArray(R"({"mapValue":{"fields":[]}})");
    QTest::newRow("array values not a list") << QByteArray(R"({"arrayValue":{"values":{}}})");
    // The fault lies in a list inside a map; the refusal has to travel up through both levels
    // instead of leaving a gap in the result.
    QTest::newRow("bad value deep inside")
        << QByteArray(R"({"mapValue":{"fields":{"a":{"arrayValue":{"values":[{"integerValue":"one"}]}}}}})");
}

void TestFirestoreCodec::refusesMalformedValues()
{
    QFETCH(QByteArray, json);
    QString error;
    const auto decoded = FirestoreCodec::decodeValue(parse(json), &error);
    // If a value is accepted by mistake, the message shows what it was decoded to; value_or keeps
    // the message itself valid when there is none.
    QVERIFY2(!decoded, qPrintable(StoreTest::describe(decoded.value_or(QVariant()))));
    QVERIFY(!error.isEmpty());
}

void TestFirestoreCodec::roundTripsThroughWireText_data()
{
    QTest::addColumn<QVariant>("value");
    // The kind is checked apart from the value, since a wrong kind could still decode to something
    // that looks alike.
    QTest::addColumn<QString>("kind");

    QTest::newRow("2^53+1") << QVariant::fromValue<qint64>(9007199254740993LL) << u"integerValue"_s;
    // The magnitude of this one, 9223372036854775808, does not fit in an int64, so reading the
    // digits first and negating afterwards would overflow.
    QTest::newRow("int64 min") << QVariant::fromValue(std::numeric_limits<qint64>::min()) << u"integerValue"_s;
    QTest::newRow("int64 max") << QVariant::fromValue(std::numeric_limits<qint64>::max()) << u"integerValue"_s;
    QTest::newRow("negative") << QVariant::fromValue<qint64>(-1793) << u"integerValue"_s;
    QTest::newRow("integral double") << QVariant(3.0) << u"doubleValue"_s;
    QTest::newRow("tenth") << QVariant(0.1) << u"doubleValue"_s;
    QTest::newRow("negative zero") << QVariant(-0.0) << u"doubleValue"_s;
    QTest::newRow("NaN") << QVariant(notANumber) << u"doubleValue"_s;
    QTest::newRow("Infinity") << QVariant(inf) << u"doubleValue"_s;
    QTest::newRow("-Infinity") << QVariant(-inf) << u"doubleValue"_s;
    QTest::newRow("true") << QVariant(true) << u"booleanValue"_s;
    QTest::newRow("null") << QVariant::fromValue(nullptr) << u"nullValue"_s;
    QTest::newRow("text") << QVariant(u"S-17b \"late\" 🪙"_s) << u"stringValue"_s;
    // A default-constructed QString is null to QString::isNull(), yet it has to be stored as an
    // empty text and not as nullValue.
    QTest::newRow("empty text") << QVariant(QString()) << u"stringValue"_s;
    QTest::newRow("empty map") << QVariant(QVariantMap{}) << u"mapValue"_s;
    QTest::newRow("empty list") << QVariant(QVariantList{}) << u"arrayValue"_s;
    QTest::newRow("grades") << QVariant(
        QVariantMap{{u"S-17b"_s, u"VF20"_s},
                    {u"counts"_s, QVariantList{QVariant::fromValue<qint64>(2), 2.5, QVariantList{}, QVariantMap{}}}})
                            << u"mapValue"_s;
}

void TestFirestoreCodec::roundTripsThroughWireText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, kind);
    QString error;
    const auto encoded = FirestoreCodec::encodeValue(value, &error);
    QVERIFY2(encoded, qPrintable(error));
    // Comparing the whole key list also rules out a second kind beside the right one, which
    // decodeValue would refuse.
    QCOMPARE(encoded->keys(), QStringList{kind});
    if (kind == "integerValue"_L1) // as text, or readers that go through double lose the low digits
        QVERIFY(encoded->value(kind).isString());
    const auto decoded = FirestoreCodec::decodeValue(throughText(*encoded), &error);
    QVERIFY2(decoded, qPrintable(error));
    QVERIFY2(StoreTest::sameTyped(*decoded, value),
             qPrintable(StoreTest::describe(*decoded) + u" != "_s + StoreTest::describe(value)));
}

void TestFirestoreCodec::refusesValuesWithoutStoredForm_data()
{
    QTest::addColumn<QVariant>("value");
    // Decoding turns a timestamp into text, and there is no way back: that text is encoded as
    // stringValue, and a QDateTime is refused outright.
    QTest::newRow("date-time") << QVariant(QDateTime::currentDateTimeUtc());
    QTest::newRow("bytes") << QVariant(QByteArray("abc"));
    // Cast to a signed 64-bit integer, this value would silently be stored as -1.
    QTest::newRow("unsigned beyond int64") << QVariant::fromValue(std::numeric_limits<quint64>::max());
    QTest::newRow("inside a map") << QVariant(QVariantMap{{u"when"_s, QDate(1794, 1, 1)}});
}

void TestFirestoreCodec::refusesValuesWithoutStoredForm()
{
    QFETCH(QVariant, value);
    QString error;
    QVERIFY(!FirestoreCodec::encodeValue(value, &error));
    QVERIFY(!error.isEmpty());
}

void TestFirestoreCodec::decodesDocuments()
{
    QString error;
    // The id is the part of the name after the last slash, here "1794". Keys the decoder has no
    // use for, such as createTime, do not make it fail.
    auto doc = FirestoreCodec::decodeDocument(parse(R"({"name":"projects/p/databases/(default)/documents/coins/1794",
                 "fields":{"year":{"integerValue":"1794"}},"createTime":"2024-05-01T10:00:00Z"})"),
                                              &error);
    QVERIFY2(doc, qPrintable(error));
    QCOMPARE(doc->id, u"1794"_s);
    QVERIFY(StoreTest::sameTyped(doc->fields, QVariantMap{{u"year"_s, QVariant::fromValue<qint64>(1794)}}));

    // The error argument may be left out, and a document without "fields" is one with no fields.
    doc = FirestoreCodec::decodeDocument(parse(R"({"name":"projects/p/databases/(default)/documents/users/x"})"));
    QVERIFY(doc);
    QCOMPARE(doc->id, u"x"_s);
    QVERIFY(doc->fields.isEmpty());

    // Refused in turn: no name, a name ending in a slash and so without an id, a name that is not
    // text, and one unreadable field, which costs the whole document.
    QVERIFY(!FirestoreCodec::decodeDocument(parse(R"({"fields":{}})")));
    QVERIFY(!FirestoreCodec::decodeDocument(parse(R"({"name":"projects/p/databases/(default)/documents/c/"})")));
    QVERIFY(!FirestoreCodec::decodeDocument(parse(R"({"name":7,"fields":{}})")));
    QVERIFY(!FirestoreCodec::decodeDocument(parse(R"({"name":"c/d","fields":{"a":{"integerValue":"x"}}})")));
}

// Written and read back by both ends of the wire; variety names hold all of these.
void TestFirestoreCodec::quotesFieldPaths_data()
{
    QTest::addColumn<QStringList>("segments");
    QTest::addColumn<QString>("path");
    // A segment stays bare if it consists of ASCII letters, digits and underscores and does not
    // begin with a digit. Others go between backticks, where a backtick or backslash gets a
    // backslash before it.
    QTest::newRow("simple") << QStringList{u"urlBase"_s} << u"urlBase"_s;
    QTest::newRow("leading underscore") << QStringList{u"_notes"_s} << u"_notes"_s;
    QTest::newRow("leading digit") << QStringList{u"1794"_s} << u"`1794`"_s;
    QTest::newRow("space") << QStringList{u"die state"_s} << u"`die state`"_s;
    QTest::newRow("dot") << QStringList{u"a.b"_s} << u"`a.b`"_s;
    QTest::newRow("backtick") << QStringList{u"we`ird"_s} << u"`we\\`ird`"_s;
    QTest::newRow("backslash") << QStringList{u"a\\b"_s} << u"`a\\\\b`"_s;
    QTest::newRow("non-ASCII") << QStringList{u"état"_s} << u"`état`"_s;
    QTest::newRow("year, dash") << QStringList{u"_1794"_s, u"S-15a"_s} << u"_1794.`S-15a`"_s;
    // Unquoted, _1794.N.1 would read as three segments instead of two.
    QTest::newRow("year, dot") << QStringList{u"_1794"_s, u"N.1"_s} << u"_1794.`N.1`"_s;
    QTest::newRow("year, slash") << QStringList{u"_1794"_s, u"S-1/NC-2"_s} << u"_1794.`S-1/NC-2`"_s;
    QTest::newRow("year, blanks") << QStringList{u"_1794"_s, u" Head of 93 "_s} << u"_1794.` Head of 93 `"_s;
    QTest::newRow("year, bare") << QStringList{u"_1794"_s, u"NC_3"_s} << u"_1794.NC_3"_s;
    QTest::newRow("bare year, quoted key") << QStringList{u"1794"_s, u"a`.b"_s} << u"`1794`.`a\\`.b`"_s;
    QTest::newRow("three deep") << QStringList{u"a"_s, u"b c"_s, u"d"_s} << u"a.`b c`.d"_s;
}

void TestFirestoreCodec::quotesFieldPaths()
{
    QFETCH(QStringList, segments);
    QFETCH(QString, path);
    QCOMPARE(FirestoreCodec::fieldPath(segments), path);
    // Compared as an optional, so a path that fails to parse shows up as a difference and is not
    // dereferenced.
    QCOMPARE(FirestoreCodec::parseFieldPath(path), std::optional<QStringList>(segments));
}

void TestFirestoreCodec::refusesBadFieldPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << u""_s;
    // The same segment that fieldPath writes in backticks; bare, it breaks the rule about leading
    // digits.
    QTest::newRow("bare digit") << u"1794"_s;
    QTest::newRow("bare dash") << u"_1794.S-1"_s;
    QTest::newRow("empty quoted") << u"``"_s;
    QTest::newRow("unclosed") << u"_1794.`S-1"_s;
    QTest::newRow("trailing dot") << u"_1794."_s;
    QTest::newRow("double dot") << u"a..b"_s;
    QTest::newRow("nothing between quoted segments") << u"`a``b`"_s;
    // The text ends right after the backslash, so the parser must look for the end before it takes
    // the escaped character.
    QTest::newRow("dangling escape") << u"`a\\"_s;
}

void TestFirestoreCodec::refusesBadFieldPaths()
{
    QFETCH(QString, path);
    QCOMPARE(FirestoreCodec::parseFieldPath(path), std::nullopt);
}

// Edits written "y.a=1" (set) and "y.a-" (remove), applied in one go.
void TestFirestoreCodec::editsNestedPathsInOrder_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("keys added beside others")
        << QByteArray(R"({"y":{"x":1},"z":3})") << QStringList{u"y.a=1"_s, u"y.b=2"_s}
        << QByteArray(R"({"y":{"x":1,"a":1,"b":2},"z":3})");
    // Removing the last key leaves an empty map behind, and removing z.q does not create z on the
    // way.
    QTest::newRow("removed, and a missing path left as it is")
        << QByteArray(R"({"y":{"a":1}})") << QStringList{u"y.a-"_s, u"z.q-"_s} << QByteArray(R"({"y":{}})");
    QTest::newRow("nothing removed below a value, a value set below it makes a map")
        << QByteArray(R"({"y":5})") << QStringList{u"y.a-"_s, u"y.b=2"_s} << QByteArray(R"({"y":{"b":2}})");
    QTest::newRow("set, then removed") << QByteArray("{}") << QStringList{u"y.a=1"_s, u"y.a-"_s}
                                       << QByteArray(R"({"y":{}})");
    // Shows that edits run strictly in order: y becomes {"a":1}, then 7, then {"b":2}. The earlier
    // a must not come back, as it would if nested edits were gathered up per field.
    QTest::newRow("whole field set between nested sets")
        << QByteArray("{}") << QStringList{u"y.a=1"_s, u"y=7"_s, u"y.b=2"_s} << QByteArray(R"({"y":{"b":2}})");
    QTest::newRow("whole field set, then a removal below it")
        << QByteArray(R"({"y":{"a":1}})") << QStringList{u"y.a=1"_s, u"y=7"_s, u"y.b-"_s} << QByteArray(R"({"y":7})");
    QTest::newRow("three deep, interleaved with another field")
        << QByteArray(R"({"a":{"b":{"c":0}}})") << QStringList{u"a.b.c=1"_s, u"d.e=2"_s, u"a.b.f=3"_s, u"a.g-"_s}
        << QByteArray(R"({"a":{"b":{"c":1,"f":3}},"d":{"e":2}})");
}

void TestFirestoreCodec::editsNestedPathsInOrder()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, edits);
    QFETCH(QByteArray, after);
    QList<FirestoreCodec::FieldEdit> written;
    for (const QString &edit : std::as_const(edits)) {
        // A closing dash means removal, marked by an edit without a value. Otherwise the part
        // after "=" goes in unchecked as integer text, the form encoded() gives its integers. Keys
        // in this shorthand cannot contain a dot or "=".
        if (edit.endsWith(u'-')) {
            written.append({edit.chopped(1).split(u'.'), std::nullopt});
        } else {
            const QStringList pathAndValue = edit.split(u'=');
            written.append({pathAndValue.at(0).split(u'.'), QJsonObject{{"integerValue"_L1, pathAndValue.at(1)}}});
        }
    }
    // QJsonObject equality ignores the order of keys, so the rows may list them in any order.
    QCOMPARE(FirestoreCodec::editAll(encoded(before), written), encoded(after));
}

// The guiless main creates a QCoreApplication, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestFirestoreCodec)
#include "tst_firestore_codec.moc"
