/*
 * Picks the cloud project at run time: a system-wide setting that is blank after trimming counts
 * as missing, so the compiled-in name is used.
 */
#include "core/app_config.h"

#include <QSettings>

namespace AppConfig {

QString firestoreProject()
{
    const QSettings system(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("Coppermark"),
                           QStringLiteral("Coppermark"));
    const QString project = system.value(QStringLiteral("firestore/project")).toString().trimmed();
    return project.isEmpty() ? QStringLiteral(CM_FIRESTORE_PROJECT) : project;
}

} // namespace AppConfig
