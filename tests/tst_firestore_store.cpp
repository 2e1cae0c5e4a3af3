/*
 * Runs FirestoreStore against a loopback server owned by the fixture and checks three things: what
 * the store reports, how many requests it sent, and what arrived in the server's own store. Every
 * test, and every row of a table, starts with a new client store and a server without faults and
 * with its request count at zero. The documents on the server stay, so tests share them and depend
 * on ids that others have written. Faults and canned answers make the server misbehave in a chosen
 * way, to show how the store maps failures and which documents it keeps.
 */
#include "core/app_config.h"
#include "store/firestore_store.h"
#include "store/local_store.h"
#include "support/firestore_test_server.h"
#include "support/hostile_names.h"
#include "support/store_warnings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

using Fault = FirestoreTestServer::Fault;

namespace {

// The document several tests read back. It mixes nested maps, a 64-bit integer, a list and a
// whole-number double, so a reader that confused integer and double would be noticed at "weight"
// or "finest".
const QVariantMap coin1794{
    {u"varieties"_s, QVariantMap{{u"S-17b"_s, QVariantMap{{u"rarity"_s, u"R2"_s}, {u"finest"_s, qint64(65)}}}}},
    {u"order"_s, QVariantList{u"head"_s}},
    {u"weight"_s, 10.0},
};

} // namespace

class TestFirestoreStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void writesAndReadsBackWithKinds();
    void updateReplacesNamedFieldsOnly();
    void readsCollectionInIdOrder();
    void missingDocumentIsNotFound();
    void emptyUpdateSendsNothing();
    void refusesHostileNamesWithoutRequest_data();
    void refusesHostileNamesWithoutRequest();
    void mapsEveryFailure_data();
    void mapsEveryFailure();
    void hostileCollectionAnswers_data();
    void hostileCollectionAnswers();
    void foreignDocumentAnswer();
    void answersAreCapped();
    void dropsAnswersForDestroyedContext();
    void lostAnswerToAnIncrementIsNotResent();
    void followsEmulatorHostVariable();

private:
    // Declared before the client store, so it is destroyed after it and outlives the connections
    // made to it.
    FirestoreTestServer m_server;
    // Held by pointer so that init(), or a test in its middle, can replace the store with a new
    // one.
    std::unique_ptr<FirestoreStore> m_store;
};

void TestFirestoreStore::initTestCase()
{
    // Runs once, before the first test. The coin is written straight into the server's store, so
    // the reading tests do not rest on the client's ability to write.
    QVERIFY(m_server.start());
    QVERIFY(m_server.store()->isOpen());
    QVERIFY(StoreTest::updateFields(*m_server.store(), u"coins"_s, u"1794"_s, coin1794).ok());
}

void TestFirestoreStore::init()
{
    // Called before each test and again before each row. A test that provokes a warning of the
    // store on purpose announces it with ignoreMessage first.
    failOnStoreWarnings();
    m_server.setFault(Fault::None);
    m_server.setFaultOnly({});
    m_server.resetRequestCount();
    // A new store also drops settings a row has changed, such as the 300 ms deadline of the stall.
    m_store = std::make_unique<FirestoreStore>(m_server.clientOptions());
}

void TestFirestoreStore::writesAndReadsBackWithKinds()
{
    // Field names that need quoting in the update mask; the server refuses a mask that does not
    // name exactly the fields sent.
    const QVariantMap fields{
        {u"1794"_s, QVariantMap{{u"S-17b"_s, u"VF20"_s}}},
        {u"die state"_s, u"late"_s},
        {u"a.b"_s, qint64(9007199254740993LL)},
        {u"we`ird\\"_s, QVariantList{1.5, false, QVariant::fromValue(nullptr), QVariantMap{}}},
        {u"count"_s, qint64(-3)},
        {u"ratio"_s, std::numeric_limits<double>::infinity()},
    };
    // The id holds an "@" and a dot, and passes unquoted, unlike the field names.
    const auto write = StoreTest::updateFields(*m_store, u"collections"_s, u"ann@example.com"_s, fields);
    QVERIFY2(write.ok(), qPrintable(write.error.message));
    // The write goes out as one request, with no read before it.
    QCOMPARE(m_server.requestCount(), 1);

    const auto read = StoreTest::getDocument(*m_store, u"collections"_s, u"ann@example.com"_s);
    QVERIFY2(read.ok(), qPrintable(read.error.message));
    QCOMPARE(read.value->id, u"ann@example.com"_s);
    QVERIFY2(StoreTest::sameTyped(read.value->fields, fields), qPrintable(StoreTest::describe(read.value->fields)));

    // What reached the server's store, not only what came back.
    const auto stored = StoreTest::getDocument(*m_server.store(), u"collections"_s, u"ann@example.com"_s);
    QVERIFY(stored.ok());
    QVERIFY(StoreTest::sameTyped(stored.value->fields, fields));
}

void TestFirestoreStore::updateReplacesNamedFieldsOnly()
{
    // The second update names 1794 alone. That field is replaced as a whole, so S-17b and S-18
    // vanish and nothing is merged into the old map, while 1795 keeps its value because it was not
    // named.
    const QVariantMap first{{u"1794"_s, QVariantMap{{u"S-17b"_s, u"VF20"_s}, {u"S-18"_s, u"G4"_s}}},
                            {u"1795"_s, QVariantMap{{u"S-76"_s, u"AU55"_s}}}};
    QVERIFY(StoreTest::updateFields(*m_store, u"collections"_s, u"bob"_s, first).ok());
    QVERIFY(
        StoreTest::updateFields(*m_store, u"collections"_s, u"bob"_s, {{u"1794"_s, QVariantMap{{u"S-21"_s, u"F12"_s}}}})
            .ok());
    const auto read = StoreTest::getDocument(*m_store, u"collections"_s, u"bob"_s);
    QVERIFY(read.ok());
    QCOMPARE(read.value->fields,
             (QVariantMap{{u"1794"_s, QVariantMap{{u"S-21"_s, u"F12"_s}}},
                          {u"1795"_s, QVariantMap{{u"S-76"_s, u"AU55"_s}}}}));
}

void TestFirestoreStore::readsCollectionInIdOrder()
{
    // Written out of order on purpose; 1794 is there already from initTestCase.
    for (const QString &id : {u"1857"_s, u"1793"_s, u"18"_s})
        QVERIFY(StoreTest::updateFields(*m_server.store(), u"coins"_s, id, {{u"year"_s, id}}).ok());
    const auto read = StoreTest::getCollection(*m_store, u"coins"_s);
    QVERIFY2(read.ok(), qPrintable(read.error.message));
    QCOMPARE(m_server.requestCount(), 1);
    // Ids are ordered as text and not as numbers: "18" comes after "1794" because 8 is greater
    // than 7, and before "1857" because it is a prefix of it.
    QCOMPARE(StoreTest::idsOf(*read.value), (QStringList{u"1793"_s, u"1794"_s, u"18"_s, u"1857"_s}));
    QVERIFY(StoreTest::sameTyped(read.value->at(1).fields, coin1794));

    // A collection without documents is a success with an empty list, whereas a single missing
    // document is a NotFound error.
    const auto empty = StoreTest::getCollection(*m_store, u"nobody"_s);
    QVERIFY2(empty.ok(), qPrintable(empty.error.message));
    QVERIFY(empty.value->isEmpty());
}

void TestFirestoreStore::missingDocumentIsNotFound()
{
    const auto read = StoreTest::getDocument(*m_store, u"users"_s, u"nobody"_s);
    QCOMPARE(read.error.code, int(GrpcCode::NotFound));
    // The request was sent, so NotFound is the server's answer and not a refusal by the client.
    QCOMPARE(m_server.requestCount(), 1);
}

void TestFirestoreStore::emptyUpdateSendsNothing()
{
    QVERIFY(StoreTest::updateFields(*m_store, u"users"_s, u"empty"_s, {}).ok());
    // Checked before the read below, which sends a request of its own. That read then shows that
    // the empty update did not create the document either.
    QCOMPARE(m_server.requestCount(), 0);
    QCOMPARE(StoreTest::getDocument(*m_store, u"users"_s, u"empty"_s).error.code, int(GrpcCode::NotFound));
}

void TestFirestoreStore::refusesHostileNamesWithoutRequest_data()
{
    // The rows are shared with other tests through the helper, which is given "coins" as the
    // collection name that is in order.
    StoreTest::addHostileNameRows(u"coins"_s);
}

void TestFirestoreStore::refusesHostileNamesWithoutRequest()
{
    QFETCH(QString, collection);
    QFETCH(QString, id);
    QFETCH(QString, field);
    // The value is the same harmless boolean in every row, so a refusal can come from the names
    // alone.
    const auto write = StoreTest::updateFields(*m_store, collection, id, {{field, true}});
    // No server has answered, so there is no gRPC status to give; ok() is checked separately to
    // show that NoStatus still counts as a failure.
    QCOMPARE(write.error.code, int(GrpcCode::NoStatus));
    QVERIFY(!write.ok());
    // A field name of "coins" means the row spoils the collection or the id. Reads name no field,
    // so a row with a bad field name has nothing to show here.
    if (field == u"coins"_s) {
        const auto read = StoreTest::getDocument(*m_store, collection, id);
        QCOMPARE(read.error.code, int(GrpcCode::NoStatus));
        QVERIFY(!read.ok());
    }
    // Listing uses the collection name alone, so it is tried just where that name is the bad one.
    if (collection != u"coins"_s) {
        const auto list = StoreTest::getCollection(*m_store, collection);
        QCOMPARE(list.error.code, int(GrpcCode::NoStatus));
        QVERIFY(!list.ok());
    }
    // Covers all the calls above: the names are refused before anything goes out.
    QCOMPARE(m_server.requestCount(), 0);
}

void TestFirestoreStore::mapsEveryFailure_data()
{
    // http and status are filled in for faults that send an error answer; the others have 0 and an
    // empty status.
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("http");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("expected");

    const QString none;
    QTest::newRow("refused") << Fault::Refuse << 0 << none << int(GrpcCode::Unavailable);
    QTest::newRow("reset mid-body") << Fault::ResetMidBody << 0 << none << int(GrpcCode::Unavailable);
    QTest::newRow("stall") << Fault::Stall << 0 << none << int(GrpcCode::DeadlineExceeded);
    // HTTP 500 by itself maps to Internal, as the HTML 500 row shows, so Unavailable can only have
    // come from the body.
    QTest::newRow("body status wins over HTTP")
        << Fault::ErrorStatus << 500 << u"UNAVAILABLE"_s << int(GrpcCode::Unavailable);
    QTest::newRow("permission denied") << Fault::ErrorStatus << 403 << u"PERMISSION_DENIED"_s
                                       << int(GrpcCode::PermissionDenied);
    QTest::newRow("not found body") << Fault::ErrorStatus << 404 << u"NOT_FOUND"_s << int(GrpcCode::NotFound);
    // The error object may arrive wrapped in a list. Had it been missed there, HTTP 400 would have
    // given InvalidArgument.
    QTest::newRow("error in array") << Fault::ErrorStatusInArray << 400 << u"FAILED_PRECONDITION"_s
                                    << int(GrpcCode::FailedPrecondition);
    // A status name the store does not know must not hide the HTTP code, which still says
    // ResourceExhausted.
    QTest::newRow("unknown status name falls back to HTTP")
        << Fault::ErrorStatus << 429 << u"SLOW_DOWN"_s << int(GrpcCode::ResourceExhausted);
    QTest::newRow("HTML 400") << Fault::ErrorNotJson << 400 << none << int(GrpcCode::InvalidArgument);
    QTest::newRow("HTML 401") << Fault::ErrorNotJson << 401 << none << int(GrpcCode::Unauthenticated);
    QTest::newRow("HTML 404") << Fault::ErrorNotJson << 404 << none << int(GrpcCode::NotFound);
    QTest::newRow("HTML 429") << Fault::ErrorNotJson << 429 << none << int(GrpcCode::ResourceExhausted);
    QTest::newRow("HTML 500") << Fault::ErrorNotJson << 500 << none << int(GrpcCode::Internal);
    QTest::newRow("HTML 502") << Fault::ErrorNotJson << 502 << none << int(GrpcCode::Unavailable);
    QTest::newRow("HTML 503") << Fault::ErrorNotJson << 503 << none << int(GrpcCode::Unavailable);
    QTest::newRow("HTML 504") << Fault::ErrorNotJson << 504 << none << int(GrpcCode::DeadlineExceeded);
    // A code without a counterpart in gRPC still has to end in a definite error.
    QTest::newRow("HTML 418") << Fault::ErrorNotJson << 418 << none << int(GrpcCode::FailedPrecondition);
    QTest::newRow("malformed document") << Fault::MalformedDocument << 0 << none << int(GrpcCode::Internal);
    QTest::newRow("200 not JSON") << Fault::NotJson << 0 << none << int(GrpcCode::Internal);
}

void TestFirestoreStore::mapsEveryFailure()
{
    QFETCH(Fault, fault);
    QFETCH(int, http);
    QFETCH(QString, status);
    QFETCH(int, expected);

    // A body that is not JSON is shown by its code alone: the log says what it was.
    if (fault == Fault::NotJson) {
        // One for each of the three calls below. An ignoreMessage covers a single message, and Qt
        // Test fails the test if an announced message does not come, so the loop also proves that
        // each call logs once.
        for (int i = 0; i < 3; ++i)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(u"^Refused an answer of the document store: not JSON"_s));
    }
    // Only the stall needs a short deadline; the others answer at once, however busy the machine.
    if (fault == Fault::Stall)
        m_store->setTimeoutMs(300);
    m_server.setFault(fault, http, status);
    const auto read = StoreTest::getDocument(*m_store, u"coins"_s, u"1794"_s);
    const auto list = StoreTest::getCollection(*m_store, u"coins"_s);
    const auto write = StoreTest::updateFields(*m_store, u"collections"_s, u"ann"_s, {{u"x"_s, true}});
    // Read and write have to fail under every fault; the list joins them except in the malformed
    // case.
    QList<StoreError> errors{read.error, write.error};
    // A collection answer whose only document has no name is an answer without documents.
    if (fault == Fault::MalformedDocument)
        QVERIFY(list.ok() && list.value->isEmpty());
    else
        errors << list.error;
    for (const StoreError &error : errors) {
        QVERIFY2(error.code == expected, qPrintable(u"code %1: %2"_s.arg(error.code).arg(error.message)));
        QVERIFY(!error.message.isEmpty());
    }
    QVERIFY(!read.ok() && !write.ok());
    // A refused connection does not reach the count. Otherwise three calls make three requests, so
    // none of these faults leads to a second try.
    QCOMPARE(m_server.requestCount(), fault == Fault::Refuse ? 0 : 3);

    // Nothing sticks: once the fault is gone the same store succeeds.
    m_server.setFault(Fault::None);
    // In the stall row the short deadline is still set here, so this read has to finish within 300
    // ms.
    const auto again = StoreTest::getDocument(*m_store, u"coins"_s, u"1794"_s);
    QVERIFY2(again.ok(), qPrintable(again.error.message));
    QVERIFY(StoreTest::sameTyped(again.value->fields, coin1794));
}

void TestFirestoreStore::hostileCollectionAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("ids"); // what the read keeps, in order
    QTest::addColumn<int>("code"); // 0 when the read succeeds

    // The full resource path up to and including the slash. An id passed to doc() may hold slashes
    // itself, which gives names of documents further down.
    const QString coins = m_server.databasePath() + u"/coins/"_s;
    const auto doc = [&](const QString &id) { return StoreTest::coinDocument(coins + id); };
    const auto answer = [](std::initializer_list<QJsonObject> documents) {
        QJsonArray array;
        for (const QJsonObject &d : documents)
            array.append(d);
        return StoreTest::runQueryAnswer(array);
    };
    // Keeps the sound varieties and adds one field named "bad", so if the document is dropped,
    // that field is the reason.
    const auto withField = [&](const QString &id, const QJsonValue &value) {
        QJsonObject d = doc(id);
        d.insert(
            "fields"_L1,
            QJsonObject{{"varieties"_L1, d.value("fields"_L1).toObject().value("varieties"_L1)}, {"bad"_L1, value}});
        return d;
    };
    // Each pass wraps the value so far in another list, which ends as a null inside 101 lists,
    // just over the limit of 100 levels.
    QJsonValue deep = QJsonObject{{"nullValue"_L1, QJsonValue::Null}};
    for (int i = 0; i < 101; ++i)
        deep = QJsonObject{{"arrayValue"_L1, QJsonObject{{"values"_L1, QJsonArray{deep}}}}};

    QTest::newRow("all sound") << answer({doc(u"1793"_s), doc(u"1794"_s)}) << QStringList{u"1793"_s, u"1794"_s} << 0;
    // A document from elsewhere is left out and the others are kept; the read as a whole still
    // succeeds. The next rows do the same for the database and the collection.
    QTest::newRow("another project") << answer(
        {doc(u"1793"_s), StoreTest::coinDocument(u"projects/x/databases/(default)/documents/coins/1794"_s)})
                                     << QStringList{u"1793"_s} << 0;
    QTest::newRow("another database") << answer(
        {StoreTest::coinDocument(QString(coins).replace(u"(default)"_s, u"other"_s) + u"1793"_s), doc(u"1794"_s)})
                                      << QStringList{u"1794"_s} << 0;
    QTest::newRow("another collection") << answer(
        {StoreTest::coinDocument(m_server.databasePath() + u"/other/1793"_s), doc(u"1794"_s)})
                                        << QStringList{u"1794"_s} << 0;
    // "coinsx" begins with "coins", so comparing names without the slash after the collection
    // would let this one through.
    QTest::newRow("collection name as a prefix")
        << answer({StoreTest::coinDocument(m_server.databasePath() + u"/coinsx/1793"_s)}) << QStringList{} << 0;
    // Here the prefix does match, but what follows it, 1793/notes/1, still has a slash and so is
    // not an id in coins.
    QTest::newRow("sub-collection") << answer({doc(u"1793/notes/1"_s), doc(u"1794"_s)}) << QStringList{u"1794"_s} << 0;
    QTest::newRow("no name") << answer({QJsonObject{{"fields"_L1, QJsonObject{}}}, doc(u"1794"_s)})
                             << QStringList{u"1794"_s} << 0;
    // Two names under the right collection whose last part cannot serve as an id: nothing at all,
    // and two dots.
    QTest::newRow("empty id") << answer({doc(QString()), doc(u".."_s)}) << QStringList{} << 0;
    QTest::newRow("same document twice") << answer({doc(u"1793"_s), doc(u"1793"_s)}) << QStringList{u"1793"_s} << 0;
    // Twenty digits are more than an int64 holds. The whole document goes, not just the field, so
    // a caller does not get a coin with a part silently missing.
    QTest::newRow("integer out of range")
        << answer({withField(u"1793"_s, QJsonObject{{"integerValue"_L1, "99999999999999999999"_L1}}), doc(u"1794"_s)})
        << QStringList{u"1794"_s} << 0;
    QTest::newRow("nested over 100 levels")
        << answer({doc(u"1793"_s), withField(u"1794"_s, deep)}) << QStringList{u"1793"_s} << 0;
    // Even when no document is left, the answer counts as an empty list and not as an error.
    QTest::newRow("unsupported kind") << answer({withField(u"1793"_s, QJsonObject{{"bytesValue"_L1, "AAAA"_L1}})})
                                      << QStringList{} << 0;

    QJsonArray many;
    QStringList first1024;
    for (int i = 0; i < 1025; ++i) {
        // Starting at 10000 keeps all ids at five digits, so their order as text is the order in
        // which they were made: 10000 to 11024.
        const QString id = u"%1"_s.arg(10000 + i);
        many.append(doc(id));
        if (i < 1024)
            first1024 << id;
    }
    // A read keeps at most 1,024 documents; the last one is cut off without an error.
    QTest::newRow("1,025 documents") << StoreTest::runQueryAnswer(many) << first1024 << 0;
    // The first cannot be read, so the 1,025th takes its place.
    many[0] = withField(u"10000"_s, QJsonObject{{"bytesValue"_L1, "AAAA"_L1}});
    // Expects 10001 to 11023 plus 11024, again 1,024 in all: the limit counts documents kept, not
    // documents received.
    QTest::newRow("1,025 documents, the first unreadable")
        << StoreTest::runQueryAnswer(many) << first1024.mid(1) + QStringList{u"11024"_s} << 0;
    // An unreadable document does not claim its id, so the sound one after it is not taken for a
    // repeat.
    QTest::newRow("unreadable, then sound, same name")
        << answer({withField(u"1793"_s, QJsonObject{{"bytesValue"_L1, "AAAA"_L1}}), doc(u"1793"_s)})
        << QStringList{u"1793"_s} << 0;

    // These last two differ from the rows above: the answer itself has the wrong shape, so there
    // is nothing to sort out and the read fails as a whole.
    QTest::newRow("element not an object") << QByteArray("[7]") << QStringList{} << int(GrpcCode::Internal);
    QTest::newRow("not a list") << QByteArray(R"({"document":{}})") << QStringList{} << int(GrpcCode::Internal);
}

// Answers the loopback server was told to give: what the read keeps of each.
void TestFirestoreStore::hostileCollectionAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, ids);
    QFETCH(int, code);
    m_server.setCannedAnswer(answer);
    const auto list = StoreTest::getCollection(*m_store, u"coins"_s);
    if (code != 0) {
        // A failed read has no value to look at, so the row ends here.
        QCOMPARE(list.error.code, code);
        return;
    }
    QVERIFY2(list.ok(), qPrintable(list.error.message));
    QCOMPARE(StoreTest::idsOf(*list.value), ids);
}

void TestFirestoreStore::foreignDocumentAnswer()
{
    // Asked for coins/1794, answered with a document of the same id elsewhere.
    for (const QString &name :
         {u"projects/x/databases/(default)/documents/coins/1794"_s, m_server.databasePath() + u"/other/1794"_s,
          m_server.databasePath() + u"/coins/1794/notes/1794"_s}) {
        // The answer to a single-document read is a list whose element holds the document under
        // "found", unlike the answer to a collection read.
        const QJsonObject found{{"found"_L1, StoreTest::coinDocument(name)},
                                {"readTime"_L1, "2024-05-01T10:00:00Z"_L1}};
        m_server.setCannedAnswer(QJsonDocument(QJsonArray{found}).toJson());
        const auto read = StoreTest::getDocument(*m_store, u"coins"_s, u"1794"_s);
        // A collection read skips foreign documents, but here the one document asked for is wrong,
        // so the read fails. All three names end in 1794, which shows that comparing the id alone
        // would not do.
        QVERIFY2(read.error.code == GrpcCode::Internal, qPrintable(name));
    }
}

void TestFirestoreStore::answersAreCapped()
{
    // A store of its own with a changed copy of the options, so the small cap does not touch
    // m_store.
    FirestoreOptions options = m_server.clientOptions();
    options.maxReplyBytes = 64 * 1024;
    FirestoreStore store(options);
    QJsonObject big = StoreTest::coinDocument(m_server.databasePath() + u"/coins/1793"_s);
    // 70 KiB of text in one field is over the 64 KiB cap before the JSON around it is counted.
    big.insert("fields"_L1, QJsonObject{{"note"_L1, QJsonObject{{"stringValue"_L1, QString(70 * 1024, u'x')}}}});
    m_server.setCannedAnswer(StoreTest::runQueryAnswer(QJsonArray{big}));
    // The screen shows only the code; the log says why.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"^Refused an answer of the document store: .*larger than "
                                            "64.00 KiB"_s));
    const auto list = StoreTest::getCollection(store, u"coins"_s);
    // A reply that is too large gets an error code of its own, apart from the Internal of a
    // malformed one.
    QCOMPARE(list.error.code, int(GrpcCode::ResourceExhausted));
    QVERIFY2(list.error.message.contains(u"64.00 KiB"_s), qPrintable(list.error.message));

    // Just under the cap is read.
    big.insert("fields"_L1, QJsonObject{{"note"_L1, QJsonObject{{"stringValue"_L1, QString(60 * 1024, u'x')}}}});
    // The cap applies to the whole reply: 60 KiB of text leaves 4 KiB for the name and the JSON
    // around it.
    m_server.setCannedAnswer(StoreTest::runQueryAnswer(QJsonArray{big}));
    const auto fits = StoreTest::getCollection(store, u"coins"_s);
    QVERIFY2(fits.ok(), qPrintable(fits.error.message));
    QCOMPARE(fits.value->constFirst().fields.value(u"note"_s).toString().size(), 60 * 1024);
}

void TestFirestoreStore::dropsAnswersForDestroyedContext()
{
    // Relies on the store having its network manager as a child object. The spy on it tells when a
    // reply is in, which no callback can do here.
    auto *network = m_store->findChild<QNetworkAccessManager *>();
    QVERIFY(network);
    QSignalSpy finished(network, &QNetworkAccessManager::finished);
    int answered = 0;
    // Callbacks are tied to this object's lifetime. It is deleted before the event loop runs
    // again, so neither answer may be delivered.
    auto *gone = new QObject;
    m_store->getDocument(u"coins"_s, u"1794"_s, gone, [&](const StoreReply<Document> &) { ++answered; });
    // "a/b" is refused without a request, which is why one request is expected below and not two.
    // Its error must also wait for the event loop: handed over within the call, it would raise the
    // counter before the object is gone.
    m_store->getDocument(u"coins"_s, u"a/b"_s, gone, [&](const StoreReply<Document> &) { ++answered; });
    delete gone;
    QTRY_COMPARE(m_server.requestCount(), 1); // the request still went out
    // Once its answer is in, a request sent after it has been answered: answers are read one at a
    // time in the order they came, so the first one has been dropped by then.
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(StoreTest::getDocument(*m_store, u"coins"_s, u"1794"_s).ok());
    QCOMPARE(answered, 0);
}

// The server applies the write, then the connection drops without an answer. The network layer
// sends a plain field write again (applying it twice does no harm), but never an increment: that
// one fails as unreachable, counted once.
void TestFirestoreStore::lostAnswerToAnIncrementIsNotResent()
{
    // Seeded on the server's side and before the fault is set, so this write is not affected by
    // it.
    QVERIFY(StoreTest::updateFields(*m_server.store(), u"login"_s, u"ann"_s, {{u"tries"_s, qint64(41)}}).ok());
    m_server.setFault(Fault::AppliedThenDropped);
    m_server.resetRequestCount();

    const auto set = StoreTest::updateFields(*m_store, u"login"_s, u"ann"_s, {{u"note"_s, u"x"_s}});
    QVERIFY(!set.ok());
    // More than one request shows that the plain write was sent again after each dropped answer,
    // within the same call.
    QVERIFY2(m_server.requestCount() > 1, qPrintable(QString::number(m_server.requestCount())));

    // A new store brings its own network manager, so the increment does not start on connections
    // left over from the write.
    m_store = std::make_unique<FirestoreStore>(m_server.clientOptions());
    m_server.resetRequestCount();
    // The empty braces say that no plain fields are written; the last argument asks for "tries" to
    // be raised by 1.
    const auto counted = StoreTest::commit(*m_store, {u"login"_s, u"ann"_s, {}, {{FieldPath{u"tries"_s}, 1}}});
    QCOMPARE(counted.error.code, int(GrpcCode::Unavailable));
    QCOMPARE(m_server.requestCount(), 1);
    const auto stored = StoreTest::getDocument(*m_server.store(), u"login"_s, u"ann"_s);
    QVERIFY(stored.ok());
    // Read from the server's own store, because the client has only seen a failure. 41 + 1 gives
    // 42: the increment was applied although it was reported as failed, and a second sending would
    // have made it 43.
    QCOMPARE(stored.value->fields.value(u"tries"_s), QVariant::fromValue<qint64>(42));
}

void TestFirestoreStore::followsEmulatorHostVariable()
{
    // qgetenv returns an empty array both for an unset variable and for an empty one, so whether
    // it was set is asked separately.
    const QByteArray saved = qgetenv("FIRESTORE_EMULATOR_HOST");
    const bool wasSet = qEnvironmentVariableIsSet("FIRESTORE_EMULATOR_HOST");
    // A failing check returns from the test at once; the guard restores the variable on that way
    // out too, so later code does not inherit a changed environment.
    auto restore = qScopeGuard([&] {
        if (wasSet)
            qputenv("FIRESTORE_EMULATOR_HOST", saved);
        else
            qunsetenv("FIRESTORE_EMULATOR_HOST");
    });

    // Cleared first, as the machine running the tests may have it set, and the defaults below hold
    // only without it.
    qunsetenv("FIRESTORE_EMULATOR_HOST");
    QCOMPARE(FirestoreStore().baseUrl(), QUrl(u"https://firestore.googleapis.com"_s));
    QCOMPARE(FirestoreStore().databasePath(),
             u"projects/%1/databases/(default)/documents"_s.arg(AppConfig::firestoreProject()));

    // The variable holds host and port with no scheme, and has to be set before the store is
    // constructed on the next line.
    qputenv("FIRESTORE_EMULATOR_HOST", QByteArray("127.0.0.1:") + QByteArray::number(m_server.port()));
    FirestoreStore emulated;
    QCOMPARE(emulated.baseUrl(), m_server.baseUrl());
    QCOMPARE(emulated.timeoutMs(), FirestoreOptions::DefaultTimeoutMs);
    const auto read = StoreTest::getDocument(emulated, u"coins"_s, u"1794"_s);
    QVERIFY2(read.ok(), qPrintable(read.error.message));
    // The stores built to look at the defaults sent nothing; the one request is the read through
    // the emulated store.
    QCOMPARE(m_server.requestCount(), 1);
}

// Network access needs the event loop of a QCoreApplication, which this main provides without a
// display.
QTEST_GUILESS_MAIN(TestFirestoreStore)
#include "tst_firestore_store.moc"
