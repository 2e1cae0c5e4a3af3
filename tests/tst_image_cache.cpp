/*
 * Tests the photo cache together with the items that show its pictures, from the HTTP request
 * through the disk and the decoder to the decoded image. A local test server delivers photos
 * whole, stalled, trickling or without end and counts the requests, so a test can tell a download
 * from a hit on disk or in memory. Cache tests work on a temporary directory of their own, while
 * the server with its paths and counts is shared by all of them. Other tests call the decoder or
 * the capacity calculation directly, with no cache or server at all.
 */
#include "state/photo_cache_state.h"
#include "store/image_cache.h"
#include "support/app_harness.h"
#include "support/http_test_server.h"
#include "support/store_warnings.h"
#include "ui/cached_image.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QQuickWindow>
#include <QRegularExpression>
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
    // The hues come from the seed: seed 1 gives 37 and 91, seed 10 gives 10 and 190. As 37 and 360
    // share no factor, the ground's hue repeats after 360 seeds.
    image.fill(QColor::fromHsv(seed * 37 % 360, 160, 200));
    // The painter is a temporary that ends with this statement, so the image is no longer being
    // painted on when it is encoded.
    QPainter(&image).fillRect(side / 4, side / 4, side / 2, side / 2, QColor::fromHsv(seed * 91 % 360, 200, 120));
    return encoded(image, "JPG");
}

// Noise compresses badly: a few hundred kilobytes whatever the encoder.
QByteArray noise(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    // A fixed start makes the same noise on each run, so the size of the encoded photo does not
    // vary between runs.
    quint32 x = 12345;
    for (int y = 0; y < side; ++y)
        for (int c = 0; c < side; ++c) {
            // Unsigned arithmetic wraps at 32 bits by definition. The shift then drops the lowest
            // 8 bits, which are the least random in a generator of this kind.
            x = x * 1664525u + 1013904223u;
            image.setPixel(c, y, x >> 8);
        }
    return encoded(image, "JPG");
}

QByteArray progressive(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(184, 115, 51));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // QImage::save has no switch for progressive scans, which is why this helper uses a writer of
    // its own.
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes;
}

// `jpeg` with its frame header claiming `claimed`: a few bytes that cost gigabytes to decode.
QByteArray claiming(QByteArray jpeg, QSize claimed)
{
    // Starts after the two-byte start marker and walks from segment to segment. The bound keeps
    // the last byte touched, at + 8, inside the array.
    for (qsizetype at = 2; at + 9 < jpeg.size();) {
        const uchar marker = uchar(jpeg.at(at + 1));
        if (marker >= 0xC0 && marker <= 0xC2) {
            // The frame header holds the height before the width, each as two bytes with the high
            // one first: 24000 is 0x5DC0 and is written as 5D, C0. The pixel data stays that of
            // the small picture.
            jpeg[at + 5] = char(claimed.height() >> 8);
            jpeg[at + 6] = char(claimed.height() & 0xFF);
            jpeg[at + 7] = char(claimed.width() >> 8);
            jpeg[at + 8] = char(claimed.width() & 0xFF);
            return jpeg;
        }
        // A segment's length counts its own two bytes but not the two of the marker, hence the 2
        // added here.
        at += 2 + ((uchar(jpeg.at(at + 2)) << 8) | uchar(jpeg.at(at + 3)));
    }
    // No frame header was found. The empty array would make a test that relies on the claimed size
    // fail rather than pass with the real one.
    return {};
}

// A path of its own for the current data row.
QString rowPath(const QString &prefix)
{
    // The server outlives a data row, so rows sharing a path would also share its request count
    // and body. The row "ended by the connection" with the prefix "endless" gets
    // /photos/endless-ended-by-the-connection.jpg.
    QString tag = QString::fromLatin1(QTest::currentDataTag()).toLower();
    tag.replace(QRegularExpression(u"[^a-z0-9]+"_s), u"-"_s);
    return u"/photos/%1-%2.jpg"_s.arg(prefix, tag);
}

ImageCache::Limits patient()
{
    // Nothing ends a download by time unless a test says so.
    ImageCache::Limits limits;
    // An hour, far longer than any wait in these tests; the other limits keep their defaults.
    limits.stallMillis = 3600 * 1000;
    limits.deadlineMillis = 3600 * 1000;
    return limits;
}
} // namespace

class TestImageCache : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls init() before each test function and each of its data rows.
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
    void jpegLayoutFromItsHeaders_data();
    void jpegLayoutFromItsHeaders();
    void photoOverItsPixelBudgetIsRefused_data();
    void photoOverItsPixelBudgetIsRefused();
    void roundPictureIsTheCoinCentredInItsSquare_data();
    void roundPictureIsTheCoinCentredInItsSquare();
    void slowDecodeIsGivenUpWithoutHoldingOthers();
    void bodyPastTheCapEndsAsItArrives_data();
    void bodyPastTheCapEndsAsItArrives();
    void tricklingPhotoEndsAtItsDeadline();
    void queuedPhotoIsTimedFromItsRequest();
    void redirectsStayInThePhotosFolder_data();
    void redirectsStayInThePhotosFolder();
    void sweepDropsOldEntries();
    void zoomedPictureGoesWithItsItem_data();
    void zoomedPictureGoesWithItsItem();
    void diskCapacityFollowsTheCatalogue_data();
    void diskCapacityFollowsTheCatalogue();
    void secondPassOverTheCatalogueDownloadsNothing();
    void shortDiskIsToldAndClearingEmptiesIt();

private:
    // An item of `side` square showing `path`, loading through `cache`.
    std::unique_ptr<CachedImage> item(ImageCache &cache, const QString &path, qreal side);

    // A 64 by 64 copper square, filled in by initTestCase() before any data function uses it.
    QByteArray m_png;
    // Shared by all tests: a path stays served, and its count keeps growing, from one test to the
    // next. A test therefore uses a path of its own or compares with a count taken beforehand.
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
    // 1600 pixels a side is the bound the decoding tests run into when they ask for more.
    m_server.serve(u"/photos/big.jpg"_s, photo(1600, 1), "image/jpeg");
}

std::unique_ptr<CachedImage> TestImageCache::item(ImageCache &cache, const QString &path, qreal side)
{
    auto image = std::make_unique<CachedImage>();
    image->setImageCache(&cache);
    image->setSize(QSizeF(side, side));
    // The source comes last, when cache and size are already set: an item without a size asks for
    // nothing. A `side` of 0 makes just such an item. The cache is not owned by the item, so the
    // tests declare the cache first and it goes last.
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
    // An absolute count works here because this test runs before the others that show big.jpg.
    // Were another one put ahead of it, the count would have to be taken beforehand.
    QCOMPARE(m_server.requestCount(path), 1);
    QVERIFY(cache.isCached(m_server.url(path)));

    // After a restart (a new cache on the same directory) it comes from disk.
    ImageCache restarted(dir.filePath(u"cache"_s));
    auto again = item(restarted, path, 100);
    // Known as soon as the source is set: a photo found on disk is not reported as downloading, so
    // no progress is shown for it.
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
    // Earlier tests have already opened connections to the shared server, so this one counts from
    // here.
    const int before = m_server.connectionCount();
    cache.preconnect(m_server.url(u"/photos/"_s));
    QTRY_COMPARE(m_server.connectionCount(), before + 1);
    QCOMPARE(m_server.requestCount(path), 0);

    auto image = item(cache, path, 64);
    QTRY_COMPARE(image->status(), CachedImage::Ready);
    QCOMPARE(m_server.requestCount(path), 1);
    // Still one connection more than before, so the photo travelled over the one opened ahead and
    // did not open a second.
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
    // A side of 0: visible, but with no area to fill.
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
    // The cache is declared before the window, so the window and the items in it are destroyed
    // while the cache still exists.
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
        // Row i covers 50 * i to 50 * i + 50 in the column, so rows 0 and 1 fill the view and row
        // 2 lies just below its edge.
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
    // Half a view beyond the lower edge reaches to 150. Row 2 covers 100 to 150 and loads; row 3
    // starts at 150 and must not.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(m_server.requestCount(path(i)), i < 3 ? 1 : 0);

    // Scrolled to the end: the last ones load, the first ones let their pictures go.
    column->setY(-900);
    // Moved up by 900, row 19 lies at 950 - 900 = 50, inside the view, and row 0 is far above it.
    QTRY_COMPARE(images.at(19)->status(), CachedImage::Ready);
    QTRY_VERIFY(images.at(0)->imageSize().isEmpty());
    // Row 10 went from 500 to -400 in one move without coming near the view, so it has still asked
    // for nothing.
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
        // The item goes at the end of this block, but the decoded picture must stay in the cache's
        // memory for the next one to find.
        auto elsewhere = item(cache, path, 64);
        QTRY_COMPARE(elsewhere->status(), CachedImage::Ready);
    }
    QQuickWindow window;
    window.resize(200, 200);
    auto *image = new CachedImage(window.contentItem());
    image->setImageCache(&cache);
    image->setSize(QSizeF(64, 64));
    image->setSource(m_server.url(path));
    // Empty until a frame has been shown, which keeps "no frame yet" apart from any status.
    std::optional<CachedImage::Status> atFirstFrame;
    connect(
        &window, &QQuickWindow::frameSwapped, this,
        [&] {
            // Later frames are ignored: a picture arriving with the second frame would be the very
            // flash this test is against. The direct connection runs this as the frame is swapped,
            // without a trip through the event loop during which the status could change.
            if (!atFirstFrame)
                atFirstFrame = image->status();
        },
        Qt::DirectConnection);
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
    // A delivery of -1 means the path is not served at all, so the server has no photo to answer
    // with.
    QTest::newRow("missing") << u"/photos/missing.png"_s << QByteArray() << -1;
    // This one arrives complete and within the byte limit, and fails when it is to be decoded.
    QTest::newRow("not a picture") << u"/photos/text.png"_s << QByteArray("not a picture") << 0;
    QTest::newRow("too large, announced") << u"/photos/large1.jpg"_s << large << int(HttpTestServer::Delivery::Whole);
    QTest::newRow("too large, unannounced")
        << u"/photos/large2.jpg"_s << large << int(HttpTestServer::Delivery::Unannounced);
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
    // Low enough to stop the noise photo, yet the small photo served for the later visit must fit
    // within it.
    limits.maxDownloadBytes = 4096;
    limits.stallMillis = 300;
    cache.setLimits(limits);
    if (delivery >= 0)
        m_server.serve(path, body, "image/jpeg", HttpTestServer::Delivery(delivery));

    auto image = item(cache, path, 64);
    QTRY_COMPARE(image->status(), CachedImage::Error);
    QVERIFY(image->imageSize().isEmpty());
    // A failed body must not stay on disk, or the later visit would read it back instead of asking
    // the server.
    QVERIFY(!cache.isCached(m_server.url(path)));
    QCOMPARE(m_server.requestCount(path), 1);
    QTRY_VERIFY(!image->findChild<PhotoRequest *>()); // the failed request is let go, not kept to retry

    // Only a later visit asks again (the failed control asked nothing more meanwhile), and gets
    // the photo once the server has it whole.
    m_server.serve(path, photo(64, 4), "image/jpeg");
    auto later = item(cache, path, 64);
    QTRY_COMPARE(later->status(), CachedImage::Ready);
    // One request from the failed visit and one from the later one.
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
    // 200 is not a multiple of 32, so it goes up to 7 * 32 = 224.
    QTest::newRow("card") << 200.0 << 1.0 << 2048 << 224;
    QTest::newRow("large") << 1000.0 << 1.0 << 2048 << 1024;
    // 1000 shown at a scale of 4 asks for 4000 pixels, more than the limit of 2048, and the source
    // has just 1600 to give.
    QTest::newRow("zoomed, source is the bound") << 1000.0 << 4.0 << 2048 << 1600;
    // 400 at a scale of 3 asks for 1200, which the limit cuts to 1024 although the source has
    // more.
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
    // Set before the size and the source, so that the first request already asks for the zoomed
    // size.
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
    // 400 goes up to 13 * 32 = 416.
    QTRY_COMPARE(image->imageSize(), QSize(416, 416));
    // A little smaller: the picture held still does.
    image->setSize(QSizeF(350, 350));
    // For 350 a fresh decode would give 352. The picture of 416 is large enough, so it must still
    // be there right after the resize.
    QCOMPARE(image->imageSize(), QSize(416, 416));
    QVERIFY(!image->findChild<PhotoRequest *>()); // nothing asked of the cache
    // Much smaller, then larger: decoded again each time, shown meanwhile.
    image->setSize(QSizeF(100, 100));
    // The old picture stays up until the new one is decoded; falling back to Loading would make
    // the photo blink on each resize.
    QCOMPARE(image->status(), CachedImage::Ready);
    QTRY_COMPARE(image->imageSize(), QSize(128, 128));
    image->setSize(QSizeF(600, 600));
    // The held picture of 128 is too small for 600, so the item goes back to the cache for 19 * 32
    // = 608.
    QTRY_COMPARE(image->imageSize(), QSize(608, 608));
}

void TestImageCache::decodedPicturesStayWithinTheirBudget()
{
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    ImageCache::Limits limits;
    // A 256 px photo takes 256 * 256 * 4 = 262,144 bytes, so exactly four of them fill this
    // budget.
    limits.decodedBytes = 1024 * 1024;
    cache.setLimits(limits);
    // Ten distinct 256 px photos at 4 bytes a pixel: two and a half times the budget.
    QList<QUrl> urls;
    for (int i = 0; i < 10; ++i) {
        const QString path = u"/photos/budget%1.jpg"_s.arg(i);
        m_server.serve(path, photo(256, 10 + i), "image/jpeg");
        urls.append(m_server.url(path));
        PhotoRequest *request = cache.request(urls.last(), 256, false, this);
        // The spy is attached after the request was made, so the cache must report through the
        // event loop and not from within request().
        QSignalSpy ready(request, &PhotoRequest::ready);
        QVERIFY(ready.wait());
        QCOMPARE(ready.first().first().value<QImage>().size(), QSize(256, 256));
        // Checked after each photo, so the budget must hold all the way and not just at the end.
        QVERIFY(cache.decodedBytesInMemory() <= limits.decodedBytes);
        // The request's parent is the test object, which lives on through all the tests, so it is
        // let go of here.
        delete request;
    }
    // The most recent stays in memory; the first went.
    QVERIFY(!cache.cached(urls.last(), 256, false).isNull());
    QVERIFY(cache.cached(urls.first(), 256, false).isNull());
}

void TestImageCache::jpegLayoutFromItsHeaders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("layout");
    // Builds one marker segment. Its length field counts its own two bytes: the 4 bytes of "JFIF"
    // give a length of 6, written high byte first.
    const auto segment = [](uchar marker, const QByteArray &payload) {
        const int length = int(payload.size()) + 2;
        return QByteArray("\xFF") + char(marker) + char(length >> 8) + char(length & 0xFF) + payload;
    };
    // A frame of 30000 x 30000 with `components`, and a scan over `scanned` of them.
    const auto frame = [&](uchar marker, int components) {
        // 0x7530 is 30000, given once for the height and once for the width. The explicit lengths
        // in these helpers matter where a payload contains zero bytes, since a plain C string
        // would end at the first of them.
        QByteArray payload("\x08\x75\x30\x75\x30", 5);
        payload += char(components);
        for (int c = 1; c <= components; ++c)
            payload += QByteArray(1, char(c)) + QByteArray("\x11\x00", 2);
        return segment(marker, payload);
    };
    // The scan header names its components. Whether it names as many as the frame has is what
    // tells one interleaved scan from several separate ones.
    const auto scan = [&](int scanned) {
        QByteArray payload(1, char(scanned));
        for (int c = 1; c <= scanned; ++c)
            payload += QByteArray(1, char(c)) + QByteArray(1, '\0');
        return segment(0xDA, payload + QByteArray("\x00\x3F\x00", 3)) + "entropy-coded data";
    };
    const QByteArray soi("\xFF\xD8", 2);
    const QByteArray app0 = segment(0xE0, "JFIF");
    using L = PhotoDecoder::JpegLayout;
    QTest::newRow("baseline") << soi + app0 + frame(0xC0, 3) + scan(3) << int(L::Sequential);
    // JPEG allows extra FF bytes in front of a marker, so the parser has to step over them to find
    // the frame.
    QTest::newRow("extended, after fill bytes") << soi + "\xFF\xFF" + frame(0xC1, 3) + scan(3) << int(L::Sequential);
    QTest::newRow("progressive") << soi + app0 + frame(0xC2, 3) + scan(1) << int(L::WholeFrame);
    QTest::newRow("progressive, all components first") << soi + frame(0xC2, 3) + scan(3) << int(L::WholeFrame);
    QTest::newRow("arithmetic progressive") << soi + frame(0xCA, 1) + scan(1) << int(L::WholeFrame);
    // With one component to a scan the colours arrive one after another, so no row is complete
    // before the last scan and the whole frame has to be held, baseline or not.
    QTest::newRow("baseline, one scan per component") << soi + frame(0xC0, 3) + scan(1) << int(L::WholeFrame);
    // One component in the scan is all there is in a grey frame, so this one can still be read row
    // by row.
    QTest::newRow("grey baseline") << soi + frame(0xC0, 1) + scan(1) << int(L::Sequential);
    QTest::newRow("scan before any frame") << soi + scan(3) << int(L::NotJpeg);
    // The frame segment says it is 17 bytes long, but the data is cut off after 9 bytes of it,
    // marker included.
    QTest::newRow("segment past the end") << soi + frame(0xC2, 3).left(9) << int(L::NotJpeg);
    QTest::newRow("PNG") << m_png << int(L::NotJpeg);
}

void TestImageCache::jpegLayoutFromItsHeaders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, layout);
    QCOMPARE(int(PhotoDecoder::jpegLayout(bytes)), layout);
}

void TestImageCache::photoOverItsPixelBudgetIsRefused_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("streamed");
    QTest::addColumn<qint64>("wholeFrame");
    QTest::addColumn<bool>("shown");
    const PhotoDecoder::Budget usual;
    // The photos are 256 * 256 = 65,536 pixels, between small (16,384) and large (262,144). Giving
    // one budget each value shows which of the two a format is held against.
    const qint64 small = 128 * 128, large = 512 * 512;
    QImage png(256, 256, QImage::Format_RGB32);
    png.fill(Qt::darkYellow);
    QTest::newRow("42 KB progressive claiming 30000 px")
        << claiming(progressive(256), QSize(30000, 30000)) << usual.streamedPixels << usual.wholeFramePixels << false;
    QTest::newRow("progressive over the whole-frame budget") << progressive(256) << large << small << false;
    QTest::newRow("sequential of that size, read in strips") << photo(256, 5) << large << small << true;
    // The budgets of the row before, swapped: the whole-frame budget has room to spare, but a
    // sequential JPEG is held against the streamed one.
    QTest::newRow("sequential over its budget") << photo(256, 6) << small << large << false;
    QTest::newRow("PNG over the whole-frame budget") << encoded(png, "PNG") << large << small << false;
    QTest::newRow("PNG within it") << encoded(png, "PNG") << small << large << true;
    // Well within both budgets, so it is refused for its format and not for its size.
    QTest::newRow("neither JPEG nor PNG") << encoded(png, "BMP") << large << large << false;
}

void TestImageCache::photoOverItsPixelBudgetIsRefused()
{
    QFETCH(QByteArray, body);
    QFETCH(qint64, streamed);
    QFETCH(qint64, wholeFrame);
    QFETCH(bool, shown);
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    ImageCache::Limits limits;
    limits.pixels = {streamed, wholeFrame};
    cache.setLimits(limits);
    const QString path = rowPath(u"budget"_s);
    // All bodies are announced as JPEG, the PNG ones too, so the format has to be found from the
    // bytes.
    m_server.serve(path, body, "image/jpeg");
    auto image = item(cache, path, 64);
    // Waits for either outcome first, so a wrong one is reported at once instead of after a
    // timeout.
    QTRY_VERIFY(image->status() == CachedImage::Ready || image->status() == CachedImage::Error);
    QCOMPARE(image->status(), shown ? CachedImage::Ready : CachedImage::Error);
    // A refused photo is not kept to be decoded again on the next visit.
    QCOMPARE(cache.isCached(m_server.url(path)), shown);
}

void TestImageCache::roundPictureIsTheCoinCentredInItsSquare_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("square");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("topShown"); // a point inside the circle, near its top
    const QColor copper(184, 115, 51);
    // The grey that copper turns into, about 128, is what the centre of the grey photo must show
    // in all three channels.
    const int g = qGray(copper.rgb());
    const auto filled = [&copper](int w, int h, QImage::Format format = QImage::Format_RGB32) {
        QImage image(w, h, format);
        image.fill(copper);
        return image;
    };
    QTest::newRow("square JPEG, reduced") << encoded(filled(200, 200), "JPG") << 64 << 64 << copper << true;
    // Asked for 400 from a source of 200, the result stays at 200: a picture is not enlarged.
    QTest::newRow("square JPEG, whole (zoomed)") << encoded(filled(200, 200), "JPG") << 400 << 200 << copper << true;
    QTest::newRow("square grey JPEG") << encoded(filled(200, 200, QImage::Format_Grayscale8), "JPG") << 400 << 200
                                      << QColor(g, g, g) << true;
    QTest::newRow("square PNG with alpha")
        << encoded(filled(120, 120, QImage::Format_ARGB32), "PNG") << 400 << 120 << copper << true;
    // A picture that is not square is centred: above or beside it the circle is empty.
    QTest::newRow("wide PNG") << encoded(filled(200, 100), "PNG") << 64 << 64 << copper << false;
    // The 100 px wide photo fills the square's full height, from x = 50 to 150, so the point at
    // (100, 25) lies on it. The wide picture becomes 64 by 32 and starts at y = 16, below its
    // point at y = 8.
    QTest::newRow("tall JPEG") << encoded(filled(100, 200), "JPG") << 400 << 200 << copper << true;
}

void TestImageCache::roundPictureIsTheCoinCentredInItsSquare()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, side);
    QFETCH(int, square);
    QFETCH(QColor, colour);
    QFETCH(bool, topShown);
    // The last argument asks for the round picture. The decoder is called directly, so neither
    // download nor cache plays a part.
    const PhotoDecoder::Result result = PhotoDecoder::decode(bytes, side, true);
    QVERIFY2(result.refusal.isEmpty(), qPrintable(result.refusal));
    const QImage &coin = result.image;
    QCOMPARE(coin.size(), QSize(square, square));
    const QColor centre = coin.pixelColor(square / 2, square / 2);
    QCOMPARE(centre.alpha(), 255);
    const int off =
        qAbs(centre.red() - colour.red()) + qAbs(centre.green() - colour.green()) + qAbs(centre.blue() - colour.blue());
    // The three channel differences together may reach 29, which leaves room for what JPEG
    // compression loses but not for swapped or missing channels.
    QVERIFY2(off < 30, qPrintable(centre.name()));
    // One pixel in from each corner is well outside the inscribed circle, so nothing of the photo
    // may show there.
    for (const QPoint corner :
         {QPoint(1, 1), QPoint(square - 2, 1), QPoint(1, square - 2), QPoint(square - 2, square - 2)})
        QCOMPARE(coin.pixelColor(corner).alpha(), 0);
    QCOMPARE(coin.pixelColor(square / 2, square / 8).alpha(), topShown ? 255 : 0);
}

void TestImageCache::slowDecodeIsGivenUpWithoutHoldingOthers()
{
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    ImageCache::Limits limits;
    // Far beyond the time budget: a sequential frame of 24000 px, every block of it read.
    limits.decodeMillis = 100;
    // 24000 by 24000 is 576 million pixels, exactly what this budget allows, so the photo passes
    // the size check and has to be stopped by the time limit.
    limits.pixels.streamedPixels = qint64(24000) * 24000;
    const QString slow = u"/photos/slow-decode.jpg"_s, quick = u"/photos/quick-decode.png"_s;
    m_server.serve(slow, claiming(photo(64, 7), QSize(24000, 24000)), "image/jpeg");
    m_server.serve(quick, m_png, "image/png");
    cache.setLimits(limits);
    auto stuck = item(cache, slow, 64);
    QTRY_COMPARE(stuck->status(), CachedImage::Error);
    // Given up on, the photo must not stay on disk, where the next visit would find it and start
    // the same slow decode again.
    QVERIFY(!cache.isCached(m_server.url(slow)));
    // Decoded while the slow one may still be going on.
    auto next = item(cache, quick, 64);
    QTRY_COMPARE(next->status(), CachedImage::Ready);
}

void TestImageCache::bodyPastTheCapEndsAsItArrives_data()
{
    QTest::addColumn<int>("delivery");
    QTest::newRow("chunked") << int(HttpTestServer::Delivery::ChunkedOpen);
    QTest::newRow("ended by the connection") << int(HttpTestServer::Delivery::UnannouncedOpen);
}

void TestImageCache::bodyPastTheCapEndsAsItArrives()
{
    QFETCH(int, delivery);
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    // The time limits are an hour here, so an error within the 30 seconds waited below must come
    // from the byte cap.
    ImageCache::Limits limits = patient();
    limits.maxDownloadBytes = 4096;
    cache.setLimits(limits);
    // The body is sent at once and the connection left open: only counting the bytes as they
    // come in ends it.
    const QString path = rowPath(u"endless"_s);
    m_server.serve(path, noise(400), "image/jpeg", HttpTestServer::Delivery(delivery));
    auto image = item(cache, path, 64);
    QTRY_COMPARE_WITH_TIMEOUT(image->status(), CachedImage::Error, 30000);
    QVERIFY(!cache.isCached(m_server.url(path)));
}

void TestImageCache::tricklingPhotoEndsAtItsDeadline()
{
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    ImageCache::Limits limits = patient();
    // Bytes keep arriving and the stall limit stays at an hour, so this deadline on the whole
    // download is what has to end it.
    limits.deadlineMillis = 300;
    cache.setLimits(limits);
    const QString path = u"/photos/trickle.jpg"_s;
    m_server.serve(path, photo(64, 8), "image/jpeg", HttpTestServer::Delivery::Trickle);
    auto image = item(cache, path, 64);
    QTRY_COMPARE_WITH_TIMEOUT(image->status(), CachedImage::Error, 30000);
    QVERIFY(!cache.isCached(m_server.url(path)));
    // The connection was let go of.
    QTRY_COMPARE(m_server.trickling(), 0);
}

// Six trickling photos hold every connection to their host; a seventh photo of that host waits
// for its turn and is timed only from when it is asked for.
void TestImageCache::queuedPhotoIsTimedFromItsRequest()
{
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    ImageCache::Limits limits;
    limits.stallMillis = 1000;
    limits.deadlineMillis = 2500;
    cache.setLimits(limits);
    m_server.setTrickleInterval(50);
    std::vector<std::unique_ptr<CachedImage>> slow;
    for (int i = 0; i < 6; ++i) {
        const QString path = u"/photos/busy%1.jpg"_s.arg(i);
        m_server.serve(path, photo(64, 20 + i), "image/jpeg", HttpTestServer::Delivery::Trickle);
        slow.push_back(item(cache, path, 64));
    }
    // The seventh photo is asked for once all six hold a connection; any earlier it might get one
    // of its own and not queue at all.
    QTRY_COMPARE(m_server.trickling(), 6);
    const QString path = u"/photos/queued.png"_s;
    m_server.serve(path, m_png, "image/png");
    auto queued = item(cache, path, 64);
    // A connection comes free when the limits end one of the six. A clock started when the item
    // asked, and not when the request went out, would by then have used up much or all of this
    // photo's own time.
    QTRY_COMPARE_WITH_TIMEOUT(queued->status(), CachedImage::Ready, 30000);
    QCOMPARE(m_server.requestCount(path), 1);
    for (const auto &image : slow)
        QTRY_COMPARE(image->status(), CachedImage::Error);
}

void TestImageCache::redirectsStayInThePhotosFolder_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("followed");
    QTest::newRow("within the folder") << QByteArray("/photos/moved/a.png") << u"/photos/moved/a.png"_s << true;
    // Resolved against a path under /photos/, the ".." leads to /private/a.png: the same server,
    // but another folder.
    QTest::newRow("relative, out of the folder") << QByteArray("../private/a.png") << u"/private/a.png"_s << false;
    // The target is empty because this host is not the test server, so there is no count to
    // compare afterwards.
    QTest::newRow("to a plain http host") << QByteArray("http://photos.example.org/photos/a.png") << QString() << false;
}

void TestImageCache::redirectsStayInThePhotosFolder()
{
    QFETCH(QByteArray, location);
    QFETCH(QString, target);
    QFETCH(bool, followed);
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    const QString path = rowPath(u"redirect"_s);
    m_server.redirect(path, location);
    // Served even where the redirect must be refused, so that an error cannot come from the target
    // merely being absent.
    if (!target.isEmpty())
        m_server.serve(target, m_png, "image/png");
    const int before = m_server.requestCount(target);
    auto image = item(cache, path, 64);
    QTRY_VERIFY(image->status() == CachedImage::Ready || image->status() == CachedImage::Error);
    QCOMPARE(image->status(), followed ? CachedImage::Ready : CachedImage::Error);
    // The refused target must not even be asked for; dropping its answer afterwards would not be
    // enough.
    if (!target.isEmpty())
        QCOMPARE(m_server.requestCount(target), before + (followed ? 1 : 0));
}

void TestImageCache::sweepDropsOldEntries()
{
    QTemporaryDir dir;
    const QUrl oldUrl = m_server.url(u"/photos/old.png"_s);
    const QUrl newUrl = m_server.url(u"/photos/a.png"_s);
    m_server.serve(u"/photos/old.png"_s, m_png, "image/png");
    {
        // This cache is closed at the end of the block, before the files it wrote are given new
        // times.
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
        // The file names do not tell the address, so it is read from the metadata that
        // QNetworkDiskCache stores in each file.
        const bool isOld = QNetworkDiskCache().fileMetaData(path).url() == oldUrl;
        // One entry is a minute past the limit and the other an hour short of it, so both sides of
        // the boundary are tested.
        const qint64 age = isOld ? ImageCache::kMaxAgeSeconds + 60 : ImageCache::kMaxAgeSeconds - 3600;
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-age), QFileDevice::FileModificationTime));
        aged += isOld;
    }
    // Makes sure the loop found the old entry; otherwise the sweep would have nothing to drop and
    // the failure below would be hard to read.
    QCOMPARE(aged, 1);

    AppHarness app;
    app.state().openSettings(app.settingsFile());
    app.state().openImageCache(dir.filePath(u"cache"_s));
    ImageCache *cache = app.state().imageCache();
    // Attached before the sweep is asked for, so that its signal cannot be missed.
    QSignalSpy swept(cache, &ImageCache::swept);
    cache->sweepLater();
    QVERIFY(swept.wait());
    // The signal carries the number of entries dropped.
    QCOMPARE(swept.first().first().toInt(), 1);
    QVERIFY(!cache->isCached(oldUrl));
    QVERIFY(cache->isCached(newUrl));
}

void TestImageCache::zoomedPictureGoesWithItsItem_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("keep");
    // Both rows decode to 1024 pixels. Here the picture may be kept but is zoomed; in the next it
    // is not zoomed but asks not to be kept. Either one must be enough to leave it out of the
    // cache's memory.
    QTest::newRow("zoomed eight times") << 8.0 << true;
    QTest::newRow("a page's large picture") << 1.0 << false;
}

void TestImageCache::zoomedPictureGoesWithItsItem()
{
    QFETCH(qreal, scale);
    QFETCH(bool, keep);
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    const QString path = u"/photos/big.jpg"_s;
    auto card = item(cache, path, 128);
    QTRY_COMPARE(card->status(), CachedImage::Ready);
    // What the card's own picture takes, as the level to come back to.
    const qint64 cards = cache.decodedBytesInMemory();
    QVERIFY(cards > 0);
    {
        // The same photo large on a detail page: sharp while it is shown...
        auto large = std::make_unique<CachedImage>();
        large->setImageCache(&cache);
        large->setProperty("keepDecoded", keep);
        large->setDecodeScale(scale);
        // An item of 128 at a scale of 8, or of 1024 at a scale of 1.
        large->setSize(QSizeF(1024 / scale, 1024 / scale));
        large->setSource(m_server.url(path));
        QTRY_COMPARE(large->imageSize(), QSize(1024, 1024));
        // Not in the shared memory even while it is shown: the item alone holds it.
        QVERIFY(cache.cached(m_server.url(path), 1024, false).isNull());
    }
    // ...and nothing of it left once the page has gone; the card's picture is still there.
    QCOMPARE(cache.decodedBytesInMemory(), cards);
    QVERIFY(!cache.cached(m_server.url(path), 128, false).isNull());
}

void TestImageCache::diskCapacityFollowsTheCatalogue_data()
{
    QTest::addColumn<int>("photos");
    QTest::addColumn<qint64>("average");
    QTest::addColumn<qint64>("cached");
    QTest::addColumn<qint64>("free");
    QTest::addColumn<qint64>("capacity");
    QTest::addColumn<bool>("holds");
    // Decimal units, a million and a thousand million bytes.
    constexpr qint64 MB = 1000 * 1000;
    constexpr qint64 GB = 1000 * MB;
    const qint64 margin = ImageCache::kDiskMarginBytes;
    const qint64 minimum = ImageCache::kMinimumDiskBytes;
    // A quarter over the catalogue: 2,360 photos of 550 KB need more than a fixed gigabyte.
    QTest::newRow("catalogue, roomy disk") << 2360 << 550 * 1000LL << 0LL << 80 * GB << 1622500000LL << true;
    // 2000 * 1.2 MB is 2.4 GB, and a quarter more makes 3 GB.
    QTest::newRow("large photos") << 2000 << 1200 * 1000LL << 900 * MB << 80 * GB << 3 * GB << true;
    QTest::newRow("no catalogue yet") << 0 << 550 * 1000LL << 0LL << 80 * GB << minimum << true;
    // 40 * 550 KB and a quarter is 27.5 MB, below the minimum, so the minimum stands.
    QTest::newRow("small catalogue") << 40 << 550 * 1000LL << 0LL << 80 * GB << minimum << true;
    // The free space less the margin, on top of what is held: the disk is never filled.
    QTest::newRow("tight disk") << 2360 << 550 * 1000LL << 300 * MB << margin + 500 * MB << 800 * MB << false;
    // The free space less the margin is exactly what the catalogue needs, and that counts as
    // holding it.
    QTest::newRow("just enough") << 2360 << 550 * 1000LL << 0LL << margin + 1622500000LL << 1622500000LL << true;
    // Less is free than the margin, so nothing may be added, but the 300 MB already held may stay.
    QTest::newRow("inside the margin") << 2360 << 550 * 1000LL << 300 * MB << margin / 2 << 300 * MB << false;
    QTest::newRow("full disk, nothing held") << 2360 << 550 * 1000LL << 0LL << 0LL << 0LL << false;
}

void TestImageCache::diskCapacityFollowsTheCatalogue()
{
    QFETCH(int, photos);
    QFETCH(qint64, average);
    QFETCH(qint64, cached);
    QFETCH(qint64, free);
    QFETCH(qint64, capacity);
    QFETCH(bool, holds);
    // The free space is an argument here, so the result does not depend on the disk the test runs
    // on.
    const ImageCache::Capacity got = ImageCache::capacityFor(photos, average, cached, free);
    QCOMPARE(got.bytes, capacity);
    QCOMPARE(got.holdsCatalogue, holds);
}

void TestImageCache::secondPassOverTheCatalogueDownloadsNothing()
{
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    ImageCache::Limits limits = patient();
    limits.minimumDiskBytes = 0; // the catalogue alone sizes the cache
    limits.decodedBytes = 1024; // nothing kept decoded: the second pass reads the disk
    // Reports 100 GB free whatever the real disk has, so the capacity follows from the catalogue
    // alone.
    limits.freeDiskBytes = [](const QString &) { return qint64(100) * 1000 * 1000 * 1000; };
    cache.setLimits(limits);
    // A catalogue of distinct photos, each stored as it is met, seen once in order and then again,
    // as a reader paging through every date twice.
    constexpr int kPhotos = 24;
    cache.setCataloguePhotos(kPhotos);
    const QByteArray body = noise(160);
    const auto path = [](int i) { return u"/photos/catalogue%1.jpg"_s.arg(i); };
    for (int i = 0; i < kPhotos; ++i)
        m_server.serve(path(i), body, "image/jpeg");
    for (int pass = 1; pass <= 2; ++pass) {
        for (int i = 0; i < kPhotos; ++i) {
            auto image = item(cache, path(i), 64);
            // Right after the source is set, the first pass must be downloading and the second
            // must have found the photo on disk.
            QCOMPARE(image->downloading(), pass == 1);
            QTRY_COMPARE(image->status(), CachedImage::Ready);
            QCOMPARE(m_server.requestCount(path(i)), 1);
        }
    }
    // More than the bodies alone, because the metadata of each entry is stored with it.
    QVERIFY(cache.diskBytes() > kPhotos * body.size());
    QVERIFY(cache.diskBytes() <= cache.diskCapacity());
    QVERIFY(cache.holdsCatalogue());
}

void TestImageCache::shortDiskIsToldAndClearingEmptiesIt()
{
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    // Captured by reference in the limits below, so the test can shrink the disk later without
    // setting the limits again.
    qint64 free = qint64(100) * 1000 * 1000 * 1000;
    ImageCache::Limits limits = patient();
    limits.freeDiskBytes = [&free](const QString &) { return free; };
    cache.setLimits(limits);
    PhotoCacheState state;
    state.setImageCache(&cache);
    QSignalSpy changed(&state, &PhotoCacheState::changed);

    cache.setCataloguePhotos(2000);
    QVERIFY(state.holdsCatalogue());
    // 2,000 photos taken at a megabyte each until one is measured, a quarter over.
    QCOMPARE(cache.diskCapacity(), 2000 * ImageCache::kAssumedPhotoBytes * 5 / 4);
    QCOMPARE(state.sizeText(), u"0 bytes of 2.6 GB"_s);
    free = ImageCache::kDiskMarginBytes + 100 * 1000 * 1000;
    // Setting the count makes the cache look at the free space again. Nothing is held yet, so the
    // capacity is the free space less the margin, 100 MB.
    cache.setCataloguePhotos(2001);
    QVERIFY(!state.holdsCatalogue());
    QCOMPARE(cache.diskCapacity(), 100 * 1000 * 1000);
    QVERIFY(!changed.isEmpty());

    const QString path = u"/photos/a.png"_s;
    // Other tests have already asked for this photo, so the count is taken relative to now.
    const int before = m_server.requestCount(path);
    {
        auto image = item(cache, path, 64);
        QTRY_COMPARE(image->status(), CachedImage::Ready);
    }
    QVERIFY(cache.isCached(m_server.url(path)));
    QVERIFY(cache.diskBytes() > 0);
    state.clear();
    QCOMPARE(cache.diskBytes(), 0);
    QVERIFY(!cache.isCached(m_server.url(path)));
    // At another size, so that it is not the picture still held decoded.
    auto again = item(cache, path, 96);
    QVERIFY(again->downloading());
    QTRY_COMPARE(again->status(), CachedImage::Ready);
    // One download before the clearing and one after it.
    QCOMPARE(m_server.requestCount(path), before + 2);
}

QTEST_MAIN(TestImageCache)
#include "tst_image_cache.moc"
