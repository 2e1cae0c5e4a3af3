/*
 * Moves a loaded frame between pages and sends it mouse clicks. The navigation steps act, then run
 * the event loop until the navigator reports the wanted route and is no longer busy, so the next
 * step finds a page at rest. The click helpers return once the click is sent; waiting for its
 * effect is left to the caller.
 */
#include "support/page_driver.h"

#include "support/app_harness.h"

#include <QQuickItem>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace Qt::StringLiterals;

namespace PageDriver {

namespace {
bool settled(AppHarness &app, const QString &route)
{
    Navigation *nav = app.state().navigatorKey();
    auto *stack = app.find<QQuickItem>(u"navigator"_s);
    // A missing navigator item never meets the condition, so the wait runs out and gives false.
    return QTest::qWaitFor([&] { return nav->currentRoute() == route && stack && !stack->property("busy").toBool(); });
}
} // namespace

bool openHome(AppHarness &app, const DocumentList &coins)
{
    CoinStaticInfoNotifier *catalogue = app.state().coinStaticInfoProvider();
    catalogue->setAllowLocalUrlBase(true);
    catalogue->setGeneralSettings({u"settings"_s, {{u"urlBase"_s, u"qrc:/demo/photos/"_s}}});
    if (!catalogue->setCoinData(coins) || !app.loadFrame())
        return false;
    app.state().navigatorKey()->replaceNamed(u"/home"_s);
    return settled(app, u"/home"_s);
}

bool pushWith(AppHarness &app, const QString &controlName, const QString &route)
{
    auto *control = app.find<QQuickItem>(controlName);
    if (!control || !control->isVisible())
        return false;
    QMetaObject::invokeMethod(control, "pressed");
    return settled(app, route);
}

bool backHome(AppHarness &app)
{
    Navigation *nav = app.state().navigatorKey();
    while (nav->routes().size() > 1) {
        // The depth is taken before the pop and must shrink before the next one, so a pop that has
        // no effect ends in false instead of looping forever.
        const qsizetype depth = nav->routes().size();
        nav->pop();
        if (!QTest::qWaitFor([&] { return nav->routes().size() < depth; }))
            return false;
    }
    return settled(app, u"/home"_s);
}

bool click(AppHarness &app, QQuickItem *item)
{
    if (!item || !item->isVisible() || !app.window())
        return false;
    // Delegates made by a model change sit at their layout's origin until the layout is
    // polished, and a click aimed at them then lands elsewhere.
    if (!QQuickTest::qWaitForPolish(app.window()))
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(app.window(), Qt::LeftButton, {}, centre.toPoint());
    return true;
}

bool clickLink(AppHarness &app, QQuickItem *text)
{
    if (!text || !text->isVisible() || !app.window())
        return false;
    const qreal y = text->height() / 2;
    // Probes x = 1, 3, 5 and so on along the middle line; a link first met at 41 is clicked at 42,
    // a pixel further in.
    for (qreal x = 1; x < text->width(); x += 2) {
        QString link;
        QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, x), Q_ARG(qreal, y));
        if (!link.isEmpty()) {
            QTest::mouseClick(app.window(), Qt::LeftButton, {}, text->mapToScene(QPointF(x + 1, y)).toPoint());
            return true;
        }
    }
    return false;
}

} // namespace PageDriver
