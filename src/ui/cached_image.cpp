#include "ui/cached_image.h"

#include "state/image_cache.h"

#include <QNetworkReply>
#include <QPainter>

namespace {
QPointer<ImageCache> g_cache;
}

void CachedImage::setImageCache(ImageCache *cache) { g_cache = cache; }
ImageCache *CachedImage::imageCache() { return g_cache; }

CachedImage::CachedImage(QQuickItem *parent) : QQuickPaintedItem(parent) {}

CachedImage::~CachedImage()
{
    if (m_reply)
        m_reply->abort();
}

void CachedImage::setSource(const QUrl &url)
{
    if (url == m_source)
        return;
    m_source = url;
    emit sourceChanged();
    load();
}

void CachedImage::setSmoothScaling(bool on)
{
    if (on == m_smooth)
        return;
    m_smooth = on;
    emit smoothScalingChanged();
    update();
}

void CachedImage::setStatus(Status s, bool downloading)
{
    if (s == m_status && downloading == m_downloading)
        return;
    m_status = s;
    m_downloading = downloading;
    emit statusChanged();
}

void CachedImage::load()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_image = QImage();
    m_progress = 0;
    emit progressChanged();
    update();
    if (m_source.isEmpty()) {
        setStatus(Null, false);
        return;
    }
    ImageCache *cache = g_cache;
    if (!cache) {
        setStatus(Error, false);
        return;
    }

    QNetworkRequest request(m_source);
    const bool remote = !m_source.isLocalFile() && m_source.scheme() != QLatin1String("qrc");
    const bool fromDisk = !remote || cache->isCached(m_source);
    // A cached picture is shown from disk whatever its age; the start-up sweep bounds that age.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         fromDisk ? QNetworkRequest::AlwaysCache : QNetworkRequest::PreferNetwork);
    if (!remote)
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    setStatus(Loading, !fromDisk);

    m_reply = cache->network()->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (total > 0) {
            m_progress = qBound(0.0, double(received) / double(total), 1.0);
            emit progressChanged();
        }
    });
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void CachedImage::finish(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    const int http = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QImage image;
    if (reply->error() == QNetworkReply::NoError && (http == 0 || (http >= 200 && http < 300)))
        image = QImage::fromData(reply->readAll());
    if (image.isNull()) {
        setStatus(Error, false);
        return;
    }
    m_image = std::move(image);
    m_progress = 1;
    emit progressChanged();
    setStatus(Ready, false);
    update();
}

void CachedImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, m_smooth);
    const QSizeF box = size();
    QSizeF fitted = QSizeF(m_image.size()).scaled(box, Qt::KeepAspectRatio);
    const QRectF target((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2,
                        fitted.width(), fitted.height());
    painter->drawImage(target, m_image);
}
