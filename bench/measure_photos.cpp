// Measures what big photographs cost the app, as a user would meet them. Not a test: it prints
// figures. Modes (one per run, each in its own process so peaks do not mix):
//   browse [scale]   the real main page against a loopback server of distinct 1600 px JPEGs,
//                    visiting every date of a `scale` times synthetic catalogue twice and paging
//                    through the biggest date to its end; peak memory
//   collect          a collector's browse: every card of every date of 59 dates x 20 varieties
//                    of grainy 1600 px JPEGs (about half a megabyte each), paged down and back up,
//                    the detail page zoomed to the most on every eighth date; twice. Peak and end
//                    memory of each pass, and how many photos were downloaded
//   revisit          a dozen detail pages opened at full zoom and closed again: the main page's
//                    memory before and after
//   bare             a bare Qt Quick Controls (Material) window shown the same way; peak memory
//   turn             the turnable view of the main page: frame to frame while every photo on
//                    screen turns vs still frames of the same scene, both drawn by the window's
//                    render loop (run under Xvfb with QT_QPA_PLATFORM=xcb)
//   hostile          the main page on a date whose first three photos come from a hostile
//                    server: a 42 KB progressive JPEG claiming 30000 x 30000 pixels, a chunked
//                    answer without end and a photo trickling one byte every 5 s; how long until
//                    every photo on screen has arrived or failed, how they ended, peak memory.
//                    MEASURE_CLEAN=1 serves those three as ordinary photos, for comparison
//   serve [hostile]  the photo server itself (started by the other modes)
// Linux only for the memory figures (/proc); the platform is whatever QT_QPA_PLATFORM says.
// firstframe-app and firstframe-bare load the window inside this program and print when its first
// frame came after main(); with MEASURE_EXIT_AT_FRAME set they end there (for `perf record` and
// the like). Start-up as a user meets it is measure_startup's.

#include "measure_support.h"
#include "measured_app.h"
#include "state/app_state.h"
#include "state/coin_static_info_notifier.h"
#include "state/main_page_state.h"
#include "state/navigation.h"
#include "state/startup.h"
#include "store/firestore_store.h"
#include "store/image_cache.h"
#include "support/http_test_server.h"
#include "synthetic_catalogue.h"
#include "ui/coin_image.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QNetworkReply>
#include <QPainter>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

Q_IMPORT_QML_PLUGIN(CoppermarkPlugin)

using namespace Qt::StringLiterals;

using Measure::memoryMb;
using Measure::spin;
using Measure::waitFor;

namespace {

QElapsedTimer g_clock; // from the start of main()

// A 1600 px photo for every path. Drawing and encoding one per request would make the server the
// bottleneck on a small machine, so a few pictures are made once and each answer gets its path
// written into a JPEG comment: every address has bytes of its own, which the app must fetch,
// cache and decode separately.
// `heavy` photos carry grain, as scans do, and weigh about as much as real ones (half a megabyte).
QByteArray makePhoto(const QByteArray &path, bool heavy)
{
    static QList<QByteArray> bases;
    constexpr int kBases = 12;
    const size_t h = qHash(path);
    if (bases.isEmpty()) {
        for (int b = 0; b < kBases; ++b) {
            const int side = 1600;
            QImage image(side, side, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(b * 30, 60, 230));
            QPainter p(&image);
            p.setBrush(QColor::fromHsv((b * 70) % 360, 150, 150));
            p.drawEllipse(QRectF(side * 0.05, side * 0.05, side * 0.9, side * 0.9));
            for (int i = 0; i < 40; ++i)
                p.fillRect(QRectF(side * 0.2 + i * 23 % 900, side * 0.2 + i * 37 % 900, 60, 60),
                           QColor::fromHsv((b * 40 + i * 9) % 360, 200, 120));
            p.end();
            if (heavy) {
                quint32 x = 99u + quint32(b);
                for (int y = 0; y < side; ++y) {
                    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                    for (int c = 0; c < side; ++c) {
                        x = x * 1664525u + 1013904223u;
                        const int d = int(x >> 27) - 16;
                        const QRgb v = line[c];
                        line[c] = qRgb(qBound(0, qRed(v) + d, 255), qBound(0, qGreen(v) + d, 255),
                                       qBound(0, qBlue(v) + d, 255));
                    }
                }
            }
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPG", 85);
            bases.append(bytes);
        }
    }
    const QByteArray &base = bases.at(int(h % kBases));
    const QByteArray comment = "photo " + path;
    const quint16 length = quint16(comment.size() + 2);
    // SOI, then a COM segment, then the rest of the picture.
    return base.left(2) + QByteArray("\xFF\xFE", 2) + char(length >> 8) + char(length & 0xFF) + comment + base.mid(2);
}

// The decoder bomb: a small progressive JPEG whose frame header claims 30000 x 30000 pixels.
QByteArray decoderBomb()
{
    QImage image(320, 320, QImage::Format_RGB32);
    quint32 x = 7;
    for (int y = 0; y < image.height(); ++y)
        for (int c = 0; c < image.width(); ++c)
            image.setPixel(c, y, (x = x * 1664525u + 1013904223u) >> 8);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(60);
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    for (qsizetype at = 2; at + 9 < bytes.size();) {
        if (uchar(bytes.at(at + 1)) == 0xC2) {
            for (const int i : {5, 7}) {
                bytes[at + i] = char(30000 >> 8);
                bytes[at + i + 1] = char(30000 & 0xFF);
            }
            break;
        }
        at += 2 + ((uchar(bytes.at(at + 2)) << 8) | uchar(bytes.at(at + 3)));
    }
    return bytes;
}

int serve(bool hostile, bool heavy)
{
    HttpTestServer server;
    if (!server.start())
        return 1;
    std::printf("%d\n", int(server.port()));
    std::fflush(stdout);
    server.setHandler([hostile, heavy](QTcpSocket *socket, const HttpTestServer::Request &request) {
        HttpTestServer::Response photo{.contentType = "image/jpeg", .keepAlive = true};
        const QByteArray &path = request.target;
        if (hostile && path.endsWith("/0-obv.jpg")) {
            static const QByteArray bomb = decoderBomb();
            photo.body = bomb;
        } else if (hostile && path.endsWith("/1-obv.jpg")) {
            photo.body = QByteArray(0x10000, 'x');
            photo.delivery = HttpTestServer::Delivery::ChunkedOpen;
        } else if (hostile && path.endsWith("/2-obv.jpg")) {
            photo.body = "\xFF";
            photo.delivery = HttpTestServer::Delivery::Trickle;
            photo.trickleMillis = 5000;
        } else {
            photo.body = makePhoto(path, heavy);
            photo.headers = {{"Cache-Control", "max-age=86400"}};
        }
        HttpTestServer::respond(socket, photo);
    });
    return QCoreApplication::exec();
}

// The photo server in a process of its own, so its buffers do not count against the app.
class PhotoServer
{
public:
    // `kind`: empty, "hostile" or "heavy" (see serve()).
    bool start(const QString &kind = {})
    {
        m_process.start(QCoreApplication::applicationFilePath(),
                        kind.isEmpty() ? QStringList{u"serve"_s} : QStringList{u"serve"_s, kind});
        if (!m_process.waitForReadyRead(10000))
            return false;
        m_port = m_process.readLine().trimmed().toInt();
        return m_port > 0;
    }
    ~PhotoServer()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    QString base() const { return u"http://127.0.0.1:%1/photos/"_s.arg(m_port); }

private:
    QProcess m_process;
    int m_port = 0;
};

// The app with its main page shown, and what it shows of the photos.
class App : public Measure::MeasuredApp
{
public:
    // The photos on screen.
    QList<CoinImageItem *> shownCoins() const { return Measure::shownCoins(m_window); }
    // Shows a date and waits until every photo on screen has arrived or failed.
    int visit(int date)
    {
        m_state.currentYearProvider()->select(date);
        return settle(date);
    }
    // Scrolls the shown date's list to its end a window at a time, as a reader paging through
    // it would, letting each window's photos arrive; returns how many were shown on the way.
    int scrollThrough(int date)
    {
        QQuickItem *list = nullptr;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->objectName() == u"photoList"_s)
                list = item;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(m_window->contentItem());
        if (!list)
            return 0;
        if (qEnvironmentVariableIsSet("MEASURE_VERBOSE"))
            std::fprintf(stderr, "date %d: list of %d cards, %.0f px\n", date, list->property("count").toInt(),
                         list->property("contentHeight").toReal());
        int shown = 0;
        while (!list->property("atYEnd").toBool()) {
            list->setProperty("contentY", list->property("contentY").toReal() + list->height());
            shown += settle(date);
        }
        return shown;
    }
    // Back to the top of the shown date's list, a wheel's few notches at a time.
    void scrollBack(int date)
    {
        QQuickItem *list = find(u"photoList"_s);
        while (list && !list->property("atYBeginning").toBool()) {
            list->setProperty("contentY", list->property("contentY").toReal() - list->height() / 3);
            settle(date);
        }
    }
    // The detail page of `variety`: zoomed to the most and back, then `steps` varieties on;
    // back to the main page after.
    void study(int date, const QString &variety, int steps)
    {
        Navigation *nav = m_state.navigatorKey();
        nav->pushNamed(u"detail"_s, {{u"variety"_s, variety}, {u"side"_s, int(ViewSide::obverse)}});
        waitFor([nav] { return nav->currentRoute() == u"detail"_s; }, 10000);
        auto *coin = qobject_cast<CoinImageItem *>(find(u"coinImageItem"_s, u"detailCoin"_s));
        QQuickItem *photo = find(u"detailPhoto"_s);
        if (!coin || !photo) {
            std::fprintf(stderr, "date %d: no detail page\n", date);
            return;
        }
        const auto ready = [coin] {
            return coin->status() == CachedImage::Ready || coin->status() == CachedImage::Error;
        };
        waitFor(ready, 90000);
        const int plain = coin->imageSize().width();
        const qreal most = photo->property("maxZoom").toReal();
        QMetaObject::invokeMethod(photo, "zoomAt", Q_ARG(QVariant, most), Q_ARG(QVariant, photo->width() / 2),
                                  Q_ARG(QVariant, photo->height() / 2));
        // The sharper picture is asked for once the zoom has settled.
        if (!waitFor([coin, plain] { return coin->imageSize().width() > plain; }, 90000))
            std::fprintf(stderr, "date %d: zoomed picture not sharper (%d px)\n", date, plain);
        QMetaObject::invokeMethod(photo, "zoomAt", Q_ARG(QVariant, 1 / most), Q_ARG(QVariant, 0), Q_ARG(QVariant, 0));
        QQuickItem *next = find(u"nextButton"_s);
        for (int i = 0; i < steps && next; ++i) {
            QMetaObject::invokeMethod(next, "pressed");
            spin(50);
            waitFor(ready, 90000);
        }
        nav->pop();
        // The page is gone once its slide out is over; the next one must not find it.
        waitFor([this, nav] { return nav->currentRoute() == u"/home"_s && !find(u"detailPhoto"_s); }, 10000);
        settle(date);
    }
    // The item named `name` (inside one named `within`, when given) in the window.
    QQuickItem *find(const QString &name, const QString &within = {}) const
    {
        QQuickItem *found = nullptr;
        std::function<void(QQuickItem *, bool)> walk = [&](QQuickItem *item, bool inside) {
            inside = inside || within.isEmpty() || item->objectName() == within;
            if (!found && inside && item->objectName() == name)
                found = item;
            for (QQuickItem *child : item->childItems())
                walk(child, inside);
        };
        walk(m_window->contentItem(), false);
        return found;
    }

private:
    int settle(int date)
    {
        const bool settled = waitFor(
            [this] {
                const QList<CoinImageItem *> coins = shownCoins();
                return !coins.isEmpty() && std::all_of(coins.begin(), coins.end(), [](CoinImageItem *c) {
                    return c->status() == CachedImage::Ready || c->status() == CachedImage::Error;
                });
            },
            90000);
        if (!settled) {
            std::fprintf(stderr, "date %d: photos still loading after 90 s:", date);
            for (CoinImageItem *c : shownCoins())
                if (c->status() != CachedImage::Ready)
                    std::fprintf(stderr, " %s at %.0f", qPrintable(c->source().toString()),
                                 c->mapToScene(QPointF()).y());
            std::fprintf(stderr, "\n");
        }
        return int(shownCoins().size());
    }
};

int browse(int scale)
{
    PhotoServer server;
    if (!server.start())
        return 1;
    App app;
    // MEASURE_NO_PHOTOS: every photo fails at once, which leaves what the pages cost without them.
    const QString base = qEnvironmentVariableIsSet("MEASURE_NO_PHOTOS") ? u"http://127.0.0.1:1/"_s : server.base();
    if (!app.open(SyntheticCatalogue::documents(scale), base))
        return 1;
    std::printf("catalogue: %d varieties on %d dates\n",
                SyntheticCatalogue::varietyCount(SyntheticCatalogue::documents(scale)),
                int(SyntheticCatalogue::dates().size()));
    std::fflush(stdout);
    for (int pass = 1; pass <= 2; ++pass) {
        int shown = 0;
        QElapsedTimer t;
        t.start();
        for (const int date : SyntheticCatalogue::dates()) {
            shown += app.visit(date);
            // The biggest date is read to its end, so photos seen keep adding up.
            if (date == SyntheticCatalogue::largestDate)
                shown += app.scrollThrough(date);
            if (qEnvironmentVariableIsSet("MEASURE_VERBOSE"))
                std::fprintf(stderr, "date %d: %.1f s, peak %.0f MB\n", date, t.elapsed() / 1000.0, memoryMb().first);
        }
        const auto [peak, now] = memoryMb();
        std::fflush(stdout);
        std::printf("pass %d: %d photos shown in %.1f s; peak %.0f MB, now %.0f MB, decoded in memory %.0f MB\n", pass,
                    shown, t.elapsed() / 1000.0, peak, now,
                    app.state().imageCache()->decodedBytesInMemory() / 1048576.0);
        std::fflush(stdout);
    }
    return 0;
}

// Starts a new peak: the next VmHWM counts from the memory in use now.
void resetPeak()
{
    QFile refs(u"/proc/self/clear_refs"_s);
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// A collector reading a whole series: 59 dates of 20 varieties, every photo a distinct grainy
// 1600 px JPEG; each date paged through to its last card and scrolled back up, the detail page
// of every eighth date opened, zoomed to the most and stepped through varieties; twice. Prints
// each pass's peak and end memory and how many photos came over the network.
int collect()
{
    PhotoServer server;
    if (!server.start(u"heavy"_s))
        return 1;
    App app;
    // MEASURE_DATES: fewer dates, for a profiler's slower run.
    const int dates = qEnvironmentVariableIntValue("MEASURE_DATES");
    const DocumentList docs = SyntheticCatalogue::evenDocuments(dates > 0 ? dates : 59, 20);
    if (!app.open(docs, server.base()))
        return 1;
    const int photos = SyntheticCatalogue::varietyCount(docs) * 2;
    int downloads = 0;
    qint64 bytes = 0;
    QObject::connect(app.state().imageCache()->network(), &QNetworkAccessManager::finished, [&](QNetworkReply *r) {
        if (!r->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool()
            && r->error() == QNetworkReply::NoError) {
            ++downloads;
            bytes += r->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        }
    });
    std::printf("catalogue: %d photos on %d dates; start %.0f MB\n", photos, int(docs.size()), memoryMb().second);
    std::fflush(stdout);
    for (int pass = 1; pass <= 2; ++pass) {
        resetPeak();
        const int before = downloads;
        QElapsedTimer t;
        t.start();
        for (qsizetype i = 0; i < docs.size(); ++i) {
            const int date = docs.at(i).id.toInt();
            app.visit(date);
            app.scrollThrough(date);
            app.scrollBack(date);
            if (i % 8 == 0)
                app.study(date, app.state().currentYearProvider()->varietyFilteredList().value(0), 5);
            if (qEnvironmentVariableIsSet("MEASURE_VERBOSE"))
                std::fprintf(stderr, "date %d: %.1f s, peak %.0f MB, now %.0f MB, %d downloads\n", date,
                             t.elapsed() / 1000.0, memoryMb().first, memoryMb().second, downloads);
        }
        const auto [peak, now] = memoryMb();
        std::printf("pass %d: %.0f s; peak %.0f MB, end %.0f MB, decoded in memory %.0f MB; %d downloads "
                    "(%.0f MB)\n",
                    pass, t.elapsed() / 1000.0, peak, now, app.state().imageCache()->decodedBytesInMemory() / 1048576.0,
                    downloads - before, bytes / 1048576.0);
        std::fflush(stdout);
    }
    std::printf("downloads %d for %d distinct photos\n", downloads, photos);
    return 0;
}

// A dozen detail pages at full zoom and back: the main page's memory before and after.
int revisit()
{
    PhotoServer server;
    if (!server.start(u"heavy"_s))
        return 1;
    App app;
    const DocumentList docs = SyntheticCatalogue::evenDocuments(1, 20);
    if (!app.open(docs, server.base()))
        return 1;
    const int date = docs.constFirst().id.toInt();
    app.visit(date);
    spin(1000);
    const double before = memoryMb().second;
    const double decodedBefore = app.state().imageCache()->decodedBytesInMemory() / 1048576.0;
    const QStringList varieties = app.state().currentYearProvider()->varietyFilteredList();
    for (int i = 0; i < 12; ++i)
        app.study(date, varieties.value(i % varieties.size()), 0);
    spin(1000);
    const double after = memoryMb().second;
    const double decodedAfter = app.state().imageCache()->decodedBytesInMemory() / 1048576.0;
    std::printf("main page before the detail pages %.0f MB, after twelve at full zoom %.0f MB (%+.0f MB); "
                "decoded pictures kept %.0f MB, then %.0f MB; peak %.0f MB\n",
                before, after, after - before, decodedBefore, decodedAfter, memoryMb().first);
    return 0;
}

int hostile()
{
    PhotoServer server;
    if (!server.start(qEnvironmentVariableIsSet("MEASURE_CLEAN") ? QString() : u"hostile"_s))
        return 1;
    App app;
    if (!app.open(SyntheticCatalogue::documents(1), server.base()))
        return 1;
    const int date = SyntheticCatalogue::dates().constFirst();
    QElapsedTimer t;
    t.start();
    app.state().currentYearProvider()->select(date);
    // When each photo on screen arrived or failed.
    QMap<QString, std::pair<qint64, bool>> ended;
    waitFor(
        [&] {
            const QList<CoinImageItem *> coins = app.shownCoins();
            bool all = !coins.isEmpty();
            for (CoinImageItem *coin : coins) {
                const bool done = coin->status() == CachedImage::Ready || coin->status() == CachedImage::Error;
                if (done && !ended.contains(coin->source().fileName()))
                    ended.insert(coin->source().fileName(), {t.elapsed(), coin->status() == CachedImage::Ready});
                all = all && done;
            }
            return all;
        },
        120000);
    const auto [peak, now] = memoryMb();
    for (auto it = ended.cbegin(); it != ended.cend(); ++it)
        std::printf("%s: %s at %.1f s\n", qPrintable(it.key()), it->second ? "shown" : "failed", it->first / 1000.0);
    std::printf("date %d: peak %.0f MB, now %.0f MB\n", date, peak, now);
    return 0;
}

const char *kBareWindow = "import QtQuick\nimport QtQuick.Controls\n"
                          "ApplicationWindow { visible: true; width: 1280; height: 900; title: \"bare\" }";

// Loads a window, waits for its first frame, prints that time; with `holdMs` stays up that long
// and prints the peak memory.
int firstFrame(bool bare, int holdMs)
{
    QList<std::pair<const char *, qint64>> trace;
    const auto mark = [&trace](const char *what) { trace.append({what, g_clock.elapsed()}); };
    // The bare window is Qt's alone: the Material style and nothing of the app's, not even its
    // icon fonts. The app starts as main() starts it.
    if (bare)
        QQuickStyle::setStyle(u"Material"_s);
    else
        Startup::prepareToolkit(Startup::IconFonts::InBackground);
    const auto fontsDone = qScopeGuard([] { Startup::waitForIconFonts(); });
    mark("toolkit");
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    if (!bare)
        state = std::make_unique<AppState>(nullptr);
    mark("root_container");
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    mark("engine");
    if (!bare) {
        Startup::beginLoadingWindow(engine);
        state->openSettings(dir.filePath(u"settings.ini"_s));
        mark("settings");
        // As the app starts on its default, the cloud store; nothing is asked of it here.
        FirestoreOptions cloud;
        cloud.project = u"startup"_s;
        cloud.baseUrl = QUrl(u"http://127.0.0.1:9"_s);
        state->openStore(std::make_unique<FirestoreStore>(cloud));
        mark("store");
        state->openImageCache(dir.filePath(u"cache"_s));
        mark("image_cache");
        Startup::prepareText(state->themeProvider()->splashFonts());
        mark("text");
    }
    if (bare)
        engine.loadData(kBareWindow);
    else
        engine.load(Startup::windowUrl());
    mark("frame_loaded");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    qint64 first = -1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (first < 0)
            first = g_clock.elapsed();
        // For profilers: the process ends with the frame, so every sample taken is one that
        // came before it.
        if (qEnvironmentVariableIsSet("MEASURE_EXIT_AT_FRAME")) {
            std::printf("%lld\n", first);
            std::fflush(stdout);
            std::_Exit(0);
        }
    });
    // Connected after the clock: what waits for the first frame runs once that frame is out.
    if (state) {
        Startup::afterFirstFrame(window, *state, true, dir.filePath(u"data"_s));
        mark("icon_fonts");
    }
    waitFor([&] { return first >= 0; }, 20000);
    // The app's first frame shows the splash made of Qt Quick's own items; the frame with the
    // controls follows behind it. The trace tells when the sign-in page itself was first drawn.
    if (QObject *frame = window->findChild<QObject *>(u"frameLoader"_s)) {
        qint64 page = -1;
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
            if (page < 0 && frame->property("item").value<QObject *>())
                page = g_clock.elapsed();
        });
        waitFor([&] { return page >= 0; }, 20000);
        trace.append({"page", page});
    }
    if (holdMs > 0) {
        spin(holdMs);
        std::printf("peak %.0f MB\n", memoryMb().first);
        return 0;
    }
    std::printf("%lld", first);
    for (const auto &[what, at] : trace)
        std::printf(" %s=%lld", what, at);
    std::printf("\n");
    return 0;
}

// Frames drawn through the window's own render loop, one after another: `next` runs on the GUI
// thread after each frame is swapped and either changes what is shown or just asks for the same
// scene again. The median time from one swap to the next, after a few frames to settle.
double frameInterval(QQuickWindow *window, const std::function<void(int)> &next)
{
    constexpr int kSettle = 10, kFrames = 120;
    QList<double> intervals;
    QElapsedTimer clock;
    int frame = 0;
    qint64 last = 0;
    const QMetaObject::Connection swapped = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (frame > kSettle)
            intervals.append((now - last) / 1e6);
        last = now;
        next(++frame);
    });
    clock.start();
    next(0);
    waitFor([&] { return intervals.size() >= kFrames; }, 120000, 1);
    QObject::disconnect(swapped);
    return Measure::median(intervals);
}

// Turning the photos against still frames of the same scene, both drawn on screen by the render
// loop the desktop uses (run it under Xvfb: offscreen, the software renderer redraws only what
// changed, so its still frames cost nothing and the comparison means little).
int turn()
{
    PhotoServer server;
    if (!server.start())
        return 1;
    App app;
    if (!app.open(SyntheticCatalogue::documents(1), server.base()))
        return 1;
    // Top strips of one side: the turnable view, six cards in the window.
    app.state().mainPageState()->setView(ViewSide::obverse, ViewClip::top);
    app.window()->resize(1000, 900);
    app.visit(SyntheticCatalogue::largestDate);
    spin(500);
    QQuickWindow *window = app.window();
    const double still = frameInterval(window, [window](int) { window->update(); });
    // The way a drag or the keys turn them: the page's one angle, which every card follows.
    MainPageState *page = app.state().mainPageState();
    const double turning = frameInterval(window, [page](int) { page->turn(3.0); });
    std::printf("%s: %d photos shown; frame to frame, median of 120: still %.2f ms, turning %.2f ms, ratio %.2f\n",
                qgetenv("QT_QPA_PLATFORM").constData(), int(app.shownCoins().size()), still, turning, turning / still);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    g_clock.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == u"serve"_s) {
        QGuiApplication app(argc, argv); // QPainter text needs fonts
        return serve(argc > 2 && QByteArray(argv[2]) == "hostile", argc > 2 && QByteArray(argv[2]) == "heavy");
    }
    QGuiApplication app(argc, argv);
    const int n = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    if (mode == u"browse"_s)
        return browse(n > 0 ? n : 10);
    if (mode == u"collect"_s)
        return collect();
    if (mode == u"revisit"_s)
        return revisit();
    if (mode == u"bare"_s)
        return firstFrame(true, 5000);
    if (mode == u"turn"_s)
        return turn();
    if (mode == u"hostile"_s)
        return hostile();
    if (mode == u"firstframe-app"_s || mode == u"firstframe-bare"_s)
        return firstFrame(mode == u"firstframe-bare"_s, 0);
    std::fprintf(stderr, "usage: measure_photos browse [scale] | collect | revisit | bare | turn | hostile\n");
    return 2;
}
