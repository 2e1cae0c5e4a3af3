#include "state/startup.h"

#include "state/app_state.h"
#include "store/image_cache.h"
#include "store/pending_journal.h"
#include "store/store_choice.h"
#include "ui/splash_picture.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QTextLayout>
#include <QThread>

#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <utility>

using namespace Qt::StringLiterals;

namespace Startup {

void setIdentity()
{
    QCoreApplication::setOrganizationName(u"Coppermark"_s);
    QCoreApplication::setOrganizationDomain(u"coppermark.app"_s);
    QCoreApplication::setApplicationName(u"Coppermark"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(COPPERMARK_VERSION));
}

namespace {
QThread *&iconFontLoading()
{
    static QThread *loading = nullptr;
    return loading;
}

void registerIconFonts()
{
    for (const QString &font : {u":/assets/MaterialIcons-Regular.ttf"_s, u":/assets/materialdesignicons-webfont.ttf"_s})
        if (QFontDatabase::addApplicationFont(font) < 0)
            qWarning("The icon font %s could not be loaded.", qPrintable(font));
}
} // namespace

void prepareToolkit(IconFonts fonts)
{
    setIdentity();
    // English (United States) is the only locale the app speaks, whatever the machine's is.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Once per process: the style cannot change after the first QML engine has loaded controls.
    // Fonts need a GUI application; the headless commands run without one.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    static std::once_flag once;
    std::call_once(once, [fonts] {
#if defined(__GLIBC__)
        // Photographs are decoded, uploaded and freed by the thousand on several threads, from a
        // few hundred kilobytes to ten megabytes each. glibc raises its mapping threshold to the
        // largest block freed, after which such pictures come from the threads' heaps, and what
        // they leave there is not given back: memory crept up with every date browsed. A fixed
        // threshold keeps each large block in a mapping of its own, returned when it is freed.
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
        QQuickStyle::setStyle(u"Material"_s);
        // Reading the fonts' tables takes several milliseconds that the window need not wait
        // for: the font database is shared between threads and guarded by its own lock.
        if (fonts == IconFonts::InBackground) {
            QThread *loading = QThread::create(registerIconFonts);
            loading->setObjectName(u"Icon fonts"_s);
            loading->start();
            iconFontLoading() = loading;
        } else {
            registerIconFonts();
        }
    });
}

void waitForIconFonts()
{
    if (QThread *loading = std::exchange(iconFontLoading(), nullptr)) {
        loading->wait();
        delete loading;
    }
}

QUrl windowUrl()
{
    return QUrl(u"qrc:/qt/qml/Coppermark/Main.qml"_s);
}

void beginLoadingWindow(QQmlEngine &engine)
{
    // Owned by the engine, it keeps what has been read until the window is made from it.
    new QQmlComponent(&engine, windowUrl(), QQmlComponent::Asynchronous, &engine);
    // The splash's built-in picture decodes meanwhile, for the window's first frame.
    engine.addImageProvider(u"splash"_s, new SplashPicture(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0));
}

void prepareText(const QList<QFont> &fonts)
{
    // The engines and the shaping are what cost; a word is enough to make them.
    const QString sample = QCoreApplication::applicationName();
    for (const QFont &font : fonts) {
        QTextLayout layout(sample, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
    }
}

void openLocalData(AppState &state, bool remote, const QString &dataDir)
{
    if (!state.openJournal(dataDir))
        qWarning("%s", qPrintable(state.journal()->errorString()));
    else if (!state.journal()->setAsidePath().isEmpty())
        qWarning("%s; set aside as %s", qPrintable(state.journal()->errorString()),
                 qPrintable(state.journal()->setAsidePath()));
    if (remote && !state.openOfflineCopy(dataDir))
        qWarning("The offline copy cannot be kept: the folder %s cannot be made.", qPrintable(dataDir));
}

bool openDemoStore(AppState &state, QString *error)
{
    std::unique_ptr<DocumentStore> store = openStore(StoreChoice{StoreChoice::Backend::Local, {}}, error);
    if (!store)
        return false;
    state.openStore(std::move(store));
    // The demo keeps its photos inside the app, and needs no copy for working offline.
    state.coinStaticInfoProvider()->setAllowLocalUrlBase(true);
    openLocalData(state, false, defaultDataDir());
    return true;
}

void fitWindowToScreen(QQuickWindow *window)
{
    if (!window || !window->screen())
        return;
    // In the screen's own units, which already hold the scale factor.
    const QRect room = window->screen()->availableGeometry();
    const QSize minimum = window->minimumSize().boundedTo(room.size());
    window->setMinimumSize(minimum);
    const QSize size = window->size().boundedTo(room.size()).expandedTo(minimum);
    if (size != window->size()) {
        window->resize(size);
        window->setPosition(room.topLeft()
                            + QPoint((room.width() - size.width()) / 2, (room.height() - size.height()) / 2));
    }
}

void afterFirstFrame(QQuickWindow *window, AppState &state, bool remote, const QString &dataDir)
{
    // The window's loading overlapped the fonts' reading; no page may draw an icon before they are
    // in, and the first frame already could build the sign-in form when the splash gate is open.
    waitForIconFonts();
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

QString defaultDataDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace Startup
