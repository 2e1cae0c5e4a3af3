#pragma once

#include "store/document_store.h"
#include "store/firestore_codec.h"
#include "store/firestore_store.h"
#include "support/http_test_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

class LocalStore;

// A loopback stand-in for the cloud document store's REST interface: POST :batchGet, :runQuery
// and :commit under /v1/projects/<project>/databases/(default)/documents, answered from a
// LocalStore in a temporary directory. It listens on 127.0.0.1 only (an HttpTestServer), answers
// on a later event-loop turn, and can be told to fail in the ways a real network fails.
class FirestoreTestServer : public QObject
{
    Q_OBJECT
public:
    enum class Fault {
        None,
        Refuse, // stop listening: connections are refused
        ResetMidBody, // send the headers and part of a 200 body, then drop the connection
        Stall, // read the request and never answer
        ErrorStatus, // `httpStatus` with {"error":{"code":..,"message":..,"status":`grpcStatus`}}
        ErrorStatusInArray, // the same error wrapped in a one-element array, as streaming answers are
        ErrorNotJson, // `httpStatus` with an HTML page
        MalformedDocument, // 200 whose JSON holds a document without a name (and no write results)
        NotJson, // 200 with an HTML page
        Canned, // 200 with the body given to setCannedAnswer: crafted or hostile answers
        AppliedThenDropped, // serve the request (a commit is applied), then drop the connection unanswered
    };
    Q_ENUM(Fault)

    explicit FirestoreTestServer(QObject *parent = nullptr);
    ~FirestoreTestServer() override;

    // Binds 127.0.0.1 on a free port. False when the store or the socket could not be set up.
    bool start();
    quint16 port() const { return m_http.port(); }
    QUrl baseUrl() const;
    QString project() const { return m_project; }
    // "projects/<project>/databases/(default)/documents", the prefix of every document name.
    QString databasePath() const;
    // Options that point a FirestoreStore at this server.
    FirestoreOptions clientOptions(int timeoutMs = 5000) const;

    void setFault(Fault fault, int httpStatus = 500, const QString &grpcStatus = QStringLiteral("INTERNAL"));
    Fault fault() const { return m_fault; }
    // Answers every request (or those of setFaultOnly) with `body`, status 200.
    void setCannedAnswer(const QByteArray &body);
    // Limits the fault (other than Refuse) to one method: "batchGet", "runQuery" or "commit",
    // and, given `holding`, to the requests whose body holds it ("general/settings"). Empty:
    // every request.
    void setFaultOnly(const QString &rpc, const QByteArray &holding = {})
    {
        m_faultRpc = rpc;
        m_faultHolding = holding;
    }

    // The most writes the real service takes in one commit; a larger one is refused.
    static constexpr int MaxWritesPerCommit = 500;

    // Not empty: every request must carry exactly this Authorization header value ("Bearer ..."),
    // or it is answered 401 UNAUTHENTICATED, as the real service answers a missing or bad token.
    void requireAuthorization(const QByteArray &value) { m_requiredAuthorization = value; }

    // Also serves POST /token as Google's OAuth 2.0 token endpoint for one service account: a
    // JWT bearer grant signed with the private half of `publicKeyPem`, naming `issuer`, the
    // Datastore scope and this endpoint, issued at `now()`, is answered with `token` lasting
    // `expiresIn` seconds, which every later document request must then carry as its bearer.
    // A grant that fails a check is answered 400 invalid_grant with what failed.
    void serveTokens(const QByteArray &publicKeyPem, const QString &issuer, const QByteArray &token, int expiresIn,
                     std::function<QDateTime()> now);
    QUrl tokenUrl() const { return baseUrl().resolved(QUrl(QStringLiteral("/token"))); }
    int tokenRequestCount() const { return m_tokenRequests; }

    // Commits served, and the writes in them, since start.
    int commitCount() const { return m_commitCount; }
    int writeCount() const { return m_writeCount; }

    // Complete requests received (any fault included) since start or the last reset.
    int requestCount() const { return m_requestCount; }
    // Connections the server holds open; a closed one goes on the next event-loop turn.
    int openConnections() const { return m_http.openConnections(); }
    void resetRequestCount() { m_requestCount = 0; }

    // The data behind the server; tests seed it directly.
    LocalStore *store() const { return m_store.get(); }

signals:
    // Every complete request as it came: the target still percent-encoded, so it can be sent again.
    void requestReceived(const QByteArray &method, const QByteArray &target, const QByteArray &body);

private:
    void handle(QTcpSocket *socket, const HttpTestServer::Request &request);
    void answerFault(QTcpSocket *socket);
    void batchGet(QTcpSocket *socket, const QJsonObject &body);
    void runQuery(QTcpSocket *socket, const QJsonObject &body);
    void commit(QTcpSocket *socket, const QJsonObject &body);
    std::optional<std::pair<QString, QString>> splitName(const QString &name) const;
    // One element of a commit's "writes" as the store's write; nothing (`problem` says why) when
    // the real service would refuse it.
    std::optional<DocumentWrite> readWrite(const QJsonObject &write, QString *problem) const;

    QTemporaryDir m_dir;
    std::unique_ptr<LocalStore> m_store;
    QString m_faultRpc;
    QByteArray m_faultHolding;
    QString m_project;
    Fault m_fault = Fault::None;
    int m_faultHttpStatus = 500;
    QString m_faultGrpcStatus;
    QByteArray m_canned;
    int m_requestCount = 0;
    struct TokenGrant
    {
        QByteArray publicKeyPem;
        QString issuer;
        QByteArray token;
        int expiresIn = 0;
        std::function<QDateTime()> now;
    };
    void grantToken(QTcpSocket *socket, const QByteArray &form);
    std::optional<TokenGrant> m_tokens;
    int m_tokenRequests = 0;
    int m_commitCount = 0;
    int m_writeCount = 0;
    QByteArray m_requiredAuthorization;
    // Last, so that the connections go before the store their answers come from.
    HttpTestServer m_http;
};

// Helpers for store tests. The wrappers: run one store operation and wait for its answer; they also
// check that the answer did not arrive inside the call; such an answer comes back as a failure
// with code -2 (and no answer at all as code -1), which no assertion on a real code accepts.
namespace StoreTest {

template<typename T, typename Start> StoreReply<T> wait(Start start, int timeoutMs = 10000)
{
    std::optional<StoreReply<T>> result;
    bool returned = false;
    QObject context;
    start(&context, [&](const StoreReply<T> &reply) {
        result = returned ? reply : StoreReply<T>::failure({-2, QStringLiteral("answered inside the call")});
    });
    returned = true;
    if (!result && !QTest::qWaitFor([&] { return result.has_value(); }, timeoutMs))
        return StoreReply<T>::failure({-1, QStringLiteral("no answer")});
    return *result;
}

inline StoreReply<Document> getDocument(DocumentStore &store, const QString &collection, const QString &id)
{
    return wait<Document>(
        [&](QObject *context, DocumentCallback done) { store.getDocument(collection, id, context, std::move(done)); });
}

inline StoreReply<DocumentList> getCollection(DocumentStore &store, const QString &collection)
{
    return wait<DocumentList>(
        [&](QObject *context, CollectionCallback done) { store.getCollection(collection, context, std::move(done)); });
}

inline StoreReply<WriteDone> updateFields(DocumentStore &store, const QString &collection, const QString &id,
                                          const QVariantMap &fields)
{
    return wait<WriteDone>([&](QObject *context, WriteCallback done) {
        store.updateFields(collection, id, fields, context, std::move(done));
    });
}

inline StoreReply<WriteDone> commit(DocumentStore &store, const DocumentWrite &write)
{
    return wait<WriteDone>(
        [&](QObject *context, WriteCallback done) { store.commit(write, context, std::move(done)); });
}

// The store a test writes through and the data behind it: an embedded store file, or the REST
// client in front of a loopback server that keeps its data in the same kind of store.
struct Backend
{
    std::unique_ptr<FirestoreTestServer> server; // REST only
    std::unique_ptr<DocumentStore> store;
    LocalStore *data = nullptr;

    // Drops what was open; `localFile` is used when not `rest`.
    bool open(bool rest, const QString &localFile);
};

using FirestoreCodec::sameTyped;
QString describe(const QVariant &value);
QStringList idsOf(const DocumentList &documents);

// A :runQuery answer holding the given {"name":..,"fields":..} documents, as crafted answers need.
QByteArray runQueryAnswer(const QJsonArray &documents);
// A document of the "coins" shape that the catalogue takes as a date: one variety.
QJsonObject coinDocument(const QString &name);

} // namespace StoreTest
