#include "core/link_policy.h"

using namespace Qt::StringLiterals;

namespace LinkPolicy {

bool isLaunchableUrl(const QUrl &url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http"_s || scheme == u"https"_s)
        return !url.host().isEmpty();
    if (scheme == u"mailto"_s)
        return url.host().isEmpty() && url.path().contains(u'@');
    return false;
}

} // namespace LinkPolicy
