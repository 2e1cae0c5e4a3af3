/*
 * Exports a user's collection to a CSV file or imports one from it, as a command that ends with
 * exit code 0 on success and 1 on failure. addOptions() declares the options, fromParser() turns
 * them into a Command, and run() carries it out. The store answers through callbacks, so run()
 * waits for each answer in a local event loop and can go step by step. An import checks the file,
 * the catalogue and the user before it records any change, then waits for the sending to settle
 * and reads the document back to count what was stored.
 */
#include "state/collection_command.h"

#include "core/coin_static.h"
#include "core/collection_csv.h"
#include "state/collection_file_state.h"
#include "state/user_collection_notifier.h"
#include "store/document_store.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace CollectionCommand {

namespace {

const QString kExport = u"export-collection"_s;
const QString kImport = u"import-collection"_s;
const QString kDryRun = u"dry-run"_s;

// "1 change", "400 changes".
QString changes(int n)
{
    return n == 1 ? u"1 change"_s : u"%1 changes"_s.arg(n);
}

// An error with a status reads like "code 7: denied"; one without a status gives its message
// alone.
QString failure(const StoreError &error)
{
    return error.hasStatus() ? u"code %1: %2"_s.arg(error.code).arg(error.message) : error.message;
}

// Starts a store request and waits in a local loop for its answer.
template<typename Reply, typename Start> Reply await(Start &&start)
{
    // The callback below refers to these locals, so await() must not return before the reply has
    // come, and start has to deliver one.
    QEventLoop loop;
    std::optional<Reply> result;
    start([&](const Reply &reply) {
        result = reply;
        loop.quit();
    });
    // The reply may already have come during start(). Its quit() then had no running loop to end,
    // and entering the loop now would wait for a reply that is already here.
    if (!result)
        loop.exec();
    return *result;
}

} // namespace

void addOptions(QCommandLineParser &parser)
{
    parser.addOption({kExport, u"Write the collection of <userid> to the CSV file given after the options, and quit."_s,
                      u"userid"_s});
    parser.addOption({kImport,
                      u"Check the CSV file given after the options and import it into the collection of "
                      "<userid>, and quit. Nothing is written unless every row is valid."_s,
                      u"userid"_s});
    parser.addOption({kDryRun, u"With --import-collection: check and show the changes, write nothing."_s});
}

// There are three outcomes to tell apart. No value and an untouched error means that no command
// was asked for; no value with an error means a lone --dry-run; a Command with an error means that
// the options were wrong, and its file is then left empty. The caller therefore has to look at the
// error in both cases, and should pass it in empty.
std::optional<Command> fromParser(const QCommandLineParser &parser, QString *error)
{
    const bool exporting = parser.isSet(kExport);
    const bool importing = parser.isSet(kImport);
    if (!exporting && !importing) {
        if (parser.isSet(kDryRun))
            *error = u"--dry-run goes with --import-collection."_s;
        return std::nullopt;
    }
    Command c;
    if (exporting && importing) {
        *error = u"Give either --export-collection or --import-collection, not both."_s;
        return c;
    }
    c.kind = exporting ? Command::Kind::Export : Command::Kind::Import;
    // Signing in lower-cases and trims the User ID; the same collection is meant here.
    c.userID = parser.value(exporting ? kExport : kImport).trimmed().toLower();
    c.dryRun = parser.isSet(kDryRun);
    const QStringList files = parser.positionalArguments();
    // The first problem found is the one reported, and the file name is taken only when none of
    // the checks fails.
    if (c.userID.isEmpty())
        *error = u"The User ID is empty."_s;
    else if (files.size() != 1)
        *error = u"Give exactly one CSV file after the options."_s;
    else if (c.dryRun && exporting)
        *error = u"--dry-run goes with --import-collection."_s;
    else
        c.file = files.constFirst();
    return c;
}

int run(const Command &command, DocumentStore &store, PendingJournal *journal, QTextStream &out, QTextStream &err)
{
    // The context object handed to the store requests; it outlives them because each one is
    // awaited within this function.
    QObject context;

    // A file to import is read before anything is asked of the store, so that one that cannot be
    // a collection is refused at once.
    std::optional<QByteArray> imported;
    if (command.kind == Command::Kind::Import) {
        QString error;
        imported = CollectionCsv::readFile(command.file, &error);
        if (!imported) {
            err << "Could not read " << command.file << ": " << error << "\nNothing was imported.\n";
            return 1;
        }
    }

    // The catalogue first: it names the dates and varieties a file may hold.
    const auto coins =
        await<StoreReply<DocumentList>>([&](auto done) { store.getCollection(u"coins"_s, &context, done); });
    if (!coins.ok()) {
        err << "Could not read the catalogue (" << failure(coins.error) << ")\n";
        return 1;
    }
    CoinStaticData catalogue;
    catalogue.addDocuments(*coins.value);

    // A mistyped User ID must not start a collection for nobody.
    const auto user =
        await<StoreReply<Document>>([&](auto done) { store.getDocument(u"users"_s, command.userID, &context, done); });
    if (!user.ok()) {
        err << (user.error.code == GrpcCode::NotFound
                    ? u"No user '%1'."_s.arg(command.userID)
                    : u"Could not read user '%1' (%2)"_s.arg(command.userID, failure(user.error)))
            << "\n";
        return 1;
    }

    auto open = [&](UserCollectionNotifier &collection) {
        collection.setUser(command.userID);
        // The load may have finished inside setUser(), in which case no further signal would come
        // to end the loop.
        if (collection.loading()) {
            QEventLoop loop;
            // The signal can also announce that loading has begun, so the slot checks the state
            // before it quits. With the loop as context object, the connection ends together with
            // it.
            QObject::connect(&collection, &UserCollectionNotifier::loadingChanged, &loop, [&] {
                if (!collection.loading())
                    loop.quit();
            });
            loop.exec();
        }
        if (collection.loadFailed())
            err << "Could not read the collection of '" << command.userID << "'; nothing was done.\n";
        return !collection.loadFailed();
    };

    if (command.kind == Command::Kind::Export) {
        UserCollectionNotifier collection([&store] { return &store; }, [&catalogue] { return &catalogue; }, journal);
        if (!open(collection))
            return 1;
        const QByteArray bytes = CollectionCsv::exportCollection(collection.collection(), catalogue);
        if (QString error; !CollectionCsv::writeFile(command.file, bytes, &error)) {
            err << "Could not write " << command.file << ": " << error << "\n";
            return 1;
        }
        out << "Exported " << collection.totalGrades() << " grades of '" << command.userID << "' to " << command.file
            << "\n";
        return 0;
    }

    // The rows are checked against the catalogue as a whole, and a single issue stops the import
    // before any change is planned.
    const CollectionCsv::ReadResult read = CollectionCsv::read(*imported, catalogue);
    if (!read.ok()) {
        for (const QString &issue : CollectionCsv::describeIssues(read))
            err << command.file << ": " << issue << "\n";
        err << "Nothing was imported.\n";
        return 1;
    }

    // The file is compared with what the store holds, not with the journal's waiting changes laid
    // over it: a change that still waits has to be sent, so it is not "unchanged".
    const auto readStored = [&]() -> std::optional<UserCollection> {
        const auto stored = await<StoreReply<Document>>(
            [&](auto done) { store.getDocument(u"collections"_s, command.userID, &context, done); });
        // A user without a collection document counts as having an empty collection, so a first
        // import can go ahead. Any other error gives no value, because taking it for an empty
        // collection would make every graded row look like a change.
        if (!stored.ok())
            return stored.error.code == GrpcCode::NotFound ? std::optional(UserCollection({}, command.userID))
                                                           : std::nullopt;
        return UserCollection::fromDocumentFields({}, command.userID, stored.value->fields);
    };
    const std::optional<UserCollection> before = readStored();
    if (!before) {
        err << "Could not read the collection of '" << command.userID << "'; nothing was done.\n";
        return 1;
    }
    const CollectionCsv::Plan plan = CollectionCsv::plan(read.rows, *before);
    for (const CollectionCsv::Change &change : plan.all)
        out << CollectionCsv::describe(change) << "\n";
    out << CollectionCsv::summary(plan) << (command.dryRun ? " (dry run: nothing written)" : "") << "\n";
    // A dry run ends before the notifier is made, so it neither records changes nor sends those
    // that wait in the journal.
    if (command.dryRun)
        return 0;

    UserCollectionNotifier collection([&store] { return &store; }, [&catalogue] { return &catalogue; }, journal);
    collection.setRetryRange(command.retryFirstMs, RetryBackoff::DefaultMaxMs);
    if (!open(collection))
        return 1;
    QString why;
    if (!applyPlan(plan, collection, &why)) {
        err << "Nothing was imported: the changes could not be recorded on this machine (" << why << ").\n";
        return 1;
    }
    // An empty plan does not end the run by itself: changes still pending from earlier are sent
    // and waited for as well.
    if (collection.pendingChanges() == 0)
        return 0; // the file holds nothing new and nothing else waits
    // Said before waiting: whatever happens to this process now, the changes are on this machine.
    out << "Recorded " << changes(int(plan.all.size())) << " on this machine; sending them to the store.\n";
    // The wait that follows can be long or be cut short, so the message must leave the buffer now.
    out.flush();

    // Until the store has confirmed every change, or the attempts are used up.
    auto givenUp = [&] { return !collection.willRetry() || collection.failedAttempts() >= command.sendAttempts; };
    // While a save is under way the outcome is still open, even when the attempts are used up.
    // With sendAttempts at 3, the third failure settles the matter once saving() is false again,
    // and the changes left over stay pending.
    auto settled = [&] { return collection.pendingChanges() == 0 || (!collection.saving() && givenUp()); };
    // Checked before waiting, because if everything is settled already there may be no signal left
    // to end the loop.
    if (!settled()) {
        QEventLoop loop;
        QObject::connect(&collection, &UserCollectionNotifier::savingChanged, &loop, [&] {
            if (settled())
                loop.quit();
            else if (!collection.saving())
                err << "Could not store the changes yet (" << collection.writeError() << "); trying again.\n";
        });
        // Either signal may be the one after which settled() becomes true, so both are watched;
        // listening to savingChanged alone could miss a count that reaches zero later.
        QObject::connect(&collection, &UserCollectionNotifier::pendingChangesChanged, &loop, [&] {
            if (settled())
                loop.quit();
        });
        loop.exec();
    }

    // The document read back tells which of the file's changes it holds.
    const std::optional<UserCollection> after = readStored();
    int stored = 0;
    for (const CollectionCsv::Change &change : plan.all) {
        // A change counts as stored when the document now holds the grade it was meant to set. If
        // the document could not be read back, none counts.
        if (after && after->getGrade(change.year, change.variety) == change.to)
            ++stored;
    }
    const int waiting = collection.pendingChanges();
    // An empty queue alone does not prove success. With 3 planned changes, none waiting and 2
    // found in the document, the command reports "Stored 2 of 3 changes." and returns 1. An empty
    // plan whose older changes have all been sent passes with 0 of 0.
    if (waiting == 0 && stored == plan.all.size()) {
        out << "Stored " << changes(stored) << " in the collection of '" << command.userID << "'.\n";
        return 0;
    }
    err << "Stored " << stored << " of " << changes(int(plan.all.size())) << ".";
    if (waiting > 0) {
        // For a single waiting change this reads "1 change waits" and "sends it"; for 400 it reads
        // "400 changes wait" and "sends them".
        err << " " << changes(waiting) << (waiting == 1 ? " waits" : " wait")
            << " in the journal of unsaved changes on this machine; Coppermark sends " << (waiting == 1 ? "it" : "them")
            << " when it next opens the collection of '" << command.userID << "' (or run this import again)";
        if (!collection.writeError().isEmpty())
            err << ". The store answered: " << collection.writeError();
        err << ".";
    }
    // Tells a failed read apart from a document that holds none of the changes, since both give a
    // count of 0.
    if (!after)
        err << " The collection could not be read back.";
    err << "\n";
    return 1;
}

int run(const Command &command, DocumentStore &store, PendingJournal *journal)
{
    // Results and errors go to separate streams, so one can be redirected without the other. Both
    // are flushed when they are destroyed on return.
    QTextStream out(stdout);
    QTextStream err(stderr);
    return run(command, store, journal, out, err);
}

} // namespace CollectionCommand
