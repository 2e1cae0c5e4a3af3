#pragma once

#include "state/app_state.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <memory>

class DocumentStore;

// A whole app as main() builds it, on throw-away settings and cache directories, for tests that
// drive real pages offscreen.
class AppHarness
{
public:
    explicit AppHarness(int splashGateMillis = 0);
    ~AppHarness();

    AppState &state() { return *m_state; }
    QString settingsFile() const
    {
        return m_settingsFile.isEmpty() ? m_dir.filePath(QStringLiteral("settings.ini")) : m_settingsFile;
    }
    // Settings that outlive this harness (a restart of the app).
    void setSettingsFile(const QString &path) { m_settingsFile = path; }
    QString dir() const { return m_dir.path(); }
    // The app's data folder (the journal of unsaved changes); one that outlives this harness
    // stands for the same machine after a restart.
    void setDataDir(const QString &path) { m_dataDir = path; }

    // Start-up steps; the store is optional for pages that never reach it.
    void open(std::unique_ptr<DocumentStore> store = nullptr);
    // Loads the catalogue as sign-in would, with the demo photographs as its urlBase.
    bool loadCatalogue(const DocumentList &coins);
    // Loads the window as the app does and returns it at once, showing only the splash that its
    // first frame shows (nullptr on failure).
    QQuickWindow *loadWindow();
    // Loads the window and waits for the frame with the navigator and the pages to take the
    // splash's place; returns the window (nullptr on failure).
    QQuickWindow *loadFrame();
    QQuickWindow *window() const { return m_window; }
    // The frame inside the window: the controls' theme, the navigator and the pages made ahead.
    QQuickItem *frame() const { return find<QQuickItem>(QStringLiteral("frame")); }
    // Searches the visual item tree too: items made by a Repeater have no QObject parent.
    template<typename T = QObject> T *find(const QString &objectName) const
    {
        return qobject_cast<T *>(findObject(objectName));
    }
    QObject *findObject(const QString &objectName) const;
    // The same search below one item.
    static QQuickItem *findIn(QQuickItem *item, const QString &objectName);
    // The page on top of the navigator.
    QObject *currentPage() const;

private:
    QTemporaryDir m_dir;
    QString m_settingsFile;
    QString m_dataDir;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

// Call once from a test's main before the application object exists.
void prepareTestEnvironment();
