#include "state/collection_command.h"

#include "core/coin_static.h"
#include "core/collection_csv.h"
#include "state/collection_file_state.h"
#include "state/collection_state.h"
#include "state/holders.h"
#include "store/document_store.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace CollectionCommand {

namespace {

const QString kExport = u"export-collection"_s;
const QString kImport = u"import-collection"_s;
const QString kDryRun = u"dry-run"_s;

QString failure(const StoreError &error)
{
    return error.hasStatus() ? u"code %1: %2"_s.arg(error.code).arg(error.message) : error.message;
}

// Starts a store request and waits in a local loop for its answer.
template <typename Reply, typename Start>
Reply await(Start &&start)
{
    QEventLoop loop;
    std::optional<Reply> result;
    start([&](const Reply &reply) {
        result = reply;
        loop.quit();
    });
    if (!result)
        loop.exec();
    return *result;
}

} // namespace

void addOptions(QCommandLineParser &parser)
{
    parser.addOption({kExport, u"Write the collection of <userid> to the CSV file given after the options, and quit."_s,
                      u"userid"_s});
    parser.addOption({kImport, u"Check the CSV file given after the options and import it into the collection of "
                               "<userid>, and quit. Nothing is written unless every row is valid."_s,
                      u"userid"_s});
    parser.addOption({kDryRun, u"With --import-collection: check and show the changes, write nothing."_s});
}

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
    QObject context;

    // The catalogue first: it names the dates and varieties a file may hold.
    const auto coins = await<StoreReply<DocumentList>>([&](auto done) {
        store.getCollection(u"coins"_s, &context, done);
    });
    if (!coins.ok()) {
        err << "Could not read the catalogue (" << failure(coins.error) << ")\n";
        return 1;
    }
    CoinStaticData catalogue;
    catalogue.addDocuments(*coins.value);

    // A mistyped User ID must not start a collection for nobody.
    const auto user = await<StoreReply<Document>>([&](auto done) {
        store.getDocument(u"users"_s, command.userID, &context, done);
    });
    if (!user.ok()) {
        err << (user.error.code == GrpcCode::NotFound ? u"No user '%1'."_s.arg(command.userID)
                                                       : u"Could not read user '%1' (%2)"_s.arg(command.userID, failure(user.error)))
            << "\n";
        return 1;
    }

    StringHolder userID(command.userID);
    UserCollectionNotifier collection([&store] { return &store; }, &userID, [&catalogue] { return &catalogue; },
                                      journal);
    if (collection.loading()) {
        QEventLoop loop;
        QObject::connect(&collection, &UserCollectionNotifier::loadingChanged, &loop, [&] {
            if (!collection.loading())
                loop.quit();
        });
        loop.exec();
    }
    if (collection.loadFailed()) {
        err << "Could not read the collection of '" << command.userID << "'; nothing was done.\n";
        return 1;
    }

    if (command.kind == Command::Kind::Export) {
        QSaveFile file(command.file);
        const QByteArray bytes = CollectionCsv::exportCollection(collection.collection(), catalogue);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            err << "Could not write " << command.file << ": " << file.errorString() << "\n";
            return 1;
        }
        out << "Exported " << collection.totalGrades() << " grades of '" << command.userID << "' to "
            << command.file << "\n";
        return 0;
    }

    QFile file(command.file);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "Could not read " << command.file << ": " << file.errorString() << "\n";
        return 1;
    }
    const CollectionCsv::ReadResult read = CollectionCsv::read(file.readAll(), catalogue);
    if (!read.ok()) {
        for (const CollectionCsv::Issue &issue : read.issues)
            err << command.file << ": " << CollectionCsv::describe(issue) << "\n";
        err << "Nothing was imported.\n";
        return 1;
    }
    const CollectionCsv::Plan plan = CollectionCsv::plan(read.rows, collection.collection());
    for (const CollectionCsv::Change &change : plan.all)
        out << CollectionCsv::describe(change) << "\n";
    out << CollectionCsv::summary(plan) << (command.dryRun ? " (dry run: nothing written)" : "") << "\n";
    if (command.dryRun || plan.isEmpty())
        return 0;

    applyImport(read.rows, collection);
    // Until the store has confirmed every change, or nothing more is being sent (a refusal, or a
    // retry left for later: the journal keeps those for the app's next start).
    auto settled = [&] { return collection.pendingChanges() == 0 || collection.needsAttention(); };
    if (!settled()) {
        QEventLoop loop;
        for (auto signal : {&UserCollectionNotifier::pendingChangesChanged, &UserCollectionNotifier::savingChanged,
                            &UserCollectionNotifier::needsAttentionChanged})
            QObject::connect(&collection, signal, &loop, [&] {
                if (settled())
                    loop.quit();
            });
        loop.exec();
    }
    // Writes report no failure of their own; reading the document back tells whether it holds
    // every change.
    const auto stored = await<StoreReply<Document>>([&](auto done) {
        store.getDocument(u"collections"_s, command.userID, &context, done);
    });
    const std::optional<UserCollection> kept =
        stored.ok() ? UserCollection::fromDocumentFields({}, command.userID, stored.value->fields) : std::nullopt;
    for (const CollectionCsv::Change &change : plan.all) {
        if (!kept || kept->getGrade(change.year, change.variety) != change.to) {
            err << "The store did not keep every change"
                << (stored.ok() ? QString() : u" (%1)"_s.arg(failure(stored.error))) << ".\n";
            return 1;
        }
    }
    return 0;
}

int run(const Command &command, DocumentStore &store, PendingJournal *journal)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return run(command, store, journal, out, err);
}

} // namespace CollectionCommand
