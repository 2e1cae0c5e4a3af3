#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

// Where photographs may be fetched from. The photo base address arrives in a cloud document, so it
// is checked before anything is requested from it: remote hosts only over HTTPS, plain HTTP only
// to this machine (development servers), local files and resources only for the embedded demo.
namespace UrlPolicy {

// A base address with a query or a fragment is refused: the photo names are appended to it, so
// they would end up inside the query or fragment and every photo would be the same address.
bool isAcceptableUrlBase(const QString &text, bool allowLocal);

// The document's value when it is an acceptable address, else the built-in default.
QString urlBaseOrDefault(const QVariant &value, bool allowLocal);

// The address of the photo `name` under `urlBase`, or an empty URL (nothing is requested, the
// image shows its error state) when the name is missing or would lead elsewhere than under the
// base: to another host, into a query or a fragment, or up out of the base's folder.
QUrl photoUrl(const QString &urlBase, const QString &name);

// Whether a photo server's redirect from `photo` to `target` may be followed: the target must pass
// the rules of a base address, be no less safe than the photo (no https to http), and stay under
// the photo's folder. Anything else would let a server send the app where its base never could.
bool isAcceptableRedirect(const QUrl &photo, const QUrl &target);

} // namespace UrlPolicy
