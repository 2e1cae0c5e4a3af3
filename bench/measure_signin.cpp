// Measures signing in as a user meets it: from "Login" to the first frame of the main page, with
// the demo catalogue served by the loopback document server over HTTP, against a plain fetch and
// JSON parse of the very requests the app sent. Not a test: it prints figures. Modes:
//   [runs]                  both, alternating, each run in a process of its own; prints medians
//   serve                   the loopback server (started by the default mode): prints its port and
//                           project, then every request it receives, one line each, with the
//                           time it came (steady clock, ns)
//   app PORT PROJECT [FILE] one sign-in through the real pages; prints milliseconds; given FILE,
//                           writes there when each of the store's answers came (steady clock, ns)
//   plain PORT FILE         the requests recorded in FILE sent again as the app sent them (each
//                           once as many answers had come as had come to the app when the server
//                           got it from the app), each answer parsed; prints milliseconds
// The platform is whatever QT_QPA_PLATFORM says (offscreen when unset). For profiling one sign-in:
// MEASURE_VERBOSE=1 also tells when "Login" was pressed (steady clock, ns, as perf's monotonic
// clock has it); MEASURE_IDLE_MS sets how long the form stands idle first (500 ms), which a slow
// profiler needs for the main page to be built ahead as it is in a real run.

#include "measure_support.h"
#include "state/app_state.h"
#include "state/date_state.h"
#include "state/startup.h"
#include "store/store_choice.h"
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

Q_IMPORT_QML_PLUGIN(CoppermarkPlugin)

using namespace Qt::StringLiterals;

namespace {

// One clock for the server's and the app's processes alike.
qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int serve()
{
    FirestoreTestServer server;
    if (!server.start() || !server.store()->seedIfEmpty(QString::fromLatin1(kDemoCataloguePath)))
        return 1;
    std::printf("%d %s\n", int(server.port()), qPrintable(server.project()));
    std::fflush(stdout);
    QObject::connect(&server, &FirestoreTestServer::requestReceived, &server,
                     [](const QByteArray &method, const QByteArray &target, const QByteArray &body) {
                         std::printf("%lld %s %s %s\n", steadyNs(), method.constData(), target.constData(),
                                     body.toBase64().constData());
                         std::fflush(stdout);
                     });
    return QCoreApplication::exec();
}

// One sign-in through the real frame and pages, on throw-away settings, data and cache, opened
// the way the app's start opens them for the cloud store.
int app(quint16 port, const QString &project, const QString &answersFile)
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
    auto store = std::make_unique<FirestoreStore>(options);
    QList<qint64> answered;
    if (auto *network = store->findChild<QNetworkAccessManager *>())
        QObject::connect(network, &QNetworkAccessManager::finished, network,
                         [&answered] { answered.append(steadyNs()); });
    state.openStore(std::move(store));
    state.openImageCache(dir.filePath(u"cache"_s));

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    engine.load(Startup::windowUrl());
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    Startup::afterFirstFrame(window, state, true, dir.filePath(u"data"_s));
    window->resize(1280, 900);
    // The form is up and the window idle before "Login" is pressed.
    if (!Measure::waitFor([&] { return !state.isSplashPageProvider()->value(); }, 10000))
        return 1;
    const int idleMs = qEnvironmentVariableIntValue("MEASURE_IDLE_MS");
    Measure::spin(idleMs > 0 ? idleMs : 500);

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
    // The catalogue is taken (after the year list has followed it).
    QObject::connect(state.coinStaticInfoProvider(), &CoinStaticInfoNotifier::yearListChanged, window,
                     [&] { trace.append({u"catalogue"_s, clock.elapsed()}); });
    QObject::connect(state.navigatorKey(), &Navigation::routesChanged, window, [&] {
        if (state.navigatorKey()->currentRoute() == u"/home"_s)
            trace.append({u"home"_s, clock.elapsed()});
    });
    clock.start();
    const qint64 loginNs = steadyNs();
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
        std::fprintf(stderr, "%d cards made for the first frame; \"Login\" pressed at %lld ns\n", cards, loginNs);
    }
    std::printf("%lld", shown);
    for (const auto &[what, at] : trace)
        std::printf(" %s=%lld", qPrintable(what), at);
    // When each answer was in, the network's share of the wait.
    for (qsizetype i = 0; i < answered.size(); ++i)
        if (answered[i] > loginNs)
            std::printf(" answer%lld=%lld", qlonglong(i + 1), (answered[i] - loginNs) / 1000000);
    std::printf(" processor=%.0f", double(std::clock() - cpuAtLogin) * 1000.0 / CLOCKS_PER_SEC);
    std::printf("\n");
    if (!answersFile.isEmpty()) {
        QFile file(answersFile);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (qint64 at : answered)
            file.write(QByteArray::number(at) + '\n');
    }
    return 0;
}

struct Recorded
{
    int after = 0; // answers to wait for before sending it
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
        if (parts.size() == 4)
            out.append({parts[0].toInt(), parts[1], parts[2], QByteArray::fromBase64(parts[3])});
    }
    return out;
}

// The recorded requests sent again over one network access manager, each as soon as the answers
// the app had before sending it are in (the sign-in asks some things side by side, and waits for
// others), every answer parsed.
int plain(quint16 port, const QString &file)
{
    const QList<Recorded> requests = readRecorded(file);
    if (requests.isEmpty())
        return 1;
    QNetworkAccessManager network;
    QList<QNetworkReply *> replies;
    int parsed = 0;
    QElapsedTimer clock;
    clock.start();
    const auto parseFinished = [&] {
        for (QNetworkReply *reply : replies) {
            if (!reply->isFinished() || reply->property("parsed").toBool())
                continue;
            reply->setProperty("parsed", true);
            if (QJsonDocument::fromJson(reply->readAll()).isNull())
                return false;
            ++parsed;
        }
        return true;
    };
    for (const Recorded &r : requests) {
        if (!Measure::waitFor([&] { return parseFinished() && parsed >= r.after; }, 30000, 1))
            return 1;
        QNetworkRequest request(QUrl(u"http://127.0.0.1:%1"_s.arg(port) + QString::fromLatin1(r.target)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        replies.append(network.sendCustomRequest(request, r.method, r.body));
    }
    if (!Measure::waitFor([&] { return parseFinished() && parsed == replies.size(); }, 30000, 1))
        return 1;
    std::printf("%lld\n", clock.elapsed());
    qDeleteAll(replies);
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
    const QString answers = dir.filePath(u"answers.txt"_s);
    QList<double> app, plain;
    QMap<QString, QList<double>> steps;
    for (int i = 0; i < runs; ++i) {
        QStringList arguments{u"app"_s, port, project};
        if (i == 0)
            arguments << answers;
        const double a = Measure::runChild(arguments, &steps);
        if (a < 0)
            return 1;
        app.append(a);
        if (i == 0) {
            Measure::spin(200);
            QFile file(recorded);
            QFile answerTimes(answers);
            if (!answerTimes.open(QIODevice::ReadOnly))
                return 1;
            QList<qint64> answeredAt;
            for (const QByteArray &line : answerTimes.readAll().split('\n'))
                if (!line.isEmpty())
                    answeredAt.append(line.toLongLong());
            QByteArray upToCatalogue;
            for (const QByteArray &line : server.readAllStandardOutput().split('\n')) {
                const qsizetype space = line.indexOf(' ');
                const qint64 received = line.left(space).toLongLong();
                const auto before = std::count_if(answeredAt.begin(), answeredAt.end(),
                                                  [received](qint64 at) { return at < received; });
                upToCatalogue += QByteArray::number(qsizetype(before)) + line.mid(space) + '\n';
                if (line.contains(":runQuery "))
                    break;
            }
            if (!file.open(QIODevice::WriteOnly) || file.write(upToCatalogue) <= 0)
                return 1;
            file.close();
            const QList<Recorded> sent = readRecorded(recorded);
            std::printf("the app's sign-in sent %d requests up to the catalogue, after", int(sent.size()));
            for (const Recorded &r : sent)
                std::printf(" %d", r.after);
            std::printf(" answers\n");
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
        return app(quint16(args.value(1).toUInt()), args.value(2), args.value(3));
    if (mode == u"plain"_s)
        return plain(quint16(args.value(1).toUInt()), args.value(2));
    const int runs = mode.toInt();
    if (!mode.isEmpty() && runs <= 0) {
        std::fprintf(stderr, "usage: measure_signin [runs] | serve | app PORT PROJECT [FILE] | plain PORT FILE\n");
        return 2;
    }
    return compare(runs > 0 ? runs : 10);
}
