#pragma once

#include "store/photo_decoder.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

#include <functional>

class QNetworkReply;
class QTimer;

// One user's wait for one photo. Deleting it withdraws that user; the shared download and
// decode go on for anyone else who wants the same picture.
class PhotoRequest : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // Share of the download received, 0 to 1.
    void progress(double fraction);
    void ready(const QImage &image);
    void failed();
};

// Every photograph comes through here: one disk cache (pictures stay 90 days, with room for the
// whole catalogue as far as the disk can spare it), one download per address however many
// controls show it, downloads bounded in size, in how long they may stall and in how long they
// may take, redirects only where the photo's own address could lead, decoding on worker threads
// at the size shown within a pixel and a time budget, and the decoded pictures kept in memory up
// to a byte budget, least recently used out first. A photo that fails is dropped from the disk
// cache, and why it failed goes to the log.
class ImageCache : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxAgeSeconds = 7776000; // 90 days
    // Until a photo has been measured, each is taken to be this large (the larger real ones).
    static constexpr qint64 kAssumedPhotoBytes = 1024 * 1024;
    // The disk cache never grows into the last this-much of its disk.
    static constexpr qint64 kDiskMarginBytes = qint64(1024) * 1024 * 1024;
    // Room for what is seen before a catalogue is loaded, and for a small one.
    static constexpr qint64 kMinimumDiskBytes = qint64(64) * 1024 * 1024;

    struct Limits
    {
        qint64 maxDownloadBytes = qint64(20) * 1024 * 1024;
        // Both count from when the request is sent, not from when it joins the queue for one of
        // the host's connections: no bytes for `stallMillis`, or not complete `deadlineMillis`
        // after it was sent, ends a download.
        int stallMillis = 20000;
        int deadlineMillis = 60000;
        // A decode still running after this long is given up on, and does not hold the others.
        int decodeMillis = 5000;
        PhotoDecoder::Budget pixels;
        // In-memory budget of decoded pictures: a whole date's cards (about 17 MB for twenty in a
        // 1280 px window) and what was scrolled past on the way to them.
        qint64 decodedBytes = qint64(32) * 1024 * 1024;
        int maxDecodedSide = 2048; // pixels; also the sharpest zoomed picture
        // The disk cache's room whatever the catalogue (what is seen before it loads).
        qint64 minimumDiskBytes = kMinimumDiskBytes;
        // Free bytes on the disk of the cache's directory; empty asks the file system.
        std::function<qint64(const QString &directory)> freeDiskBytes;
    };

    struct Capacity
    {
        qint64 bytes = 0;
        bool holdsCatalogue = true; // false when the disk cannot give the catalogue's room
    };
    // What the disk cache may hold: `photos` at `averagePhotoBytes` with a quarter to spare, so
    // that a browse through the whole catalogue evicts nothing before it is seen again; but no
    // more than it holds now (`cachedBytes`) plus the disk's free space less the margin.
    static Capacity capacityFor(int photos, qint64 averagePhotoBytes, qint64 cachedBytes, qint64 freeDiskBytes,
                                qint64 minimum = kMinimumDiskBytes);

    explicit ImageCache(const QString &directory, QObject *parent = nullptr);
    ~ImageCache() override;

    void setLimits(const Limits &limits);
    const Limits &limits() const { return m_limits; }

    // The entries of the disk cache and their bytes on disk.
    struct Tally
    {
        qint64 entries = 0;
        qint64 bytes = 0;
    };
    // Removes entries whose files are older than `maxAgeSeconds`; returns how many went, and
    // counts the rest into `kept`. Touches files only, so it may run on any thread.
    static int sweep(const QString &directory, qint64 maxAgeSeconds = kMaxAgeSeconds, Tally *kept = nullptr);
    // The same on a worker thread; `swept` tells when it is done.
    void sweepLater(qint64 maxAgeSeconds = kMaxAgeSeconds);

    // A decoded picture already in memory (null when there is none). `side` is the square in
    // pixels the picture must fit; `round` asks for the coin's round mask baked into its alpha.
    QImage cached(const QUrl &url, int side, bool round);
    // Loads, or joins the loading of, `url` decoded for `side`. The request belongs to `owner`.
    // Without `keep` (a zoomed picture, as large as dozens of cards) the picture is not kept in
    // memory here: it goes with whoever shows it, instead of pushing cards out of the budget.
    PhotoRequest *request(const QUrl &url, int side, bool round, QObject *owner, bool keep = true);
    // The side actually decoded for a wanted one: never above the limit, never below 1.
    int decodedSide(int side) const;

    // Loads the TLS library on a worker, so that the first encrypted request does not load it on
    // the caller's thread.
    void loadTlsLater();
    // Opens the connection to the photographs' host (`base`: http or https) before the first
    // photograph is asked for; anything else is ignored.
    void preconnect(const QUrl &base);

    // How many photographs the loaded catalogue names; the disk cache is sized to keep them all.
    void setCataloguePhotos(int photos);
    // Bytes the disk cache holds, and may hold.
    qint64 diskBytes() const { return m_cache->cacheSize(); }
    qint64 diskCapacity() const { return m_cache->maximumCacheSize(); }
    bool holdsCatalogue() const { return m_holdsCatalogue; }
    // Empties the disk cache; pictures being shown stay in memory.
    void clearDisk();

    // Whether `url` is fetched over the network (and kept on disk), not read from a file.
    static bool isRemote(const QUrl &url);
    bool isCached(const QUrl &url) const;
    QString directory() const { return m_cache->cacheDirectory(); }
    QNetworkAccessManager *network() { return &m_network; }
    qint64 decodedBytesInMemory() const { return qint64(m_decoded.totalCost()) * 1024; }

signals:
    void swept(int removed);
    // The disk cache's size, capacity or ability to hold the catalogue changed.
    void diskChanged();

private:
    struct Pending
    {
        QUrl url;
        int side = 0;
        bool round = false;
        bool keep = true;
        QList<QPointer<PhotoRequest>> waiting;
    };
    struct Download
    {
        QPointer<QNetworkReply> reply;
        QTimer *stall = nullptr;
        QByteArray body;
        QString refusal; // why the download was ended, when it was
        QStringList keys;
    };
    struct Decode
    {
        QString key;
        QUrl url;
        QTimer *deadline = nullptr;
        bool overdue = false;
    };

    static QString keyOf(const QUrl &url, int side, bool round);
    void fetch(const QUrl &url, const QString &key);
    // Takes in what has arrived of `url`; ends the download once it is over the size cap.
    void received(const QUrl &url);
    // Ends the download of `url` with `why` as its failure.
    void refuse(const QUrl &url, const QString &why);
    void downloaded(const QUrl &url);
    void decode(const QString &key, const QByteArray &bytes);
    void decoded(quint64 id, const PhotoDecoder::Result &result);
    void decodeOverdue(quint64 id);
    // Drops `url` from the disk cache and fails everyone waiting for `keys`, logging `why`.
    void failed(const QUrl &url, const QStringList &keys, const QString &why);
    void fail(const QString &key);
    QList<PhotoRequest *> waitingFor(const QString &key) const;
    // Sizes the disk cache for the catalogue from the photos measured so far.
    void resize();

    Limits m_limits;
    QNetworkAccessManager m_network;
    QNetworkDiskCache *m_cache; // owned by m_network
    QCache<QString, QImage> m_decoded; // cost in KiB
    QHash<QString, Pending> m_pending;
    QHash<QUrl, Download> m_downloads;
    QHash<quint64, Decode> m_decodes;
    quint64 m_lastDecode = 0;
    Tally m_measured; // photos on disk, as counted by the sweep and downloaded since
    int m_sinceResize = 0;
    int m_cataloguePhotos = 0;
    bool m_holdsCatalogue = true;
    QThreadPool m_pool;
};
