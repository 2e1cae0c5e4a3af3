#include "store/image_cache.h"

#include "core/coin_geometry.h"

#include <QBuffer>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QTimer>
#if QT_CONFIG(ssl)
#include <QSslConfiguration>
#include <QSslSocket>
#endif

using namespace Qt::StringLiterals;

namespace {
// A photo claiming more than this is refused before any pixel is allocated (megabytes).
constexpr int kAllocationLimitMb = 128;
} // namespace

ImageCache::ImageCache(const QString &directory, QObject *parent)
    : QObject(parent), m_cache(new QNetworkDiskCache(&m_network))
{
    m_cache->setCacheDirectory(directory);
    // Photos are a few hundred kilobytes each; room for a whole catalogue's worth.
    m_cache->setMaximumCacheSize(qint64(1024) * 1024 * 1024);
    m_network.setCache(m_cache);
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QImageReader::setAllocationLimit(kAllocationLimitMb);
    // Decoding must not starve the interface thread of the cores it shares them with.
    m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount() - 1));
    setLimits(m_limits);
}

ImageCache::~ImageCache()
{
    // Workers post their results to this object; none may still be running once it goes.
    m_pool.clear();
    m_pool.waitForDone();
    for (Download &d : m_downloads)
        if (d.reply)
            d.reply->disconnect(this);
}

void ImageCache::setLimits(const Limits &limits)
{
    m_limits = limits;
    m_decoded.setMaxCost(qMax<qint64>(1, limits.decodedBytes / 1024));
}

int ImageCache::sweep(const QString &directory, qint64 maxAgeSeconds)
{
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-maxAgeSeconds);
    int removed = 0;
    QDirIterator it(directory, {u"*.d"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).lastModified().toUTC() >= cutoff)
            continue;
        // The entry is one file (metadata and body), so removing it removes the picture; one
        // whose metadata cannot be read is dead weight too.
        if (QFile::remove(path))
            ++removed;
    }
    return removed;
}

void ImageCache::sweepLater(qint64 maxAgeSeconds)
{
    m_pool.start([this, dir = directory(), maxAgeSeconds] {
        const int removed = sweep(dir, maxAgeSeconds);
        QMetaObject::invokeMethod(this, [this, removed] { emit swept(removed); }, Qt::QueuedConnection);
    });
}

#if QT_CONFIG(ssl)
namespace {
// Loading the TLS library, and making the default configuration from it (its cipher list, the
// system's certificate directories), each take longer than a frame: paid for here, on a worker,
// they are ready when the first secure connection is made on the UI thread.
void loadTls()
{
    if (QSslSocket::supportsSsl())
        QSslConfiguration::defaultConfiguration();
}
} // namespace
#endif

void ImageCache::loadTlsLater()
{
#if QT_CONFIG(ssl)
    m_pool.start(loadTls);
#endif
}

void ImageCache::preconnect(const QUrl &base)
{
    if (base.host().isEmpty())
        return;
    if (base.scheme() == QLatin1String("http")) {
        m_network.connectToHost(base.host(), quint16(base.port(80)));
        return;
    }
#if QT_CONFIG(ssl)
    if (base.scheme() != QLatin1String("https"))
        return;
    // A worker loads the TLS library; the connection, which belongs to this thread's network
    // access, is started here once it is in.
    m_pool.start([this, base] {
        loadTls();
        QMetaObject::invokeMethod(
            this, [this, base] { m_network.connectToHostEncrypted(base.host(), quint16(base.port(443))); },
            Qt::QueuedConnection);
    });
#endif
}

bool ImageCache::isCached(const QUrl &url) const { return m_cache->metaData(url).isValid(); }

int ImageCache::decodedSide(int side) const { return qBound(1, side, m_limits.maxDecodedSide); }

QString ImageCache::keyOf(const QUrl &url, int side, bool round)
{
    return url.toString(QUrl::FullyEncoded) + u'\n' + QString::number(side) + (round ? u'o' : u's');
}

QImage ImageCache::cached(const QUrl &url, int side, bool round)
{
    const QImage *hit = m_decoded.object(keyOf(url, decodedSide(side), round));
    return hit ? *hit : QImage();
}

PhotoRequest *ImageCache::request(const QUrl &url, int side, bool round, QObject *owner)
{
    auto *ticket = new PhotoRequest(owner);
    side = decodedSide(side);
    const QString key = keyOf(url, side, round);
    if (const QImage *hit = m_decoded.object(key)) {
        QTimer::singleShot(0, ticket, [ticket, image = *hit] { emit ticket->ready(image); });
        return ticket;
    }
    auto pending = m_pending.find(key);
    if (pending != m_pending.end()) {
        pending->waiting.append(ticket);
        return ticket;
    }
    m_pending.insert(key, Pending{url, side, round, {ticket}});
    fetch(url, key);
    return ticket;
}

QList<PhotoRequest *> ImageCache::waitingFor(const QString &key) const
{
    QList<PhotoRequest *> live;
    for (const QPointer<PhotoRequest> &p : m_pending.value(key).waiting)
        if (p)
            live.append(p.data());
    return live;
}

void ImageCache::fetch(const QUrl &url, const QString &key)
{
    auto existing = m_downloads.find(url);
    if (existing != m_downloads.end()) {
        existing->keys.append(key);
        return;
    }
    QNetworkRequest request(url);
    const bool remote = !url.isLocalFile() && url.scheme() != QLatin1String("qrc");
    // A cached picture is shown from disk whatever its age; the sweep bounds that age.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         !remote       ? QNetworkRequest::AlwaysNetwork
                         : isCached(url) ? QNetworkRequest::AlwaysCache
                                         : QNetworkRequest::PreferNetwork);
    QNetworkReply *reply = m_network.get(request);
    auto *stall = new QTimer(reply);
    stall->setSingleShot(true);
    stall->setInterval(m_limits.stallMillis);
    connect(stall, &QTimer::timeout, reply, &QNetworkReply::abort);
    stall->start();
    m_downloads.insert(url, Download{reply, stall, {key}});

    const qint64 cap = m_limits.maxDownloadBytes;
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap] {
        // Refused from the announced length, before the body arrives.
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > cap)
            reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, url, reply, stall, cap](qint64 got, qint64 total) {
        if (got > cap || total > cap) {
            reply->abort();
            return;
        }
        stall->start();
        if (total <= 0)
            return;
        const double fraction = qBound(0.0, double(got) / double(total), 1.0);
        for (const QString &key : m_downloads.value(url).keys)
            for (PhotoRequest *p : waitingFor(key))
                emit p->progress(fraction);
    });
    connect(reply, &QNetworkReply::finished, this, [this, url] { downloaded(url); });
}

void ImageCache::downloaded(const QUrl &url)
{
    const Download download = m_downloads.take(url);
    QNetworkReply *reply = download.reply;
    if (!reply)
        return;
    reply->deleteLater();
    const int http = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The size is checked again here: a body that arrives in one piece can finish before its
    // progress is reported.
    const bool ok = reply->error() == QNetworkReply::NoError && (http == 0 || (http >= 200 && http < 300))
                    && reply->bytesAvailable() <= m_limits.maxDownloadBytes;
    const QByteArray bytes = ok ? reply->readAll() : QByteArray();
    if (!ok || bytes.isEmpty()) {
        // Whatever part arrived must not be served from disk on the next visit.
        m_cache->remove(url);
        for (const QString &key : download.keys)
            fail(key);
        return;
    }
    for (const QString &key : download.keys) {
        if (waitingFor(key).isEmpty()) {
            // Everyone who wanted it has gone (scrolled away); the bytes are on disk for later.
            m_pending.remove(key);
            continue;
        }
        const Pending pending = m_pending.value(key);
        m_pool.start([this, key, bytes, side = pending.side, round = pending.round] {
            const QImage image = decodePhoto(bytes, side, round);
            QMetaObject::invokeMethod(this, [this, key, image] { decoded(key, image); }, Qt::QueuedConnection);
        });
    }
}

void ImageCache::decoded(const QString &key, const QImage &image)
{
    if (image.isNull()) {
        m_cache->remove(m_pending.value(key).url);
        fail(key);
        return;
    }
    const QList<PhotoRequest *> waiting = waitingFor(key);
    m_pending.remove(key);
    m_decoded.insert(key, new QImage(image), int(qMax<qint64>(1, image.sizeInBytes() / 1024)));
    for (PhotoRequest *p : waiting) {
        emit p->progress(1);
        emit p->ready(image);
    }
}

void ImageCache::fail(const QString &key)
{
    const QList<PhotoRequest *> waiting = waitingFor(key);
    m_pending.remove(key);
    for (PhotoRequest *p : waiting)
        emit p->failed();
}

QImage ImageCache::decodePhoto(const QByteArray &bytes, int side, bool round)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize source = reader.size();
    if (source.isValid() && (source.width() > side || source.height() > side))
        reader.setScaledSize(source.scaled(side, side, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull() || !round)
        return image;

    // The coin: the picture centred in its square, transparent outside the circle.
    const int n = qMax(image.width(), image.height());
    QImage coin(n, n, QImage::Format_ARGB32_Premultiplied);
    coin.fill(Qt::transparent);
    QPainter painter(&coin);
    painter.drawImage((n - image.width()) / 2, (n - image.height()) / 2, image);
    // Wipes out everything outside the circle, leaving a smooth edge.
    QPainterPath outside;
    outside.addRect(QRectF(0, 0, n, n));
    outside.addEllipse(CoinGeometry::getClip(QSizeF(n, n), ViewClip::all, 1.0));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(outside, Qt::black);
    painter.end();
    return coin;
}
