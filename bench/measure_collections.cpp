// Measures opening My Collection's tabs as a collector with every variety graded meets it: the
// real window on a synthetic catalogue at 1, 3 and 10 times the real size. Not a test: it prints
// figures. Each tab is opened in a process of its own, so that the memory of one does not hide
// in another's.
//   measure_collections [scale ...]    every tab at each scale (default 1 3 10), `runs` times
//                                       each (MEASURE_RUNS, default 3); medians
//   measure_collections open SCALE TAB  one opening (TAB: Summary, List or Grid); prints the
//                                       time from asking for the page to its first frame, and
//                                       the resident memory on the main page before and on the
//                                       tab after
// Linux only for the memory figures (/proc); the platform is whatever QT_QPA_PLATFORM says.

#include "measure_support.h"
#include "measured_app.h"
#include "state/coin_static_info_notifier.h"
#include "state/collections_page_state.h"
#include "state/user_collection_notifier.h"
#include "store/pending_journal.h"
#include "synthetic_catalogue.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(CoppermarkPlugin)

using namespace Qt::StringLiterals;

namespace {

const QStringList kTabs{u"Summary"_s, u"List"_s, u"Grid"_s};

QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findNamed(child, name))
            return found;
    return nullptr;
}

// A grade for every variety of the catalogue, spread over the scale.
QList<GradeChange> gradeEverything(const CoinStaticInfoNotifier &catalogue)
{
    static const int grades[] = {2, 4, 8, 12, 20, 30, 40, 45, 50, 53, 58, 60, 63, 65};
    QList<GradeChange> changes;
    for (const int year : catalogue.yearList()) {
        const CoinStaticYear *entry = catalogue.info().data.years.find(year);
        for (qsizetype i = 0; entry && i < entry->varietyList.size(); ++i)
            changes.append({year, entry->varietyList.at(i), grades[(year + i) % std::size(grades)]});
    }
    return changes;
}

int openTab(int scale, const QString &tab)
{
    const int tabIndex = int(kTabs.indexOf(tab));
    if (tabIndex < 0)
        return 2;
    // Every photo fails; a line for each would only bury the figures.
    QLoggingCategory::setFilterRules(u"coppermark.photos.warning=false"_s);
    Measure::MeasuredApp app;
    // Nothing listens there: the main page's photos fail at once rather than load.
    if (!app.open(SyntheticCatalogue::documents(scale), u"http://127.0.0.1:9/"_s))
        return 1;
    AppState &state = app.state();
    if (!state.userCollectionProvider()->applyChanges(gradeEverything(*state.coinStaticInfoProvider())))
        return 1;
    Measure::spin(1500);
    const double mainMb = Measure::memoryMb().second;

    const QString pageName =
        QList<QString>{u"collectionSummaryPage"_s, u"collectionListPage"_s, u"collectionGridPage"_s}.at(tabIndex);
    state.collectionsPageState()->selectTab(tabIndex);
    QEventLoop drawn;
    QElapsedTimer clock;
    qint64 firstFrameMs = -1;
    QQuickWindow *window = app.window();
    QObject::connect(window, &QQuickWindow::frameSwapped, &drawn, [&] {
        if (firstFrameMs < 0 && findNamed(window->contentItem(), pageName)) {
            firstFrameMs = clock.elapsed();
            drawn.quit();
        }
    });
    clock.start();
    state.navigatorKey()->pushNamed(u"collections"_s);
    QTimer::singleShot(120000, &drawn, &QEventLoop::quit);
    drawn.exec();
    if (firstFrameMs < 0)
        return 1;
    Measure::spin(1500);
    const auto [peakMb, nowMb] = Measure::memoryMb();
    std::printf("%lld main_mb=%.0f tab_mb=%.0f peak_mb=%.0f\n", firstFrameMs, mainMb, nowMb, peakMb);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == u"open"_s)
        return openTab(args.value(1).toInt(), args.value(2));

    QList<int> scales;
    for (const QString &arg : args)
        scales.append(arg.toInt());
    if (scales.isEmpty())
        scales = {1, 3, 10};
    const int runs =
        qEnvironmentVariableIntValue("MEASURE_RUNS") > 0 ? qEnvironmentVariableIntValue("MEASURE_RUNS") : 3;
    for (const int scale : scales) {
        std::printf("scale %d (%d varieties, every one graded)\n", scale,
                    SyntheticCatalogue::varietyCount(SyntheticCatalogue::documents(scale)));
        for (const QString &tab : kTabs) {
            QMap<QString, QList<double>> steps;
            QList<double> times;
            for (int r = 0; r < runs; ++r)
                times.append(Measure::runChild({u"open"_s, QString::number(scale), tab}, &steps));
            steps.insert(u"open_ms"_s, times);
            Measure::printSteps(qPrintable(u"  "_s + tab), steps);
            std::fflush(stdout);
        }
    }
    return 0;
}
