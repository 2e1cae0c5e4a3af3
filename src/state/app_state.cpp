#include "state/app_state.h"

#include "core/app_config.h"
#include "core/common.h"
#include "core/enums.h"
#include "state/image_cache.h"
#include "state/navigation.h"
#include "state/persistent_state.h"
#include "state/theme_state.h"
#include "store/document_store.h"
#include "ui/cached_image.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
QPointer<AppState> g_instance;
}

AppState::AppState(QObject *parent)
    : QObject(parent),
      m_settings(new PersistentSettings(this)),
      m_navigation(new Navigation(this)),
      m_selectedViewSide(new IntHolder(ViewSide::both, this)),
      m_selectedViewClip(new IntHolder(ViewClip::all, this)),
      m_isDisplayInfo(new BoolHolder(true, this)),
      m_selectedRarity(new StringHolder(u""_s, this)),
      m_buildVersion(new StringHolder(u""_s, this)),
      m_loginStatus(new StringHolder(u""_s, this)),
      m_loginError(new StringHolder(u""_s, this))
{
    g_instance = this;
    // The version arrives like a platform answer: after creation, on a later turn.
    QTimer::singleShot(0, m_buildVersion, [v = m_buildVersion] { v->setValue(QStringLiteral(COPPERMARK_VERSION)); });
}

AppState::~AppState()
{
    if (g_instance == this)
        g_instance = nullptr;
}

AppState *AppState::instance() { return g_instance; }

AppState *AppState::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT(g_instance);
    QQmlEngine::setObjectOwnership(g_instance, QQmlEngine::CppOwnership);
    return g_instance;
}

void AppState::openSettings(const QString &iniPath) { m_settings->initPersistentSettingsCm(iniPath); }

void AppState::openStore(std::unique_ptr<DocumentStore> store)
{
    if (store)
        store->setParent(nullptr);
    m_store = std::move(store);
}

void AppState::openImageCache(const QString &directory)
{
    if (!m_imageCache) {
        m_imageCache = new ImageCache(directory, this);
        m_imageCache->sweep();
        CachedImage::setImageCache(m_imageCache);
    }
}

StringHolder *AppState::persistentProvider() const { return m_settings->persistentProvider(); }

ThemeNotifier *AppState::themeProvider()
{
    if (!m_theme)
        m_theme = new ThemeNotifier(m_settings, this);
    return m_theme;
}

BoolHolder *AppState::isSplashPageProvider()
{
    // Created by the first page that asks, which starts the splash gate's clock.
    if (!m_isSplashPage) {
        m_isSplashPage = new BoolHolder(true, this);
        QTimer::singleShot(m_splashGateMillis, m_isSplashPage, [h = m_isSplashPage] { h->setValue(false); });
    }
    return m_isSplashPage;
}

QColor AppState::getSecondaryColor(const QColor &color) const { return ::getSecondaryColor(color); }

bool AppState::isPortraitView(qreal width, qreal height) const { return ::isPortraitView(width, height); }

void AppState::launchURL(const QString &url) const
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid())
        QTimer::singleShot(0, [parsed] { QDesktopServices::openUrl(parsed); });
}

QUrl AppState::splashImageUrl() const
{
    const QString file = m_settings->isOpen()
                             ? m_settings->getPersistentCm(QString::fromLatin1(PersistentSettings::kSplashFile))
                             : QString();
    if (file.isEmpty())
        return QUrl(u"qrc:/assets/splash.png"_s);
    // TODO(catalogue): urlBase from the catalogue holder once it is wired in.
    return QUrl(AppConfig::defaultUrlBase() + file);
}
