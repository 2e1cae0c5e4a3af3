#pragma once

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QObject>
#include <QUrl>

// The one disk cache behind every photograph. Pictures stay for 90 days; start-up sweeps out
// older ones before anything reads the directory.
class ImageCache : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxAgeSeconds = 7776000; // 90 days

    explicit ImageCache(const QString &directory, QObject *parent = nullptr);

    // Removes entries whose files are older than `maxAgeSeconds`; returns how many went.
    int sweep(qint64 maxAgeSeconds = kMaxAgeSeconds);

    bool isCached(const QUrl &url) const;
    QString directory() const { return m_cache->cacheDirectory(); }
    QNetworkAccessManager *network() { return &m_network; }

private:
    QNetworkAccessManager m_network;
    QNetworkDiskCache *m_cache; // owned by m_network
};
