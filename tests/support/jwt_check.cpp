/*
 * Takes a compact JWT apart and returns the first problem found as text. All three parts are
 * decoded first, and the claims are read only once the signature has verified, so a wrong key is
 * reported before a wrong claim. JSON that does not parse becomes an empty object, so it surfaces
 * as a wrong algorithm or claim, not as a parse error.
 */
#include "support/jwt_check.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

bool verifySha256(const QByteArray &pem, const QByteArray &data, const QByteArray &signature)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr),
                                                            EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // A PEM that does not parse leaves the key null and gives false here; OpenSSL can also return
    // negative values for errors, hence the comparisons with 1.
    return key && context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1
        && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char *>(data.constData()),
                            size_t(data.size()))
        == 1;
}

std::optional<QByteArray> fromBase64Url(const QByteArray &text)
{
    // Without the abort option Qt skips invalid characters, and a damaged part would pass as
    // decoded.
    const auto decoded = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

QString jwtGrantProblem(const QByteArray &jwt, const QByteArray &publicKeyPem, const QString &issuer,
                        const QString &scope, const QString &audience, const QDateTime &now)
{
    const QList<QByteArray> parts = jwt.split('.');
    if (parts.size() != 3)
        return u"not a JWT of three parts"_s;
    const auto header = fromBase64Url(parts.at(0));
    const auto claimsText = fromBase64Url(parts.at(1));
    const auto signature = fromBase64Url(parts.at(2));
    if (!header || !claimsText || !signature)
        return u"a part is not base64url"_s;
    if (QJsonDocument::fromJson(*header).object().value("alg"_L1).toString() != "RS256"_L1)
        return u"the algorithm is not RS256"_s;
    // The signature covers the encoded text as sent, dot included, not the decoded JSON.
    if (!verifySha256(publicKeyPem, parts.at(0) + '.' + parts.at(1), *signature))
        return u"Invalid JWT Signature."_s;
    const QJsonObject claims = QJsonDocument::fromJson(*claimsText).object();
    if (claims.value("iss"_L1).toString() != issuer)
        return u"iss is not the service account"_s;
    if (claims.value("scope"_L1).toString() != scope)
        return u"scope is not %1"_s.arg(scope);
    if (claims.value("aud"_L1).toString() != audience)
        return u"aud is not %1"_s.arg(audience);
    // A missing time reads as -1, which for iat is far from any present clock.
    const qint64 issued = claims.value("iat"_L1).toInteger(-1);
    const qint64 expires = claims.value("exp"_L1).toInteger(-1);
    if (std::abs(issued - now.toSecsSinceEpoch()) > 60)
        return u"iat is not now"_s;
    // With iat 1000, exp 4600 passes, while 4601 and 1000 fail.
    if (expires <= issued || expires - issued > 3600)
        return u"exp is not within the hour after iat"_s;
    return {};
}
