#include "state/startup.h"

#include "state/app_state.h"
#include "store/image_cache.h"
#include "store/pending_journal.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace Startup {

void setIdentity()
{
    QCoreApplication::setOrganizationName(u"Coppermark"_s);
    QCoreApplication::setOrganizationDomain(u"coppermark.app"_s);
    QCoreApplication::setApplicationName(u"Coppermark"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(COPPERMARK_VERSION));
}

void prepareToolkit()
{
    setIdentity();
    // English (United States) is the only locale the app speaks, whatever the machine's is.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Once per process: the style cannot change after the first QML engine has loaded controls.
    // Fonts need a GUI application; the headless commands run without one.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    static const bool prepared = [] {
        QQuickStyle::setStyle(u"Material"_s);
        bool loaded = true;
        for (const QString &font : {u":/assets/MaterialIcons-Regular.ttf"_s, u":/assets/materialdesignicons-webfont.ttf"_s})
            loaded = QFontDatabase::addApplicationFont(font) >= 0 && loaded;
        return loaded;
    }();
    Q_UNUSED(prepared);
}

QUrl frameUrl() { return QUrl(u"qrc:/qt/qml/Coppermark/Main.qml"_s); }

void openLocalData(AppState &state, bool remote, const QString &dataDir)
{
    if (!state.openJournal(dataDir))
        qWarning("%s", qPrintable(state.journal()->errorString()));
    QString copyError;
    if (remote && !state.openOfflineCopy(dataDir, &copyError))
        qWarning("%s", qPrintable(copyError));
}

void afterFirstFrame(QQuickWindow *window, AppState &state, bool remote, const QString &dataDir)
{
    if (!window) {
        openLocalData(state, remote, dataDir);
        return;
    }
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &state,
        [&state, remote, dataDir] {
            openLocalData(state, remote, dataDir);
            if (ImageCache *cache = state.imageCache()) {
                cache->sweepLater();
                // The sign-in's first request and the first photographs would otherwise load it.
                if (remote)
                    cache->loadTlsLater();
            }
        },
        Qt::SingleShotConnection);
}

QString defaultImageCacheDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/images"_s;
}

QString defaultDataDir() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

} // namespace Startup
