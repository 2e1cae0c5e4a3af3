/*
 * Builds the application's state objects, links them, and opens the files and store behind them. A
 * NotOpenStore stands in until openStore() replaces it. openJournal() and openOfflineCopy() name
 * their files after the current store's location, so the real store has to be set before either is
 * called. Parts that need the store or the catalogue get a function to ask each time, not a
 * pointer, because both can change or go away.
 */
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
// Turns null by itself if the object is destroyed.
QPointer<AppState> g_instance;
}

namespace {
// What the parts read of the catalogue: null once it is gone, as the window closes.
CoinNotesNotifier::CatalogueGetter catalogueOf(CoinStaticInfoNotifier *notifier)
{
    return [info = QPointer<CoinStaticInfoNotifier>(notifier)]() -> const CoinStaticData * {
        return info ? &info->info().data : nullptr;
    };
}
} // namespace

// Members are initialised in the order the class declares them, so m_settings must stay ahead of
// m_theme, and m_coinStaticInfo ahead of the parts built from it.
AppState::AppState(QObject *parent)
    : QObject(parent), m_settings(new PersistentSettings(this)), m_theme(new ThemeNotifier(m_settings, this)),
      m_navigation(new Navigation(this)), m_store(std::make_unique<NotOpenStore>()),
      m_journal(std::make_unique<PendingJournal>()), m_coinStaticInfo(new CoinStaticInfoNotifier(this)),
      m_currentYear(new CoinCurrentYearNotifier(m_coinStaticInfo, this)),
      m_userCollection(
          new UserCollectionNotifier([this] { return store(); }, catalogueOf(m_coinStaticInfo), m_journal.get(), this)),
      m_coinNotes(new CoinNotesFamily([this] { return store(); }, catalogueOf(m_coinStaticInfo), this)),
      m_offline(new OfflineNotifier(this)), m_session(new Session(this)),
      m_mainPage(new MainPageState(m_coinStaticInfo, m_currentYear, m_userCollection, this)),
      m_collectionsPage(new CollectionsPageState(m_settings, m_coinStaticInfo, m_userCollection, this))
{
    g_instance = this;
    connect(m_currentYear, &CoinCurrentYearNotifier::selected, m_coinNotes,
            [this] { m_coinNotes->show(m_currentYear->selectedYear()); });
}

AppState::~AppState()
{
    // A newer AppState may have taken the pointer over; then it is left alone.
    if (g_instance == this)
        g_instance = nullptr;
}

AppState *AppState::instance()
{
    return g_instance;
}

// Gives the AppState of the engine the object belongs to, or null when the object is null or has
// no QML engine.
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
    // Without this the engine could take ownership of the singleton and delete an object that C++
    // owns.
    QQmlEngine::setObjectOwnership(g_instance, QQmlEngine::CppOwnership);
    return g_instance;
}

void AppState::openSettings(const QString &iniPath)
{
    // The file is opened first so that the theme and the session read after it.
    m_settings->initPersistentSettingsCm(iniPath);
    m_theme->readSettings();
    m_session->readStoredUserId();
}

void AppState::openStore(std::unique_ptr<DocumentStore> store)
{
    if (!store)
        return;
    // A QObject parent would delete the store as well as the unique_ptr; detaching it leaves one
    // owner.
    store->setParent(nullptr);
    // The previous store is destroyed here, so no pointer to it may be used afterwards.
    m_store = std::move(store);
}

namespace {
// What this machine keeps for one store is named after the store's location, so it is never
// served or replayed to another.
QString fileForStore(const QString &directory, const QString &prefix, const DocumentStore &store)
{
    QDir().mkpath(directory);
    // Hashing turns any location into a short, valid file name: the prefix, a dash and the first
    // 16 hex digits.
    const QByteArray key = QCryptographicHash::hash(store.location().toUtf8(), QCryptographicHash::Sha256);
    return QDir(directory).filePath(u"%1-%2.sqlite"_s.arg(prefix, QString::fromLatin1(key.toHex().left(16))));
}
} // namespace

bool AppState::openJournal(const QString &directory)
{
    const bool opened = m_journal->open(fileForStore(directory, u"unsaved-changes"_s, *m_store));
    // Called whether or not the journal opened; the caller learns of a failure from the return
    // value.
    m_userCollection->journalOpened();
    return opened;
}

bool AppState::openOfflineCopy(const QString &directory)
{
    const QString file = fileForStore(directory, u"offline-copy"_s, *m_store);
    // Checked before m_store is moved away, so a missing directory leaves the current store in
    // place.
    if (!QFileInfo(file).dir().exists())
        return false;
    auto caching = std::make_unique<CachingStore>(std::move(m_store), file);
    // The address is taken before the move below empties `caching`; the object itself stays where
    // it is.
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
    // A second call does nothing, even with another directory.
    if (m_imageCache)
        return;
    m_imageCache = new ImageCache(directory, this);
    // Sized to keep every photograph of the catalogue, which grows as its dates load.
    const auto count = [this] { m_imageCache->setCataloguePhotos(photoCount(m_coinStaticInfo->info().data)); };
    connect(m_coinStaticInfo, &CoinStaticInfoNotifier::yearListChanged, m_imageCache, count);
    // Counts the dates already loaded, for which no further signal may come.
    count();
}

bool AppState::isPortraitView(qreal width, qreal height) const
{
    // The leading :: picks the free function; without it the method would call itself.
    return ::isPortraitView(width, height);
}

void AppState::launchURL(const QString &url) const
{
    const QUrl parsed(url, QUrl::StrictMode);
    // Opening waits for the event loop, after the caller has returned, so the lambda holds its own
    // copy of the URL.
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
    // A name that would lead outside the base address gives an empty URL, not the built-in
    // picture.
    return UrlPolicy::photoUrl(m_coinStaticInfo->urlBase(), file);
}
