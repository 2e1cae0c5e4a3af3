#include "core/url_policy.h"

#include "core/app_config.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace UrlPolicy {

namespace {

// QUrl hands IP literals back in canonical form (a dotted quad whatever the spelling; IPv6
// compressed and in lower case, an IPv4-mapped one as ::ffff:a.b.c.d), so the text decides.
bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0 || host == u"::1"_s)
        return true;
    const QString v4 = host.startsWith(u"::ffff:"_s) ? host.mid(7) : host;
    const QStringList octets = v4.split(u'.');
    const auto isOctet = [](const QString &text) {
        return !text.isEmpty() && text.size() <= 3
            && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })
            && text.toUInt() <= 255;
    };
    return octets.size() == 4 && std::all_of(octets.begin(), octets.end(), isOctet) && octets.first() == u"127"_s;
}

// Whether `path` lies inside the folder `folder` (which ends in "/"), without dot segments that
// would climb out of it once a server or a proxy resolves them.
bool isUnder(const QString &folder, const QString &path)
{
    if (!path.startsWith(folder))
        return false;
    const QStringList segments = path.sliced(folder.size()).split(u'/');
    return !segments.contains(u".."_s) && !segments.contains(u"."_s);
}

} // namespace

bool isAcceptableUrlBase(const QString &text, bool allowLocal)
{
    // Stray blanks would end up inside every photo address.
    if (text.isEmpty() || text != text.trimmed())
        return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.hasQuery() || url.hasFragment())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https"_s)
        return !url.host().isEmpty();
    if (scheme == u"http"_s)
        return isLoopbackHost(url.host());
    if (allowLocal)
        return scheme == u"file"_s || scheme == u"qrc"_s;
    return false;
}

QUrl photoUrl(const QString &urlBase, const QString &name)
{
    if (name.isEmpty())
        return QUrl();
    // Tolerant, as photo names have always been read: a blank in a name is sent encoded.
    const QUrl base(urlBase);
    const QUrl url(urlBase + name);
    if (!base.isValid() || !url.isValid() || url.hasQuery() || url.hasFragment())
        return QUrl();
    // "@host/x" after a base without a path turns the base's host into a user name; "/../x" climbs.
    const QString basePath = base.path(QUrl::FullyDecoded);
    const QString path = url.path(QUrl::FullyDecoded);
    if (url.scheme() != base.scheme() || url.authority() != base.authority() || !isUnder(basePath, path))
        return QUrl();
    return url;
}

bool isAcceptableRedirect(const QUrl &photo, const QUrl &target)
{
    if (!target.isValid() || target.isRelative() || !target.userInfo().isEmpty())
        return false;
    // The target's origin must be one a base address could name (never a local file).
    QUrl origin = target.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    origin.setPath(u"/"_s);
    if (!isAcceptableUrlBase(origin.toString(), false))
        return false;
    if (photo.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0
        && target.scheme().compare(u"https"_s, Qt::CaseInsensitive) != 0)
        return false;
    const QString photoPath = photo.path(QUrl::FullyDecoded);
    const QString folder = photoPath.left(photoPath.lastIndexOf(u'/') + 1);
    return !folder.isEmpty() && isUnder(folder, target.path(QUrl::FullyDecoded));
}

QString urlBaseOrDefault(const QVariant &value, bool allowLocal)
{
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        if (isAcceptableUrlBase(text, allowLocal))
            return text;
    }
    return AppConfig::defaultUrlBase();
}

} // namespace UrlPolicy
