/*
 * Relays page requests as signals and stores just the route list reported through setRoutes, so
 * currentRoute changes only after that report.
 */
#include "state/navigation.h"

Navigation::Navigation(QObject *parent) : QObject(parent)
{ }

void Navigation::pushNamed(const QString &route, const QVariantMap &properties)
{
    emit pushRequested(route, properties);
}

void Navigation::replaceNamed(const QString &route, const QVariantMap &properties)
{
    emit replaceRequested(route, properties);
}

void Navigation::pop()
{
    // The bottom route stays: with one route or none, nothing is requested.
    if (m_routes.size() > 1)
        emit popRequested();
}

void Navigation::setRoutes(const QStringList &routes)
{
    if (routes == m_routes)
        return;
    m_routes = routes;
    emit routesChanged();
}
