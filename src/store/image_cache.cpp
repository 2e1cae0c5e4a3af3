#include "store/image_cache.h"

#include "core/url_policy.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>
#if QT_CONFIG(ssl)
#include <QSslConfiguration>
#include <QSslSocket>
#endif

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPhotos, "coppermark.photos")

namespace {
// A photo claiming more than this is refused before any pixel is allocated (megabytes).
constexpr int kAllocationLimitMb = 128;
// What a download may hold that has arrived and not yet been read.
constexpr qint64 kReadBufferBytes = 256 * 1024;
} // namespace

ImageCache::ImageCache(const QString &directory, QObject *parent)
    : QObject(parent), m_cache(new QNetworkDiskCache(&m_network))
{
    // Made now, so that its disk's free space can be asked before the first photo is stored.
    QDir().mkpath(directory);
    m_cache->setCacheDirectory(directory);
    m_network.setCache(m_cache);
    // Each redirect is checked against the photo's address before it is followed.
    m_network.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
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
    resize();
}

ImageCache::Capacity ImageCache::capacityFor(int photos, qint64 averagePhotoBytes, qint64 cachedBytes,
                                             qint64 freeDiskBytes, qint64 minimum)
{
    const qint64 catalogue = qint64(qMax(0, photos)) * qMax<qint64>(0, averagePhotoBytes) * 5 / 4;
    const qint64 wanted = qMax(minimum, catalogue);
    const qint64 room = qMax<qint64>(0, cachedBytes) + qMax<qint64>(0, freeDiskBytes - kDiskMarginBytes);
    return {qMin(wanted, room), room >= catalogue};
}

void ImageCache::setCataloguePhotos(int photos)
{
    if (photos == m_cataloguePhotos)
        return;
    m_cataloguePhotos = photos;
    resize();
}

void ImageCache::resize()
{
    m_sinceResize = 0;
    const QString dir = directory();
    const qint64 free = m_limits.freeDiskBytes ? m_limits.freeDiskBytes(dir) : QStorageInfo(dir).bytesAvailable();
    const qint64 average = m_measured.entries > 0 ? m_measured.bytes / m_measured.entries : kAssumedPhotoBytes;
    // What is held is taken from the tally rather than asked of the cache, which would read its
    // whole directory on this thread to answer.
    const Capacity capacity =
        capacityFor(m_cataloguePhotos, average, m_measured.bytes, free, m_limits.minimumDiskBytes);
    // Growing costs nothing; shrinking has the cache read its whole directory, so a small drop
    // (a measured average settling) is let be.
    const qint64 current = m_cache->maximumCacheSize();
    if (capacity.bytes > current || capacity.bytes < current - current / 16)
        m_cache->setMaximumCacheSize(capacity.bytes);
    m_holdsCatalogue = capacity.holdsCatalogue;
    emit diskChanged();
}

void ImageCache::clearDisk()
{
    m_cache->clear();
    m_measured = {};
    resize();
}

int ImageCache::sweep(const QString &directory, qint64 maxAgeSeconds, Tally *kept)
{
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-maxAgeSeconds);
    int removed = 0;
    QDirIterator it(directory, {u"*.d"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo file(path);
        if (file.lastModified().toUTC() >= cutoff) {
            if (kept) {
                ++kept->entries;
                kept->bytes += file.size();
            }
            continue;
        }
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
        Tally kept;
        const int removed = sweep(dir, maxAgeSeconds, &kept);
        QMetaObject::invokeMethod(
            this,
            [this, removed, kept] {
                // What was on disk measures the photos better than what has come since.
                if (kept.entries > 0)
                    m_measured = {m_measured.entries + kept.entries, m_measured.bytes + kept.bytes};
                resize();
                emit swept(removed);
            },
            Qt::QueuedConnection);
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

bool ImageCache::isRemote(const QUrl &url)
{
    return !url.isLocalFile() && url.scheme() != QLatin1String("qrc");
}

bool ImageCache::isCached(const QUrl &url) const
{
    return m_cache->metaData(url).isValid();
}

int ImageCache::decodedSide(int side) const
{
    return qBound(1, side, m_limits.maxDecodedSide);
}

QString ImageCache::keyOf(const QUrl &url, int side, bool round)
{
    return url.toString(QUrl::FullyEncoded) + u'\n' + QString::number(side) + (round ? u'o' : u's');
}

QImage ImageCache::cached(const QUrl &url, int side, bool round)
{
    const QImage *hit = m_decoded.object(keyOf(url, decodedSide(side), round));
    return hit ? *hit : QImage();
}

PhotoRequest *ImageCache::request(const QUrl &url, int side, bool round, QObject *owner, bool keep)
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
        pending->keep = pending->keep || keep;
        return ticket;
    }
    m_pending.insert(key, Pending{url, side, round, keep, {ticket}});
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
    // A cached picture is shown from disk whatever its age; the sweep bounds that age.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         !isRemote(url)      ? QNetworkRequest::AlwaysNetwork
                             : isCached(url) ? QNetworkRequest::AlwaysCache
                                             : QNetworkRequest::PreferNetwork);
    QNetworkReply *reply = m_network.get(request);
    // The transfer holds no more than this unread; the rest waits in the network until read.
    reply->setReadBufferSize(kReadBufferBytes);
    auto *stall = new QTimer(reply);
    stall->setSingleShot(true);
    stall->setInterval(m_limits.stallMillis);
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    deadline->setInterval(m_limits.deadlineMillis);
    m_downloads.insert(url, Download{reply, stall, {}, {}, {key}});

    connect(stall, &QTimer::timeout, this,
            [this, url, stall] { refuse(url, u"no bytes arrived for %1 ms"_s.arg(stall->interval())); });
    connect(deadline, &QTimer::timeout, this, [this, url, deadline] {
        refuse(url, u"not complete %1 ms after it was asked for"_s.arg(deadline->interval()));
    });
    // A request waits in the queue while the host's connections are busy with others: the clocks
    // start when it goes out.
    const auto sent = [stall, deadline] {
        if (!deadline->isActive()) {
            deadline->start();
            stall->start();
        }
    };
    connect(reply, &QNetworkReply::socketStartedConnecting, reply, sent);
    connect(reply, &QNetworkReply::requestSent, reply, sent);
    connect(reply, &QNetworkReply::redirected, this, [this, url, reply](const QUrl &target) {
        if (UrlPolicy::isAcceptableRedirect(url, target))
            emit reply->redirectAllowed();
        else
            refuse(
                url,
                u"redirected to %1, outside the photo's folder or the address rules"_s.arg(target.toDisplayString()));
    });
    const qint64 cap = m_limits.maxDownloadBytes;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, url, reply, cap] {
        // Refused from the announced length, before the body arrives.
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > cap)
            refuse(url, u"it announces %1 bytes, more than the %2 allowed"_s.arg(announced).arg(cap));
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, url, sent] {
        sent();
        received(url);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, url](qint64 got, qint64 total) {
        if (total <= 0)
            return;
        const double fraction = qBound(0.0, double(got) / double(total), 1.0);
        for (const QString &key : m_downloads.value(url).keys)
            for (PhotoRequest *p : waitingFor(key))
                emit p->progress(fraction);
    });
    connect(reply, &QNetworkReply::finished, this, [this, url] { downloaded(url); });
}

void ImageCache::received(const QUrl &url)
{
    auto download = m_downloads.find(url);
    if (download == m_downloads.end() || !download->reply)
        return;
    QNetworkReply *reply = download->reply;
    if (download->stall->isActive())
        download->stall->start();
    // Counted as the bytes arrive, whatever the framing (announced, chunked or ended by the
    // connection's close): the cap holds before any more than it is taken in.
    if (download->body.size() + reply->bytesAvailable() > m_limits.maxDownloadBytes) {
        refuse(url, u"its body runs past the %1 bytes allowed"_s.arg(m_limits.maxDownloadBytes));
        return;
    }
    download->body += reply->readAll();
}

void ImageCache::refuse(const QUrl &url, const QString &why)
{
    auto download = m_downloads.find(url);
    if (download == m_downloads.end() || !download->reply || !download->refusal.isEmpty())
        return;
    download->refusal = why;
    // Ends the transfer and frees what it held (its buffer and its unfinished disk cache entry);
    // `finished` follows.
    download->reply->abort();
}

void ImageCache::downloaded(const QUrl &url)
{
    Download download = m_downloads.take(url);
    QNetworkReply *reply = download.reply;
    if (!reply)
        return;
    reply->deleteLater();
    QString why = download.refusal;
    const int http = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (why.isEmpty() && reply->error() != QNetworkReply::NoError)
        why = reply->errorString();
    else if (why.isEmpty() && http != 0 && (http < 200 || http >= 300))
        why = u"the server answered %1"_s.arg(http);
    else if (why.isEmpty() && download.body.size() + reply->bytesAvailable() > m_limits.maxDownloadBytes)
        why = u"its body runs past the %1 bytes allowed"_s.arg(m_limits.maxDownloadBytes);
    if (why.isEmpty())
        download.body += reply->readAll();
    if (why.isEmpty() && download.body.isEmpty())
        why = u"the answer is empty"_s;
    if (!why.isEmpty()) {
        failed(url, download.keys, why);
        return;
    }
    if (isRemote(url) && !reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool()) {
        ++m_measured.entries;
        m_measured.bytes += download.body.size();
        // The first photos set the average; after that, now and then is enough.
        if (m_measured.entries <= 8 || ++m_sinceResize >= 32)
            resize();
    }
    for (const QString &key : download.keys) {
        if (waitingFor(key).isEmpty()) {
            // Everyone who wanted it has gone (scrolled away); the bytes are on disk for later.
            m_pending.remove(key);
            continue;
        }
        decode(key, download.body);
    }
}

void ImageCache::decode(const QString &key, const QByteArray &bytes)
{
    const Pending pending = m_pending.value(key);
    const quint64 id = ++m_lastDecode;
    auto *deadline = new QTimer(this);
    deadline->setSingleShot(true);
    deadline->setInterval(m_limits.decodeMillis);
    connect(deadline, &QTimer::timeout, this, [this, id] { decodeOverdue(id); });
    m_decodes.insert(id, Decode{key, pending.url, deadline, false});
    m_pool.start([this, id, bytes, side = pending.side, round = pending.round, budget = m_limits.pixels] {
        // The time counts from when a worker takes the photo up, not while it waits for one.
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                if (m_decodes.contains(id))
                    m_decodes[id].deadline->start();
            },
            Qt::QueuedConnection);
        const PhotoDecoder::Result result = PhotoDecoder::decode(bytes, side, round, budget);
        QMetaObject::invokeMethod(
            this, [this, id, result] { decoded(id, result); }, Qt::QueuedConnection);
    });
}

void ImageCache::decodeOverdue(quint64 id)
{
    auto decode = m_decodes.find(id);
    if (decode == m_decodes.end() || decode->overdue)
        return;
    decode->overdue = true;
    // The stuck worker no longer counts: another takes up the photos waiting behind it until it
    // is done.
    m_pool.setMaxThreadCount(m_pool.maxThreadCount() + 1);
    failed(decode->url, {decode->key}, u"decoding took longer than %1 ms"_s.arg(decode->deadline->interval()));
}

void ImageCache::decoded(quint64 id, const PhotoDecoder::Result &result)
{
    const Decode decode = m_decodes.take(id);
    delete decode.deadline;
    if (decode.overdue) {
        m_pool.setMaxThreadCount(m_pool.maxThreadCount() - 1);
        return;
    }
    if (result.image.isNull()) {
        failed(decode.url, {decode.key}, result.refusal);
        return;
    }
    const QString &key = decode.key;
    const QImage &image = result.image;
    const QList<PhotoRequest *> waiting = waitingFor(key);
    if (m_pending.take(key).keep)
        m_decoded.insert(key, new QImage(image), int(qMax<qint64>(1, image.sizeInBytes() / 1024)));
    for (PhotoRequest *p : waiting) {
        emit p->progress(1);
        emit p->ready(image);
    }
}

void ImageCache::failed(const QUrl &url, const QStringList &keys, const QString &why)
{
    qCWarning(lcPhotos).noquote() << u"The photo %1 is not shown: %2."_s.arg(url.toDisplayString(), why);
    // Whatever part arrived, or a picture that cannot be shown, must not be served from disk
    // on the next visit.
    m_cache->remove(url);
    for (const QString &key : keys)
        fail(key);
}

void ImageCache::fail(const QString &key)
{
    const QList<PhotoRequest *> waiting = waitingFor(key);
    m_pending.remove(key);
    for (PhotoRequest *p : waiting)
        emit p->failed();
}
