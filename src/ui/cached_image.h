#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QNetworkReply;
class ImageCache;

// A picture loaded through the app's image cache. It tells whether the bytes are being
// downloaded or read from disk, how far a download has got, and whether it failed; it never
// retries by itself.
class CachedImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY statusChanged)
    Q_PROPERTY(bool smoothScaling READ smoothScaling WRITE setSmoothScaling NOTIFY smoothScalingChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY statusChanged)
public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit CachedImage(QQuickItem *parent = nullptr);
    ~CachedImage() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &url);
    Status status() const { return m_status; }
    qreal progress() const { return m_progress; }
    bool downloading() const { return m_downloading; }
    bool smoothScaling() const { return m_smooth; }
    void setSmoothScaling(bool on);
    QSize imageSize() const { return m_image.size(); }
    const QImage &image() const { return m_image; }

    void paint(QPainter *painter) override;

    // The cache every CachedImage loads through; set once at start-up.
    static void setImageCache(ImageCache *cache);
    static ImageCache *imageCache();

signals:
    void sourceChanged();
    void statusChanged();
    void progressChanged();
    void smoothScalingChanged();

protected:
    void setStatus(Status s, bool downloading);

private:
    void load();
    void finish(QNetworkReply *reply);

    QUrl m_source;
    QImage m_image;
    QPointer<QNetworkReply> m_reply;
    Status m_status = Null;
    qreal m_progress = 0;
    bool m_downloading = false;
    bool m_smooth = false;
};
