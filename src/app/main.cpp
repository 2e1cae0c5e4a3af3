#include "state/app_state.h"
#include "state/collection_command.h"
#include "state/startup.h"
#include "store/document_store.h"
#include "store/instance_lock.h"
#include "store/pending_journal.h"
#include "store/store_choice.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <optional>

Q_IMPORT_QML_PLUGIN(CoppermarkPlugin)

using namespace Qt::StringLiterals;

namespace {

// Every option the app takes, set up the same way for the terminal answers and the real start.
struct Options
{
    QCommandLineOption store{u"store"_s,
                             u"Document store: 'firestore' (the cloud, default), 'local' (the embedded demo "
                             "catalogue) or 'local=PATH' (an embedded store file at PATH)."_s,
                             u"kind"_s, u"firestore"_s};
    QCommandLineOption screenshot{u"screenshot"_s,
                                  u"Save a picture of the window to <file> after a delay, then quit."_s, u"file"_s};
    QCommandLineOption delay{u"screenshot-delay"_s, u"Milliseconds to wait before --screenshot (default 3000)."_s,
                             u"ms"_s, u"3000"_s};

    explicit Options(QCommandLineParser &parser)
    {
        parser.setApplicationDescription(
            u"Coppermark: early copper cents reference and collection tracker.\n\n"
            "Environment:\n"
            "  FIRESTORE_EMULATOR_HOST=host:port  send the cloud store's requests to a local\n"
            "                                     emulator over plain http."_s);
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption(store);
        parser.addOption(screenshot);
        parser.addOption(delay);
        CollectionCommand::addOptions(parser);
        // The toolkit's own options, which its application object takes out of the arguments:
        // ours are read before that object exists. As the toolkit reads them, a single-dash word
        // is one option (-reverse is not -r -e -v ...).
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        for (const char *name :
             {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry",
              "qwindowicon", "qwindowtitle", "session", "display", "geometry", "name", "title", "style", "stylesheet"})
            addToolkitOption(parser, QCommandLineOption(QString::fromLatin1(name), QString(), u"value"_s));
        for (const char *name : {"reverse", "nograb", "dograb", "sync"})
            addToolkitOption(parser, QCommandLineOption(QString::fromLatin1(name)));
    }

    static void addToolkitOption(QCommandLineParser &parser, QCommandLineOption option)
    {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
};

// What is wrong with the command line, "" when nothing is; fills in the collection command it
// asks for, if any, and the store.
QString mistakeIn(const QCommandLineParser &parser, const Options &options,
                  std::optional<CollectionCommand::Command> *command, StoreChoice *choice)
{
    QString mistake;
    *command = CollectionCommand::fromParser(parser, &mistake);
    if (!mistake.isEmpty())
        return mistake;
    // Only the collection commands take arguments that are not options.
    if (!*command && !parser.positionalArguments().isEmpty())
        return u"Unexpected argument '%1'."_s.arg(parser.positionalArguments().constFirst());
    bool whole = false;
    const int delay = parser.value(options.delay).toInt(&whole);
    if (!whole || delay < 0)
        return u"--screenshot-delay takes a whole number of milliseconds, not '%1'."_s.arg(parser.value(options.delay));
    if (!StoreChoice::parse(parser.value(options.store), choice))
        return u"Unknown --store value '%1'."_s.arg(parser.value(options.store));
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    // The options are read before any application object exists: --help, --version and a
    // mistake are answered on a terminal without a display, and nothing has started yet that an
    // early end would cut short.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const Options options(parser);
    const bool parsed = parser.parse(arguments);
    if (parser.isSet(u"help"_s) || parser.isSet(u"version"_s)) {
        QCoreApplication console(argc, argv);
        Startup::setIdentity();
        if (parser.isSet(u"version"_s))
            parser.showVersion();
        parser.showHelp(); // both print their answer and end the process
    }
    std::optional<CollectionCommand::Command> command;
    StoreChoice choice;
    const QString mistake = parsed ? mistakeIn(parser, options, &command, &choice) : parser.errorText();
    if (!mistake.isEmpty()) {
        std::fprintf(stderr, "%s See --help.\n", qPrintable(mistake));
        return 2;
    }

    // The collection commands run without a window, so they need no display.
    const std::unique_ptr<QCoreApplication> app =
        command ? std::make_unique<QCoreApplication>(argc, argv) : std::make_unique<QGuiApplication>(argc, argv);
    Startup::prepareToolkit(Startup::IconFonts::InBackground);
    // However main ends, the fonts' worker is done before the application object goes.
    const auto fontsDone = qScopeGuard([] { Startup::waitForIconFonts(); });
    // Icons need a GUI application; the headless commands run without one.
    if (qobject_cast<QGuiApplication *>(app.get())) {
        QGuiApplication::setDesktopFileName(QStringLiteral(COPPERMARK_APP_ID));
        QIcon icon;
        for (const QFileInfo &size : QDir(u":/icons"_s).entryInfoList(QDir::Files))
            icon.addFile(size.filePath());
        QGuiApplication::setWindowIcon(icon);
    }

    // Before anything reads or writes the data folder: a second app over the same journal would
    // race the first one's writes.
    InstanceLock instance(Startup::defaultDataDir());
    switch (instance.acquire()) {
    case InstanceLock::Result::Acquired:
        // Listening from the start: a later start that finds the lock taken can always knock.
        if (!command && !instance.listen())
            qWarning("A later start cannot bring this window forward: %s", qPrintable(instance.errorString()));
        break;
    case InstanceLock::Result::HeldByAnother:
        if (command) {
            qCritical("%s Close it and run the command again.", qPrintable(instance.errorString()));
            return 1;
        }
        if (instance.knock()) {
            qCritical("%s Its window was brought to the front.", qPrintable(instance.errorString()));
            return 0;
        }
        qCritical("%s It did not answer; close it, or end it if it no longer responds.",
                  qPrintable(instance.errorString()));
        return 1;
    case InstanceLock::Result::Failed:
        // What needs the folder (the journal, the offline copy) says itself what it cannot do.
        qWarning("%s", qPrintable(instance.errorString()));
        break;
    }

    AppState state(nullptr);
    // The window's types are read on the engine's own thread while this one opens the settings,
    // the store and the image cache and readies the splash's fonts. The headless commands make no
    // engine.
    std::unique_ptr<QQmlApplicationEngine> engine;
    if (!command) {
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(u"qrc:/qt/qml"_s);
        Startup::beginLoadingWindow(*engine);
    }
    state.openSettings();
    QString storeError;
    std::unique_ptr<DocumentStore> store = openStore(choice, &storeError);
    if (!store) {
        const QString why = u"Could not open the document store: %1"_s.arg(storeError);
        qCritical("%s", qPrintable(why));
        // Started from a menu there is no terminal: the window says it too.
        if (engine) {
            engine->setInitialProperties({{u"message"_s, why}});
            engine->load(QUrl(u"qrc:/qt/qml/Coppermark/StartupProblem.qml"_s));
            if (!engine->rootObjects().isEmpty())
                app->exec();
        }
        return 1;
    }
    state.openStore(std::move(store));
    // The cloud store keeps a copy on this machine for working offline; the embedded one needs none.
    const bool remote = choice.backend == StoreChoice::Backend::Firestore;
    if (command) {
        Startup::openLocalData(state, remote, Startup::defaultDataDir());
        return CollectionCommand::run(*command, *state.store(), state.journal());
    }
    // The embedded demo catalogue keeps its photos inside the app.
    state.coinStaticInfoProvider()->setAllowLocalUrlBase(choice.backend == StoreChoice::Backend::Local);
    state.openImageCache(Startup::defaultImageCacheDir());
    Startup::prepareText(state.themeProvider()->splashFonts());

    QObject::connect(
        engine.get(), &QQmlApplicationEngine::objectCreationFailed, app.get(), [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine->load(Startup::windowUrl());
    QQuickWindow *window =
        engine->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
    Startup::fitWindowToScreen(window);
    Startup::afterFirstFrame(window, state, remote, Startup::defaultDataDir());
    if (window) {
        // A later start over this folder asks for the window instead of opening its own.
        QObject::connect(&instance, &InstanceLock::activationRequested, window, [window] {
            if (window->windowState() & Qt::WindowMinimized)
                window->showNormal();
            window->show();
            window->raise();
            window->requestActivate();
        });
    }

    if (parser.isSet(options.screenshot)) {
        const QString file = parser.value(options.screenshot);
        QTimer::singleShot(parser.value(options.delay).toInt(), app.get(), [window, file] {
            const bool saved = window && window->grabWindow().save(file);
            QCoreApplication::exit(saved ? 0 : 2);
        });
    }
    return app->exec();
}
