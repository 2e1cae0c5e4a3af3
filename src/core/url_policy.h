#pragma once

#include <QString>
#include <QVariant>

// Where photographs may be fetched from. The photo base address arrives in a cloud document, so it
// is checked before anything is requested from it: remote hosts only over HTTPS, plain HTTP only
// to this machine (development servers), local files and resources only for the embedded demo.
namespace UrlPolicy {

bool isAcceptableUrlBase(const QString &text, bool allowLocal);

// The document's value when it is an acceptable address, else the built-in default.
QString urlBaseOrDefault(const QVariant &value, bool allowLocal);

} // namespace UrlPolicy
