#pragma once

#include <QString>
#include <QUrl>

class AppState;
class QQuickWindow;

// The pieces of start-up that the app and the UI tests share.
namespace Startup {

// Application name, organisation and version, which QStandardPaths, QSettings and --version use.
void setIdentity();

// Style, icon font, locale and application identity; call after the QGuiApplication exists.
void prepareToolkit();

// The frame's root QML file (the `MyApp` window).
QUrl frameUrl();

// What waits for the window's first frame, on worker threads: the image cache's sweep and, when
// the store or the photographs are reached over the internet, loading the TLS library.
void afterFirstFrame(QQuickWindow *window, AppState &state, bool remote);

// Where the image cache lives when nothing else is asked for.
QString defaultImageCacheDir();
// The app's data folder, where the journal of unsaved changes lives.
QString defaultDataDir();

} // namespace Startup
