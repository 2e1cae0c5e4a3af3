/*
 * Builds the app's state and QML window for tests and finds objects in them by name. The calls run
 * in the app's order: environment, constructor, open(), the catalogue if needed, then loadWindow()
 * or loadFrame(). Lookups start from the window that loadWindow() stored and give null before
 * that.
 */
#include "support/app_harness.h"

#include "state/startup.h"
#include "store/document_store.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

void prepareTestEnvironment()
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
}

AppHarness::AppHarness(int splashGateMillis) : m_state(std::make_unique<AppState>(nullptr))
{
    Startup::prepareToolkit();
    // The window shows the version as the app names itself.
    QCoreApplication::setApplicationVersion(QStringLiteral(COPPERMARK_VERSION));
    m_state->session()->setSplashGateMillis(splashGateMillis);
}

AppHarness::~AppHarness()
{
    // The engine goes before the state, since the QML objects it owns may still use the state
    // while they are destroyed.
    m_engine.reset();
    m_state.reset();
}

void AppHarness::open(std::unique_ptr<DocumentStore> store)
{
    m_state->openSettings(settingsFile());
    if (store)
        m_state->openStore(std::move(store));
    m_state->openJournal(m_dataDir.isEmpty() ? m_dir.filePath(u"data"_s) : m_dataDir);
    m_state->openImageCache(m_dir.filePath(u"cache"_s));
}

bool AppHarness::loadCatalogue(const DocumentList &coins)
{
    CoinStaticInfoNotifier *catalogue = m_state->coinStaticInfoProvider();
    // Local addresses are allowed first, because the settings on the next line carry a qrc:
    // address.
    catalogue->setAllowLocalUrlBase(true);
    catalogue->setGeneralSettings({u"settings"_s, {{u"urlBase"_s, u"qrc:/demo/photos/"_s}}});
    return catalogue->setCoinData(coins);
}

QQuickWindow *AppHarness::loadWindow()
{
    // In the app's order: the window's types are read while the splash's fonts are readied.
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(u"qrc:/qt/qml"_s);
    Startup::beginLoadingWindow(*m_engine);
    Startup::prepareText(m_state->themeProvider()->splashFonts());
    m_engine->load(Startup::windowUrl());
    // load() returns nothing; a failure shows as an empty list of root objects.
    if (m_engine->rootObjects().isEmpty())
        return nullptr;
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    return m_window;
}

QQuickWindow *AppHarness::loadFrame()
{
    if (!loadWindow())
        return nullptr;
    // The frame with the controls and the pages is made behind the window's first frame, and
    // takes the splash's place.
    const bool made = QTest::qWaitFor([this] { return frame() && !find(u"splashCover"_s); }, 20000);
    // After 20 seconds without the frame the caller gets null, though window() still returns the
    // loaded window.
    return made ? m_window : nullptr;
}

namespace {
// Searches depth first: the item itself, then its QObject descendants, then each visual child in
// the same way. The first match wins, so a name used twice gives whichever is met first.
QObject *findInItems(QQuickItem *item, const QString &objectName)
{
    if (!item)
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    if (QObject *found = item->findChild<QObject *>(objectName))
        return found;
    for (QQuickItem *child : item->childItems())
        if (QObject *found = findInItems(child, objectName))
            return found;
    return nullptr;
}
} // namespace

QQuickItem *AppHarness::findIn(QQuickItem *item, const QString &objectName)
{
    return qobject_cast<QQuickItem *>(findInItems(item, objectName));
}

QObject *AppHarness::findObject(const QString &objectName) const
{
    if (!m_window)
        return nullptr;
    // The QObject tree is tried first, and the visual tree below the content item only when that
    // finds nothing.
    if (QObject *found = m_window->findChild<QObject *>(objectName))
        return found;
    return findInItems(m_window->contentItem(), objectName);
}

QObject *AppHarness::currentPage() const
{
    auto *stack = find<QQuickItem>(u"navigator"_s);
    return stack ? stack->property("currentItem").value<QObject *>() : nullptr;
}
