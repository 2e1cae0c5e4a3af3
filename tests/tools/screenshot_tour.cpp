// Walks the real app through every page and dialog on a fresh embedded demo store and saves a
// picture of each, in both themes and at the given window sizes. Run it on a real display (Xvfb):
// the offscreen platform leaves out toolbars, button backgrounds and shadows.
//
//   cm_screenshot_tour <output dir> [WIDTHxHEIGHT ...]
//
// With CM_TOUR_HIGH_CONTRAST set, the pictures are taken with High Contrast on and named
// <page>-hc-<theme>-<width>.png.
#include "store/store_choice.h"
#include "support/app_harness.h"
#include "support/page_driver.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

struct Size
{
    int width;
    int height;
};

class Tour
{
public:
    Tour(AppHarness &app, const QDir &out) : m_app(app), m_out(out) { }

    bool failed() const { return m_failed; }

    void setLook(ThemeNotifier::Mode mode, Size size)
    {
        ThemeNotifier *theme = m_app.state().themeProvider();
        theme->setTheme(mode);
        m_theme =
            (theme->highContrast() ? u"hc-"_s : QString()) + (mode == ThemeNotifier::Dark ? u"dark"_s : u"light"_s);
        resize(size);
    }

    Size size() const { return m_size; }

    void resize(Size size)
    {
        m_size = size;
        m_app.window()->resize(size.width, size.height);
    }

    // Lets layouts, photographs and transitions settle, then saves the window as
    // <name>-<theme>-<width>.png.
    void shot(const QString &name)
    {
        settle();
        const QString file = m_out.filePath(u"%1-%2-%3.png"_s.arg(name, m_theme).arg(m_size.width));
        if (!m_app.window()->grabWindow().save(file)) {
            QTextStream(stderr) << "cannot save " << file << '\n';
            m_failed = true;
            return;
        }
        QTextStream(stdout) << file << '\n';
    }

    // A step that must work for the pictures after it to mean anything.
    bool check(bool ok, const char *what)
    {
        if (!ok) {
            QTextStream(stderr) << "screenshot tour: " << what << " failed\n";
            m_failed = true;
        }
        return ok;
    }

    void push(const QString &route, const QVariantMap &properties = {})
    {
        Navigation *nav = m_app.state().navigatorKey();
        auto *stack = m_app.find<QQuickItem>(u"navigator"_s);
        nav->pushNamed(route, properties);
        check(QTest::qWaitFor([&] { return nav->currentRoute() == route && !stack->property("busy").toBool(); }, 10000),
              qPrintable(u"opening "_s + route));
    }

    void back() { check(PageDriver::backHome(m_app), "going back to the main page"); }

    // Presses a visible control by its pressed() or clicked() signal.
    void press(const QString &objectName)
    {
        auto *item = m_app.find<QQuickItem>(objectName);
        if (!check(item && item->isVisible(), qPrintable(u"finding "_s + objectName)))
            return;
        if (item->metaObject()->indexOfSignal("pressed()") >= 0)
            QMetaObject::invokeMethod(item, "pressed");
        else
            PageDriver::click(m_app, item);
    }

    // Rests the mouse pointer on the middle of an item, for its tooltip; nullptr moves it away.
    void hover(QQuickItem *item)
    {
        const QPoint at = item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint()
                               : QPoint(m_size.width - 1, m_size.height - 1);
        QTest::mouseMove(m_app.window(), at);
    }

    void settle()
    {
        // Photographs decode off the UI thread and transitions run in real time; there is no
        // single signal for "everything shows", so give both a moment.
        QTest::qWait(900);
    }

private:
    AppHarness &m_app;
    QDir m_out;
    QString m_theme;
    Size m_size{0, 0};
    bool m_failed = false;
};

// The first date that offers the DRN wizard and the filters wizard, so both can be shown.
int richestYear(AppState &state)
{
    for (int year : state.coinStaticInfoProvider()->yearList()) {
        state.currentYearProvider()->select(year);
        CoinCurrentYearNotifier *current = state.currentYearProvider();
        if (!current->drnCounts().isEmpty() && current->hasFilters() && current->varietyFilteredList().size() > 2)
            return year;
    }
    return state.coinStaticInfoProvider()->yearList().value(0);
}

// The first variety name on screen that is cut short with "…" (and so offers its whole name in
// a tooltip).
QQuickItem *truncatedName(QQuickItem *item)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == u"variety"_s && item->property("truncated").toBool())
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = truncatedName(child))
            return found;
    return nullptr;
}

// Types a User ID into the sign-in field and presses "Login", as the user does.
bool signIn(AppHarness &app, const QString &userId)
{
    auto *field = app.find<QQuickItem>(u"userIdField"_s);
    if (!field)
        return false;
    field->setProperty("text", userId);
    // A short window scrolls the button into view once the form is laid out again.
    auto *button = app.find<QQuickItem>(u"button_Login"_s);
    const auto inWindow = [&] {
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        return centre.y() > 0 && centre.y() < app.window()->height();
    };
    return button && QTest::qWaitFor(inWindow) && PageDriver::click(app, button);
}

void signInPages(Tour &tour, AppHarness &app)
{
    AppState &state = app.state();
    // The field has the focus (blue outline) and still shows its hint.
    if (auto *field = app.find<QQuickItem>(u"userIdField"_s)) {
        field->setProperty("text", QString());
        field->forceActiveFocus();
    }
    tour.shot(u"sign-in"_s);
    state.session()->setSplashShowing(true);
    tour.shot(u"splash"_s);
    state.session()->setSplashShowing(false);

    state.session()->setStatus(Session::LoadingCatalogue);
    tour.shot(u"sign-in-loading"_s);
    state.session()->setStatus(Session::SignedOut);

    tour.check(signIn(app, u"nobody"_s), "pressing Login");
    tour.check(QTest::qWaitFor([&] { return !state.session()->error().isEmpty(); }), "an unregistered User ID");
    tour.shot(u"sign-in-error"_s);
    state.session()->fail(QString());
}

// The import preview on the Settings tab: a file written with semicolons, with names as a
// collector types them, and a file with three problems.
void importPreviews(Tour &tour, AppHarness &app, int year)
{
    QObject *files = app.findObject(u"collectionFileState"_s);
    const QStringList varieties = app.state().currentYearProvider()->varietyFilteredList();
    if (!tour.check(files && varieties.size() > 2, "finding the collection file tools"))
        return;
    // The second variety by its number alone, as the search field takes it.
    QString number = varieties.at(1);
    number.remove(QRegularExpression(u"^[^0-9]*"_s));
    const QString y = QString::number(year);
    const QList<std::pair<QString, QString>> samples{
        {u"import-preview"_s,
         u"date;variety;grade\r\n%1;%2;50\r\n%1;%3;20\r\n"_s.arg(y, varieties.at(0).toLower(), number)},
        {u"import-problems"_s,
         u"date,variety,grade\r\n1815,S-1,45\r\n%1,%2,44\r\n%1,%3,XF45\r\n"_s.arg(y, varieties.at(0), varieties.at(2))},
    };
    for (const auto &[name, text] : samples) {
        QFile file(app.dir() + u"/coppermark-demo-"_s + name + u".csv"_s);
        if (!tour.check(file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0, "writing a sample file"))
            return;
        file.close();
        QMetaObject::invokeMethod(files, "preview", Q_ARG(QUrl, QUrl::fromLocalFile(file.fileName())));
        tour.settle();
        tour.shot(name);
        QTest::keyClick(app.window(), Qt::Key_Escape);
        tour.settle();
    }
}

void appPages(Tour &tour, AppHarness &app, int year)
{
    AppState &state = app.state();
    MainPageState *view = state.mainPageState();
    // By way of another date, so the list starts at its top whatever the last pass left.
    state.currentYearProvider()->select(state.coinStaticInfoProvider()->yearList().value(0));
    state.currentYearProvider()->select(year);
    CoinCurrentYearNotifier *current = state.currentYearProvider();
    const QString first = current->varietyFilteredList().value(0);

    tour.shot(u"main-page"_s);
    view->pressViewButton(ViewButtons::Single);
    tour.shot(u"main-page-single"_s);
    view->pressViewButton(ViewButtons::Flip);
    tour.shot(u"main-page-flip"_s);
    view->pressViewButton(ViewButtons::Upper);
    tour.shot(u"main-page-top"_s);
    view->pressViewButton(ViewButtons::Lower);
    tour.shot(u"main-page-bottom"_s);
    state.mainPageState()->setShowInfo(false);
    tour.shot(u"main-page-bottom-labels"_s);
    view->pressViewButton(ViewButtons::Flip);
    view->pressViewButton(ViewButtons::Double);
    tour.shot(u"main-page-labels"_s);
    state.mainPageState()->setShowInfo(true);

    tour.push(u"wiz"_s);
    tour.shot(u"drn-wizard"_s);
    tour.back();

    current->toggleUserFilter(current->filterItemKeys().value(0));
    tour.push(u"filters"_s);
    tour.shot(u"filters-wizard"_s);
    tour.back();
    tour.shot(u"main-page-filtered"_s);
    current->clearUserFilters();

    tour.push(u"detail"_s, {{u"variety"_s, first}, {u"side"_s, int(ViewSide::obverse)}});
    tour.shot(u"photo-detail"_s);
    // A window taller than wide puts the notes below the photograph.
    const Size wide = tour.size();
    tour.resize({800, 900});
    tour.shot(u"photo-detail-portrait"_s);
    tour.resize(wide);
    tour.back();

    // A rarity the scale has no row of its own for: its plain row is outlined, scrolled into view.
    tour.push(u"/rarity"_s, {{u"rarity"_s, u"R2+"_s}});
    tour.shot(u"rarity"_s);
    tour.back();

    CollectionsPageState *collections = state.collectionsPageState();
    // A switch that is on, on the Settings tab.
    collections->setShowGradesOnMainPage(true);
    tour.push(u"collections"_s);
    const QStringList tabs{u"summary"_s, u"list"_s, u"grid"_s, u"settings"_s};
    for (int tab = 0; tab < tabs.size(); ++tab) {
        collections->selectTab(tab);
        tour.shot(u"collections-"_s + tabs.at(tab));
    }
    importPreviews(tour, app, year);
    collections->selectTab(1);
    collections->toggleShowFinestKnown();
    tour.shot(u"collections-list-finest"_s);
    if (QQuickItem *name = truncatedName(app.find<QQuickItem>(u"collectionListPage"_s))) {
        tour.hover(name);
        tour.shot(u"collections-list-tooltip"_s);
        tour.hover(nullptr);
    } else {
        tour.check(false, "finding a variety name cut short");
    }
    collections->toggleShowFinestKnown();
    collections->selectTab(2);
    tour.settle(); // lets the grid build before a cell is pressed
    if (auto *cell = app.find<QQuickItem>(u"gradeCell"_s)) {
        PageDriver::click(app, cell);
        tour.shot(u"grade-picker"_s);
        QTest::keyClick(app.window(), Qt::Key_Escape);
    } else {
        tour.check(false, "finding a grade cell");
    }
    tour.back();

    tour.push(u"/preferences"_s);
    tour.shot(u"preferences"_s);
    tour.back();
    tour.push(u"/credits"_s);
    tour.shot(u"contributors"_s);
    tour.back();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: cm_screenshot_tour <output dir> [WIDTHxHEIGHT ...]\n";
        return 2;
    }
    QList<Size> sizes;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QStringList wh = args.at(i).split(u'x');
        bool okW = false, okH = false;
        const Size size{wh.value(0).toInt(&okW), wh.value(1).toInt(&okH)};
        if (wh.size() != 2 || !okW || !okH) {
            QTextStream(stderr) << "not a size: " << args.at(i) << '\n';
            return 2;
        }
        sizes << size;
    }
    if (sizes.isEmpty())
        sizes = {{1280, 900}, {800, 600}};
    const QDir out(args.at(1));
    if (!out.mkpath(u"."_s)) {
        QTextStream(stderr) << "cannot create " << out.path() << '\n';
        return 1;
    }

    AppHarness app;
    StoreChoice choice;
    choice.backend = StoreChoice::Backend::Local;
    choice.localPath = app.dir() + u"/demo.sqlite"_s;
    QString error;
    std::unique_ptr<DocumentStore> store = openStore(choice, &error);
    if (!store) {
        QTextStream(stderr) << "cannot open the demo store: " << error << '\n';
        return 1;
    }
    app.open(std::move(store));
    app.state().coinStaticInfoProvider()->setAllowLocalUrlBase(true);
    if (!app.loadFrame()) {
        QTextStream(stderr) << "the frame did not load\n";
        return 1;
    }

    Tour tour(app, out);
    AppState &state = app.state();
    state.themeProvider()->setHighContrast(qEnvironmentVariableIsSet("CM_TOUR_HIGH_CONTRAST"));
    // The first frame waits for the splash picture, which loads on its own thread.
    tour.settle();
    tour.settle();
    const QList<ThemeNotifier::Mode> modes{ThemeNotifier::Dark, ThemeNotifier::Light};
    for (const Size &size : sizes)
        for (ThemeNotifier::Mode mode : modes) {
            tour.setLook(mode, size);
            signInPages(tour, app);
        }

    tour.check(signIn(app, u"demo"_s), "pressing Login");
    if (!tour.check(QTest::qWaitFor([&] { return state.navigatorKey()->currentRoute() == u"/home"_s; }, 20000),
                    "signing in as the demo user"))
        return 1;

    // A few grades on the date shown, once the demo user's own collection has arrived.
    UserCollectionNotifier *collection = state.userCollectionProvider();
    tour.check(QTest::qWaitFor([&] { return !collection->loading() && collection->totalGrades() > 0; }, 10000),
               "loading the demo collection");
    const int year = richestYear(state);
    const QStringList varieties = state.currentYearProvider()->varietyFilteredList();
    const int grades[] = {45, 12, 63};
    for (qsizetype i = 0; i < std::min<qsizetype>(3, varieties.size()); ++i)
        collection->addGrade(year, varieties.at(i), grades[i]);

    for (const Size &size : sizes)
        for (ThemeNotifier::Mode mode : modes) {
            tour.setLook(mode, size);
            appPages(tour, app, year);
        }
    return tour.failed() ? 1 : 0;
}
