#pragma once

#include "core/enums.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class CoinCurrentYearNotifier;

// The photo detail page's own state: which variety and side it shows, and the turn of the
// photograph. It starts from the photograph tapped and then steps through the varieties that the
// main page lists.
class PhotoDetailState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString variety READ variety WRITE setVariety NOTIFY varietyChanged)
    Q_PROPERTY(int side READ side WRITE setSide NOTIFY sideChanged)
    Q_PROPERTY(double angle READ angle WRITE setAngle NOTIFY angleChanged)
    Q_PROPERTY(QString title READ title NOTIFY varietyChanged)
public:
    explicit PhotoDetailState(QObject *parent = nullptr);
    // Tests give the current-year holder directly; the app's pages use the app's.
    void setCurrentYear(CoinCurrentYearNotifier *current) { m_current = current; }

    QString variety() const { return m_variety; }
    void setVariety(const QString &variety);
    int side() const { return m_side; }
    void setSide(int side);
    double angle() const { return m_angle; }
    void setAngle(double angle);

    // "<date> <variety>", or "" once nothing is left to show.
    QString title() const { return dateVarietyText(m_variety); }

    // Steps to the next or previous listed variety, wrapping round; after a hide, `indexRemoved`
    // is where the hidden variety stood.
    Q_INVOKABLE void stepVariety(int direction, int indexRemoved = kNoIndex);
    Q_INVOKABLE void hideCoin();
    Q_INVOKABLE void flip();

    static constexpr int kNoIndex = -2;

signals:
    void varietyChanged();
    void sideChanged();
    void angleChanged();

private:
    CoinCurrentYearNotifier *current() const;
    QString dateVarietyText(const QString &variety) const;

    CoinCurrentYearNotifier *m_current = nullptr;
    QString m_variety;
    int m_side = ViewSide::obverse;
    double m_angle = 0;
};
