#include "ui/cached_image.h"

#include "state/app_state.h"
#include "store/image_cache.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QtMath>

namespace {
// Decoded sides go up in steps, so a few pixels of layout change do not decode again.
constexpr int kSideStep = 32;
// Pictures load half a view ahead of scrolling and are let go two views behind it.
constexpr qreal kLoadMargin = 0.5;
constexpr qreal kReleaseMargin = 2.0;
} // namespace

CachedImage::CachedImage(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    // Made inside a window already, the scene change went by before this class was built.
    watchWindow(window());
}

void CachedImage::watchWindow(QQuickWindow *window)
{
    disconnect(m_frameWatch);
    // Scrolling moves an ancestor, not this item; each frame tells whether it came near.
    if (window)
        m_frameWatch = connect(window, &QQuickWindow::afterAnimating, this, &CachedImage::watchView);
}

CachedImage::~CachedImage()
{
    delete m_request;
}

void CachedImage::setImageCache(ImageCache *cache)
{
    m_cache = cache;
    refresh();
}

ImageCache *CachedImage::imageCache() const
{
    if (m_cache)
        return m_cache;
    AppState *app = AppState::of(this);
    return app ? app->imageCache() : nullptr;
}

void CachedImage::setSource(const QUrl &url)
{
    if (url == m_source)
        return;
    // The address is the picture's identity: a new one never shows the old picture meanwhile.
    m_source = url;
    emit sourceChanged();
    drop();
    m_inView = false;
    setProgress(0);
    setStatus(url.isEmpty() ? Null : Loading, false);
    refresh();
}

void CachedImage::setDecodeScale(qreal scale)
{
    if (qFuzzyCompare(scale, m_decodeScale) || !(scale > 0))
        return;
    m_decodeScale = scale;
    emit decodeScaleChanged();
    refresh();
}

void CachedImage::setStatus(Status s, bool downloading)
{
    if (s == m_status && downloading == m_downloading)
        return;
    m_status = s;
    m_downloading = downloading;
    emit statusChanged();
}

void CachedImage::setProgress(qreal p)
{
    if (qFuzzyCompare(p, m_progress))
        return;
    m_progress = p;
    emit progressChanged();
}

int CachedImage::wantedSide() const
{
    const qreal extent = qMax(width(), height());
    if (!(extent > 0))
        return 0;
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const int px = qCeil(extent * dpr * m_decodeScale);
    return (px + kSideStep - 1) / kSideStep * kSideStep;
}

bool CachedImage::nearView(qreal margin) const
{
    QQuickWindow *win = window();
    if (!win)
        return true; // nothing to measure against
    const QRectF item = mapRectToScene(boundingRect());
    const auto near = [&item, margin](const QRectF &view) {
        const qreal dx = view.width() * margin, dy = view.height() * margin;
        return view.adjusted(-dx, -dy, dx, dy).intersects(item);
    };
    // Each clipping ancestor (a scrolled list, a strip) and the window must come near it.
    if (!near(QRectF(QPointF(0, 0), win->size())))
        return false;
    for (const QQuickItem *p = parentItem(); p; p = p->parentItem())
        if (p->clip() && !near(p->mapRectToScene(p->boundingRect())))
            return false;
    return true;
}

void CachedImage::watchView()
{
    if (m_source.isEmpty() || m_status == Error || !isVisible())
        return;
    if (!m_inView && nearView(kLoadMargin) && wantedSide() > 0) {
        m_inView = true;
        // A picture held decoded shows in this very frame; one to be read or downloaded is asked
        // for once the frame is out, so that a page's first frame does not wait on the asking.
        if (!showFromMemory())
            QMetaObject::invokeMethod(this, &CachedImage::refresh, Qt::QueuedConnection);
    } else if (m_inView && !nearView(kReleaseMargin)) {
        m_inView = false;
        drop();
        if (m_status == Ready)
            setStatus(Loading, false);
    }
}

void CachedImage::refresh()
{
    // Failure stays until a new address; hidden, sizeless or far scrolled items ask for nothing.
    if (!isComponentComplete() || m_source.isEmpty() || m_status == Error || !isVisible())
        return;
    if (window() && !m_inView) {
        // Inside a window the first request waits for a frame, when positioners have placed
        // the item: a list being built has every row at the top until then.
        update();
        return;
    }
    int side = wantedSide();
    if (side <= 0)
        return;
    ImageCache *cache = imageCache();
    if (!cache) {
        setStatus(Error, false);
        return;
    }
    side = cache->decodedSide(side);
    if (m_request && side == m_pendingSide)
        return;
    // The picture held still does unless it is too coarse or far larger than needed.
    if (!m_image.isNull() && side <= m_side && side * 3 >= m_side * 2)
        return;
    if (showFromMemory())
        return;
    delete m_request;
    m_pendingSide = side;
    PhotoRequest *request = cache->request(m_source, side, m_round, this, m_keepDecoded && m_decodeScale <= 1);
    m_request = request;
    connect(request, &PhotoRequest::progress, this, [this](double fraction) {
        if (m_image.isNull())
            setProgress(fraction);
    });
    connect(request, &PhotoRequest::ready, this, [this, request, side](const QImage &image) {
        request->deleteLater();
        show(image, side);
    });
    connect(request, &PhotoRequest::failed, this, [this, request] {
        request->deleteLater();
        // A sharper picture that fails leaves the one shown in place.
        if (m_image.isNull())
            setStatus(Error, false);
    });
    if (m_image.isNull())
        setStatus(Loading, ImageCache::isRemote(m_source) && !cache->isCached(m_source));
}

bool CachedImage::showFromMemory()
{
    ImageCache *cache = imageCache();
    const int wanted = wantedSide();
    if (!cache || wanted <= 0)
        return false;
    const int side = cache->decodedSide(wanted);
    const QImage hit = cache->cached(m_source, side, m_round);
    if (hit.isNull())
        return false;
    delete m_request;
    show(hit, side);
    return true;
}

void CachedImage::show(const QImage &image, int side)
{
    m_image = image;
    m_side = side;
    m_textureDirty = true;
    setProgress(1);
    setStatus(Ready, false);
    emit imageChanged();
    update();
}

void CachedImage::drop()
{
    delete m_request;
    m_pendingSide = 0;
    m_side = 0;
    if (m_image.isNull())
        return;
    m_image = QImage();
    m_textureDirty = true;
    emit imageChanged();
    update();
}

void CachedImage::componentComplete()
{
    QQuickItem::componentComplete();
    refresh();
}

void CachedImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        update();
        refresh();
    }
}

void CachedImage::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        watchWindow(value.window);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        refresh();
}

QSGNode *CachedImage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (m_image.isNull() || !(width() > 0) || !(height() > 0)) {
        delete node;
        return nullptr;
    }
    if (node && m_textureDirty) {
        delete node;
        node = nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setTexture(window()->createTextureFromImage(
            m_image,
            m_image.hasAlphaChannel() ? QQuickWindow::TextureHasAlphaChannel : QQuickWindow::CreateTextureOptions()));
        m_textureDirty = false;
    }
    node->setFiltering(QSGTexture::Linear);
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
    node->setRect(
        QRectF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height()));
    return node;
}
