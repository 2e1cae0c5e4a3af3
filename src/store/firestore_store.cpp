#include "store/firestore_store.h"

#include "store/firestore_codec.h"
#include "store/firestore_replies.h"
#include "store/pending_reply.h"
#include "store/store_ids.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Answer = FirestoreStore::Answer;

struct RequestState
{
    bool timedOut = false;
    bool tooLarge = false;
    bool certificateProblem = false;
};

// A request body that the network layer can read once and never rewind. (Not a QBuffer: the
// network layer reads a QBuffer's bytes directly, and rewinds them at will.)
class OneReadBody : public QIODevice
{
public:
    explicit OneReadBody(const QByteArray &data) : m_data(data) { open(QIODevice::ReadOnly); }
    qint64 size() const override { return m_data.size(); }
    bool seek(qint64 pos) override { return (!m_read || pos >= this->pos()) && QIODevice::seek(pos); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, m_data.size() - pos());
        if (n <= 0)
            return n < 0 ? -1 : 0;
        m_read = true;
        std::memcpy(data, m_data.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_data;
    bool m_read = false;
};

Answer failure(int code, const QString &message)
{
    return {{}, StoreError{code, message}};
}

template<typename T> StoreReply<T> unreadableReply(const QString &why)
{
    return StoreReply<T>::failure(FirestoreReplies::unreadable(why));
}

int codeForStatusName(const QString &name)
{
    static const QHash<QString, int> codes = {
        {u"CANCELLED"_s, GrpcCode::Cancelled},
        {u"UNKNOWN"_s, GrpcCode::Unknown},
        {u"INVALID_ARGUMENT"_s, GrpcCode::InvalidArgument},
        {u"DEADLINE_EXCEEDED"_s, GrpcCode::DeadlineExceeded},
        {u"NOT_FOUND"_s, GrpcCode::NotFound},
        {u"ALREADY_EXISTS"_s, GrpcCode::AlreadyExists},
        {u"PERMISSION_DENIED"_s, GrpcCode::PermissionDenied},
        {u"RESOURCE_EXHAUSTED"_s, GrpcCode::ResourceExhausted},
        {u"FAILED_PRECONDITION"_s, GrpcCode::FailedPrecondition},
        {u"ABORTED"_s, GrpcCode::Aborted},
        {u"OUT_OF_RANGE"_s, GrpcCode::OutOfRange},
        {u"UNIMPLEMENTED"_s, GrpcCode::Unimplemented},
        {u"INTERNAL"_s, GrpcCode::Internal},
        {u"UNAVAILABLE"_s, GrpcCode::Unavailable},
        {u"DATA_LOSS"_s, GrpcCode::DataLoss},
        {u"UNAUTHENTICATED"_s, GrpcCode::Unauthenticated},
    };
    return codes.value(name, GrpcCode::NoStatus);
}

// For an HTTP error whose body names no status (a proxy's page, a truncated body). Google's own
// libraries disagree here; this follows the commonest choice per status.
int codeForHttpStatus(int http)
{
    switch (http) {
    case 400:
        return GrpcCode::InvalidArgument;
    case 401:
        return GrpcCode::Unauthenticated;
    case 403:
        return GrpcCode::PermissionDenied;
    case 404:
        return GrpcCode::NotFound;
    case 409:
        return GrpcCode::Aborted;
    case 416:
        return GrpcCode::OutOfRange;
    case 429:
        return GrpcCode::ResourceExhausted;
    case 499:
        return GrpcCode::Cancelled;
    case 500:
        return GrpcCode::Internal;
    case 501:
        return GrpcCode::Unimplemented;
    case 502:
        return GrpcCode::Unavailable;
    case 503:
        return GrpcCode::Unavailable;
    case 504:
        return GrpcCode::DeadlineExceeded;
    default:
        break;
    }
    if (http >= 400 && http < 500)
        return GrpcCode::FailedPrecondition;
    if (http >= 500 && http < 600)
        return GrpcCode::Internal;
    return GrpcCode::Unknown;
}

// Failures below HTTP: nothing (or not all) of an answer arrived.
std::optional<int> codeForTransportError(QNetworkReply::NetworkError error, const RequestState &state)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError: // the connection closed before the answer came
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
        return GrpcCode::Unavailable;
    case QNetworkReply::SslHandshakeFailedError:
        // A bad certificate is not a passing outage: retrying the same request will not help.
        return state.certificateProblem ? GrpcCode::Unknown : GrpcCode::Unavailable;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return GrpcCode::DeadlineExceeded;
    case QNetworkReply::OperationCanceledError:
        return GrpcCode::Cancelled;
    default:
        break;
    }
    if (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        return GrpcCode::Unknown; // redirect and proxy-authentication failures
    return std::nullopt;
}

// An {"error":{...}} object, alone or as an element of an array (the streaming endpoints wrap it).
std::optional<StoreError> errorInBody(const QJsonDocument &json, int http)
{
    QJsonObject error;
    if (json.isObject()) {
        error = json.object().value("error"_L1).toObject();
    } else if (json.isArray()) {
        const QJsonArray array = json.array();
        const auto it = std::find_if(array.begin(), array.end(), [](const QJsonValue &element) {
            return element.toObject().value("error"_L1).isObject();
        });
        if (it != array.end())
            error = (*it).toObject().value("error"_L1).toObject();
    }
    if (error.isEmpty())
        return std::nullopt;
    int code = codeForStatusName(error.value("status"_L1).toString());
    if (code == GrpcCode::NoStatus) {
        const int errorHttp = error.value("code"_L1).toInt(http);
        code = errorHttp >= 400 ? codeForHttpStatus(errorHttp) : GrpcCode::Unknown;
    }
    QString message = error.value("message"_L1).toString();
    if (message.isEmpty())
        message = u"The document store reported an error (status %1)."_s.arg(code);
    return StoreError{code, message};
}

// What a finished request left, read off its reply on the UI thread, so that the answer can be
// made sense of on another.
struct Received
{
    RequestState state;
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
    QString errorString;
    QVariant statusAttribute;
    QString reason;
    QByteArray body;

    // The HTTP status, 0 when none came.
    int http() const { return statusAttribute.isValid() ? statusAttribute.toInt() : 0; }
    bool succeeded() const { return http() >= 200 && http() < 300; }
};

Received receive(QNetworkReply *reply, const RequestState &state)
{
    return {state,
            reply->error(),
            reply->errorString(),
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute),
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
            reply->readAll()};
}

// An answer refused before it is read: the message on screen is the code's, so the reason is kept
// in the log.
Answer refused(int code, const QString &message)
{
    qCWarning(lcStoreReplies).noquote() << u"Refused an answer of the document store: %1"_s.arg(message);
    return failure(code, message);
}

// The one place where a finished request becomes either usable JSON or a StoreError.
Answer interpret(const Received &received, int timeoutMs, qint64 maxReplyBytes)
{
    const RequestState &state = received.state;
    if (state.timedOut) {
        return refused(GrpcCode::DeadlineExceeded, u"The document store did not answer within %1 ms."_s.arg(timeoutMs));
    }
    if (state.tooLarge) {
        return refused(
            GrpcCode::ResourceExhausted,
            u"The document store sent an answer larger than %1."_s.arg(QLocale::c().formattedDataSize(maxReplyBytes)));
    }
    const QNetworkReply::NetworkError networkError = received.networkError;
    const QVariant &statusAttribute = received.statusAttribute;
    const int http = received.http();
    const bool success = received.succeeded();

    if (const auto code = codeForTransportError(networkError, state)) {
        return refused(*code, u"The document store could not be reached: %1"_s.arg(received.errorString));
    }
    if (!statusAttribute.isValid()) {
        return refused(GrpcCode::Unknown, u"The document store could not be reached: %1"_s.arg(received.errorString));
    }
    if (success && networkError != QNetworkReply::NoError) {
        return refused(GrpcCode::Unavailable,
                       u"The connection to the document store broke: %1"_s.arg(received.errorString));
    }

    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(received.body, &parseError);
    const bool isJson = parseError.error == QJsonParseError::NoError;
    if (isJson) {
        if (auto error = errorInBody(json, http))
            return {{}, error};
    }
    if (!success) {
        return refused(codeForHttpStatus(http),
                       u"The document store answered HTTP %1 %2."_s.arg(http).arg(received.reason).trimmed());
    }
    if (!isJson)
        return {{}, FirestoreReplies::unreadable(u"not JSON (%1)"_s.arg(parseError.errorString()))};
    return {json, std::nullopt};
}

// A reader that turns the answer into `pending`'s reply with `read`, or into its failure, and
// hands that to `pending` back on the store's thread. Only shared pointers cross threads.
template<typename T>
FirestoreStore::Reader replyTo(const PendingReply<T> &pending, std::function<StoreReply<T>(const QJsonDocument &)> read)
{
    auto target = std::make_shared<const PendingReply<T>>(pending);
    return [target, read = std::move(read)](const Answer &answer) -> std::function<void()> {
        auto reply = std::make_shared<const StoreReply<T>>(answer.error ? StoreReply<T>::failure(*answer.error)
                                                                        : read(answer.json));
        return [target, reply] { target->finish(*reply); };
    };
}

} // namespace

FirestoreStore::FirestoreStore(QObject *parent) : FirestoreStore(FirestoreOptions{}, parent)
{ }

FirestoreStore::FirestoreStore(const FirestoreOptions &options, QObject *parent)
    : DocumentStore(parent), m_nam(new QNetworkAccessManager(this)), m_project(options.project),
      m_database(options.database), m_baseUrl(options.baseUrl), m_authorize(options.authorize),
      m_timeoutMs(options.timeoutMs > 0 ? options.timeoutMs : FirestoreOptions::DefaultTimeoutMs),
      m_maxReplyBytes(options.maxReplyBytes > 0 ? options.maxReplyBytes : FirestoreOptions::DefaultMaxReplyBytes)
{
    if (m_baseUrl.isEmpty()) {
        const QString emulator = qEnvironmentVariable("FIRESTORE_EMULATOR_HOST").trimmed();
        m_baseUrl = emulator.isEmpty() ? QUrl(u"https://firestore.googleapis.com"_s)
                                       : QUrl(u"http://"_s + emulator, QUrl::StrictMode);
        // Every request would fail with a message about a host, not about the setting.
        if (!emulator.isEmpty() && (!m_baseUrl.isValid() || m_baseUrl.host().isEmpty()))
            qCWarning(lcStoreReplies).noquote()
                << u"FIRESTORE_EMULATOR_HOST is '%1', not host:port; the document store cannot be reached."_s.arg(
                       emulator);
    }
    // A redirected POST would come back as a GET elsewhere; treat any redirect as an answer.
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_decoder.setMaxThreadCount(1);
}

QString FirestoreStore::databasePath() const
{
    return u"projects/%1/databases/%2/documents"_s.arg(m_project, m_database);
}

QString FirestoreStore::location() const
{
    return m_baseUrl.toString(QUrl::RemoveUserInfo) + u"/v1/"_s + databasePath();
}

void FirestoreStore::setTimeoutMs(int ms)
{
    if (ms > 0)
        m_timeoutMs = ms;
}

QString FirestoreStore::documentName(const QString &collection, const QString &id) const
{
    return u"%1/%2/%3"_s.arg(databasePath(), collection, id);
}

void FirestoreStore::send(const QString &rpc, const QJsonObject &body, Reader read, Resend resend)
{
    if (!m_authorize)
        return post(rpc, body, {}, std::move(read), resend);
    QPointer<FirestoreStore> self(this);
    m_authorize([self, rpc, body, read = std::move(read), resend](const StoreReply<QByteArray> &authorization) {
        if (!self)
            return;
        if (!authorization.ok()) {
            QMetaObject::invokeMethod(self, read({{}, authorization.error}), Qt::QueuedConnection);
            return;
        }
        self->post(rpc, body, *authorization.value, read, resend);
    });
}

void FirestoreStore::post(const QString &rpc, const QJsonObject &body, const QByteArray &authorization, Reader read,
                          Resend resend)
{
    QUrl url = m_baseUrl;
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(u"%1/v1/%2:%3"_s.arg(path, databasePath(), rpc));

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    if (!authorization.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Authorization"), authorization);
#ifdef COPPERMARK_VERSION
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Coppermark/" COPPERMARK_VERSION));
#endif
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    QNetworkReply *reply = nullptr;
    if (resend == Resend::Allowed) {
        reply = m_nam->post(request, payload);
    } else {
        // HTTP/1.1 connections resend a request whose connection closed before its answer (a
        // kept-alive connection the server had just closed, or one that broke after the server
        // took the request), provided they can read its body again. This body cannot be, so such
        // a request fails instead (ContentReSendError) and is never applied twice.
        auto *once = new OneReadBody(payload);
        request.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        reply = m_nam->post(request, once);
        once->setParent(reply);
    }

    // Our own deadline rather than the transfer timeout: that one only measures silence and ends
    // as an ordinary cancel, which must never be mistaken for a user's cancel.
    auto state = std::make_shared<RequestState>();
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, state] {
        state->timedOut = true;
        reply->abort();
    });
    deadline->start(m_timeoutMs);
    // The whole answer is held in memory before it is read, so an endless or huge one is cut off
    // as it arrives (or as soon as its announced length gives it away).
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [reply, state, limit = m_maxReplyBytes](qint64 received, qint64 total) {
                if (state->tooLarge || (received <= limit && total <= limit))
                    return;
                state->tooLarge = true;
                reply->abort();
            });
#if QT_CONFIG(ssl)
    connect(reply, &QNetworkReply::sslErrors, reply, [state] { state->certificateProblem = true; });
#endif
    connect(reply, &QNetworkReply::finished, this, [this, reply, deadline, state, read = std::move(read)] {
        deadline->stop();
        reply->deleteLater();
        m_decoder.start(
            [this, received = receive(reply, *state), read, timeoutMs = m_timeoutMs, limit = m_maxReplyBytes] {
                std::function<void()> then = read(interpret(received, timeoutMs, limit));
                {
                    const std::lock_guard lock(m_decodedLock);
                    m_decoded.push_back(std::move(then));
                }
                QMetaObject::invokeMethod(this, "deliverDecoded", Qt::QueuedConnection);
            });
    });
}

void FirestoreStore::deliverDecoded()
{
    std::function<void()> then;
    {
        const std::lock_guard lock(m_decodedLock);
        if (m_decoded.empty())
            return;
        then = std::move(m_decoded.front());
        m_decoded.pop_front();
    }
    then();
}

void FirestoreStore::getDocument(const QString &collection, const QString &id, QObject *context, DocumentCallback done)
{
    const PendingReply<Document> pending(context, std::move(done));
    if (auto error = StoreIds::checkDocument(collection, id))
        return pending.failLater(this, *error);
    const QString name = documentName(collection, id);
    const QJsonObject body{{"documents"_L1, QJsonArray{name}}};
    send(u"batchGet"_s, body,
         replyTo<Document>(pending, [name, path = collection + u'/' + id](const QJsonDocument &json) {
             return FirestoreReplies::readBatchGet(json, name, path);
         }));
}

void FirestoreStore::getCollection(const QString &collection, QObject *context, CollectionCallback done)
{
    const PendingReply<DocumentList> pending(context, std::move(done));
    if (auto error = StoreIds::checkCollection(collection))
        return pending.failLater(this, *error);
    const QJsonObject query{
        {"from"_L1, QJsonArray{QJsonObject{{"collectionId"_L1, collection}}}},
        {"orderBy"_L1,
         QJsonArray{QJsonObject{{"field"_L1, QJsonObject{{"fieldPath"_L1, "__name__"_L1}}},
                                {"direction"_L1, "ASCENDING"_L1}}}},
        {"limit"_L1, MaxCollectionSize},
    };
    const QString name = u"%1/%2"_s.arg(databasePath(), collection);
    send(u"runQuery"_s, {{"structuredQuery"_L1, query}},
         replyTo<DocumentList>(pending, [name](const QJsonDocument &json) {
             return FirestoreReplies::readRunQuery(json, name, MaxCollectionSize);
         }));
}

void FirestoreStore::commit(const DocumentWrite &write, QObject *context, WriteCallback done)
{
    commitAll({write}, context, std::move(done));
}

std::optional<QJsonObject> FirestoreStore::writeRequest(const DocumentWrite &write, QString *problem) const
{
    QJsonObject request;
    if (write.action == DocumentWrite::Action::Delete) {
        request.insert("delete"_L1, documentName(write.collection, write.id));
    } else {
        // A path named in the mask but absent from "fields" is deleted by the server.
        QList<FirestoreCodec::FieldEdit> sets;
        QJsonArray mask;
        for (const FieldWrite &field : write.fields) {
            mask.append(FirestoreCodec::fieldPath(field.path));
            if (!field.value)
                continue;
            const auto encoded = FirestoreCodec::encodeValue(*field.value, problem);
            if (!encoded)
                return std::nullopt;
            sets.append({field.path, *encoded});
        }
        request.insert("update"_L1,
                       QJsonObject{{"name"_L1, documentName(write.collection, write.id)},
                                   {"fields"_L1, FirestoreCodec::editAll({}, sets)}});
        // Always a mask, even an empty one: without any the server would replace the whole document.
        request.insert("updateMask"_L1, QJsonObject{{"fieldPaths"_L1, mask}});
    }
    if (!write.increments.isEmpty()) {
        QJsonArray transforms;
        for (const auto &[path, by] : write.increments) {
            transforms.append(QJsonObject{{"fieldPath"_L1, FirestoreCodec::fieldPath(path)},
                                          {"increment"_L1, QJsonObject{{"integerValue"_L1, QString::number(by)}}}});
        }
        request.insert("updateTransforms"_L1, transforms);
    }
    if (!write.ifUpdateTime.isEmpty())
        request.insert("currentDocument"_L1, QJsonObject{{"updateTime"_L1, write.ifUpdateTime}});
    return request;
}

void FirestoreStore::commitAll(const QList<DocumentWrite> &writes, QObject *context, WriteCallback done)
{
    const PendingReply<WriteDone> pending(context, std::move(done));
    QJsonArray requests;
    bool increments = false;
    for (const DocumentWrite &write : writes) {
        if (auto error = StoreIds::checkWrite(write))
            return pending.failLater(this, *error);
        // A write that changes nothing is not sent.
        if (write.isEmpty())
            continue;
        QString problem;
        const auto request = writeRequest(write, &problem);
        if (!request)
            return pending.failLater(this, {GrpcCode::NoStatus, u"Refused update: %1."_s.arg(problem)});
        requests.append(*request);
        increments = increments || !write.increments.isEmpty();
    }
    if (requests.isEmpty())
        return pending.finishLater(this, StoreReply<WriteDone>::success({}));
    send(u"commit"_s, {{"writes"_L1, requests}},
         replyTo<WriteDone>(pending,
                            [](const QJsonDocument &json) {
                                const QJsonValue results = json.object().value("writeResults"_L1);
                                if (!results.isArray())
                                    return unreadableReply<WriteDone>(u"the answer to a write has no write results"_s);
                                return StoreReply<WriteDone>::success(
                                    {results.toArray().at(0).toObject().value("updateTime"_L1).toString()});
                            }),
         increments ? Resend::Never : Resend::Allowed);
}
