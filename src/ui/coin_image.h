#pragma once

#include "core/enums.h"
#include "ui/cached_image.h"

#include <QPointer>

// One side of one variety of the selected date: the coin square, its picture decoded with the
// round mask in its alpha and turned by `angle` as an item rotation (no repaint per step). The
// strip is cut by the parent, which places this square at `squareY` inside a `stripHeight` band.
// Sizes itself from the room its parent gives.
class CoinImageItem : public CachedImage
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString variety READ variety WRITE setVariety NOTIFY varietyChanged)
    Q_PROPERTY(int side READ side WRITE setSide NOTIFY sideChanged)
    Q_PROPERTY(int clip READ clip WRITE setClip NOTIFY geometryInputsChanged)
    Q_PROPERTY(qreal heightFraction READ heightFraction WRITE setHeightFraction NOTIFY geometryInputsChanged)
    Q_PROPERTY(qreal angle READ angle WRITE setAngle NOTIFY angleChanged)
    Q_PROPERTY(qreal maxWidth READ maxWidth WRITE setMaxWidth NOTIFY geometryInputsChanged)
    Q_PROPERTY(qreal maxHeight READ maxHeight WRITE setMaxHeight NOTIFY geometryInputsChanged)
    Q_PROPERTY(qreal coinSide READ coinSide NOTIFY geometryInputsChanged)
    Q_PROPERTY(qreal stripHeight READ stripHeight NOTIFY geometryInputsChanged)
    Q_PROPERTY(qreal squareY READ squareY NOTIFY geometryInputsChanged)
public:
    explicit CoinImageItem(QQuickItem *parent = nullptr);

    QString variety() const { return m_variety; }
    void setVariety(const QString &variety);
    int side() const { return m_side; }
    void setSide(int side);
    int clip() const { return m_clip; }
    void setClip(int clip);
    qreal heightFraction() const { return m_heightFraction; }
    void setHeightFraction(qreal fraction);
    qreal angle() const { return m_angle; }
    void setAngle(qreal angle);
    qreal maxWidth() const { return m_maxWidth; }
    void setMaxWidth(qreal w);
    qreal maxHeight() const { return m_maxHeight; }
    void setMaxHeight(qreal h);
    qreal coinSide() const;
    qreal stripHeight() const { return coinSide() * m_heightFraction; }
    // Top of the square inside the strip: centred on it, then moved so the chosen strip shows.
    qreal squareY() const;

signals:
    void varietyChanged();
    void sideChanged();
    void geometryInputsChanged();
    void angleChanged();

protected:
    void componentComplete() override;

private:
    // The photo address, read from the catalogue and the selected date when asked.
    QUrl photoUrl() const;
    void relayout();
    void reload();

    QString m_variety;
    int m_side = ViewSide::obverse;
    int m_clip = ViewClip::all;
    qreal m_heightFraction = 1;
    qreal m_angle = 0;
    qreal m_maxWidth = 0;
    qreal m_maxHeight = 0;
};

// The drag-to-turn gesture: the coin's centre comes from the on-screen rectangle of `rotateKey`,
// widened from the visible strip to the whole coin.
class GestureDetectorRotate : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *rotateKey READ rotateKey WRITE setRotateKey NOTIFY rotateKeyChanged)
    Q_PROPERTY(int clip MEMBER m_clip NOTIFY shapeChanged)
    Q_PROPERTY(qreal heightFraction MEMBER m_heightFraction NOTIFY shapeChanged)
public:
    using QObject::QObject;

    QQuickItem *rotateKey() const { return m_key; }
    void setRotateKey(QQuickItem *key);

    // Screen rectangle of the keyed item; the empty rectangle at the origin when it is not shown.
    QRectF absoluteRect() const;
    // The same widened from the visible strip to the whole coin.
    QRectF expandedRect() const;
    // Pointer positions are global (screen) coordinates.
    Q_INVOKABLE void dragStarted(const QPointF &globalPointer, qreal currentAngleDegrees);
    Q_INVOKABLE qreal dragUpdated(const QPointF &globalPointer) const;

signals:
    void rotateKeyChanged();
    void shapeChanged();

private:
    QPointer<QQuickItem> m_key;
    int m_clip = ViewClip::all;
    qreal m_heightFraction = 1;
    double m_startAngle = 0; // radians
    double m_startPointerAngle = 0; // radians
};
