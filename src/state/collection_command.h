#pragma once

#include "store/retry_backoff.h"

#include <QString>

#include <optional>

class DocumentStore;
class PendingJournal;
class QCommandLineParser;
class QTextStream;

// The headless collection commands: export a user's collection to a CSV file, or check one and
// import it, through whichever document store the app was given.
namespace CollectionCommand {

struct Command
{
    enum class Kind { Export, Import };
    Kind kind = Kind::Export;
    QString userID;
    QString file;
    bool dryRun = false;
    // How long an import keeps trying to store its changes before it leaves them to the journal:
    // attempts in all, and the wait before the first retry (doubling after each).
    int sendAttempts = 5;
    int retryFirstMs = RetryBackoff::DefaultFirstMs;
};

void addOptions(QCommandLineParser &parser);
// None when no collection command was asked for; a command with an empty user ID or file is
// refused with a reason in `error`.
std::optional<Command> fromParser(const QCommandLineParser &parser, QString *error);

// Runs the command to its end in a local event loop. Answers the process exit code: 0 done,
// 1 refused or failed (the reasons on `err`). An import with any problem writes nothing. A valid
// one is compared with the stored collection, recorded whole in the journal of unsaved changes
// (all rows or none) and sent; the command waits until the store has confirmed it or the
// attempts are used up, and says how many changes were stored and how many wait in the journal.
// It answers 0 only when every change was stored.
int run(const Command &command, DocumentStore &store, PendingJournal *journal, QTextStream &out, QTextStream &err);
// The same on the process's standard output and error.
int run(const Command &command, DocumentStore &store, PendingJournal *journal);

} // namespace CollectionCommand
