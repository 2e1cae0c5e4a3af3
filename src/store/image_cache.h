#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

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

// Every photograph comes through here: one disk cache (pictures stay 90 days), one download per
// address however many controls show it, downloads bounded in size and in how long they may
// stall, decoding on worker threads at the size shown, and the decoded pictures kept in memory
// up to a byte budget, least recently used out first.
class ImageCache : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxAgeSeconds = 7776000; // 90 days

    struct Limits
    {
        qint64 maxDownloadBytes = qint64(20) * 1024 * 1024;
        int stallMillis = 20000;                      // no bytes for this long ends a download
        qint64 decodedBytes = qint64(64) * 1024 * 1024; // in-memory budget of decoded pictures
        int maxDecodedSide = 2048;                    // pixels; also the sharpest zoomed picture
    };

    explicit ImageCache(const QString &directory, QObject *parent = nullptr);
    ~ImageCache() override;

    void setLimits(const Limits &limits);
    const Limits &limits() const { return m_limits; }

    // Removes entries whose files are older than `maxAgeSeconds`; returns how many went. Touches
    // files only, so it may run on any thread.
    static int sweep(const QString &directory, qint64 maxAgeSeconds = kMaxAgeSeconds);
    // The same on a worker thread; `swept` tells when it is done.
    void sweepLater(qint64 maxAgeSeconds = kMaxAgeSeconds);

    // A decoded picture already in memory (null when there is none). `side` is the square in
    // pixels the picture must fit; `round` asks for the coin's round mask baked into its alpha.
    QImage cached(const QUrl &url, int side, bool round);
    // Loads, or joins the loading of, `url` decoded for `side`. The request belongs to `owner`.
    PhotoRequest *request(const QUrl &url, int side, bool round, QObject *owner);
    // The side actually decoded for a wanted one: never above the limit, never below 1.
    int decodedSide(int side) const;

    // Loads the TLS library on a worker, so that the first encrypted request does not load it on
    // the caller's thread.
    void loadTlsLater();
    // Opens the connection to the photographs' host (`base`: http or https) before the first
    // photograph is asked for; anything else is ignored.
    void preconnect(const QUrl &base);

    bool isCached(const QUrl &url) const;
    QString directory() const { return m_cache->cacheDirectory(); }
    QNetworkAccessManager *network() { return &m_network; }
    qint64 decodedBytesInMemory() const { return qint64(m_decoded.totalCost()) * 1024; }

    // Decodes `bytes` to fit a `side` square (never enlarging the source); with `round` the result
    // is that square, transparent outside the coin's circle.
    static QImage decodePhoto(const QByteArray &bytes, int side, bool round);

signals:
    void swept(int removed);

private:
    struct Pending
    {
        QUrl url;
        int side = 0;
        bool round = false;
        QList<QPointer<PhotoRequest>> waiting;
    };
    struct Download
    {
        QPointer<QNetworkReply> reply;
        QTimer *stall = nullptr;
        QStringList keys;
    };

    static QString keyOf(const QUrl &url, int side, bool round);
    void fetch(const QUrl &url, const QString &key);
    void downloaded(const QUrl &url);
    void decoded(const QString &key, const QImage &image);
    void fail(const QString &key);
    QList<PhotoRequest *> waitingFor(const QString &key) const;

    Limits m_limits;
    QNetworkAccessManager m_network;
    QNetworkDiskCache *m_cache; // owned by m_network
    QCache<QString, QImage> m_decoded; // cost in KiB
    QHash<QString, Pending> m_pending;
    QHash<QUrl, Download> m_downloads;
    QThreadPool m_pool;
};
