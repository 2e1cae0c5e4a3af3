#include "state/app_state.h"
#include "state/startup.h"
#include "state/store_choice.h"
#include "store/document_store.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(CoppermarkPlugin)

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    Startup::prepareToolkit();

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Coppermark: early copper cents reference and collection tracker"_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshotOption(u"screenshot"_s,
                                              u"Save a picture of the window to <file> after a delay, then quit."_s,
                                              u"file"_s);
    const QCommandLineOption delayOption(u"screenshot-delay"_s,
                                         u"Milliseconds to wait before --screenshot (default 3000)."_s,
                                         u"ms"_s, u"3000"_s);
    const QCommandLineOption storeOption(
        u"store"_s,
        u"Document store: 'firestore' (the cloud, default), 'local' (the embedded demo catalogue) "
        "or 'local=PATH' (an embedded store file at PATH)."_s,
        u"kind"_s, u"firestore"_s);
    parser.addOption(storeOption);
    parser.addOption(screenshotOption);
    parser.addOption(delayOption);
    parser.process(app);

    StoreChoice choice;
    if (!StoreChoice::parse(parser.value(storeOption), &choice)) {
        qCritical("Unknown --store value '%s'; see --help.", qPrintable(parser.value(storeOption)));
        return 2;
    }

    AppState state(nullptr);
    state.openSettings();
    QString storeError;
    std::unique_ptr<DocumentStore> store = openStore(choice, &storeError);
    if (!store) {
        qCritical("Could not open the document store: %s", qPrintable(storeError));
        return 1;
    }
    state.openStore(std::move(store));
    // The embedded demo catalogue keeps its photos inside the app.
    state.coinStaticInfoProvider()->setAllowLocalUrlBase(choice.backend == StoreChoice::Backend::Local);
    state.openImageCache(Startup::defaultImageCacheDir());

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(Startup::frameUrl());

    if (parser.isSet(screenshotOption)) {
        const QString file = parser.value(screenshotOption);
        QTimer::singleShot(parser.value(delayOption).toInt(), &app, [&engine, file] {
            auto *window = engine.rootObjects().isEmpty()
                               ? nullptr
                               : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
            const bool saved = window && window->grabWindow().save(file);
            QCoreApplication::exit(saved ? 0 : 2);
        });
    }
    return app.exec();
}
