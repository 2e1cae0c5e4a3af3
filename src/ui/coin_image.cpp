/*
 * Two items for QML: one finds, sizes and turns a coin's photo, the other turns pointer movement
 * into an angle. A new variety or side goes through reload(), which works out an address and hands
 * it to the base class for loading. A new clip, height fraction or room goes through relayout()
 * and leaves the address alone, while a new angle just sets the item's rotation. For the gesture,
 * dragStarted() must come before dragUpdated(), which measures from the two angles stored there.
 */
#include "ui/coin_image.h"

#include "core/url_policy.h"

#include "core/coin_geometry.h"
#include "state/app_state.h"

#include <QQuickWindow>

#include <numbers>

CoinImageItem::CoinImageItem(QQuickItem *parent) : CachedImage(parent)
{
    setRound(true);
    // A turn is a rotation of this item's texture about the coin's centre.
    setTransformOrigin(Center);
}

void CoinImageItem::setVariety(const QString &variety)
{
    if (variety == m_variety)
        return;
    m_variety = variety;
    emit varietyChanged();
    reload();
}

void CoinImageItem::setSide(int side)
{
    if (side == m_side)
        return;
    m_side = side;
    emit sideChanged();
    reload();
}

void CoinImageItem::setClip(int clip)
{
    if (clip == m_clip)
        return;
    m_clip = clip;
    relayout();
}

void CoinImageItem::setHeightFraction(qreal fraction)
{
    // Accepted fractions lie above 0 and up to 1. Writing the test as !(fraction > 0) also turns
    // away NaN, which fraction <= 0 would let through.
    if (qFuzzyCompare(fraction, m_heightFraction) || !(fraction > 0) || fraction > 1)
        return;
    m_heightFraction = fraction;
    relayout();
}

void CoinImageItem::setAngle(qreal angle)
{
    if (qFuzzyCompare(angle, m_angle))
        return;
    m_angle = angle;
    setRotation(angle);
    emit angleChanged();
}

void CoinImageItem::setMaxWidth(qreal w)
{
    if (qFuzzyCompare(w, m_maxWidth))
        return;
    m_maxWidth = w;
    relayout();
}

void CoinImageItem::setMaxHeight(qreal h)
{
    if (qFuzzyCompare(h, m_maxHeight))
        return;
    m_maxHeight = h;
    relayout();
}

qreal CoinImageItem::coinSide() const
{
    return CoinGeometry::coinSide(m_maxWidth, m_maxHeight, m_heightFraction);
}

qreal CoinImageItem::squareY() const
{
    // With a coin side of 200 and a fraction of 0.5 the strip is 100 high, so the square starts at
    // -50 before the clip's shift is added.
    const qreal s = coinSide();
    return (stripHeight() - s) / 2
        + CoinGeometry::verticalShift(s, static_cast<ViewClip::Value>(m_clip), m_heightFraction);
}

void CoinImageItem::relayout()
{
    // The signal goes out even when the side is unchanged, because a new clip can move squareY
    // without resizing the square.
    const qreal s = coinSide();
    setImplicitSize(s, s);
    emit geometryInputsChanged();
}

QUrl CoinImageItem::photoUrl() const
{
    AppState *app = AppState::of(this);
    if (!app)
        return {};
    const QString name = app->currentYearProvider()->currentYear().yearStaticRef.getPhotoName(
        m_variety, static_cast<ViewSide::Value>(m_side));
    return UrlPolicy::photoUrl(app->coinStaticInfoProvider()->urlBase(), name);
}

void CoinImageItem::componentComplete()
{
    // The base goes first: until it has marked the item complete, reload() returns at once.
    CachedImage::componentComplete();
    reload();
}

void CoinImageItem::reload()
{
    // The address is the picture's identity; it is read once per variety and side, not watched.
    if (!isComponentComplete())
        return;
    const QUrl url = photoUrl();
    setSource(url);
    // A variety without this photo shows the error tile; nothing is requested.
    if (url.isEmpty())
        setStatus(Error, false);
}

void GestureDetectorRotate::setRotateKey(QQuickItem *key)
{
    if (key == m_key)
        return;
    m_key = key;
    emit rotateKeyChanged();
}

QRectF GestureDetectorRotate::absoluteRect() const
{
    if (!m_key || !m_key->window() || !m_key->isVisible())
        return {};
    const QPointF topLeft = m_key->mapToGlobal(QPointF(0, 0));
    return QRectF(topLeft, m_key->size());
}

QRectF GestureDetectorRotate::expandedRect() const
{
    return CoinGeometry::expandedRect(absoluteRect(), static_cast<ViewClip::Value>(m_clip), m_heightFraction);
}

void GestureDetectorRotate::dragStarted(const QPointF &globalPointer, qreal currentAngleDegrees)
{
    const QPointF centre = expandedRect().center();
    m_startAngle = currentAngleDegrees * std::numbers::pi / 180.0;
    m_startPointerAngle = CoinGeometry::pointerBearing(centre, globalPointer);
}

qreal GestureDetectorRotate::dragUpdated(const QPointF &globalPointer) const
{
    // The centre is read again on each step, so the angle follows an item that moves during the
    // drag.
    const QPointF centre = expandedRect().center();
    return CoinGeometry::draggedAngle(m_startAngle, m_startPointerAngle,
                                      CoinGeometry::pointerBearing(centre, globalPointer));
}
