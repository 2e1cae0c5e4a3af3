#pragma once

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
};

void addOptions(QCommandLineParser &parser);
// None when no collection command was asked for; a command with an empty user ID or file is
// refused with a reason in `error`.
std::optional<Command> fromParser(const QCommandLineParser &parser, QString *error);

// Runs the command to its end in a local event loop. Answers the process exit code: 0 done,
// 1 refused or failed (the reasons on `err`). An import with any problem writes nothing; a valid
// one goes through the journal of unsaved changes like any grade change.
int run(const Command &command, DocumentStore &store, PendingJournal *journal, QTextStream &out, QTextStream &err);
// The same on the process's standard output and error.
int run(const Command &command, DocumentStore &store, PendingJournal *journal);

} // namespace CollectionCommand
