#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QUrl>

class AppState;
class QQmlEngine;
class QQuickWindow;

// The pieces of start-up that the app and the UI tests share.
namespace Startup {

// Application name, organisation and version, which QStandardPaths, QSettings and --version use.
void setIdentity();

// Style, icon fonts, locale and application identity; call after the QGuiApplication exists.
// With `InBackground` the icon fonts are registered on a worker thread while the window loads:
// waitForIconFonts() (afterFirstFrame calls it) must come before anything draws an icon, which the
// splash does not.
enum class IconFonts { Now, InBackground };
void prepareToolkit(IconFonts fonts = IconFonts::Now);
void waitForIconFonts();

// The window's root QML file (the `MyApp` window). Its first frame is the splash; the frame with
// the toolkit's controls and the pages is read and made behind it.
QUrl windowUrl();

// Starts reading the window's QML types on the engine's loader thread, and decoding the splash's
// built-in picture on a worker, and returns at once, so that the rest of the start runs beside
// them; loading windowUrl() on the engine later picks up what has been read and waits for the rest.
void beginLoadingWindow(QQmlEngine &engine);

// Makes this thread's font engines for `fonts` and shapes a word in each, so that text items on
// this thread find them made. Done while the window's types load, it takes their making off the
// first frame.
void prepareText(const QList<QFont> &fonts);

// What the app keeps in `dataDir` for the open store: the journal of unsaved changes and, for a
// store reached over the internet (`remote`), the offline copy. Failures are warned about; without
// a journal grades cannot be changed, and without the offline copy there is none.
void openLocalData(AppState &state, bool remote, const QString &dataDir);

// Replaces the store with the embedded one holding the demo catalogue (in the app's data folder),
// with its own journal of unsaved changes. False, saying why in `error`, when it cannot open.
bool openDemoStore(AppState &state, QString *error);

// Shrinks the window's size and its minimum to what its screen has room for, at whatever scale
// the screen is shown: a window larger than the screen hides its lower controls (the form's
// "Login" at twice the size of a small screen). The layout follows any size.
void fitWindowToScreen(QQuickWindow *window);

// Call once the window is loaded. Waits for the icon fonts, then leaves for after the window's
// first frame what nothing before the sign-in form needs: openLocalData, then on worker threads
// the image cache's sweep and, when `remote`, loading the TLS library.
void afterFirstFrame(QQuickWindow *window, AppState &state, bool remote, const QString &dataDir);

// Where the image cache lives when nothing else is asked for.
QString defaultImageCacheDir();
// The app's data folder, where the journal of unsaved changes lives.
QString defaultDataDir();

} // namespace Startup
