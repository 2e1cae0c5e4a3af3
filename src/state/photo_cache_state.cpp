/*
 * Passes an image cache's disk figures on to QML, with one changed signal for all the properties,
 * sent when the cache is set and when it reports diskChanged. The QPointer turns null if the cache
 * is destroyed, so the readers test it.
 */
#include "state/photo_cache_state.h"

#include "state/app_state.h"
#include "store/image_cache.h"

#include <QLocale>

using namespace Qt::StringLiterals;

PhotoCacheState::PhotoCacheState(QObject *parent) : QObject(parent)
{ }

void PhotoCacheState::componentComplete()
{
    // A cache set before QML completes the object is kept.
    if (AppState *app = AppState::of(this); app && !m_cache)
        setImageCache(app->imageCache());
}

void PhotoCacheState::setImageCache(ImageCache *cache)
{
    // A replaced cache may live on and would otherwise still raise changed.
    disconnect(m_watch);
    m_cache = cache;
    if (cache)
        m_watch = connect(cache, &ImageCache::diskChanged, this, &PhotoCacheState::changed);
    emit changed();
}

QString PhotoCacheState::sizeText() const
{
    if (!m_cache)
        return QString();
    const QLocale locale;
    return u"%1 of %2"_s.arg(locale.formattedDataSize(m_cache->diskBytes(), 1, QLocale::DataSizeSIFormat),
                             locale.formattedDataSize(m_cache->diskCapacity(), 1, QLocale::DataSizeSIFormat));
}

bool PhotoCacheState::available() const
{
    return !m_cache.isNull();
}

bool PhotoCacheState::holdsCatalogue() const
{
    return !m_cache || m_cache->holdsCatalogue();
}

void PhotoCacheState::clear()
{
    if (m_cache)
        m_cache->clearDisk();
}
