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
// address however many controls show it, downloads bounded in size, in how long they may stall
// and in how long they may take, redirects only where the photo's own address could lead,
// decoding on worker threads at the size shown within a pixel and a time budget, and the decoded
// pictures kept in memory up to a byte budget, least recently used out first. A photo that fails
// is dropped from the disk cache, and why it failed goes to the log.
class ImageCache : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxAgeSeconds = 7776000; // 90 days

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

    Limits m_limits;
    QNetworkAccessManager m_network;
    QNetworkDiskCache *m_cache; // owned by m_network
    QCache<QString, QImage> m_decoded; // cost in KiB
    QHash<QString, Pending> m_pending;
    QHash<QUrl, Download> m_downloads;
    QHash<quint64, Decode> m_decodes;
    quint64 m_lastDecode = 0;
    QThreadPool m_pool;
};
