#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Checks a service account's signed grant as Google's token endpoint does: an RS256 JWT whose
// signature the public key verifies, whose claims name the account, the scope and the endpoint,
// issued at `now` (a minute's clock difference allowed) and expiring within the hour after.
// Returns "" when it is sound, else what is wrong.
QString jwtGrantProblem(const QByteArray &jwt, const QByteArray &publicKeyPem, const QString &issuer,
                        const QString &scope, const QString &audience, const QDateTime &now);
