#include "state/app_state.h"
#include "state/collection_command.h"
#include "state/startup.h"
#include "state/store_choice.h"
#include "store/pending_journal.h"
#include "store/document_store.h"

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
                                  u"Save a picture of the window to <file> after a delay, then quit."_s,
                                  u"file"_s};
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
    }
};

// --help and --version are answered without a window system, so that they work on a terminal
// with no display (over ssh, in a package check). Only long-option reading is used here, so
// that a Qt option such as -reverse is not mistaken for a bundle of -r -e -v ...
bool asksForHelpOrVersion(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const Options options(parser);
    parser.parse(arguments);
    return parser.isSet(u"help"_s) || parser.isSet(u"version"_s);
}

} // namespace

int main(int argc, char *argv[])
{
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication console(argc, argv);
        Startup::setIdentity();
        QCommandLineParser parser;
        const Options options(parser);
        // Qt's own options (-reverse, -platform ...) are not ours to refuse here.
        parser.parse(console.arguments());
        if (parser.isSet(u"version"_s))
            parser.showVersion();
        parser.showHelp(); // both print their answer and end the process
    }

    // The collection commands run without a window, so they need no display.
    const std::unique_ptr<QCoreApplication> app = CollectionCommand::isRequested(argc, argv)
                                                      ? std::make_unique<QCoreApplication>(argc, argv)
                                                      : std::make_unique<QGuiApplication>(argc, argv);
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

    QCommandLineParser parser;
    const Options options(parser);
    parser.process(*app);

    QString commandError;
    const std::optional<CollectionCommand::Command> command = CollectionCommand::fromParser(parser, &commandError);
    if (!commandError.isEmpty()) {
        qCritical("%s See --help.", qPrintable(commandError));
        return 2;
    }

    StoreChoice choice;
    if (!StoreChoice::parse(parser.value(options.store), &choice)) {
        qCritical("Unknown --store value '%s'; see --help.", qPrintable(parser.value(options.store)));
        return 2;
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
        qCritical("Could not open the document store: %s", qPrintable(storeError));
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

    QObject::connect(engine.get(), &QQmlApplicationEngine::objectCreationFailed, app.get(),
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine->load(Startup::windowUrl());
    QQuickWindow *window = engine->rootObjects().isEmpty()
                               ? nullptr
                               : qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
    Startup::fitWindowToScreen(window);
    Startup::afterFirstFrame(window, state, remote, Startup::defaultDataDir());

    if (parser.isSet(options.screenshot)) {
        const QString file = parser.value(options.screenshot);
        QTimer::singleShot(parser.value(options.delay).toInt(), app.get(), [&engine, file] {
            auto *window = engine->rootObjects().isEmpty()
                               ? nullptr
                               : qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
            const bool saved = window && window->grabWindow().save(file);
            QCoreApplication::exit(saved ? 0 : 2);
        });
    }
    return app->exec();
}
