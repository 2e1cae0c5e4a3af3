/*
 * Keeps the catalogue's settings and coin data, storing new values before it emits the signals
 * about them. Settings are replaced as a whole, coin documents are added to the dates already
 * held, and replaceData() swaps all the coin data.
 */
#include "state/coin_static_info_notifier.h"

#include "core/url_policy.h"
#include "store/firestore_replies.h"

#include <utility>

using namespace Qt::StringLiterals;

CoinStaticInfoNotifier::CoinStaticInfoNotifier(QObject *parent) : QObject(parent)
{ }

void CoinStaticInfoNotifier::setGeneralSettings(const Document &document)
{
    CoinStaticSettings next;
    next.urlBase = UrlPolicy::urlBaseOrDefault(document.fields.value(u"urlBase"_s), m_allowLocalUrlBase);
    const QVariant splash = document.fields.value(u"splashFile"_s);
    // A value of another type counts as missing instead of being converted: the number 7 gives an
    // empty name, not "7".
    next.splashFile = splash.metaType().id() == QMetaType::QString ? splash.toString() : QString();

    const CoinStaticSettings before = std::exchange(m_info.settings, next);
    if (next.urlBase != before.urlBase)
        emit urlBaseChanged();
    if (next.splashFile != before.splashFile)
        emit splashFileChanged();
}

bool CoinStaticInfoNotifier::setCoinData(const DocumentList &documents)
{
    QStringList leftOut;
    const int taken = m_info.data.addDocuments(documents, &leftOut);
    for (const QString &why : std::as_const(leftOut))
        qCWarning(lcStoreReplies).noquote() << u"Left out the catalogue document %1."_s.arg(why);
    if (taken > 0)
        emit yearListChanged();
    // Looks at the whole catalogue, not this batch: when dates are already held, a batch that adds
    // none still announces loaded().
    if (m_info.data.years.isEmpty())
        return false;
    emit loaded();
    return true;
}

void CoinStaticInfoNotifier::replaceData(const CoinStaticData &data)
{
    m_info.data = data;
    emit yearListChanged();
    emit dataChanged();
}
