#include "store/image_cache.h"
#include "support/app_harness.h"
#include "support/http_test_server.h"
#include "support/store_warnings.h"
#include "ui/cached_image.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A photo that differs from every other `seed`, so no two compress alike.
QByteArray photo(int side, int seed)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 37 % 360, 160, 200));
    QPainter(&image).fillRect(side / 4, side / 4, side / 2, side / 2, QColor::fromHsv(seed * 91 % 360, 200, 120));
    return encoded(image, "JPG");
}

// Noise compresses badly: a few hundred kilobytes whatever the encoder.
QByteArray noise(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    quint32 x = 12345;
    for (int y = 0; y < side; ++y)
        for (int c = 0; c < side; ++c) {
            x = x * 1664525u + 1013904223u;
            image.setPixel(c, y, x >> 8);
        }
    return encoded(image, "JPG");
}
} // namespace

class TestImageCache : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { failOnStoreWarnings(); }
    void oneRequestPerPhoto();
    void preconnectedHostCarriesTheFirstPhoto();
    void hiddenOrSizelessAsksNothing();
    void scrolledOutOfViewAsksNothingAndLetsGo();
    void pictureHeldInMemoryIsInTheFirstFrame();
    void failedDownloadEndsInErrorAndALaterVisitRetries_data();
    void failedDownloadEndsInErrorAndALaterVisitRetries();
    void decodedSizeFollowsShownSize_data();
    void decodedSizeFollowsShownSize();
    void resizedItemDecodesAgain();
    void decodedPicturesStayWithinTheirBudget();
    void sweepDropsOldEntries();

private:
    // An item of `side` square showing `path`, loading through `cache`.
    std::unique_ptr<CachedImage> item(ImageCache &cache, const QString &path, qreal side);

    QByteArray m_png;
    HttpTestServer m_server;
};

void TestImageCache::initTestCase()
{
    prepareTestEnvironment();
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(184, 115, 51));
    m_png = encoded(image, "PNG");
    QVERIFY(m_server.start());
    m_server.serve(u"/photos/a.png"_s, m_png, "image/png");
    m_server.serve(u"/photos/big.jpg"_s, photo(1600, 1), "image/jpeg");
}

std::unique_ptr<CachedImage> TestImageCache::item(ImageCache &cache, const QString &path, qreal side)
{
    auto image = std::make_unique<CachedImage>();
    image->setImageCache(&cache);
    image->setSize(QSizeF(side, side));
    image->setSource(m_server.url(path));
    return image;
}

void TestImageCache::oneRequestPerPhoto()
{
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    const QString path = u"/photos/big.jpg"_s;

    // Three controls at once, two sizes: one download between them.
    auto first = item(cache, path, 100);
    QCOMPARE(first->status(), CachedImage::Loading);
    QVERIFY(first->downloading());
    auto second = item(cache, path, 100);
    auto larger = item(cache, path, 300);
    for (CachedImage *image : {first.get(), second.get(), larger.get()})
        QTRY_COMPARE(image->status(), CachedImage::Ready);
    QCOMPARE(first->progress(), 1.0);
    QCOMPARE(m_server.requestCount(path), 1);
    QVERIFY(cache.isCached(m_server.url(path)));

    // After a restart (a new cache on the same directory) it comes from disk.
    ImageCache restarted(dir.filePath(u"cache"_s));
    auto again = item(restarted, path, 100);
    QVERIFY(!again->downloading());
    QTRY_COMPARE(again->status(), CachedImage::Ready);
    QCOMPARE(m_server.requestCount(path), 1);
}

void TestImageCache::preconnectedHostCarriesTheFirstPhoto()
{
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    const QString path = u"/photos/first.png"_s;
    m_server.serve(path, m_png, "image/png");
    const int before = m_server.connectionCount();
    cache.preconnect(m_server.url(u"/photos/"_s));
    QTRY_COMPARE(m_server.connectionCount(), before + 1);
    QCOMPARE(m_server.requestCount(path), 0);

    auto image = item(cache, path, 64);
    QTRY_COMPARE(image->status(), CachedImage::Ready);
    QCOMPARE(m_server.requestCount(path), 1);
    QCOMPARE(m_server.connectionCount(), before + 1);
}

void TestImageCache::hiddenOrSizelessAsksNothing()
{
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    const QString path = u"/photos/hidden.png"_s;
    m_server.serve(path, m_png, "image/png");

    auto hidden = std::make_unique<CachedImage>();
    hidden->setImageCache(&cache);
    hidden->setSize(QSizeF(50, 50));
    hidden->setVisible(false);
    hidden->setSource(m_server.url(path));
    auto sizeless = item(cache, path, 0);
    // A picture asked for after them, shown: a wrongly started request would have gone first.
    auto shown = item(cache, u"/photos/a.png"_s, 50);
    QTRY_COMPARE(shown->status(), CachedImage::Ready);
    QCOMPARE(m_server.requestCount(path), 0);

    // Shown, it loads.
    hidden->setVisible(true);
    QTRY_COMPARE(hidden->status(), CachedImage::Ready);
    QCOMPARE(m_server.requestCount(path), 1);
}

void TestImageCache::scrolledOutOfViewAsksNothingAndLetsGo()
{
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    // A 100 px high clipping view over a column of twenty 50 px pictures.
    QQuickWindow window;
    window.resize(300, 300);
    auto *view = new QQuickItem(window.contentItem());
    view->setClip(true);
    view->setSize(QSizeF(100, 100));
    auto *column = new QQuickItem(view);
    QList<CachedImage *> images;
    const auto path = [](int i) { return u"/photos/row%1.png"_s.arg(i); };
    for (int i = 0; i < 20; ++i) {
        m_server.serve(path(i), m_png, "image/png");
        auto *image = new CachedImage(column);
        image->setImageCache(&cache);
        image->setY(50 * i);
        image->setSize(QSizeF(50, 50));
        image->setSource(m_server.url(path(i)));
        images.append(image);
    }
    window.show();
    // What shows and half a view beyond it loads; the rest asks nothing.
    QTRY_COMPARE(images.at(2)->status(), CachedImage::Ready);
    // A picture shown after them: a wrongly started request would have gone first.
    auto probe = item(cache, u"/photos/a.png"_s, 50);
    QTRY_COMPARE(probe->status(), CachedImage::Ready);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(m_server.requestCount(path(i)), i < 3 ? 1 : 0);

    // Scrolled to the end: the last ones load, the first ones let their pictures go.
    column->setY(-900);
    QTRY_COMPARE(images.at(19)->status(), CachedImage::Ready);
    QTRY_VERIFY(images.at(0)->imageSize().isEmpty());
    QCOMPARE(m_server.requestCount(path(10)), 0);
    QCOMPARE(m_server.requestCount(path(19)), 1);

    // Back at the top: shown again without a new download.
    column->setY(0);
    QTRY_COMPARE(images.at(0)->imageSize(), QSize(64, 64));
    QCOMPARE(images.at(0)->status(), CachedImage::Ready);
    QCOMPARE(m_server.requestCount(path(0)), 1);
}

// A picture asked for elsewhere and held decoded is drawn in the very frame that first shows
// its control: coming back to a date does not flash the progress rings for a frame.
void TestImageCache::pictureHeldInMemoryIsInTheFirstFrame()
{
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    const QString path = u"/photos/held.png"_s;
    m_server.serve(path, m_png, "image/png");
    {
        auto elsewhere = item(cache, path, 64);
        QTRY_COMPARE(elsewhere->status(), CachedImage::Ready);
    }
    QQuickWindow window;
    window.resize(200, 200);
    auto *image = new CachedImage(window.contentItem());
    image->setImageCache(&cache);
    image->setSize(QSizeF(64, 64));
    image->setSource(m_server.url(path));
    std::optional<CachedImage::Status> atFirstFrame;
    connect(&window, &QQuickWindow::frameSwapped, this, [&] {
        if (!atFirstFrame)
            atFirstFrame = image->status();
    }, Qt::DirectConnection);
    window.show();
    QTRY_VERIFY(atFirstFrame.has_value());
    QCOMPARE(*atFirstFrame, CachedImage::Ready);
    QCOMPARE(m_server.requestCount(path), 1);
}

void TestImageCache::failedDownloadEndsInErrorAndALaterVisitRetries_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("delivery");
    const QByteArray large = noise(400);
    QTest::newRow("missing") << u"/photos/missing.png"_s << QByteArray() << -1;
    QTest::newRow("not a picture") << u"/photos/text.png"_s << QByteArray("not a picture") << 0;
    QTest::newRow("too large, announced") << u"/photos/large1.jpg"_s << large << int(HttpTestServer::Delivery::Whole);
    QTest::newRow("too large, unannounced") << u"/photos/large2.jpg"_s << large
                                           << int(HttpTestServer::Delivery::Unannounced);
    QTest::newRow("stalled") << u"/photos/stalled.jpg"_s << photo(64, 3) << int(HttpTestServer::Delivery::Stalled);
}

void TestImageCache::failedDownloadEndsInErrorAndALaterVisitRetries()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, delivery);
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    ImageCache::Limits limits;
    limits.maxDownloadBytes = 4096;
    limits.stallMillis = 300;
    cache.setLimits(limits);
    if (delivery >= 0)
        m_server.serve(path, body, "image/jpeg", HttpTestServer::Delivery(delivery));

    auto image = item(cache, path, 64);
    QTRY_COMPARE(image->status(), CachedImage::Error);
    QVERIFY(image->imageSize().isEmpty());
    QVERIFY(!cache.isCached(m_server.url(path)));
    QCOMPARE(m_server.requestCount(path), 1);
    QTRY_VERIFY(!image->findChild<PhotoRequest *>()); // the failed request is let go, not kept to retry

    // Only a later visit asks again (the failed control asked nothing more meanwhile), and gets
    // the photo once the server has it whole.
    m_server.serve(path, photo(64, 4), "image/jpeg");
    auto later = item(cache, path, 64);
    QTRY_COMPARE(later->status(), CachedImage::Ready);
    QCOMPARE(m_server.requestCount(path), 2);
}

void TestImageCache::decodedSizeFollowsShownSize_data()
{
    QTest::addColumn<qreal>("shown");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("maxSide");
    QTest::addColumn<int>("decoded");
    // Sides go up in steps of 32 pixels; never past the limit, never past the 1600 px source.
    QTest::newRow("thumbnail") << 100.0 << 1.0 << 2048 << 128;
    QTest::newRow("card") << 200.0 << 1.0 << 2048 << 224;
    QTest::newRow("large") << 1000.0 << 1.0 << 2048 << 1024;
    QTest::newRow("zoomed, source is the bound") << 1000.0 << 4.0 << 2048 << 1600;
    QTest::newRow("zoomed, limit is the bound") << 400.0 << 3.0 << 1024 << 1024;
}

void TestImageCache::decodedSizeFollowsShownSize()
{
    QFETCH(qreal, shown);
    QFETCH(qreal, scale);
    QFETCH(int, maxSide);
    QFETCH(int, decoded);
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    ImageCache::Limits limits;
    limits.maxDecodedSide = maxSide;
    cache.setLimits(limits);
    auto image = std::make_unique<CachedImage>();
    image->setImageCache(&cache);
    image->setDecodeScale(scale);
    image->setSize(QSizeF(shown, shown));
    image->setSource(m_server.url(u"/photos/big.jpg"_s));
    QTRY_COMPARE(image->status(), CachedImage::Ready);
    QCOMPARE(image->imageSize(), QSize(decoded, decoded));
}

void TestImageCache::resizedItemDecodesAgain()
{
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    auto image = item(cache, u"/photos/big.jpg"_s, 400);
    QTRY_COMPARE(image->imageSize(), QSize(416, 416));
    // A little smaller: the picture held still does.
    image->setSize(QSizeF(350, 350));
    QCOMPARE(image->imageSize(), QSize(416, 416));
    QVERIFY(!image->findChild<PhotoRequest *>()); // nothing asked of the cache
    // Much smaller, then larger: decoded again each time, shown meanwhile.
    image->setSize(QSizeF(100, 100));
    QCOMPARE(image->status(), CachedImage::Ready);
    QTRY_COMPARE(image->imageSize(), QSize(128, 128));
    image->setSize(QSizeF(600, 600));
    QTRY_COMPARE(image->imageSize(), QSize(608, 608));
}

void TestImageCache::decodedPicturesStayWithinTheirBudget()
{
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    ImageCache::Limits limits;
    limits.decodedBytes = 1024 * 1024;
    cache.setLimits(limits);
    // Ten distinct 256 px photos at 4 bytes a pixel: two and a half times the budget.
    QList<QUrl> urls;
    for (int i = 0; i < 10; ++i) {
        const QString path = u"/photos/budget%1.jpg"_s.arg(i);
        m_server.serve(path, photo(256, 10 + i), "image/jpeg");
        urls.append(m_server.url(path));
        PhotoRequest *request = cache.request(urls.last(), 256, false, this);
        QSignalSpy ready(request, &PhotoRequest::ready);
        QVERIFY(ready.wait());
        QCOMPARE(ready.first().first().value<QImage>().size(), QSize(256, 256));
        QVERIFY(cache.decodedBytesInMemory() <= limits.decodedBytes);
        delete request;
    }
    // The most recent stays in memory; the first went.
    QVERIFY(!cache.cached(urls.last(), 256, false).isNull());
    QVERIFY(cache.cached(urls.first(), 256, false).isNull());
}

void TestImageCache::sweepDropsOldEntries()
{
    QTemporaryDir dir;
    const QUrl oldUrl = m_server.url(u"/photos/old.png"_s);
    const QUrl newUrl = m_server.url(u"/photos/a.png"_s);
    m_server.serve(u"/photos/old.png"_s, m_png, "image/png");
    {
        ImageCache cache(dir.filePath(u"cache"_s));
        auto a = item(cache, u"/photos/old.png"_s, 64);
        auto b = item(cache, u"/photos/a.png"_s, 64);
        QTRY_COMPARE(a->status(), CachedImage::Ready);
        QTRY_COMPARE(b->status(), CachedImage::Ready);
    }
    // Age one entry past 90 days, the other just under.
    QDirIterator it(dir.filePath(u"cache"_s), {u"*.d"_s}, QDir::Files, QDirIterator::Subdirectories);
    int aged = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const bool isOld = QNetworkDiskCache().fileMetaData(path).url() == oldUrl;
        const qint64 age = isOld ? ImageCache::kMaxAgeSeconds + 60 : ImageCache::kMaxAgeSeconds - 3600;
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-age), QFileDevice::FileModificationTime));
        aged += isOld;
    }
    QCOMPARE(aged, 1);

    AppHarness app;
    app.state().openSettings(app.settingsFile());
    app.state().openImageCache(dir.filePath(u"cache"_s));
    ImageCache *cache = app.state().imageCache();
    QSignalSpy swept(cache, &ImageCache::swept);
    cache->sweepLater();
    QVERIFY(swept.wait());
    QCOMPARE(swept.first().first().toInt(), 1);
    QVERIFY(!cache->isCached(oldUrl));
    QVERIFY(cache->isCached(newUrl));
}

QTEST_MAIN(TestImageCache)
#include "tst_image_cache.moc"
