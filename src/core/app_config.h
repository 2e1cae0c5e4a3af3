#pragma once

#include <QString>

// Built-in defaults that the maker may change at build time (CMake cache variables).
namespace AppConfig {

#ifndef CM_PHOTO_HOST
#define CM_PHOTO_HOST "https://www.coppermark.app"
#endif
#ifndef CM_SUPPORT_EMAIL
#define CM_SUPPORT_EMAIL "support@coppermark.app"
#endif
#ifndef CM_FIRESTORE_PROJECT
#define CM_FIRESTORE_PROJECT "coppermark"
#endif

// Base address of every photograph until the catalogue's settings replace it.
inline QString defaultUrlBase()
{
    return QStringLiteral(CM_PHOTO_HOST "/Coppermark/Photos/");
}
inline QString supportEmail()
{
    return QStringLiteral(CM_SUPPORT_EMAIL);
}
// The Cloud Firestore project: the system-wide setting "firestore/project" when one is installed
// (on Linux /etc/xdg/Coppermark/Coppermark.ini, so a package can carry it without a rebuild),
// otherwise the built-in default.
QString firestoreProject();

} // namespace AppConfig
