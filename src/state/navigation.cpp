#include "state/navigation.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {
const QString kPages = u"qrc:/qt/qml/Coppermark/"_s;

// Route table of the frame, "/" first. Empty page name: the page is not built yet.
const QList<QPair<QString, QString>> &routeTable()
{
    static const QList<QPair<QString, QString>> table = {
        {u"/"_s, u"LoginPage.qml"_s},
        {u"/home"_s, u"MainPage.qml"_s},
        {u"/preferences"_s, u"PreferencesPage.qml"_s},
        {u"/credits"_s, u"CreditsPage.qml"_s},
        {u"/rarity"_s, u"RarityPage.qml"_s},
        {u"detail"_s, u"PhotoDetailPage.qml"_s},
        {u"wiz"_s, u"DRNWizardDialog.qml"_s},
        {u"filters"_s, u"FiltersWizardDialog.qml"_s},
        {u"collections"_s, u"CollectionsPage.qml"_s},
    };
    return table;
}
} // namespace

Navigation::Navigation(QObject *parent) : QObject(parent)
{ }

bool Navigation::isKnownRoute(const QString &route) const
{
    for (const auto &[name, page] : routeTable())
        if (name == route)
            return true;
    return false;
}

QUrl Navigation::pageUrl(const QString &route) const
{
    for (const auto &[name, page] : routeTable())
        if (name == route && !page.isEmpty())
            return QUrl(kPages + page);
    return QUrl(kPages + u"PlaceholderPage.qml"_s);
}

namespace {
// The placeholder page takes no arguments of the page it stands in for.
QVariantMap pageProperties(const QString &route, const QUrl &page, const QVariantMap &properties)
{
    QVariantMap props = page.fileName() == u"PlaceholderPage.qml"_s ? QVariantMap() : properties;
    props.insert(u"routeName"_s, route);
    return props;
}
} // namespace

void Navigation::pushNamed(const QString &route, const QVariantMap &properties)
{
    const QUrl page = pageUrl(route);
    emit pushRequested(route, page, pageProperties(route, page, properties));
}

void Navigation::replaceNamed(const QString &route, const QVariantMap &properties)
{
    const QUrl page = pageUrl(route);
    emit replaceRequested(route, page, pageProperties(route, page, properties));
}

void Navigation::prepare(const QString &route)
{
    if (isKnownRoute(route))
        emit prepareRequested(route, pageUrl(route));
}

void Navigation::pop()
{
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
