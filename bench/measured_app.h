#pragma once

// The app as main() builds it, for the measuring programs: throw-away settings and cache, a given
// catalogue, the main page shown in a 1280 x 900 window. Linux only for the memory figures (/proc).

#include "measure_support.h"
#include "state/app_state.h"
#include "state/startup.h"
#include "ui/coin_image.h"

#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <utility>

namespace Measure {

// Peak and current resident memory in MB.
inline std::pair<double, double> memoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {-1, -1};
    double peak = -1, now = -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == "VmHWM:")
            peak = parts[1].toDouble() / 1024;
        if (parts.size() >= 2 && parts[0] == "VmRSS:")
            now = parts[1].toDouble() / 1024;
    }
    return {peak, now};
}

// The photos on screen in `window`: visible, laid out and inside the window.
inline QList<CoinImageItem *> shownCoins(QQuickWindow *window)
{
    QList<CoinImageItem *> found;
    const QRectF screen(QPointF(0, 0), window->size());
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        auto *coin = qobject_cast<CoinImageItem *>(item);
        if (coin && coin->isVisible() && coin->width() > 0
            && coin->mapRectToScene(coin->boundingRect()).intersects(screen))
            found.append(coin);
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(window->contentItem());
    return found;
}

class MeasuredApp
{
public:
    bool open(const DocumentList &docs, const QString &urlBase)
    {
        Startup::prepareToolkit();
        m_state.openSettings(m_dir.filePath(QStringLiteral("settings.ini")));
        m_state.openImageCache(m_dir.filePath(QStringLiteral("cache")));
        CoinStaticInfoNotifier *catalogue = m_state.coinStaticInfoProvider();
        catalogue->setGeneralSettings({QStringLiteral("settings"), {{QStringLiteral("urlBase"), urlBase}}});
        if (!catalogue->setCoinData(docs))
            return false;
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        Startup::beginLoadingWindow(m_engine);
        m_engine.load(Startup::windowUrl());
        if (m_engine.rootObjects().isEmpty())
            return false;
        m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constFirst());
        m_window->resize(1280, 900);
        // The navigator is made behind the window's first frame.
        Navigation *nav = m_state.navigatorKey();
        if (!waitFor([nav] { return nav->currentRoute() == QStringLiteral("/"); }, 10000))
            return false;
        nav->replaceNamed(QStringLiteral("/home"));
        return waitFor([nav] { return nav->currentRoute() == QStringLiteral("/home"); }, 5000);
    }
    AppState &state() { return m_state; }
    QQuickWindow *window() const { return m_window; }

protected:
    QTemporaryDir m_dir;
    AppState m_state{nullptr};
    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
};

} // namespace Measure
