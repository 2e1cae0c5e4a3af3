#include "state/image_cache.h"
#include "support/app_harness.h"
#include "support/http_test_server.h"
#include "ui/cached_image.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestImageCache : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fetchedOnceThenFromDisk();
    void failureIsReported();
    void sweepDropsOldEntries();

private:
    QByteArray m_png;
    HttpTestServer m_server;
};

void TestImageCache::initTestCase()
{
    prepareTestEnvironment();
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(184, 115, 51));
    QBuffer buffer(&m_png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QVERIFY(m_server.start());
    m_server.serve(u"/photos/a.png"_s, m_png, "image/png");
}

void TestImageCache::fetchedOnceThenFromDisk()
{
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    CachedImage::setImageCache(&cache);
    const QUrl url = m_server.url(u"/photos/a.png"_s);

    CachedImage first;
    first.setSource(url);
    QCOMPARE(first.status(), CachedImage::Loading);
    QVERIFY(first.downloading());
    QTRY_COMPARE(first.status(), CachedImage::Ready);
    QCOMPARE(first.progress(), 1.0);
    QCOMPARE(first.imageSize(), QSize(64, 64));
    QCOMPARE(m_server.requestCount(u"/photos/a.png"_s), 1);
    QVERIFY(cache.isCached(url));

    // A second picture control, and a new cache object on the same directory (a restart).
    ImageCache restarted(dir.filePath(u"cache"_s));
    CachedImage::setImageCache(&restarted);
    CachedImage second;
    second.setSource(url);
    QVERIFY(!second.downloading());
    QTRY_COMPARE(second.status(), CachedImage::Ready);
    QCOMPARE(second.imageSize(), QSize(64, 64));
    QCOMPARE(m_server.requestCount(u"/photos/a.png"_s), 1);
    CachedImage::setImageCache(nullptr);
}

void TestImageCache::failureIsReported()
{
    QTemporaryDir dir;
    ImageCache cache(dir.filePath(u"cache"_s));
    CachedImage::setImageCache(&cache);
    CachedImage missing;
    missing.setSource(m_server.url(u"/photos/missing.png"_s));
    QTRY_COMPARE(missing.status(), CachedImage::Error);
    QVERIFY(!missing.downloading());
    QVERIFY(!cache.isCached(m_server.url(u"/photos/missing.png"_s)));

    // Not an image at all.
    m_server.serve(u"/photos/text.png"_s, "not a picture", "image/png");
    CachedImage garbage;
    garbage.setSource(m_server.url(u"/photos/text.png"_s));
    QTRY_COMPARE(garbage.status(), CachedImage::Error);
    CachedImage::setImageCache(nullptr);
}

void TestImageCache::sweepDropsOldEntries()
{
    QTemporaryDir dir;
    const QUrl oldUrl = m_server.url(u"/photos/old.png"_s);
    const QUrl newUrl = m_server.url(u"/photos/a.png"_s);
    m_server.serve(u"/photos/old.png"_s, m_png, "image/png");
    {
        ImageCache cache(dir.filePath(u"cache"_s));
        CachedImage::setImageCache(&cache);
        CachedImage a, b;
        a.setSource(oldUrl);
        b.setSource(newUrl);
        QTRY_COMPARE(a.status(), CachedImage::Ready);
        QTRY_COMPARE(b.status(), CachedImage::Ready);
        CachedImage::setImageCache(nullptr);
    }
    // Age one entry past 90 days, the other just under.
    ImageCache probe(dir.filePath(u"cache"_s));
    QDirIterator it(dir.filePath(u"cache"_s), {u"*.d"_s}, QDir::Files, QDirIterator::Subdirectories);
    int aged = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const bool isOld = probe.isCached(oldUrl) && QNetworkDiskCache().fileMetaData(path).url() == oldUrl;
        const qint64 age = isOld ? ImageCache::kMaxAgeSeconds + 60 : ImageCache::kMaxAgeSeconds - 3600;
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-age), QFileDevice::FileModificationTime));
        aged += isOld;
    }
    QCOMPARE(aged, 1);

    AppHarness app;
    app.state().openSettings(app.settingsFile());
    app.state().openImageCache(dir.filePath(u"cache"_s));
    QVERIFY(!app.state().imageCache()->isCached(oldUrl));
    QVERIFY(app.state().imageCache()->isCached(newUrl));
}

QTEST_MAIN(TestImageCache)
#include "tst_image_cache.moc"
