#pragma once

#include "state/coin_current_year_notifier.h"
#include "state/coin_static_info_notifier.h"
#include "state/coinnotes_state.h"
#include "state/collections_page_state.h"
#include "state/main_page_state.h"
#include "state/navigation.h"
#include "state/offline_notifier.h"
#include "state/persistent_settings.h"
#include "state/session.h"
#include "state/theme_notifier.h"
#include "state/user_collection_notifier.h"
#include "store/document_store.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class ImageCache;
class PendingJournal;
class QQmlEngine;
class QJSEngine;

// The root of the app's state: each part of it is made here, once, and lives for the run. QML
// reaches it as the singleton `AppState`, C++ through instance().
class AppState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(PersistentSettings *settings READ settings CONSTANT)
    Q_PROPERTY(ThemeNotifier *themeProvider READ themeProvider CONSTANT)
    Q_PROPERTY(Navigation *navigatorKey READ navigatorKey CONSTANT)
    Q_PROPERTY(CoinStaticInfoNotifier *coinStaticInfoProvider READ coinStaticInfoProvider CONSTANT)
    Q_PROPERTY(CoinCurrentYearNotifier *currentYearProvider READ currentYearProvider CONSTANT)
    Q_PROPERTY(Session *session READ session CONSTANT)
    Q_PROPERTY(UserCollectionNotifier *userCollectionProvider READ userCollectionProvider CONSTANT)
    Q_PROPERTY(MainPageState *mainPageState READ mainPageState CONSTANT)
    Q_PROPERTY(CollectionsPageState *collectionsPageState READ collectionsPageState CONSTANT)
    Q_PROPERTY(CoinNotesFamily *coinNotesProvider READ coinNotesProvider CONSTANT)
    Q_PROPERTY(OfflineNotifier *offlineProvider READ offlineProvider CONSTANT)
public:
    // Not default-constructible on purpose: QML must take the existing instance from create().
    explicit AppState(QObject *parent);
    ~AppState() override;

    static AppState *instance();
    // The root container of the QML engine that made `object` (null outside one). Items reach the
    // app's state this way rather than through a global.
    static AppState *of(const QObject *object);
    // The QML engine's singleton factory: hands out the C++-owned instance.
    static AppState *create(QQmlEngine *, QJSEngine *);

    // Start-up steps, in this order. The settings are read by the parts that keep them.
    void openSettings(const QString &iniPath = QString());
    void openStore(std::unique_ptr<DocumentStore> store);
    // The journal of grade changes not yet confirmed by the store, in `directory`, one file per
    // store location. An unreadable file is set aside for a new one; when no file can be made,
    // grades cannot be changed (false).
    bool openJournal(const QString &directory);
    // Keeps a copy of what the store answers in `directory`, one file per store location, so a
    // user who signed in here before can work offline. False (and no copy) when the folder cannot
    // be made; a file that cannot be opened is warned about from the copy's own thread.
    bool openOfflineCopy(const QString &directory);
    // Opens the image cache; its sweep of old pictures is left for after the first frame
    // (ImageCache::sweepLater).
    void openImageCache(const QString &directory);

    PersistentSettings *settings() const { return m_settings; }
    ThemeNotifier *themeProvider() const { return m_theme; }
    Navigation *navigatorKey() const { return m_navigation; }
    DocumentStore *store() const { return m_store.get(); }
    PendingJournal *journal() const { return m_journal.get(); }
    ImageCache *imageCache() const { return m_imageCache; }

    CoinStaticInfoNotifier *coinStaticInfoProvider() const { return m_coinStaticInfo; }
    CoinCurrentYearNotifier *currentYearProvider() const { return m_currentYear; }
    Session *session() const { return m_session; }
    MainPageState *mainPageState() const { return m_mainPage; }
    CollectionsPageState *collectionsPageState() const { return m_collectionsPage; }
    // The signed-in user's grades, read when the session names the user.
    UserCollectionNotifier *userCollectionProvider() const { return m_userCollection; }
    // The notes of the selected date, fetched when a date is first selected.
    CoinNotesFamily *coinNotesProvider() const { return m_coinNotes; }
    OfflineNotifier *offlineProvider() const { return m_offline; }

    Q_INVOKABLE bool isPortraitView(qreal width, qreal height) const;
    // Opens web and e-mail addresses with the operating system, later; anything else is refused.
    Q_INVOKABLE void launchURL(const QString &url) const;
    // The picture shown on the splash: the built-in one, or the stored file under urlBase.
    Q_INVOKABLE QUrl splashImageUrl() const;

private:
    // In the order they are made: each may use those above it.
    PersistentSettings *m_settings;
    ThemeNotifier *m_theme;
    Navigation *m_navigation;
    std::unique_ptr<DocumentStore> m_store;
    std::unique_ptr<PendingJournal> m_journal;
    ImageCache *m_imageCache = nullptr;
    CoinStaticInfoNotifier *m_coinStaticInfo;
    CoinCurrentYearNotifier *m_currentYear;
    UserCollectionNotifier *m_userCollection;
    CoinNotesFamily *m_coinNotes;
    OfflineNotifier *m_offline;
    Session *m_session;
    MainPageState *m_mainPage;
    CollectionsPageState *m_collectionsPage;
};
