/*
 * Checks two pages of the running app, what it hands over for opening, and the limits of its photo
 * cache. One app is built in initTestCase and shared by the tests, so init pops back to the root
 * route and empties the recorder before each of them. A test pushes a page with open, looks up
 * items in it by name, changes the session, theme or cache object behind it and compares what the
 * items then show. Requests to open an address end in the recorder's list, where they can be
 * counted. Changes to the shared app outlive a test, so tests set their starting state or restore
 * it.
 */
#include "state/persistent_settings.h"
#include "state/theme_notifier.h"
#include "store/image_cache.h"
#include "support/app_harness.h"

#include <QDesktopServices>
#include <QDirIterator>
#include <QNetworkDiskCache>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

// Receives what the app asks the operating system to open, so that no browser starts.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name, "open", so it has to remain a slot that takes one
    // QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

// The preferences and contributors pages, pushed over the real frame.
class TestPreferencesPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void userIdRowOnlyWhileSignedIn();
    void themeSwitchRecoloursAndIsKept();
    void creditEntriesAndTheirLinks();
    void launchOpensOnlyWebAndMail_data();
    void launchOpensOnlyWebAndMail();
    void photoCacheSizeShortDiskAndClearing();

private:
    void open(const QString &route);
    void click(QQuickItem *item);

    std::unique_ptr<AppHarness> m_app;
    // Registered by address for the schemes in kSchemes, so it has to live until cleanupTestCase
    // unregisters it.
    UrlRecorder m_recorder;
};

namespace {
// Includes schemes that launchURL has to refuse: if one got through, it would be counted by the
// recorder instead of reaching the desktop.
const QStringList kSchemes{u"http"_s, u"https"_s, u"mailto"_s, u"file"_s, u"ftp"_s, u"javascript"_s, u"smb"_s};
}

void TestPreferencesPage::initTestCase()
{
    prepareTestEnvironment();
    // Registered before the app exists, so that nothing it opens while starting up gets past the
    // recorder.
    for (const QString &scheme : kSchemes)
        QDesktopServices::setUrlHandler(scheme, &m_recorder, "open");
    m_app = std::make_unique<AppHarness>();
    m_app->open();
    QVERIFY(m_app->loadFrame());
    // The other helpers build on this single root route: init pops until one route is left, and
    // open expects "/" below the page it pushes.
    QTRY_COMPARE(m_app->state().navigatorKey()->routes(), QStringList{u"/"_s});
}

void TestPreferencesPage::cleanupTestCase()
{
    for (const QString &scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void TestPreferencesPage::init()
{
    Navigation *nav = m_app->state().navigatorKey();
    // Each pop has to show in the route list before the next one is made. If a pop has no effect,
    // the wait times out and leaves init, where a bare loop would run for ever.
    while (nav->routes().size() > 1) {
        const int depth = int(nav->routes().size());
        nav->pop();
        QTRY_COMPARE(nav->routes().size(), depth - 1);
    }
    // The link and launch tests compare absolute counts, so the list has to start empty.
    m_recorder.opened.clear();
}

// Pushes a route and waits in turn for the route list, the page item and the end of the
// transition. It expects exactly the root and the new route, so it can be called once per test,
// after init has emptied the stack.
void TestPreferencesPage::open(const QString &route)
{
    m_app->state().navigatorKey()->pushNamed(route);
    QTRY_COMPARE(m_app->state().navigatorKey()->routes(), (QStringList{u"/"_s, route}));
    QTRY_VERIFY(m_app->currentPage() && m_app->currentPage()->property("routeName").toString() == route);
    // Clicks land where the page stands once it has slid in.
    QTRY_VERIFY(!m_app->find<QQuickItem>(u"navigator"_s)->property("busy").toBool());
}

// Sends a real mouse click to the middle of the item, given in scene coordinates, which are those
// of the window. The click goes through normal hit testing, so an item covered by another one does
// not get it.
void TestPreferencesPage::click(QQuickItem *item)
{
    QVERIFY(item && item->isVisible());
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_app->window(), Qt::LeftButton, {}, centre.toPoint());
}

void TestPreferencesPage::userIdRowOnlyWhileSignedIn()
{
    Session *session = m_app->state().session();
    // The session is shared, so the user is cleared first. The page then opens signed out, and the
    // row has to react to later changes while the page stays open.
    session->setUserId(QString());
    open(u"/preferences"_s);
    auto *page = qobject_cast<QQuickItem *>(m_app->currentPage());
    QCOMPARE(AppHarness::findIn(page, u"pageTitle"_s)->property("text").toString(), u"Settings"_s);
    QQuickItem *row = AppHarness::findIn(page, u"userIDText"_s);
    QQuickItem *themeSwitch = AppHarness::findIn(page, u"selectThemeCheckbox"_s);
    QVERIFY(row && themeSwitch);
    QVERIFY(!row->isVisible());
    QVERIFY(themeSwitch->isVisible());

    session->setUserId(u"demo"_s);
    // There is no wait here: the row has to be visible as soon as setUserId returns. Positions may
    // settle later, which is why the comparison of places below is retried.
    QVERIFY(row->isVisible());
    QCOMPARE(AppHarness::findIn(page, u"userIDValue"_s)->property("text").toString(), u"demo"_s);
    // The switch sits below the User ID, the copyright at the foot of the page.
    QTRY_VERIFY(themeSwitch->mapToScene(QPointF()).y() >= row->mapToScene(QPointF(0, row->height())).y());
    QQuickItem *bar = AppHarness::findIn(page, u"copyrightBar"_s);
    QVERIFY(bar && bar->isVisible());
    // The lower edge of the bar in scene coordinates equals the window height, so it touches the
    // bottom: a bar 30 high would start at height minus 30.
    QCOMPARE(bar->mapToScene(QPointF(0, bar->height())).y(), m_app->window()->height());
    QTRY_COMPARE(AppHarness::findIn(bar, u"versionText"_s)->property("text").toString(),
                 u"V"_s + QStringLiteral(COPPERMARK_VERSION));

    session->setUserId(u""_s);
    QVERIFY(!row->isVisible());
}

void TestPreferencesPage::themeSwitchRecoloursAndIsKept()
{
    ThemeNotifier *theme = m_app->state().themeProvider();
    // The switch only toggles, so the titles expected below hold only when the theme starts out
    // dark, whatever was set before.
    theme->setTheme(ThemeNotifier::Dark);
    open(u"/preferences"_s);
    auto *page = qobject_cast<QQuickItem *>(m_app->currentPage());
    QQuickItem *themeSwitch = AppHarness::findIn(page, u"selectThemeCheckbox"_s);
    QQuickItem *title = AppHarness::findIn(themeSwitch, u"switchTitle"_s);
    QCOMPARE(title->property("text").toString(), u"Dark Theme"_s);
    // The page's background is itself an item, so the colour is read in two steps. It is kept to
    // show that the open page changes colour after the click.
    const QColor darkBackground = page->property("background").value<QQuickItem *>()->property("color").value<QColor>();

    click(AppHarness::findIn(themeSwitch, u"switch"_s));
    QTRY_VERIFY(!theme->isDarkMode());
    QTRY_COMPARE(title->property("text").toString(), u"Light Theme"_s);
    const QColor lightBackground =
        page->property("background").value<QQuickItem *>()->property("color").value<QColor>();
    QVERIFY(lightBackground != darkBackground);
    QCOMPARE(lightBackground, theme->cardBkgColor());

    // The next start comes up in the chosen theme.
    {
        // A second settings object opens the same file, as a new start would, and a temporary
        // notifier takes its theme from it. The block closes that object before the switch is used
        // again.
        PersistentSettings next;
        next.initPersistentSettingsCm(m_app->settingsFile());
        QVERIFY(!ThemeNotifier(&next).isDarkMode());
    }
    // Checks the way back and leaves the shared app in the dark theme.
    click(AppHarness::findIn(themeSwitch, u"switch"_s));
    QTRY_VERIFY(theme->isDarkMode());
    QTRY_COMPARE(title->property("text").toString(), u"Dark Theme"_s);
}

void TestPreferencesPage::creditEntriesAndTheirLinks()
{
    open(u"/credits"_s);
    auto *page = qobject_cast<QQuickItem *>(m_app->currentPage());
    QCOMPARE(AppHarness::findIn(page, u"pageTitle"_s)->property("text").toString(), u"Contributors"_s);

    // Gathered in page order, so that position i in each list belongs to credit_i.
    QStringList icons;
    QList<bool> links, mails;
    qreal lastY = -1;
    for (int i = 0; i < 6; ++i) {
        QQuickItem *entry = AppHarness::findIn(page, u"credit_%1"_s.arg(i));
        QVERIFY2(entry, qPrintable(QString::number(i)));
        // Starting from -1 lets a first entry at 0 pass; after that each entry has to begin
        // strictly below the one before.
        QVERIFY(entry->mapToScene(QPointF()).y() > lastY);
        lastY = entry->mapToScene(QPointF()).y();
        icons << AppHarness::findIn(entry, u"creditIcon"_s)->property("name").toString();
        // Each entry carries both items and hides the one it has no use for, so visibility is what
        // counts, not presence.
        links << AppHarness::findIn(entry, u"creditLink"_s)->isVisible();
        mails << AppHarness::findIn(entry, u"creditEmail"_s)->isVisible();
    }
    // Pins the number of entries at six. A new entry needs a higher loop bound, a later index here
    // and one more value in each of the three lists.
    QVERIFY(!AppHarness::findIn(page, u"credit_6"_s));
    QCOMPARE(icons, (QStringList{u"person"_s, u"person"_s, u"person"_s, u"museum"_s, u"person"_s, u"person"_s}));
    QCOMPARE(links, (QList<bool>{false, true, true, true, false, true}));
    QCOMPARE(mails, (QList<bool>{false, false, false, false, false, true}));

    // A named link shows its name, an unnamed one its address; both open the address.
    QQuickItem *named = AppHarness::findIn(AppHarness::findIn(page, u"credit_1"_s), u"creditLink"_s);
    QQuickItem *plain = AppHarness::findIn(AppHarness::findIn(page, u"credit_2"_s), u"creditLink"_s);
    QVERIFY(!named->property("text").toString().startsWith(u"http"_s));
    QVERIFY(plain->property("text").toString().startsWith(u"https://"_s));
    click(plain);
    // Each click waits for its request to arrive before the next is made, so the counts run 1, 2,
    // 3 and opened.at(n) belongs to click n + 1.
    QTRY_COMPARE(m_recorder.opened.size(), 1);
    QCOMPARE(m_recorder.opened.constFirst(), QUrl(plain->property("text").toString()));
    click(named);
    QTRY_COMPARE(m_recorder.opened.size(), 2);
    // The text of a named link does not show its address, so only the scheme can be compared.
    QCOMPARE(m_recorder.opened.at(1).scheme(), u"https"_s);

    QQuickItem *mail = AppHarness::findIn(AppHarness::findIn(page, u"credit_5"_s), u"creditEmail"_s);
    QCOMPARE(mail->width(), 36.0);
    QCOMPARE(mail->property("tooltip").toString(), u"Email"_s);
    click(mail);
    QTRY_COMPARE(m_recorder.opened.size(), 3);
    QCOMPARE(m_recorder.opened.at(2).scheme(), u"mailto"_s);
    // In a mailto URL the recipient is the path, so that is where the "@" has to be.
    QVERIFY(m_recorder.opened.at(2).path().contains(u'@'));
}

// Pairs an address with whether launchURL lets it through. A permitted scheme is not enough: a web
// address also needs a host and a mail address a recipient. Text without a scheme is refused.
void TestPreferencesPage::launchOpensOnlyWebAndMail_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << u"https://example.org/a?b=c"_s << true;
    QTest::newRow("http") << u"http://example.org/"_s << true;
    // QUrl lower-cases the scheme when it parses, so what the recorder gets still equals
    // QUrl(address).
    QTest::newRow("upper-case scheme") << u"HTTPS://example.org/"_s << true;
    QTest::newRow("mail") << u"mailto:someone@example.org"_s << true;
    QTest::newRow("local file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("script") << u"javascript:alert(1)"_s << false;
    QTest::newRow("file share") << u"smb://host/share"_s << false;
    QTest::newRow("ftp") << u"ftp://example.org/"_s << false;
    QTest::newRow("web without host") << u"https:///path"_s << false;
    QTest::newRow("mail without address") << u"mailto:"_s << false;
    QTest::newRow("relative") << u"/etc/passwd"_s << false;
    QTest::newRow("empty") << u""_s << false;
}

void TestPreferencesPage::launchOpensOnlyWebAndMail()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    m_app->state().launchURL(address);
    // A marker opened afterwards proves the first request has had its turn.
    m_app->state().launchURL(u"https://marker.example/"_s);
    QTRY_VERIFY(!m_recorder.opened.isEmpty() && m_recorder.opened.constLast().host() == u"marker.example"_s);
    // The marker counts for one in either case. An https address gives two entries, itself first;
    // a file address leaves the marker alone.
    QCOMPARE(m_recorder.opened.size(), opened ? 2 : 1);
    if (opened)
        QCOMPARE(m_recorder.opened.constFirst(), QUrl(address));
}

void TestPreferencesPage::photoCacheSizeShortDiskAndClearing()
{
    ImageCache *cache = m_app->state().imageCache();
    const ImageCache::Limits before = cache->limits();
    // The lambda shares this number with the test, which can therefore lower the free space after
    // the limits have been handed over. It starts at 100 GB, so the disk is no constraint at
    // first.
    auto free = std::make_shared<qint64>(qint64(100) * 1000 * 1000 * 1000);
    ImageCache::Limits limits = before;
    limits.freeDiskBytes = [free](const QString &) { return *free; };
    cache->setLimits(limits);
    // A failed check returns from the function, so the shared cache is put back by a guard that
    // runs on every way out.
    const auto restore = qScopeGuard([cache, before] {
        cache->setLimits(before);
        cache->setCataloguePhotos(0);
    });
    // 1000 photos at 1 MB and a quarter on top make 1250 MB, which the page rounds to 1.3 GB.
    cache->setCataloguePhotos(1000);
    // An entry stored before the page opens, as a photo seen earlier.
    {
        QNetworkDiskCache writer;
        writer.setCacheDirectory(cache->directory());
        QNetworkCacheMetaData meta;
        // The address only serves as the key of the entry; the writer does not fetch it.
        meta.setUrl(QUrl(u"http://127.0.0.1:9/photos/seen.jpg"_s));
        QIODevice *body = writer.prepare(meta);
        QVERIFY(body);
        body->write(QByteArray(4096, 'x'));
        writer.insert(body);
    }
    // Counts the data files on disk, not the figure shown on the page. It searches subdirectories
    // because QNetworkDiskCache spreads its entries over them.
    const auto entries = [cache] {
        int n = 0;
        for (QDirIterator it(cache->directory(), {u"*.d"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();
             it.next())
            ++n;
        return n;
    };
    QCOMPARE(entries(), 1);

    open(u"/preferences"_s);
    auto *page = qobject_cast<QQuickItem *>(m_app->currentPage());
    QQuickItem *size = AppHarness::findIn(page, u"photoCacheSize"_s);
    QQuickItem *button = AppHarness::findIn(page, u"clearPhotoCacheButton"_s);
    QQuickItem *shortDisk = AppHarness::findIn(page, u"photoCacheShort"_s);
    QVERIFY(size && button && shortDisk);
    // A thousand photos taken at a megabyte each until one is measured, a quarter over.
    QVERIFY(size->property("text").toString().endsWith(u" of 1.3 GB"_s));
    QCOMPARE(button->property("text").toString(), u"Clear photo cache"_s);
    QVERIFY(!shortDisk->isVisible());

    // The disk fills up from elsewhere: the cache stops short of the margin, and says so.
    *free = ImageCache::kDiskMarginBytes + 10 * 1000 * 1000;
    // Setting another count makes the cache work out its limit again with the new free space. 1001
    // photos would need about 1251 MB, but only 10 MB are left above the margin, and that becomes
    // the limit.
    cache->setCataloguePhotos(1001);
    QVERIFY(shortDisk->isVisible());
    // Takes what follows the first " of ", since the used size before it depends on how much the
    // stored entry occupies.
    QCOMPARE(size->property("text").toString().section(u" of "_s, 1), u"10.0 MB"_s);

    click(button);
    // Once the files are gone the used size has to read zero, while the limit stays at 10 MB.
    QTRY_COMPARE(entries(), 0);
    QCOMPARE(size->property("text").toString(), u"0 bytes of 10.0 MB"_s);
}

QTEST_MAIN(TestPreferencesPage)
#include "tst_preferences_page.moc"
