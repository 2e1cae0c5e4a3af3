#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class ImageCache;
class PhotoRequest;

// A picture loaded through the app's image cache, decoded at the size it is shown and drawn as
// one texture, so moving, scaling or turning it redraws nothing on the CPU. It tells whether the
// bytes are being downloaded or read from disk, how far a download has got, and whether it
// failed; it never retries by itself. While hidden, sizeless or scrolled far out of view it asks
// for nothing, and one scrolled far away lets its picture go (the cache may still hold it).
class CachedImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY statusChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageChanged)
    // How many times larger than its laid-out size the item is seen (a zoom); the picture is
    // decoded that much sharper, up to the cache's limit.
    Q_PROPERTY(qreal decodeScale READ decodeScale WRITE setDecodeScale NOTIFY decodeScaleChanged)
    // Whether the decoded picture may stay in the cache's memory after this item lets it go. A
    // page's one large picture need not: it would stay long after the page has closed.
    Q_PROPERTY(bool keepDecoded MEMBER m_keepDecoded NOTIFY keepDecodedChanged)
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
    QSize imageSize() const { return m_image.size(); }
    const QImage &image() const { return m_image; }
    qreal decodeScale() const { return m_decodeScale; }
    void setDecodeScale(qreal scale);

    // The cache to load through; without one, the app's (from the root container of the QML
    // engine that made this item).
    void setImageCache(ImageCache *cache);
    ImageCache *imageCache() const;

signals:
    void sourceChanged();
    void statusChanged();
    void progressChanged();
    void imageChanged();
    void decodeScaleChanged();
    void keepDecodedChanged();

protected:
    // Coin pictures come with the round mask baked in.
    void setRound(bool round) { m_round = round; }
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

protected:
    void setStatus(Status s, bool downloading);

private:
    // Asks for the picture at the size now wanted, if it is shown and the one held does not do.
    void refresh();
    // Whether the item lies within `margin` viewport sizes of what its clipping ancestors and
    // the window show.
    bool nearView(qreal margin) const;
    // Follows scrolling: loads what comes near the view, lets go of what leaves it far behind.
    void watchView();
    void watchWindow(QQuickWindow *window);
    int wantedSide() const;
    void drop();
    // Shows the picture the image cache holds decoded for the size shown; false when it holds none.
    bool showFromMemory();
    void show(const QImage &image, int side);
    void setProgress(qreal p);

    QUrl m_source;
    QImage m_image;
    int m_side = 0; // the side the held picture was decoded for
    int m_pendingSide = 0; // the side being loaded
    QPointer<PhotoRequest> m_request;
    QPointer<ImageCache> m_cache;
    Status m_status = Null;
    qreal m_progress = 0;
    qreal m_decodeScale = 1;
    bool m_downloading = false;
    bool m_round = false;
    bool m_keepDecoded = true;
    bool m_complete = false;
    bool m_textureDirty = false;
    bool m_inView = true;
    QMetaObject::Connection m_frameWatch;
};
