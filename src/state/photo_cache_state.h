#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ImageCache;

// What the settings page tells of the photographs kept on disk: how much they take, how much
// they may take, whether the disk has room for the whole catalogue; and the way to empty it.
class PhotoCacheState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)
    Q_PROPERTY(bool holdsCatalogue READ holdsCatalogue NOTIFY changed)
public:
    explicit PhotoCacheState(QObject *parent = nullptr);

    // Tests give the cache directly; the page uses the app's.
    void setImageCache(ImageCache *cache);

    bool available() const;
    // "120 MB of 2.9 GB": what the photographs take on disk, and what they may take.
    QString sizeText() const;
    bool holdsCatalogue() const;
    Q_INVOKABLE void clear();

    void classBegin() override { }
    void componentComplete() override;

signals:
    void changed();

private:
    QPointer<ImageCache> m_cache;
    QMetaObject::Connection m_watch;
};
