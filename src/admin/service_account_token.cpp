/*
 * Obtains OAuth access tokens by signing a short-lived assertion with the account's private key
 * and posting it to the token endpoint. A caller gets the cached token at once if it lasts long
 * enough; otherwise its callback joins a queue, and the first one in the queue starts the request.
 * Success and failure both end in finish(), which answers the whole queue. Everything runs through
 * callbacks on the object's event loop, with no locking, so calls belong on the object's own
 * thread.
 */
#include "admin/service_account_token.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// JWT parts use the URL-safe alphabet without "=" padding: a single byte becomes two characters,
// not four.
QByteArray base64Url(const QByteArray &data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Signs `data` with SHA-256 and the PEM key; nothing when the key cannot be parsed or OpenSSL
// refuses. The unique_ptrs release the OpenSSL objects on every return path.
std::optional<QByteArray> signSha256(const QByteArray &pem, const QByteArray &data)
{
    // The BIO reads the bytes of `pem` in place without copying them, so `pem` must outlive it.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
    if (!bio)
        return std::nullopt;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t length = 0;
    // With a null output buffer EVP_DigestSign only reports the largest size the signature can
    // take; the second call below does the signing.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), nullptr, &length, reinterpret_cast<const unsigned char *>(data.constData()),
                          size_t(data.size()))
            != 1)
        return std::nullopt;
    QByteArray signature(qsizetype(length), '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()))
        != 1)
        return std::nullopt;
    // The second call stores the actual length, which may be smaller than the size first reported.
    signature.truncate(qsizetype(length));
    return signature;
}

} // namespace

std::optional<ServiceAccountToken::Key> ServiceAccountToken::readKeyFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"Cannot read the service-account key %1: %2"_s.arg(path, file.errorString());
        return std::nullopt;
    }
    // Text that is not JSON gives an empty object here, so it fails the check below with the same
    // message as a file of another type.
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    // The default endpoint applies only when token_uri is absent or not a string; an empty string
    // gives an invalid URL and is rejected below. An empty project id is accepted.
    Key key{json.value("client_email"_L1).toString(), json.value("private_key"_L1).toString().toUtf8(),
            QUrl(json.value("token_uri"_L1).toString(u"https://oauth2.googleapis.com/token"_s)),
            json.value("project_id"_L1).toString()};
    if (json.value("type"_L1).toString() != "service_account"_L1 || key.clientEmail.isEmpty()
        || key.privateKeyPem.isEmpty() || !key.tokenUri.isValid()) {
        *error = u"%1 is not a service-account key file (JSON with type \"service_account\", client_email, "
                 "private_key)."_s.arg(path);
        return std::nullopt;
    }
    return key;
}

std::optional<QByteArray> ServiceAccountToken::assertion(const Key &key, const QDateTime &now, QString *error)
{
    const qint64 issued = now.toSecsSinceEpoch();
    const QByteArray signedPart = base64Url(compact({{"alg"_L1, "RS256"_L1}, {"typ"_L1, "JWT"_L1}})) + '.'
        + base64Url(compact({{"iss"_L1, key.clientEmail},
                             {"scope"_L1, QLatin1StringView(Scope)},
                             {"aud"_L1, key.tokenUri.toString()},
                             {"iat"_L1, issued},
                             {"exp"_L1, issued + LifetimeSeconds}}));
    // The signature covers the encoded header and claims including the dot between them, so
    // exactly these bytes must be sent.
    const auto signature = signSha256(key.privateKeyPem, signedPart);
    if (!signature) {
        *error = u"The service-account key's private key cannot sign (not an RSA key in PEM form)."_s;
        return std::nullopt;
    }
    return signedPart + '.' + base64Url(*signature);
}

ServiceAccountToken::ServiceAccountToken(const Key &key, QObject *parent)
    : QObject(parent), m_key(key), m_nam(new QNetworkAccessManager(this))
{ }

FirestoreOptions::Authorizer ServiceAccountToken::authorizer()
{
    // The returned function may outlive this object; the guarded pointer then turns the call into
    // a failure instead of a use of freed memory.
    QPointer<ServiceAccountToken> self(this);
    return [self](std::function<void(const StoreReply<QByteArray> &)> done) {
        if (!self)
            return done(StoreReply<QByteArray>::failure({GrpcCode::Unauthenticated, u"No credentials."_s}));
        self->authorization(std::move(done));
    };
}

void ServiceAccountToken::authorization(std::function<void(const StoreReply<QByteArray> &)> done)
{
    const QDateTime now = m_clock();
    // The token is reused only while more than 60 seconds remain: one valid for 3600 seconds
    // serves until second 3539 and is replaced from second 3540 on.
    if (!m_token.isEmpty() && now.secsTo(m_expires) > RenewalMarginSeconds)
        return done(StoreReply<QByteArray>::success("Bearer " + m_token));
    // Queued before the size test, so a size of one marks the caller that must start the request.
    // Later callers just wait for the same answer, which keeps it to one request at a time.
    m_waiting.append(std::move(done));
    if (m_waiting.size() > 1)
        return; // a request is on its way

    QString error;
    const auto jwt = assertion(m_key, now, &error);
    // The caller is already queued, so this failure must go through finish() too; otherwise the
    // queue would stay filled and no later call would start a request.
    if (!jwt)
        return finish(StoreReply<QByteArray>::failure({GrpcCode::Unauthenticated, error}));
    QUrlQuery form;
    form.addQueryItem(u"grant_type"_s, u"urn:ietf:params:oauth:grant-type:jwt-bearer"_s);
    form.addQueryItem(u"assertion"_s, QString::fromLatin1(*jwt));
    QNetworkRequest request(m_key.tokenUri);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    ++m_requests;
    QNetworkReply *reply = m_nam->post(request, form.toString(QUrl::FullyEncoded).toLatin1());
    connect(reply, &QNetworkReply::finished, this, [this, reply, now] {
        reply->deleteLater();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        const QString token = answer.value("access_token"_L1).toString();
        // A reply without a token counts as a failure even when the transfer itself succeeded.
        if (reply->error() != QNetworkReply::NoError || token.isEmpty()) {
            // The endpoint's own words ("invalid_grant: Invalid JWT Signature.") say what to fix;
            // they never hold the key.
            const QString said = answer.value("error"_L1).toString();
            const QString detail = said.isEmpty() ? reply->errorString()
                                                  : said + u": "_s + answer.value("error_description"_L1).toString();
            return finish(StoreReply<QByteArray>::failure({GrpcCode::Unauthenticated,
                                                           u"The token endpoint %1 gave no access token: %2"_s.arg(
                                                               m_key.tokenUri.toString(QUrl::RemoveQuery), detail)}));
        }
        m_token = token.toLatin1();
        // Expiry counts from `now`, taken before the request was sent, so a slow reply makes the
        // token expire early here rather than late. Without expires_in the lifetime asked for is
        // assumed.
        m_expires = now.addSecs(answer.value("expires_in"_L1).toInteger(LifetimeSeconds));
        finish(StoreReply<QByteArray>::success("Bearer " + m_token));
    });
}

void ServiceAccountToken::finish(const StoreReply<QByteArray> &reply)
{
    // The queue is emptied before any callback runs, so a callback that asks for authorization
    // again starts afresh and does not alter the list being walked.
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &done : waiting)
        done(reply);
}
