// Measures signing in as a user meets it: the app started as it starts, its sign-in page awaited
// behind the real splash, "demo" typed into the User ID field and Return pressed on the window as
// soon as the form is drawn, until the main page's cards are drawn with their photographs (every
// photo on screen answered and decoded, and a frame swapped after that). Against it: the same
// requests replayed plainly (the store's requests as the app sent them, then the photographs of
// the cards it drew, fetched at once), every answer parsed or decoded, and one frame. The
// catalogue is the synthetic one at a given scale (1: about 1,026 varieties, as the real one) in
// the loopback document server; the photographs come from measure_photos' server of grainy
// 1600 px JPEGs. Not a test: it prints figures. Modes:
//   [runs] [scale]          both, alternating, each run in a process of its own; prints medians
//   serve SCALE PHOTOS      the loopback server, its photographs' address PHOTOS (started by the
//                           default mode): prints its port and project, then every request it
//                           receives, one line each, with the time it came (steady clock, ns)
//   app PORT PROJECT DIR    one sign-in through the real pages; prints milliseconds; writes into
//                           DIR when each of the store's answers came (steady clock, ns) and the
//                           photographs on screen at the end
//   plain PORT DIR          the requests recorded in DIR sent again as the app sent them (each
//                           once as many answers had come as had come to the app when the server
//                           got it from the app), each answer parsed, then the photographs fetched
//                           and decoded at the size shown, then one frame; prints milliseconds
// The platform is whatever QT_QPA_PLATFORM says (offscreen when unset and there is no display).
// MEASURE_VERBOSE=1 also tells when Return was pressed (steady clock, ns, as perf's monotonic
// clock has it), for profiling one sign-in.

#include "frame_watch.h"
#include "measure_support.h"
#include "measured_app.h"
#include "state/app_state.h"
#include "state/coin_static_info_notifier.h"
#include "state/startup.h"
#include "store/firestore_codec.h"
#include "store/firestore_store.h"
#include "store/image_cache.h"
#include "store/local_store.h"
#include "store/store_choice.h"
#include "support/firestore_test_server.h"
#include "synthetic_catalogue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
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

// The demo catalogue's users, collection and notes, with the synthetic coins at `scale` in place
// of its own, and its photographs at `photos`; in the store's seed format, written to `path`.
bool writeSeed(int scale, const QString &photos, const QString &path)
{
    QFile demo(QString::fromLatin1(kDemoCataloguePath));
    if (!demo.open(QIODevice::ReadOnly))
        return false;
    QJsonArray seed;
    for (const QJsonValue &entry : QJsonDocument::fromJson(demo.readAll()).object().value("documents"_L1).toArray()) {
        QJsonObject document = entry.toObject();
        const QString name = document.value("name"_L1).toString();
        if (name.startsWith(u"coins/"_s))
            continue;
        if (name == u"general/settings"_s) {
            QJsonObject fields = document.value("fields"_L1).toObject();
            fields.insert("urlBase"_L1, QJsonObject{{"stringValue"_L1, photos}});
            document.insert("fields"_L1, fields);
        }
        seed.append(document);
    }
    for (const Document &coins : SyntheticCatalogue::documents(scale)) {
        const auto fields = FirestoreCodec::encodeFields(coins.fields);
        if (!fields)
            return false;
        seed.append(QJsonObject{{"name"_L1, u"coins/"_s + coins.id}, {"fields"_L1, *fields}});
    }
    QFile out(path);
    return out.open(QIODevice::WriteOnly)
        && out.write(QJsonDocument(QJsonObject{{"documents"_L1, seed}}).toJson(QJsonDocument::Compact)) > 0;
}

int serve(int scale, const QString &photos)
{
    FirestoreTestServer server;
    QTemporaryDir dir;
    const QString seed = dir.filePath(u"seed.json"_s);
    if (!server.start() || !writeSeed(scale, photos, seed) || !server.store()->seedIfEmpty(seed))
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

// The item named `name` in `window`, or null.
QQuickItem *findItem(QQuickWindow *window, const QString &name)
{
    QQuickItem *found = nullptr;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!found && item->objectName() == name)
            found = item;
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(window->contentItem());
    return found;
}

bool photoDone(const CoinImageItem *coin)
{
    return coin->status() == CachedImage::Ready || coin->status() == CachedImage::Error;
}

// One sign-in through the real frame and pages, on throw-away settings, data and cache, opened
// the way the app's start opens them for the cloud store.
int app(quint16 port, const QString &project, const QString &outDir)
{
    Startup::prepareToolkit(Startup::IconFonts::InBackground);
    const auto fontsDone = qScopeGuard([] { Startup::waitForIconFonts(); });
    QTemporaryDir dir;
    AppState state(nullptr);
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    Startup::beginLoadingWindow(engine);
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
    Startup::prepareText(state.themeProvider()->splashFonts());
    engine.load(Startup::windowUrl());
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    Startup::afterFirstFrame(window, state, true, dir.filePath(u"data"_s));
    window->resize(1280, 900);
    // The form as it is first drawn, past the splash.
    QElapsedTimer clock;
    const Session *session = state.session();
    Measure::FrameWatch form(window, clock, [&] {
        const QQuickItem *field = session->splashShowing() ? nullptr : findItem(window, u"userIdField"_s);
        return field && field->isVisible() && field->hasActiveFocus();
    });
    if (!Measure::waitFor([&] { return form.seen(); }, 20000, 1)) {
        std::fprintf(stderr, "no sign-in form\n");
        return 1;
    }
    for (const char key : {'d', 'e', 'm', 'o'})
        QTest::keyClick(window, key);

    // The main page's first frame (where the old figure stopped), and its cards with their photos.
    Measure::FrameWatch home(window, clock, [&] { return state.navigatorKey()->currentRoute() == u"/home"_s; });
    QList<CoinImageItem *> drawn;
    Measure::FrameWatch cards(window, clock, [&] {
        if (state.navigatorKey()->currentRoute() != u"/home"_s)
            return false;
        const QList<CoinImageItem *> coins = Measure::shownCoins(window);
        if (coins.isEmpty() || !std::all_of(coins.begin(), coins.end(), photoDone))
            return false;
        drawn = coins;
        return true;
    });
    // Where the time goes: each status the sign-in shows, the catalogue, the hand-over to the
    // main page, and the photographs' answers.
    QList<std::pair<QString, qint64>> trace;
    QObject::connect(session, &Session::statusChanged, window, [&] {
        trace.append({QString::fromLatin1(QMetaEnum::fromType<Session::Status>().valueToKey(session->status())),
                      clock.elapsed()});
    });
    QObject::connect(state.coinStaticInfoProvider(), &CoinStaticInfoNotifier::yearListChanged, window, [&] {
        trace.append({u"catalogue"_s, clock.elapsed()});
    });
    QObject::connect(state.navigatorKey(), &Navigation::routesChanged, window, [&] {
        if (state.navigatorKey()->currentRoute() == u"/home"_s)
            trace.append({u"home"_s, clock.elapsed()});
    });
    qint64 firstPhoto = -1, lastPhoto = -1;
    int photos = 0;
    QObject::connect(state.imageCache()->network(), &QNetworkAccessManager::finished, window, [&] {
        lastPhoto = clock.elapsed();
        firstPhoto = firstPhoto < 0 ? lastPhoto : firstPhoto;
        ++photos;
    });

    clock.start();
    const qint64 pressNs = steadyNs();
    // Processor time of all the app's threads, which on a small machine compete with the servers.
    const std::clock_t cpuAtPress = std::clock();
    QTest::keyClick(window, Qt::Key_Return);
    if (!Measure::waitFor([&] { return cards.seen(); }, 60000, 1)) {
        std::fprintf(stderr, "no cards with photos: route '%s', status '%s', error '%s'\n",
                     qPrintable(state.navigatorKey()->currentRoute()), qPrintable(session->statusText()),
                     qPrintable(state.session()->error()));
        return 1;
    }
    const double cpu = double(std::clock() - cpuAtPress) * 1000.0 / CLOCKS_PER_SEC;
    if (qEnvironmentVariableIsSet("MEASURE_VERBOSE"))
        std::fprintf(stderr, "%d photos on screen; Return pressed at %lld ns\n", int(drawn.size()), pressNs);
    std::printf("%lld", cards.at());
    for (const auto &[what, at] : trace)
        std::printf(" %s=%lld", qPrintable(what), at);
    // A photo that failed counts as done, as the page shows it done: it must be seen.
    const auto failed = std::count_if(drawn.begin(), drawn.end(),
                                      [](const CoinImageItem *c) { return c->status() == CachedImage::Error; });
    std::printf(" home_frame=%lld image_answer_first=%lld image_answer_last=%lld image_answers=%d photos_failed=%d "
                "processor=%.0f",
                home.at(), firstPhoto, lastPhoto, photos, int(failed), cpu);
    // When each of the store's answers was in, the network's share of the wait.
    for (qsizetype i = 0; i < answered.size(); ++i)
        if (answered[i] > pressNs)
            std::printf(" answer%lld=%lld", qlonglong(i + 1), (answered[i] - pressNs) / 1000000);
    std::printf("\n");
    if (!outDir.isEmpty()) {
        QFile answers(outDir + u"/answers.txt"_s), shown(outDir + u"/photos.txt"_s);
        if (!answers.open(QIODevice::WriteOnly) || !shown.open(QIODevice::WriteOnly))
            return 1;
        for (qint64 at : answered)
            answers.write(QByteArray::number(at) + '\n');
        // Each photo once, with the size it is drawn at.
        QSet<QUrl> seen;
        for (const CoinImageItem *coin : drawn) {
            if (seen.contains(coin->source()))
                continue;
            seen.insert(coin->source());
            shown.write(QByteArray::number(qCeil(qMax(coin->width(), coin->height()))) + ' '
                        + coin->source().toEncoded() + '\n');
        }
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
// others), every answer parsed; then every photograph the app drew, asked for at once and each
// decoded at the size drawn as it comes; then one frame of a window shown beforehand.
int plain(quint16 port, const QString &dir)
{
    const QList<Recorded> requests = readRecorded(dir + u"/requests.txt"_s);
    QFile photoList(dir + u"/photos.txt"_s);
    if (requests.isEmpty() || !photoList.open(QIODevice::ReadOnly))
        return 1;
    QList<std::pair<int, QUrl>> photos;
    for (const QByteArray &line : photoList.readAll().split('\n'))
        if (const qsizetype space = line.indexOf(' '); space > 0)
            photos.append({line.left(space).toInt(), QUrl::fromEncoded(line.mid(space + 1))});

    QQuickWindow window;
    window.resize(1280, 900);
    window.show();
    QElapsedTimer clock;
    {
        Measure::FrameWatch shown(&window, clock, [] { return true; });
        if (!Measure::waitFor([&] { return shown.seen(); }, 20000, 1))
            return 1;
    }

    QNetworkAccessManager network;
    QList<QNetworkReply *> replies;
    int parsed = 0;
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
    int decoded = 0;
    for (const auto &[side, url] : std::as_const(photos)) {
        QNetworkReply *reply = network.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, side, &decoded] {
            QBuffer bytes;
            bytes.setData(reply->readAll());
            bytes.open(QIODevice::ReadOnly);
            QImageReader reader(&bytes);
            reader.setScaledSize(reader.size().scaled(side, side, Qt::KeepAspectRatio));
            decoded += !reader.read().isNull();
            reply->deleteLater();
        });
    }
    if (!Measure::waitFor([&] { return decoded == photos.size(); }, 60000, 1))
        return 1;
    Measure::FrameWatch frame(&window, clock, [] { return true; });
    window.update();
    if (!Measure::waitFor([&] { return frame.seen(); }, 20000, 1))
        return 1;
    std::printf("%lld photos=%d\n", frame.at(), decoded);
    qDeleteAll(replies);
    return 0;
}

// Starts `program` with `arguments` and reads its first line; empty on failure.
QByteArray startServer(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForReadyRead(60000) ? process.readLine().trimmed() : QByteArray();
}

int compare(int runs, int scale)
{
    // The photographs' server first: the document server's catalogue points at it.
    QProcess photoServer, server;
    const QByteArray photoPort = startServer(photoServer, QCoreApplication::applicationDirPath() + u"/measure_photos"_s,
                                             {u"serve"_s, u"heavy"_s});
    if (photoPort.isEmpty())
        return 1;
    const QString photos = u"http://127.0.0.1:%1/photos/"_s.arg(QString::fromLatin1(photoPort));
    const QList<QByteArray> address =
        startServer(server, QCoreApplication::applicationFilePath(), {u"serve"_s, QString::number(scale), photos})
            .split(' ');
    const QString port = QString::fromLatin1(address.value(0));
    const QString project = QString::fromLatin1(address.value(1));
    const auto stop = qScopeGuard([&] {
        for (QProcess *p : {&server, &photoServer}) {
            p->kill();
            p->waitForFinished();
        }
    });
    // The photo server makes its pictures on the first request; no run waits for that.
    {
        QNetworkAccessManager network;
        QNetworkReply *warm = network.get(QNetworkRequest(QUrl(photos + u"warm.jpg"_s)));
        Measure::waitFor([warm] { return warm->isFinished(); }, 60000);
        delete warm;
    }

    // The first sign-in records what the app asks for; the plain runs send the same, up to the
    // catalogue, the last answer the sign-in waits for (the main page may already be asking for
    // the collection, which nothing waits for), then the photographs the app drew.
    QTemporaryDir dir;
    QList<double> app, plain;
    QMap<QString, QList<double>> steps, plainSteps;
    for (int i = 0; i < runs; ++i) {
        const double a = Measure::runChild({u"app"_s, port, project, i == 0 ? dir.path() : QString()}, &steps);
        if (a < 0)
            return 1;
        app.append(a);
        if (i == 0) {
            Measure::spin(200);
            QFile answerTimes(dir.filePath(u"answers.txt"_s));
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
            QFile file(dir.filePath(u"requests.txt"_s));
            if (!file.open(QIODevice::WriteOnly) || file.write(upToCatalogue) <= 0)
                return 1;
            file.close();
            const QList<Recorded> sent = readRecorded(file.fileName());
            std::printf("the app's sign-in sent %d requests up to the catalogue, after", int(sent.size()));
            for (const Recorded &r : sent)
                std::printf(" %d", r.after);
            std::printf(" answers\n");
        }
        server.readAllStandardOutput();
        const double p = Measure::runChild({u"plain"_s, port, dir.path()}, &plainSteps);
        if (p < 0)
            return 1;
        plain.append(p);
    }
    const double a = Measure::median(app), p = Measure::median(plain);
    std::printf("sign-in at %dx (%d varieties), %s, median of %d alternating runs: Return to the main page's cards "
                "drawn with their %.0f photos %.0f ms; plain fetch, parse, decode and one frame %.0f ms; ratio %.2f\n",
                scale, SyntheticCatalogue::varietyCount(SyntheticCatalogue::documents(scale)),
                qgetenv("QT_QPA_PLATFORM").constData(), runs, Measure::median(plainSteps.value(u"photos"_s)), a, p,
                a / p);
    Measure::printSteps(
        "sign-in trace (median ms after Return; processor: ms of processor time the app used meanwhile)", steps);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    QGuiApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == u"serve"_s)
        return serve(args.value(1).toInt(), args.value(2));
    if (mode == u"app"_s)
        return app(quint16(args.value(1).toUInt()), args.value(2), args.value(3));
    if (mode == u"plain"_s)
        return plain(quint16(args.value(1).toUInt()), args.value(2));
    const int runs = mode.toInt();
    const int scale = args.value(1).toInt();
    if ((!mode.isEmpty() && runs <= 0) || (args.size() > 1 && scale <= 0)) {
        std::fprintf(stderr,
                     "usage: measure_signin [runs] [scale] | serve SCALE PHOTOS | app PORT PROJECT DIR | "
                     "plain PORT DIR\n");
        return 2;
    }
    return compare(runs > 0 ? runs : 5, scale > 0 ? scale : 1);
}
