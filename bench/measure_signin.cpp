// Measures signing in as a user meets it: from "Login" to the first frame of the main page, with
// the demo catalogue served by the loopback document server over HTTP, against a plain fetch and
// JSON parse of the very requests the app sent. Not a test: it prints figures. Modes:
//   [runs]                  both, alternating, each run in a process of its own; prints medians
//   serve                   the loopback server (started by the default mode): prints its port and
//                           project, then every request it receives, one line each
//   app PORT PROJECT        one sign-in through the real pages; prints milliseconds
//   plain PORT FILE         the requests recorded in FILE sent again, one after the other as the
//                           app sends them, each answer parsed; prints milliseconds
// The platform is whatever QT_QPA_PLATFORM says (offscreen when unset).

#include "measure_support.h"
#include "state/app_state.h"
#include "state/startup.h"
#include "state/store_choice.h"
#include "store/firestore_store.h"
#include "store/local_store.h"
#include "support/firestore_test_server.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QScopeGuard>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <ctime>

Q_IMPORT_QML_PLUGIN(CoppermarkPlugin)

using namespace Qt::StringLiterals;

namespace {

int serve()
{
    FirestoreTestServer server;
    if (!server.start() || !server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)))
        return 1;
    std::printf("%d %s\n", int(server.port()), qPrintable(server.project()));
    std::fflush(stdout);
    QObject::connect(&server, &FirestoreTestServer::requestReceived, &server,
                     [](const QByteArray &method, const QByteArray &target, const QByteArray &body) {
                         std::printf("%s %s %s\n", method.constData(), target.constData(), body.toBase64().constData());
                         std::fflush(stdout);
                     });
    return QCoreApplication::exec();
}

// One sign-in through the real frame and pages, on throw-away settings, data and cache, opened
// the way the app's start opens them for the cloud store.
int app(quint16 port, const QString &project)
{
    Startup::prepareToolkit(Startup::IconFonts::InBackground);
    const auto fontsDone = qScopeGuard([] { Startup::waitForIconFonts(); });
    QTemporaryDir dir;
    AppState state(nullptr);
    state.setSplashGateMillis(0);
    state.openSettings(dir.filePath(u"settings.ini"_s));
    FirestoreOptions options;
    options.project = project;
    options.baseUrl = QUrl(u"http://127.0.0.1:%1"_s.arg(port));
    state.openStore(std::make_unique<FirestoreStore>(options));
    state.openImageCache(dir.filePath(u"cache"_s));

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    engine.load(Startup::frameUrl());
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    Startup::afterFirstFrame(window, state, true, dir.filePath(u"data"_s));
    window->resize(1280, 900);
    // The form is up and the window idle before "Login" is pressed.
    if (!Measure::waitFor([&] { return !state.isSplashPageProvider()->value(); }, 10000))
        return 1;
    Measure::spin(500);

    QElapsedTimer clock;
    qint64 shown = -1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (shown < 0 && state.navigatorKey()->currentRoute() == u"/home"_s)
            shown = clock.elapsed();
    });
    // Where the time goes: each status the sign-in shows, and the hand-over to the main page.
    QList<std::pair<QString, qint64>> trace;
    QObject::connect(state.loginStatusProvider(), &StringHolder::valueChanged, window, [&] {
        trace.append({state.loginStatusProvider()->value().section(u' ', 0, 0).remove(u'.'), clock.elapsed()});
    });
    QObject::connect(state.navigatorKey(), &Navigation::routesChanged, window, [&] {
        if (state.navigatorKey()->currentRoute() == u"/home"_s)
            trace.append({u"home"_s, clock.elapsed()});
    });
    clock.start();
    // Processor time of all the app's threads, which on a small machine compete with the server.
    const std::clock_t cpuAtLogin = std::clock();
    if (!state.login()->pressLogin(u"demo"_s))
        return 1;
    if (!Measure::waitFor([&] { return shown >= 0; }, 30000, 1)) {
        std::fprintf(stderr, "no main page: status '%s', error '%s'\n", qPrintable(state.loginStatusProvider()->value()),
                     qPrintable(state.loginErrorProvider()->value()));
        return 1;
    }
    if (qEnvironmentVariableIsSet("MEASURE_VERBOSE")) {
        int cards = 0;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            cards += item->objectName().startsWith(u"coinCard_"_s);
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(window->contentItem());
        std::fprintf(stderr, "%d cards made for the first frame\n", cards);
    }
    std::printf("%lld", shown);
    for (const auto &[what, at] : trace)
        std::printf(" %s=%lld", qPrintable(what), at);
    std::printf(" processor=%.0f", double(std::clock() - cpuAtLogin) * 1000.0 / CLOCKS_PER_SEC);
    std::printf("\n");
    return 0;
}

struct Recorded
{
    QByteArray method, target, body;
};

QList<Recorded> readRecorded(const QString &path)
{
    QList<Recorded> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3)
            out.append({parts[0], parts[1], QByteArray::fromBase64(parts[2])});
    }
    return out;
}

// The recorded requests sent again over one network access manager, each after the previous
// answer (the app's sign-in waits for each answer before its next request), every answer parsed.
int plain(quint16 port, const QString &file)
{
    const QList<Recorded> requests = readRecorded(file);
    if (requests.isEmpty())
        return 1;
    QNetworkAccessManager network;
    QElapsedTimer clock;
    clock.start();
    for (const Recorded &r : requests) {
        QNetworkRequest request(QUrl(u"http://127.0.0.1:%1"_s.arg(port) + QString::fromLatin1(r.target)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        QNetworkReply *reply = network.sendCustomRequest(request, r.method, r.body);
        if (!Measure::waitFor([reply] { return reply->isFinished(); }, 30000, 1))
            return 1;
        const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll());
        if (answer.isNull())
            return 1;
        reply->deleteLater();
    }
    std::printf("%lld\n", clock.elapsed());
    return 0;
}

int compare(int runs)
{
    QProcess server;
    server.start(QCoreApplication::applicationFilePath(), {u"serve"_s});
    if (!server.waitForReadyRead(20000))
        return 1;
    const QList<QByteArray> address = server.readLine().trimmed().split(' ');
    const QString port = QString::fromLatin1(address.value(0));
    const QString project = QString::fromLatin1(address.value(1));

    // The first sign-in records what the app asks for; the plain runs send the same, up to the
    // catalogue, the last answer the sign-in waits for (the main page may already be asking for
    // the collection, which nothing waits for).
    QTemporaryDir dir;
    const QString recorded = dir.filePath(u"requests.txt"_s);
    QList<double> app, plain;
    QMap<QString, QList<double>> steps;
    for (int i = 0; i < runs; ++i) {
        const double a = Measure::runChild({u"app"_s, port, project}, &steps);
        if (a < 0)
            return 1;
        app.append(a);
        if (i == 0) {
            Measure::spin(200);
            QFile file(recorded);
            QByteArray upToCatalogue;
            for (const QByteArray &line : server.readAllStandardOutput().split('\n')) {
                upToCatalogue += line + '\n';
                if (line.contains(":runQuery "))
                    break;
            }
            if (!file.open(QIODevice::WriteOnly) || file.write(upToCatalogue) <= 0)
                return 1;
            file.close();
            std::printf("the app's sign-in sent %d requests up to the catalogue\n", int(readRecorded(recorded).size()));
        }
        const double p = Measure::runChild({u"plain"_s, port, recorded});
        if (p < 0)
            return 1;
        plain.append(p);
    }
    server.kill();
    server.waitForFinished();
    const double a = Measure::median(app), p = Measure::median(plain);
    std::printf("sign-in, median of %d alternating runs: \"Login\" to the main page's first frame %.0f ms; "
                "plain fetch and parse %.0f ms; ratio %.2f; over 1.5x the plain figure by %.0f ms\n",
                runs, a, p, a / p, a - 1.5 * p);
    Measure::printSteps("sign-in trace (median ms after \"Login\"; processor: ms of processor time the app used meanwhile)", steps);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == u"serve"_s)
        return serve();
    if (mode == u"app"_s)
        return app(quint16(args.value(1).toUInt()), args.value(2));
    if (mode == u"plain"_s)
        return plain(quint16(args.value(1).toUInt()), args.value(2));
    const int runs = mode.toInt();
    if (!mode.isEmpty() && runs <= 0) {
        std::fprintf(stderr, "usage: measure_signin [runs] | serve | app PORT PROJECT | plain PORT FILE\n");
        return 2;
    }
    return compare(runs > 0 ? runs : 10);
}
