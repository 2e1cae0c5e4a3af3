#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The app-wide navigator: pages ask it to push, replace and pop named routes; the frame's
// StackView, which knows the page of each route, carries the requests out and reports the route
// stack back.
class Navigation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY routesChanged)
    Q_PROPERTY(QStringList routes READ routes NOTIFY routesChanged)
public:
    explicit Navigation(QObject *parent = nullptr);

    // `properties` are set on the route's page as it is made.
    Q_INVOKABLE void pushNamed(const QString &route, const QVariantMap &properties = {});
    Q_INVOKABLE void replaceNamed(const QString &route, const QVariantMap &properties = {});
    Q_INVOKABLE void pop();

    // Called by the frame after its stack changed.
    Q_INVOKABLE void setRoutes(const QStringList &routes);

    QString currentRoute() const { return m_routes.isEmpty() ? QString() : m_routes.constLast(); }
    QStringList routes() const { return m_routes; }

signals:
    void pushRequested(const QString &route, const QVariantMap &properties);
    void replaceRequested(const QString &route, const QVariantMap &properties);
    void popRequested();
    void routesChanged();

private:
    QStringList m_routes;
};
