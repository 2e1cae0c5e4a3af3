/*
 * Entry point of the command-line tool: it validates the arguments, opens the document store they
 * select and hands over to one admin command, whose result becomes the exit code. Bad arguments
 * and a store that cannot be opened both end with code 2. Argument checks come before the store is
 * opened, so a mistyped command needs no credentials and touches no data. The application object
 * owns the token source, which therefore outlives the store using it.
 */
#include "admin/admin_commands.h"
#include "admin/service_account_token.h"
#include "core/app_config.h"
#include "store/firestore_store.h"
#include "store/store_choice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString Usage = u"Commands:\n"
                      "  export DIR [--store KIND]        write the catalogue as one JSON file per document\n"
                      "  check DIR [--photos DIR]         list every problem of a catalogue folder\n"
                      "  publish DIR [--dry-run] [--store KIND]\n"
                      "                                   write what differs from the folder to the database\n"
                      "  user add|remove ID...            register or remove collectors\n"
                      "  user list                        list the registered User IDs\n\n"
                      "Environment:\n"
                      "  GOOGLE_APPLICATION_CREDENTIALS=FILE  the service-account key file for the cloud store\n"
                      "  FIRESTORE_EMULATOR_HOST=host:port    talk to an emulator instead, without credentials"_s;

// The cloud store with the credentials the environment gives, as Google's own tools take them.
std::unique_ptr<DocumentStore> openFirestore(const QString &project, QString *error, QObject *owner)
{
    // An empty `project` leaves the default of the options in place.
    FirestoreOptions options;
    if (!project.isEmpty())
        options.project = project;
    // The longest a publish waits for one commit of 500 documents.
    options.timeoutMs = 120000;
    // A value of blanks only counts as unset. When both variables are set the emulator wins, and
    // the key file is not even read.
    if (!qEnvironmentVariable("FIRESTORE_EMULATOR_HOST").trimmed().isEmpty()) {
        // The emulator takes this as the administrator, for whom its rules do not apply.
        options.authorize = [](auto done) { done(StoreReply<QByteArray>::success("Bearer owner")); };
    } else {
        const QString keyFile = qEnvironmentVariable("GOOGLE_APPLICATION_CREDENTIALS");
        if (keyFile.isEmpty()) {
            *error = u"Set GOOGLE_APPLICATION_CREDENTIALS to the service-account key file, or "
                     "FIRESTORE_EMULATOR_HOST to an emulator's host:port."_s;
            return nullptr;
        }
        // readKeyFile() fills `error` itself, so the caller can print the reason as it stands.
        const auto key = ServiceAccountToken::readKeyFile(keyFile, error);
        if (!key)
            return nullptr;
        // `owner` deletes the token source. The store holds only the authorizer function, so the
        // source must live as long as requests are made; main() passes the application object,
        // which is destroyed after the store.
        options.authorize = (new ServiceAccountToken(*key, owner))->authorizer();
    }
    return std::make_unique<FirestoreStore>(options);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The same identity as the app, so "--store local" opens the app's own embedded store.
    QCoreApplication::setOrganizationName(u"Coppermark"_s);
    QCoreApplication::setOrganizationDomain(u"coppermark.app"_s);
    QCoreApplication::setApplicationName(u"Coppermark"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(COPPERMARK_VERSION));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Coppermark's operator tool: publishes the catalogue and registers collectors.\n\n"_s + Usage);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption store(u"store"_s,
                                   u"Document store: 'firestore' (default), 'local' (the app's embedded demo "
                                   "store) or 'local=PATH'."_s,
                                   u"kind"_s, u"firestore"_s);
    const QCommandLineOption project(
        u"project"_s,
        u"Cloud Firestore project id (default: the app's, now '%1')."_s.arg(AppConfig::firestoreProject()), u"id"_s);
    const QCommandLineOption dryRun(u"dry-run"_s, u"publish: list what would be added, changed and removed."_s);
    const QCommandLineOption photos(u"photos"_s, u"check: the folder of the photo files the catalogue names."_s,
                                    u"dir"_s);
    parser.addOptions({store, project, dryRun, photos});
    parser.addPositionalArgument(u"command"_s, u"export, check, publish or user"_s);
    // Prints the help or version text, or reports an unknown option, and ends the program in those
    // cases; the code below sees only options that were parsed.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // value() gives an empty string when there is no argument, which the checks below report as a
    // missing command.
    const QString command = args.value(0);
    // Returns the exit code so that each check can print its reason and leave main() in one
    // statement.
    const auto usage = [&](const QString &why) {
        err << why << u"\n\n"_s << Usage << Qt::endl;
        return 2;
    };
    // "user list" must stand alone, with two arguments in total, while add and remove need at
    // least one ID after them, so three or more.
    const bool knownUser = command == u"user"_s
        && ((args.value(1) == u"list"_s && args.size() == 2)
            || ((args.value(1) == u"add"_s || args.value(1) == u"remove"_s) && args.size() > 2));
    if (command == u"user"_s && !knownUser)
        return usage(u"user takes add or remove with one or more IDs, or list."_s);
    // Two arguments are the command and its folder. The later args.at(1) calls rely on this check
    // and on the one for user, since at() must not be given a missing index.
    if ((command == u"export"_s || command == u"check"_s || command == u"publish"_s) && args.size() != 2)
        return usage(u"%1 takes one folder."_s.arg(command));
    // Runs before any store is opened: a folder can be checked offline and without credentials.
    // Without --photos the folder passed on is empty, and photo files are not looked up.
    if (command == u"check"_s)
        return AdminCommands::check(args.at(1), parser.value(photos), out, err);
    // Turns away anything but the three commands that need a store, so the last return of main()
    // can only mean "user".
    if (command != u"export"_s && command != u"publish"_s && command != u"user"_s)
        return usage(command.isEmpty() ? u"No command given."_s : u"Unknown command '%1'."_s.arg(command));

    StoreChoice choice;
    if (!StoreChoice::parse(parser.value(store), &choice))
        return usage(u"Unknown --store value '%1'."_s.arg(parser.value(store)));
    QString error;
    // The cloud store is opened here rather than by openStore(), because this tool signs in with a
    // service account or as the emulator's administrator. --project has an effect only on this
    // branch.
    std::unique_ptr<DocumentStore> documents = choice.backend == StoreChoice::Backend::Firestore
        ? openFirestore(parser.value(project), &error, &app)
        : openStore(choice, &error);
    if (!documents) {
        err << error << Qt::endl;
        return 2;
    }
    // Goes to standard error, which keeps it out of redirected output, and shows which store is in
    // use before the command starts.
    err << u"Store: %1"_s.arg(documents->location()) << Qt::endl;
    if (command == u"export"_s)
        return AdminCommands::exportCatalogue(*documents, args.at(1), out, err);
    if (command == u"publish"_s)
        return AdminCommands::publish(*documents, args.at(1), parser.isSet(dryRun), out, err);
    // mid(2) holds the IDs after add or remove; for list it is empty.
    return AdminCommands::user(*documents, args.at(1), args.mid(2), out, err);
}
