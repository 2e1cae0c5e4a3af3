#include "core/url_policy.h"

#include "core/app_config.h"

#include <QHostAddress>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace UrlPolicy {

namespace {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

} // namespace

bool isAcceptableUrlBase(const QString &text, bool allowLocal)
{
    // Stray blanks would end up inside every photo address.
    if (text.isEmpty() || text != text.trimmed())
        return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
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
