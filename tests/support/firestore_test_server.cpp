/*
 * Serves a small part of Firestore's REST interface over HTTP, backed by a local store, so that a
 * client can be tested against real requests and injected failures. Each request is counted and
 * announced, then handle() applies a fault if one is set, grants tokens, checks the authorization
 * and the JSON body, and passes it to batchGet(), runQuery() or commit(). These translate between
 * Firestore's JSON and the store, and answer from the store's callbacks. The StoreTest helpers at
 * the end open a REST or a local store behind one interface and build or describe test data.
 */
#include "support/firestore_test_server.h"

#include "core/app_config.h"
#include "store/firestore_codec.h"
#include "store/local_store.h"
#include "support/jwt_check.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Set on a connection whose answer is to be lost: it is dropped instead.
constexpr char kDropAnswer[] = "dropAnswer";

void respond(QTcpSocket *socket, int status, const QByteArray &body,
             const QByteArray &contentType = "application/json; charset=UTF-8")
{
    // The RPC and error answers all pass through here, so marking the connection is enough to let
    // a request take effect and still lose its answer.
    if (socket && socket->property(kDropAnswer).toBool())
        return socket->abort();
    HttpTestServer::respond(socket, {.status = status, .contentType = contentType, .body = body});
}

// Anything that is not an array is written as an object, so a plain string or number would come
// out as {}.
QByteArray json(const QJsonValue &value)
{
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

QJsonObject errorObject(int http, const QString &status, const QString &message)
{
    return {{"error"_L1, QJsonObject{{"code"_L1, http}, {"message"_L1, message}, {"status"_L1, status}}}};
}

void respondError(QTcpSocket *socket, int http, const QString &status, const QString &message)
{
    respond(socket, http, json(errorObject(http, status, message)));
}

// What the real service answers when the local store refuses or fails.
void respondStoreError(QTcpSocket *socket, const StoreError &error)
{
    if (error.code == GrpcCode::NotFound)
        return respondError(socket, 404, u"NOT_FOUND"_s, error.message);
    // An error that carries no gRPC status is answered as a bad request, not as an internal error.
    if (error.code == GrpcCode::NoStatus || error.code == GrpcCode::InvalidArgument)
        return respondError(socket, 400, u"INVALID_ARGUMENT"_s, error.message);
    // This shares HTTP 400 with INVALID_ARGUMENT, so a client can tell the two apart only by the
    // status text in the body.
    if (error.code == GrpcCode::FailedPrecondition)
        return respondError(socket, 400, u"FAILED_PRECONDITION"_s, error.message);
    if (error.code == GrpcCode::AlreadyExists)
        return respondError(socket, 409, u"ALREADY_EXISTS"_s, error.message);
    respondError(socket, 500, u"INTERNAL"_s, error.message);
}

// UTC with milliseconds and a closing Z, such as 2024-05-01T10:00:00.000Z.
QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace

FirestoreTestServer::FirestoreTestServer(QObject *parent)
    : QObject(parent), m_store(std::make_unique<LocalStore>()), m_project(AppConfig::firestoreProject())
{
    m_http.setHandler([this](QTcpSocket *socket, const HttpTestServer::Request &request) {
        // Counting comes before handling, so requests that end in a fault or an error count too.
        // Connections turned away by Fault::Refuse never get this far.
        ++m_requestCount;
        emit requestReceived(request.method, request.target, request.body);
        handle(socket, request);
    });
}

FirestoreTestServer::~FirestoreTestServer() = default;

bool FirestoreTestServer::start()
{
    // The store is opened before the server listens, so no request can arrive while it is still
    // closed.
    if (!m_dir.isValid() || !m_store->open(m_dir.filePath(u"server.sqlite"_s)))
        return false;
    if (!m_http.start())
        return false;
    m_requestCount = 0;
    m_commitCount = 0;
    m_writeCount = 0;
    return true;
}

QUrl FirestoreTestServer::baseUrl() const
{
    return m_http.url({});
}

FirestoreOptions FirestoreTestServer::clientOptions(int timeoutMs) const
{
    FirestoreOptions options;
    options.project = m_project;
    options.baseUrl = baseUrl();
    options.timeoutMs = timeoutMs;
    return options;
}

// For a project p this gives projects/p/databases/(default)/documents. The same text begins both
// the request paths and the document names, so handle(), splitName() and runQuery() all build on
// it.
QString FirestoreTestServer::databasePath() const
{
    return u"projects/%1/databases/(default)/documents"_s.arg(m_project);
}

void FirestoreTestServer::setCannedAnswer(const QByteArray &body)
{
    // The body stays stored when another fault is set, so choosing Fault::Canned again later
    // serves it again.
    m_canned = body;
    setFault(Fault::Canned);
}

void FirestoreTestServer::setFault(Fault fault, int httpStatus, const QString &grpcStatus)
{
    m_fault = fault;
    m_faultHttpStatus = httpStatus;
    m_faultGrpcStatus = grpcStatus;
    // Refuse works by closing the listening port, so new connections fail before any HTTP is
    // spoken. The other faults need a listening server and act on single requests. The test for
    // port 0 keeps this method from starting a server that has no port yet.
    if (fault == Fault::Refuse) {
        m_http.stop();
    } else if (!m_http.isListening() && m_http.port() != 0) {
        // Same port again, so a client that saw the refusal can simply retry.
        m_http.start(m_http.port());
    }
}

void FirestoreTestServer::handle(QTcpSocket *socket, const HttpTestServer::Request &request)
{
    // A path such as /v1/projects/p/databases/(default)/documents:commit leaves "commit" as the
    // rpc. Any other path leaves it empty, which ends in a 404 below unless it is the token path.
    const QString prefix = u"/v1/%1:"_s.arg(databasePath());
    const QString rpc = request.path.startsWith(prefix) ? request.path.mid(prefix.size()) : QString();
    // An empty filter matches every request; when both are set, both must match. With neither set,
    // token requests fail as well, whereas a fault limited to one rpc lets them through because
    // their rpc is empty.
    if (m_fault != Fault::None && (m_faultRpc.isEmpty() || rpc == m_faultRpc)
        && (m_faultHolding.isEmpty() || request.body.contains(m_faultHolding))) {
        if (m_fault != Fault::AppliedThenDropped)
            return answerFault(socket);
        // This fault does not return: the request is served in full, and the mark makes respond()
        // abort the connection in place of answering. The client then can't know whether its write
        // was applied.
        socket->setProperty(kDropAnswer, true);
    }
    // Tokens are handed out before the authorization check, since a client asking for its first
    // token has none to show.
    if (m_tokens && request.path == "/token"_L1)
        return grantToken(socket, request.body);
    // An empty required value means that no authorization is checked.
    if (!m_requiredAuthorization.isEmpty() && request.headers.value("authorization") != m_requiredAuthorization) {
        return respondError(socket, 401, u"UNAUTHENTICATED"_s, u"Request had invalid authentication credentials."_s);
    }
    QJsonParseError parseError;
    const QJsonDocument body = QJsonDocument::fromJson(request.body, &parseError);
    // The parse result is looked at only after the method and path, so a GET with an empty body is
    // answered 404 and not 400.
    if (request.method != "POST" || rpc.isEmpty()) {
        return respondError(socket, 404, u"NOT_FOUND"_s, u"No such method: %1"_s.arg(request.path));
    }
    if (parseError.error != QJsonParseError::NoError || !body.isObject())
        return respondError(socket, 400, u"INVALID_ARGUMENT"_s, u"The body is not a JSON object."_s);
    if (rpc == "batchGet"_L1)
        return batchGet(socket, body.object());
    if (rpc == "runQuery"_L1)
        return runQuery(socket, body.object());
    if (rpc == "commit"_L1)
        return commit(socket, body.object());
    respondError(socket, 404, u"NOT_FOUND"_s, u"No such method: %1"_s.arg(rpc));
}

void FirestoreTestServer::answerFault(QTcpSocket *socket)
{
    // The fault's settings are copied now because the answer goes out on a later turn of the event
    // loop; a setFault() call in between must not change it. The socket is the timer's context, so
    // nothing runs if the connection is deleted first.
    const Fault fault = m_fault;
    const int http = m_faultHttpStatus;
    const QJsonObject error = errorObject(http, m_faultGrpcStatus, u"Injected failure"_s);
    // Answers, even broken ones, come on a later turn like any network answer.
    QTimer::singleShot(0, socket, [socket, fault, http, error, canned = m_canned] {
        switch (fault) {
        case Fault::None:
        case Fault::Refuse:
        // Stall sends nothing and leaves the connection open, so the client has to run into its
        // own timeout.
        case Fault::Stall:
        case Fault::AppliedThenDropped:
            return;
        case Fault::ResetMidBody: {
            // The text stops inside a string, so what arrives before the reset can never be parsed
            // as a complete answer.
            const QByteArray part = R"([{"document":{"name":"projects/coppermark/databases/(default)/doc)";
            return HttpTestServer::respond(socket,
                                           {.contentType = "application/json",
                                            .body = part.repeated(2),
                                            .delivery = HttpTestServer::Delivery::Reset});
        }
        case Fault::ErrorStatus:
            return respond(socket, http, json(error));
        case Fault::ErrorStatusInArray:
            // The same error wrapped in an array, since batchGet and runQuery also answer with
            // arrays and a client has to find the error inside one.
            return respond(socket, http, json(QJsonArray{error}));
        case Fault::ErrorNotJson:
            return respond(socket, http, "<html><body>upstream trouble</body></html>", "text/html");
        case Fault::MalformedDocument:
            // Valid JSON with status 200, but the documents have no name or times. It holds both
            // "found" and "document", so it reaches the document reader for batchGet as well as
            // for runQuery.
            return respond(socket, 200,
                           R"([{"found":{"fields":{}},"document":{"fields":{}},"readTime":"2024-05-01T10:00:00Z"}])");
        case Fault::NotJson:
            // The status says success, so only a look at the body tells the client that this is no
            // answer from the service.
            return respond(socket, 200, "<html><body>Welcome to the captive portal</body></html>", "text/html");
        case Fault::Canned:
            return respond(socket, 200, canned);
        }
    });
}

void FirestoreTestServer::serveTokens(const QByteArray &publicKeyPem, const QString &issuer, const QByteArray &token,
                                      int expiresIn, std::function<QDateTime()> now)
{
    // The clock is passed as a function and not as a time, so each grant is checked against the
    // time at which it is asked for.
    m_tokens = TokenGrant{publicKeyPem, issuer, token, expiresIn, std::move(now)};
}

void FirestoreTestServer::grantToken(QTcpSocket *socket, const QByteArray &form)
{
    // Refused token requests are counted too. handle() comes here only after serveTokens() has
    // filled m_tokens, which the code below dereferences without a test.
    ++m_tokenRequests;
    const QUrlQuery query(QString::fromLatin1(form));
    // Token errors follow the OAuth form, with "error" as a plain string beside a description, and
    // not the nested object that errorObject() builds.
    const auto refuse = [socket](const QString &why) {
        respond(socket, 400, json(QJsonObject{{"error"_L1, "invalid_grant"_L1}, {"error_description"_L1, why}}));
    };
    // Full decoding matters because form values arrive percent-encoded: urn%3Aietf has to become
    // urn:ietf before it is compared.
    if (query.queryItemValue(u"grant_type"_s, QUrl::FullyDecoded) != "urn:ietf:params:oauth:grant-type:jwt-bearer"_L1)
        return refuse(u"unsupported grant type"_s);
    const QString problem = jwtGrantProblem(
        query.queryItemValue(u"assertion"_s, QUrl::FullyDecoded).toLatin1(), m_tokens->publicKeyPem, m_tokens->issuer,
        u"https://www.googleapis.com/auth/datastore"_s, tokenUrl().toString(), m_tokens->now());
    // An empty text means that no problem was found with the assertion.
    if (!problem.isEmpty())
        return refuse(problem);
    // From here on handle() refuses requests that do not carry this token, whatever authorization
    // was required before.
    m_requiredAuthorization = "Bearer " + m_tokens->token;
    respond(socket, 200,
            json(QJsonObject{{"access_token"_L1, QString::fromLatin1(m_tokens->token)},
                             {"expires_in"_L1, m_tokens->expiresIn},
                             {"token_type"_L1, "Bearer"_L1}}));
}

// Takes a full document name apart into collection and id. For project p,
// projects/p/databases/(default)/documents/coins/c1 gives coins and c1. A name under another
// project, a bare collection, or a document in a subcollection such as coins/c1/notes/n1 (four
// segments) gives nullopt, and the callers turn that into a 400.
std::optional<std::pair<QString, QString>> FirestoreTestServer::splitName(const QString &name) const
{
    const QString prefix = databasePath() + u'/';
    if (!name.startsWith(prefix))
        return std::nullopt;
    const QStringList segments = name.mid(prefix.size()).split(u'/');
    if (segments.size() != 2)
        return std::nullopt;
    return std::pair{segments.at(0), segments.at(1)};
}

void FirestoreTestServer::batchGet(QTcpSocket *socket, const QJsonObject &body)
{
    const QJsonArray names = body.value("documents"_L1).toArray();
    // Reading the first entry before checking the size is allowed: for an empty array at(0) is
    // undefined, its text is empty, and splitName() then fails.
    const QString name = names.at(0).toString();
    const auto path = splitName(name);
    if (names.size() != 1 || !path)
        return respondError(socket, 400, u"INVALID_ARGUMENT"_s, u"Expected one document name."_s);
    // The pointer turns null if the socket is deleted before the store replies, so the callback
    // never holds a dangling one.
    QPointer<QTcpSocket> guard(socket);
    m_store->getDocument(path->first, path->second, socket, [guard, name](const StoreReply<Document> &reply) {
        // A document that does not exist is no error for batchGet: it is answered with status 200
        // and a "missing" entry. Other failures become error answers.
        if (!reply.ok() && reply.error.code != GrpcCode::NotFound)
            return respondStoreError(guard, reply.error);
        QJsonObject element{{"readTime"_L1, now()}};
        if (reply.ok()) {
            const QJsonObject fields = FirestoreCodec::encodeFields(reply.value->fields).value_or(QJsonObject{});
            // createTime repeats the update time, so a test cannot learn from it when a document
            // was first made.
            element.insert("found"_L1,
                           QJsonObject{{"name"_L1, name},
                                       {"fields"_L1, fields},
                                       {"createTime"_L1, reply.value->updateTime},
                                       {"updateTime"_L1, reply.value->updateTime}});
        } else {
            element.insert("missing"_L1, name);
        }
        respond(guard, 200, json(QJsonArray{element}));
    });
}

// Of the query, only the collection and the limit are read. Filters, ordering and cursors have no
// effect, so a test must not rely on the server for them.
void FirestoreTestServer::runQuery(QTcpSocket *socket, const QJsonObject &body)
{
    const QJsonObject query = body.value("structuredQuery"_L1).toObject();
    const QJsonArray from = query.value("from"_L1).toArray();
    const QString collection = from.at(0).toObject().value("collectionId"_L1).toString();
    if (from.size() != 1 || collection.isEmpty())
        return respondError(socket, 400, u"INVALID_ARGUMENT"_s, u"Expected one collection."_s);
    // Without a limit, or with one that is not a whole number, the largest int stands in and every
    // document is returned.
    const int limit = query.value("limit"_L1).toInt(std::numeric_limits<int>::max());
    const QString prefix = databasePath() + u'/' + collection + u'/';
    QPointer<QTcpSocket> guard(socket);
    m_store->getCollection(collection, socket, [guard, limit, prefix](const StoreReply<DocumentList> &reply) {
        if (!reply.ok())
            return respondStoreError(guard, reply.error);
        QJsonArray answer;
        for (const Document &doc : *reply.value) {
            // The check comes before the append, so a limit of 0 gives no documents at all.
            if (answer.size() >= limit)
                break;
            const QJsonObject fields = FirestoreCodec::encodeFields(doc.fields).value_or(QJsonObject{});
            answer.append(QJsonObject{{"document"_L1,
                                       QJsonObject{{"name"_L1, prefix + doc.id},
                                                   {"fields"_L1, fields},
                                                   {"createTime"_L1, doc.updateTime},
                                                   {"updateTime"_L1, doc.updateTime}}},
                                      {"readTime"_L1, now()}});
        }
        // An empty result is still an array of one element, holding just the read time, as the
        // real service sends it. A client has to skip elements without a "document".
        if (answer.isEmpty())
            answer.append(QJsonObject{{"readTime"_L1, now()}});
        respond(guard, 200, json(answer));
    });
}

// Turns one JSON write into a change for the store: a deletion, or an update with its field values
// and increments. On nullopt, `problem` holds the reason that commit() sends back, so it must not
// be null.
std::optional<DocumentWrite> FirestoreTestServer::readWrite(const QJsonObject &write, QString *problem) const
{
    const auto refuse = [problem](const QString &why) -> std::optional<DocumentWrite> {
        *problem = why;
        return std::nullopt;
    };
    // A precondition names either whether the document exists or its last update time; only the
    // update time is served here (the existence check needs a read first; see commit()).
    const QJsonValue currentDocument = write.value("currentDocument"_L1);
    const QJsonObject precondition = currentDocument.toObject();
    const QJsonValue exists = precondition.value("exists"_L1);
    const QJsonValue updateTime = precondition.value("updateTime"_L1);
    // Leaving the precondition out is fine, but a null one is refused, since it is present without
    // being an object. The size check rules out giving both keys: {"exists": true, "updateTime":
    // "..."} has two entries. A lone key must also have the right type, a boolean or a string.
    if (!currentDocument.isUndefined()
        && (!currentDocument.isObject() || precondition.size() != 1 || (!exists.isBool() && !updateTime.isString())))
        return refuse(u"A precondition names exactly one of exists and updateTime."_s);

    if (write.contains("delete"_L1)) {
        const auto path = splitName(write.value("delete"_L1).toString());
        if (!path || write.contains("update"_L1))
            return refuse(u"Expected a deletion of one document."_s);
        // With no update time in the precondition, toString() gives an empty string.
        DocumentWrite change{path->first, path->second, {}, {}, updateTime.toString()};
        change.action = DocumentWrite::Action::Delete;
        return change;
    }
    const QJsonObject update = write.value("update"_L1).toObject();
    const auto path = splitName(update.value("name"_L1).toString());
    if (!path)
        return refuse(u"Expected one update of one document."_s);
    // The decoded result is thrown away; this call checks all the fields, including those outside
    // the mask, before any of them is used.
    if (!FirestoreCodec::decodeFields(update.value("fields"_L1), problem))
        return std::nullopt;
    const QJsonObject fields = update.value("fields"_L1).toObject();
    // Without a mask the real service would replace the whole document, which this app never wants.
    if (!write.value("updateMask"_L1).isObject())
        return refuse(u"Only updates with an update mask are served."_s);

    // A masked path found in "fields" is set to that value; one that is absent is deleted. Every
    // value given must lie on a masked path. Even an empty mask creates a missing document.
    DocumentWrite change{path->first, path->second, {}, {}, updateTime.toString()};
    change.action = DocumentWrite::Action::Touch;
    // Gathers the values reached through the mask, in the same nested form as `fields`, for the
    // comparison after the loop.
    QJsonObject covered;
    const QJsonArray mask = write.value("updateMask"_L1).toObject().value("fieldPaths"_L1).toArray();
    for (const QJsonValue &entry : mask) {
        const auto segments = FirestoreCodec::parseFieldPath(entry.toString());
        if (!segments)
            return refuse(u"Bad field path: %1"_s.arg(entry.toString()));
        const auto value = FirestoreCodec::valueAt(fields, *segments);
        if (!value) {
            change.fields.append({*segments, std::nullopt});
            continue;
        }
        const auto decoded = FirestoreCodec::decodeValue(*value, problem);
        if (!decoded)
            return std::nullopt;
        change.fields.append({*segments, *decoded});
        covered = FirestoreCodec::setAt(covered, *segments, *value);
    }
    // If the fields are a and b but the mask names just a, `covered` holds a alone and differs
    // from `fields`, so the write is refused instead of b being silently ignored.
    if (covered != fields)
        return refuse(u"The update holds values outside its update mask."_s);
    const QJsonArray transforms = write.value("updateTransforms"_L1).toArray();
    for (const QJsonValue &entry : transforms) {
        const auto segments = FirestoreCodec::parseFieldPath(entry.toObject().value("fieldPath"_L1).toString());
        bool ok = false;
        // Firestore's JSON carries 64-bit integers as decimal strings, so "5" is read as 5. A
        // missing increment or a doubleValue leaves an empty text here, which does not convert,
        // and `ok` stays false.
        const qint64 by =
            entry.toObject().value("increment"_L1).toObject().value("integerValue"_L1).toString().toLongLong(&ok);
        if (!segments || !ok)
            return refuse(u"Only integer increments of a valid field path are served."_s);
        // Increments are kept apart from the masked fields, and their paths need not appear in the
        // mask.
        change.increments.append({*segments, by});
    }
    return change;
}

void FirestoreTestServer::commit(QTcpSocket *socket, const QJsonObject &body)
{
    const auto refuse = [socket](const QString &why) { respondError(socket, 400, u"INVALID_ARGUMENT"_s, why); };
    const QJsonArray writes = body.value("writes"_L1).toArray();
    if (writes.isEmpty())
        return refuse(u"Expected at least one write."_s);
    if (writes.size() > MaxWritesPerCommit)
        return refuse(u"A commit holds at most %1 writes."_s.arg(MaxWritesPerCommit));
    // All writes are read before any is applied, so one bad write refuses the whole commit and the
    // store stays untouched.
    QList<DocumentWrite> changes;
    for (const QJsonValue &write : writes) {
        QString problem;
        const auto change = readWrite(write.toObject(), &problem);
        if (!change)
            return refuse(problem);
        changes.append(*change);
    }
    // Counted once the writes are understood but before the store is asked, so a commit that then
    // fails a precondition or is refused by the store is in the totals as well.
    ++m_commitCount;
    m_writeCount += int(changes.size());

    QPointer<QTcpSocket> guard(socket);
    auto store = m_store.get();
    const int count = int(changes.size());
    // Wrapped up so that it can run at once or after the existence check below. It holds its own
    // copy of the changes, because by then this method may have returned.
    auto apply = [guard, store, changes, count] {
        store->commitAll(changes, guard, [guard, count](const StoreReply<WriteDone> &reply) {
            if (!reply.ok())
                return respondStoreError(guard, reply.error);
            // All the results share one time: the store's, or the present time when the store
            // gives none.
            const QString time = reply.value->updateTime.isEmpty() ? now() : reply.value->updateTime;
            QJsonArray results;
            // The client matches results to its writes by position, so there has to be one for
            // each write.
            for (int i = 0; i < count; ++i)
                results.append(QJsonObject{{"updateTime"_L1, time}});
            respond(guard, 200, json(QJsonObject{{"writeResults"_L1, results}, {"commitTime"_L1, time}}));
        });
    };
    const QJsonValue exists = writes.at(0).toObject().value("currentDocument"_L1).toObject().value("exists"_L1);
    // With no existence check on the first write, the changes go straight to the store in a single
    // call.
    if (!exists.isBool())
        return apply();
    if (changes.size() != 1)
        return refuse(u"An existence precondition is served only in a commit of one write."_s);
    const DocumentWrite &change = changes.constFirst();
    // The store is read first and written only if the document's existence is as asked. With
    // exists true and no document the answer is 404 NOT_FOUND; with exists false and a document
    // present it is 409 ALREADY_EXISTS.
    m_store->getDocument(
        change.collection, change.id, socket,
        [guard, apply, wanted = exists.toBool()](const StoreReply<Document> &reply) {
            // NotFound is a useful result here, so it is left to the two checks below; any other
            // failure ends the commit.
            if (!reply.ok() && reply.error.code != GrpcCode::NotFound)
                return respondStoreError(guard, reply.error);
            if (wanted && !reply.ok())
                return respondStoreError(guard, reply.error);
            if (!wanted && reply.ok()) {
                return respondStoreError(guard, {GrpcCode::AlreadyExists, u"Document already exists."_s});
            }
            apply();
        });
}

namespace StoreTest {

bool Backend::open(bool rest, const QString &localFile)
{
    // The client store is closed before the server it talks to, and `data` is cleared because it
    // owns nothing and would point at a deleted store. That makes it possible to call open() again
    // on the same object.
    store.reset();
    server.reset();
    data = nullptr;
    if (rest) {
        server = std::make_unique<FirestoreTestServer>();
        if (!server->start())
            return false;
        store = std::make_unique<FirestoreStore>(server->clientOptions());
        // Points at the server's own store, so a test can reach the documents without going
        // through HTTP.
        data = server->store();
        return true;
    }
    auto local = std::make_unique<LocalStore>(localFile);
    // Taken before the move, which leaves `local` empty. Here `data` and `store` are the same
    // object.
    data = local.get();
    store = std::move(local);
    return data->isOpen();
}

// Writes a value as text together with its type, so that values which print alike still differ:
// the int 1 gives int(1) and the double 1 gives double(1). Lists and maps are followed to any
// depth, as in {a: int(1), b: [QString(x)]}. Map keys come out sorted, so equal maps give equal
// text.
QString describe(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant &v : value.toList())
            parts << describe(v);
        return u"[%1]"_s.arg(parts.join(u", "_s));
    }
    case QMetaType::QVariantMap: {
        QStringList parts;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            parts << it.key() + u": "_s + describe(it.value());
        return u"{%1}"_s.arg(parts.join(u", "_s));
    }
    default:
        return u"%1(%2)"_s.arg(QString::fromLatin1(value.typeName()), value.toString());
    }
}

QStringList idsOf(const DocumentList &documents)
{
    QStringList ids;
    for (const Document &doc : documents)
        ids << doc.id;
    return ids;
}

// Wraps documents as a runQuery answer, ready for setCannedAnswer(). The read time is fixed so the
// bytes are the same on each run. No documents give a bare [], unlike the server's own empty
// answer, which has one element with a read time.
QByteArray runQueryAnswer(const QJsonArray &documents)
{
    QJsonArray answer;
    for (const QJsonValue &document : documents)
        answer.append(QJsonObject{{"document"_L1, document}, {"readTime"_L1, "2024-05-01T10:00:00Z"_L1}});
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

// Builds a document with a single variety, S-1, whose "obv" is obv01.jpg. Each map level needs its
// own mapValue and fields wrapper in Firestore's JSON, hence the deep nesting. The document
// carries no createTime or updateTime.
QJsonObject coinDocument(const QString &name)
{
    const QJsonObject variety{
        {"mapValue"_L1,
         QJsonObject{{"fields"_L1, QJsonObject{{"obv"_L1, QJsonObject{{"stringValue"_L1, "obv01.jpg"_L1}}}}}}}};
    const QJsonObject varieties{{"mapValue"_L1, QJsonObject{{"fields"_L1, QJsonObject{{"S-1"_L1, variety}}}}}};
    return {{"name"_L1, name}, {"fields"_L1, QJsonObject{{"varieties"_L1, varieties}}}};
}

} // namespace StoreTest
