#pragma once

#include "store/document_store.h"

#include <QStringList>
#include <QTextStream>

// What each command of the operator's program does, apart from reading its command line and
// opening its store: the test suites run them as the program does. Each returns the exit code:
// 0 done, 1 refused or failed (`err` says why).
namespace AdminCommands {

int exportCatalogue(DocumentStore &store, const QString &dir, QTextStream &out, QTextStream &err);
int check(const QString &dir, const QString &photosDir, QTextStream &out, QTextStream &err);
// Checks the folder first and publishes nothing when it has a problem.
int publish(DocumentStore &store, const QString &dir, bool dryRun, QTextStream &out, QTextStream &err);
// `action` is "add", "remove" or "list"; IDs are trimmed and lower-cased as sign-in does.
int user(DocumentStore &store, const QString &action, const QStringList &ids, QTextStream &out, QTextStream &err);

} // namespace AdminCommands
