#include "state/app_state.h"
#include "state/startup.h"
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
    parser.addOption(screenshotOption);
    parser.addOption(delayOption);
    parser.process(app);

    AppState state(nullptr);
    state.openSettings();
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
