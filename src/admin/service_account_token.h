#pragma once

#include "store/document_store.h"
#include "store/firestore_store.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// Access tokens for a Google service account, as Google's own tools get them: the key file's
// private key signs a JWT (RS256) naming the account, the Datastore scope and the token
// endpoint, which the endpoint exchanges for an access token (the OAuth 2.0 JWT bearer grant).
// A token is kept until shortly before it expires. The key and the tokens are never written to
// any output or log.
class ServiceAccountToken : public QObject
{
    Q_OBJECT
public:
    static constexpr auto Scope = "https://www.googleapis.com/auth/datastore";
    // Asked for; the endpoint may give less. A token is renewed this long before it runs out.
    static constexpr int LifetimeSeconds = 3600;
    static constexpr int RenewalMarginSeconds = 60;

    struct Key
    {
        QString clientEmail;
        QByteArray privateKeyPem;
        QUrl tokenUri;
        QString projectId;
    };

    // The fields of a service-account key file (JSON, as the cloud console downloads it); nothing
    // and `error` when the file is missing or is not such a key.
    static std::optional<Key> readKeyFile(const QString &path, QString *error);

    // The signed assertion "header.claims.signature" for `now`; nothing and `error` when the key
    // cannot sign.
    static std::optional<QByteArray> assertion(const Key &key, const QDateTime &now, QString *error);

    explicit ServiceAccountToken(const Key &key, QObject *parent = nullptr);

    // The clock the assertion's times and the token's expiry are read from.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // "Bearer <token>", from the cache while it lasts; failures come with the Unauthenticated code.
    void authorization(std::function<void(const StoreReply<QByteArray> &)> done);
    FirestoreOptions::Authorizer authorizer();

    // Token requests sent so far.
    int requestCount() const { return m_requests; }

private:
    void finish(const StoreReply<QByteArray> &reply);

    Key m_key;
    QNetworkAccessManager *m_nam;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    QByteArray m_token;
    QDateTime m_expires;
    QList<std::function<void(const StoreReply<QByteArray> &)>> m_waiting;
    int m_requests = 0;
};
