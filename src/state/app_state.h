#pragma once

#include "state/coin_current_year_notifier.h"
#include "state/coin_static_info_notifier.h"
#include "state/coinnotes_state.h"
#include "state/collections_page_state.h"
#include "state/holders.h"
#include "state/login_state.h"
#include "state/main_page_state.h"
#include "state/navigation.h"
#include "state/offline_notifier.h"
#include "state/persistent_settings.h"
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

// The root container of every state holder. One instance lives for the run; QML reaches it as
// the singleton `AppState`, C++ through instance().
class AppState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(PersistentSettings *settings READ settings CONSTANT)
    Q_PROPERTY(StringHolder *persistentProvider READ persistentProvider CONSTANT)
    Q_PROPERTY(ThemeNotifier *themeProvider READ themeProvider CONSTANT)
    Q_PROPERTY(Navigation *navigatorKey READ navigatorKey CONSTANT)
    Q_PROPERTY(BoolHolder *isSplashPageProvider READ isSplashPageProvider CONSTANT)
    Q_PROPERTY(IntHolder *selectedViewSideProvider READ selectedViewSideProvider CONSTANT)
    Q_PROPERTY(IntHolder *selectedViewClipProvider READ selectedViewClipProvider CONSTANT)
    Q_PROPERTY(BoolHolder *isDisplayInfoProvider READ isDisplayInfoProvider CONSTANT)
    Q_PROPERTY(StringHolder *selectedRarityProvider READ selectedRarityProvider CONSTANT)
    Q_PROPERTY(StringHolder *buildVersionProvider READ buildVersionProvider CONSTANT)
    Q_PROPERTY(StringHolder *loginStatusProvider READ loginStatusProvider CONSTANT)
    Q_PROPERTY(StringHolder *loginErrorProvider READ loginErrorProvider CONSTANT)
    Q_PROPERTY(StringHolder *fbUserIDProvider READ fbUserIDProvider CONSTANT)
    Q_PROPERTY(StringHolder *userIDProvider READ userIDProvider CONSTANT)
    Q_PROPERTY(CoinStaticInfoNotifier *coinStaticInfoProvider READ coinStaticInfoProvider CONSTANT)
    Q_PROPERTY(IntHolder *selectedYearProvider READ selectedYearProvider CONSTANT)
    Q_PROPERTY(CoinCurrentYearNotifier *currentYearProvider READ currentYearProvider CONSTANT)
    Q_PROPERTY(LoginState *login READ login CONSTANT)
    Q_PROPERTY(UserCollectionNotifier *userCollectionProvider READ userCollectionProvider CONSTANT)
    Q_PROPERTY(MainPageState *mainPageState READ mainPageState CONSTANT)
    Q_PROPERTY(CollectionsPageState *collectionsPageState READ collectionsPageState CONSTANT)
    Q_PROPERTY(CoinNotesFamily *coinNotesProvider READ coinNotesProvider CONSTANT)
    Q_PROPERTY(OfflineNotifier *offlineProvider READ offlineProvider CONSTANT)
    Q_PROPERTY(int splashGateMillis READ splashGateMillis CONSTANT)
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

    // Start-up steps, in this order.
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

    void setSplashGateMillis(int ms) { m_splashGateMillis = ms; }
    int splashGateMillis() const { return m_splashGateMillis; }

    PersistentSettings *settings() const { return m_settings; }
    StringHolder *persistentProvider() const;
    ThemeNotifier *themeProvider();
    Navigation *navigatorKey() const { return m_navigation; }
    DocumentStore *store() const { return m_store.get(); }
    PendingJournal *journal() const { return m_journal.get(); }
    ImageCache *imageCache() const { return m_imageCache; }

    BoolHolder *isSplashPageProvider();
    IntHolder *selectedViewSideProvider() const { return m_selectedViewSide; }
    IntHolder *selectedViewClipProvider() const { return m_selectedViewClip; }
    BoolHolder *isDisplayInfoProvider() const { return m_isDisplayInfo; }
    StringHolder *selectedRarityProvider() const { return m_selectedRarity; }
    StringHolder *buildVersionProvider() const { return m_buildVersion; }
    StringHolder *loginStatusProvider() const { return m_loginStatus; }
    StringHolder *loginErrorProvider() const { return m_loginError; }

    // The User ID being signed in (null until one is stored or typed) and its plain-string view.
    StringHolder *fbUserIDProvider();
    StringHolder *userIDProvider();
    CoinStaticInfoNotifier *coinStaticInfoProvider() const { return m_coinStaticInfo; }
    IntHolder *selectedYearProvider() const { return m_selectedYear; }
    CoinCurrentYearNotifier *currentYearProvider() const { return m_currentYear; }
    LoginState *login() const { return m_login; }
    MainPageState *mainPageState();
    CollectionsPageState *collectionsPageState();
    // Built on first use and rebuilt, reloading the collection, whenever userIDProvider changes.
    UserCollectionNotifier *userCollectionProvider();
    // One notes holder per date, each fetching its date's notes document once.
    CoinNotesFamily *coinNotesProvider();
    OfflineNotifier *offlineProvider() const { return m_offline; }

    Q_INVOKABLE QColor getSecondaryColor(const QColor &color) const;
    Q_INVOKABLE bool isPortraitView(qreal width, qreal height) const;
    // Opens web and e-mail addresses with the operating system, later; anything else is refused.
    Q_INVOKABLE void launchURL(const QString &url) const;
    // The picture shown on the splash: the built-in one, or the stored file under urlBase.
    Q_INVOKABLE QUrl splashImageUrl() const;

private:
    PersistentSettings *m_settings;
    ThemeNotifier *m_theme = nullptr;
    Navigation *m_navigation;
    std::unique_ptr<DocumentStore> m_store;
    std::unique_ptr<PendingJournal> m_journal;
    ImageCache *m_imageCache = nullptr;
    BoolHolder *m_isSplashPage = nullptr;
    IntHolder *m_selectedViewSide;
    IntHolder *m_selectedViewClip;
    BoolHolder *m_isDisplayInfo;
    StringHolder *m_selectedRarity;
    StringHolder *m_buildVersion;
    StringHolder *m_loginStatus;
    StringHolder *m_loginError;
    StringHolder *m_fbUserID = nullptr;
    StringHolder *m_userID = nullptr;
    IntHolder *m_selectedYear;
    CoinStaticInfoNotifier *m_coinStaticInfo;
    CoinCurrentYearNotifier *m_currentYear;
    LoginState *m_login;
    UserCollectionNotifier *m_userCollection = nullptr;
    MainPageState *m_mainPage = nullptr;
    CollectionsPageState *m_collectionsPage = nullptr;
    CoinNotesFamily *m_coinNotes = nullptr;
    OfflineNotifier *m_offline;
    int m_splashGateMillis = 2000;
};
