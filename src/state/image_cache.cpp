#include "state/image_cache.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

ImageCache::ImageCache(const QString &directory, QObject *parent)
    : QObject(parent), m_cache(new QNetworkDiskCache(&m_network))
{
    m_cache->setCacheDirectory(directory);
    // Photos are a few hundred kilobytes each; room for a whole catalogue's worth.
    m_cache->setMaximumCacheSize(qint64(1024) * 1024 * 1024);
    m_network.setCache(m_cache);
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

int ImageCache::sweep(qint64 maxAgeSeconds)
{
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-maxAgeSeconds);
    int removed = 0;
    QDirIterator it(m_cache->cacheDirectory(), {u"*.d"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).lastModified().toUTC() >= cutoff)
            continue;
        const QUrl url = m_cache->fileMetaData(path).url();
        // An entry whose metadata cannot be read is dead weight too.
        if (!(url.isValid() && m_cache->remove(url)))
            QFile::remove(path);
        ++removed;
    }
    return removed;
}

bool ImageCache::isCached(const QUrl &url) const
{
    return m_cache->metaData(url).isValid();
}
