#pragma once

#include "core/app_config.h"
#include "store/document_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <QUrl>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

struct FirestoreOptions
{
    static constexpr int DefaultTimeoutMs = 30000;

    QString project = AppConfig::firestoreProject();
    QString database = QStringLiteral("(default)");
    // Scheme, host and port the requests go to. When empty: plain http to FIRESTORE_EMULATOR_HOST
    // (host:port) if that is set, otherwise https://firestore.googleapis.com.
    QUrl baseUrl;
    // Whole-request deadline; a request still running when it passes fails with DEADLINE_EXCEEDED.
    int timeoutMs = DefaultTimeoutMs;
    // The largest answer read. The catalogue, the largest answer the program asks for, is a few
    // megabytes; a larger answer fails with RESOURCE_EXHAUSTED instead of filling the memory.
    static constexpr qint64 DefaultMaxReplyBytes = 32 * 1024 * 1024;
    qint64 maxReplyBytes = DefaultMaxReplyBytes;
    // Asked before every request for the value of its Authorization header ("Bearer ..."), which
    // it hands to the function given, at once or later; "" sends none, a failure fails the request.
    // Not set: no header (the app itself signs in by User ID, not with credentials).
    using Authorizer = std::function<void(std::function<void(const StoreReply<QByteArray> &)>)>;
    Authorizer authorize;
};

// The cloud document store over its REST interface: one POST per operation to :batchGet,
// :runQuery or :commit. Ids and field names travel only inside the JSON bodies, never in the
// URL. No request is retried here, and a write that is not safe to apply twice (an increment) is
// never resent by the network layer either: a lost answer is a failure. Callers decide (sign-in shows the error, grade
// changes wait in their journal), and nothing is remembered from a failed request.
class FirestoreStore : public DocumentStore
{
    Q_OBJECT
public:
    static constexpr int MaxCollectionSize = 1024;

    explicit FirestoreStore(QObject *parent = nullptr);
    explicit FirestoreStore(const FirestoreOptions &options, QObject *parent = nullptr);

    QUrl baseUrl() const { return m_baseUrl; }
    // "projects/<project>/databases/<database>/documents", the prefix of every resource name.
    QString databasePath() const;
    int timeoutMs() const { return m_timeoutMs; }
    QString location() const override;
    void setTimeoutMs(int ms);

    void getDocument(const QString &collection, const QString &id, QObject *context, DocumentCallback done) override;
    void getCollection(const QString &collection, QObject *context, CollectionCallback done) override;
    void commit(const DocumentWrite &write, QObject *context, WriteCallback done) override;
    void commitAll(const QList<DocumentWrite> &writes, QObject *context, WriteCallback done) override;

    // The server's answer, or the one failure it maps to.
    struct Answer
    {
        QJsonDocument json;
        std::optional<StoreError> error;
    };

    // Reads an answer (on the decoder's thread) into what to do with it (on the store's thread).
    using Reader = std::function<std::function<void()>(const Answer &)>;

    // Whether the network layer may send a request again by itself when its connection closes
    // before the answer: only where the store applying it twice does no harm.
    enum class Resend { Allowed, Never };

private Q_SLOTS:
    // Runs, on the store's thread, the oldest answer the decoder finished.
    void deliverDecoded();

private:
    void send(const QString &rpc, const QJsonObject &body, Reader read, Resend resend = Resend::Allowed);
    void post(const QString &rpc, const QJsonObject &body, const QByteArray &authorization, Reader read, Resend resend);
    // One element of a :commit's "writes"; nothing (and `problem` says why) when a value cannot be sent.
    std::optional<QJsonObject> writeRequest(const DocumentWrite &write, QString *problem) const;
    QString documentName(const QString &collection, const QString &id) const;

    QNetworkAccessManager *m_nam;
    QString m_project;
    QString m_database;
    QUrl m_baseUrl;
    FirestoreOptions::Authorizer m_authorize;
    int m_timeoutMs;
    qint64 m_maxReplyBytes;
    // What the decoder finished, oldest first. It comes back through this queue, and the queued
    // call that announces it carries nothing: a functor posted from the decoder is freed by
    // whichever thread lets go of it last, through a count in Qt the race detector cannot follow.
    std::mutex m_decodedLock;
    std::deque<std::function<void()>> m_decoded;
    // Answers are parsed and read here, one at a time in the order they finished, so a large one
    // (the catalogue) does not hold up the UI thread. Ends first, waiting for what it is reading.
    QThreadPool m_decoder;
};
