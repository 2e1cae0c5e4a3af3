#include "state/app_state.h"

#include "core/url_policy.h"

#include "core/common.h"
#include "core/enums.h"
#include "core/link_policy.h"
#include "state/navigation.h"
#include "state/persistent_settings.h"
#include "state/theme_notifier.h"
#include "store/caching_store.h"
#include "store/document_store.h"
#include "store/image_cache.h"
#include "store/not_open_store.h"
#include "store/pending_journal.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <QSet>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
QPointer<AppState> g_instance;
}

AppState::AppState(QObject *parent)
    : QObject(parent), m_settings(new PersistentSettings(this)), m_navigation(new Navigation(this)),
      m_store(std::make_unique<NotOpenStore>()), m_journal(std::make_unique<PendingJournal>()),
      m_selectedViewSide(new IntHolder(ViewSide::both, this)), m_selectedViewClip(new IntHolder(ViewClip::all, this)),
      m_isDisplayInfo(new BoolHolder(true, this)), m_selectedRarity(new StringHolder(u""_s, this)),
      m_buildVersion(new StringHolder(u""_s, this)), m_loginStatus(new StringHolder(u""_s, this)),
      m_loginError(new StringHolder(u""_s, this)), m_selectedYear(new IntHolder(0, this)),
      m_coinStaticInfo(new CoinStaticInfoNotifier(m_selectedYear, this)),
      m_currentYear(new CoinCurrentYearNotifier(m_coinStaticInfo, m_selectedYear, this)), m_login(new LoginState(this)),
      m_offline(new OfflineNotifier(this))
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

AppState *AppState::instance()
{
    return g_instance;
}

AppState *AppState::of(const QObject *object)
{
    QQmlEngine *engine = object ? qmlEngine(object) : nullptr;
    if (!engine)
        return nullptr;
    return engine->singletonInstance<AppState *>(qmlTypeId("Coppermark", 1, 0, "AppState"));
}

AppState *AppState::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT(g_instance);
    QQmlEngine::setObjectOwnership(g_instance, QQmlEngine::CppOwnership);
    return g_instance;
}

void AppState::openSettings(const QString &iniPath)
{
    m_settings->initPersistentSettingsCm(iniPath);
}

void AppState::openStore(std::unique_ptr<DocumentStore> store)
{
    if (!store)
        return;
    store->setParent(nullptr);
    m_store = std::move(store);
}

namespace {
// What this machine keeps for one store is named after the store's location, so it is never
// served or replayed to another.
QString fileForStore(const QString &directory, const QString &prefix, const DocumentStore &store)
{
    QDir().mkpath(directory);
    const QByteArray key = QCryptographicHash::hash(store.location().toUtf8(), QCryptographicHash::Sha256);
    return QDir(directory).filePath(u"%1-%2.sqlite"_s.arg(prefix, QString::fromLatin1(key.toHex().left(16))));
}
} // namespace

bool AppState::openJournal(const QString &directory)
{
    const bool opened = m_journal->open(fileForStore(directory, u"unsaved-changes"_s, *m_store));
    if (m_userCollection)
        m_userCollection->journalOpened();
    return opened;
}

bool AppState::openOfflineCopy(const QString &directory)
{
    const QString file = fileForStore(directory, u"offline-copy"_s, *m_store);
    if (!QFileInfo(file).dir().exists())
        return false;
    auto caching = std::make_unique<CachingStore>(std::move(m_store), file);
    m_offline->setStore(caching.get());
    m_store = std::move(caching);
    return true;
}

namespace {
// How many distinct photographs the loaded dates name.
int photoCount(const CoinStaticData &data)
{
    QSet<QString> names;
    for (const int year : data.years.keys()) {
        for (const VarietyRecord &record : data.years.find(year)->varieties) {
            for (const QString &name : {record.obverse, record.reverse})
                if (!name.isEmpty())
                    names.insert(name);
        }
    }
    return int(names.size());
}
} // namespace

void AppState::openImageCache(const QString &directory)
{
    if (m_imageCache)
        return;
    m_imageCache = new ImageCache(directory, this);
    // Sized to keep every photograph of the catalogue, which grows as its dates load.
    const auto count = [this] { m_imageCache->setCataloguePhotos(photoCount(m_coinStaticInfo->info().data)); };
    connect(m_coinStaticInfo, &CoinStaticInfoNotifier::yearListChanged, m_imageCache, count);
    count();
}

StringHolder *AppState::persistentProvider() const
{
    return m_settings->persistentProvider();
}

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

StringHolder *AppState::fbUserIDProvider()
{
    if (!m_fbUserID) {
        const QString key = QString::fromLatin1(PersistentSettings::kEmail);
        m_fbUserID = new StringHolder(
            m_settings->isOpen() && m_settings->contains(key) ? m_settings->getPersistentCm(key) : QString(), this);
    }
    return m_fbUserID;
}

StringHolder *AppState::userIDProvider()
{
    if (!m_userID) {
        StringHolder *source = fbUserIDProvider();
        m_userID = new StringHolder(source->value().isEmpty() ? u""_s : source->value(), this);
        connect(source, &StringHolder::valueChanged, m_userID,
                [source, target = m_userID] { target->setValue(source->value().isEmpty() ? u""_s : source->value()); });
    }
    return m_userID;
}

UserCollectionNotifier *AppState::userCollectionProvider()
{
    if (!m_userCollection) {
        m_userCollection = new UserCollectionNotifier(
            [this] { return store(); }, userIDProvider(),
            [info = QPointer<CoinStaticInfoNotifier>(m_coinStaticInfo)]() -> const CoinStaticData * {
                return info ? &info->info().data : nullptr;
            },
            m_journal.get(), this);
    }
    return m_userCollection;
}

CoinNotesFamily *AppState::coinNotesProvider()
{
    if (!m_coinNotes) {
        m_coinNotes = new CoinNotesFamily(
            [this] { return store(); },
            [info = QPointer<CoinStaticInfoNotifier>(m_coinStaticInfo)]() -> const CoinStaticData * {
                return info ? &info->info().data : nullptr;
            },
            this);
    }
    return m_coinNotes;
}

MainPageState *AppState::mainPageState()
{
    if (!m_mainPage)
        m_mainPage = new MainPageState(this);
    return m_mainPage;
}

CollectionsPageState *AppState::collectionsPageState()
{
    if (!m_collectionsPage)
        m_collectionsPage = new CollectionsPageState(this);
    return m_collectionsPage;
}

QColor AppState::getSecondaryColor(const QColor &color) const
{
    return ::getSecondaryColor(color);
}

bool AppState::isPortraitView(qreal width, qreal height) const
{
    return ::isPortraitView(width, height);
}

void AppState::launchURL(const QString &url) const
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (LinkPolicy::isLaunchableUrl(parsed))
        QTimer::singleShot(0, [parsed] { QDesktopServices::openUrl(parsed); });
}

QUrl AppState::splashImageUrl() const
{
    const QString file = m_settings->isOpen()
        ? m_settings->getPersistentCm(QString::fromLatin1(PersistentSettings::kSplashFile))
        : QString();
    if (file.isEmpty())
        return QUrl(u"qrc:/assets/splash.png"_s);
    return UrlPolicy::photoUrl(m_coinStaticInfo->urlBase(), file);
}
