#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The app-wide navigator: pages ask it to push, replace and pop named routes; the frame's
// StackView carries the requests out and reports the route stack back.
class Navigation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY routesChanged)
    Q_PROPERTY(QStringList routes READ routes NOTIFY routesChanged)
public:
    explicit Navigation(QObject *parent = nullptr);

    // The page shown for a route; a route whose page is not built yet gets the placeholder page.
    Q_INVOKABLE QUrl pageUrl(const QString &route) const;
    Q_INVOKABLE bool isKnownRoute(const QString &route) const;

    Q_INVOKABLE void pushNamed(const QString &route, const QVariantMap &properties = {});
    Q_INVOKABLE void replaceNamed(const QString &route, const QVariantMap &properties = {});
    Q_INVOKABLE void pop();
    // Asks the frame to build the route's page ahead, in pieces, so that a later push or replace
    // of the route shows it without the wait.
    Q_INVOKABLE void prepare(const QString &route);

    // Called by the frame after its stack changed.
    Q_INVOKABLE void setRoutes(const QStringList &routes);

    QString currentRoute() const { return m_routes.isEmpty() ? QString() : m_routes.constLast(); }
    QStringList routes() const { return m_routes; }

    static QString initialRoute() { return QStringLiteral("/"); }

signals:
    void pushRequested(const QString &route, const QUrl &page, const QVariantMap &properties);
    void replaceRequested(const QString &route, const QUrl &page, const QVariantMap &properties);
    void popRequested();
    void prepareRequested(const QString &route, const QUrl &page);
    void routesChanged();

private:
    QStringList m_routes;
};
