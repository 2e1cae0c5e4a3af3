#pragma once

#include <QString>
#include <QUrl>

// The pieces of start-up that the app and the UI tests share.
namespace Startup {

// Application name, organisation and version, which QStandardPaths, QSettings and --version use.
void setIdentity();

// Style, icon font, locale and application identity; call after the QGuiApplication exists.
void prepareToolkit();

// The frame's root QML file (the `MyApp` window).
QUrl frameUrl();

// Where the image cache lives when nothing else is asked for.
QString defaultImageCacheDir();
// The app's data folder, where the journal of unsaved changes lives.
QString defaultDataDir();

} // namespace Startup
