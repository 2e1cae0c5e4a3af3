// Importing a whole collection file, as a collector with every variety of a large catalogue graded
// would: the real holder, the journal of unsaved changes on disk (synced as in the app) and an
// embedded store file. The argument is the catalogue's scale: 1 is about 1,000 varieties, 10 the
// ten-times catalogue.
//
//   command        the headless import from start to exit code: catalogue, collection, checks,
//                  journal, every change stored and read back
//   window_apply   the window's Apply: `apply_ms` is the time the UI thread spends in it,
//                  `longest_stall_ms` the longest the UI thread did not come back to its event
//                  loop (nothing drawn meanwhile) until every change was stored, `stored_ms` the
//                  time until then
#include "core/coin_static.h"
#include "core/collection_csv.h"
#include "core/user_collection.h"
#include "state/collection_command.h"
#include "state/collection_file_state.h"
#include "state/user_collection_notifier.h"
#include "store/local_store.h"
#include "store/pending_journal.h"
#include "synthetic_catalogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

const QString kUser = u"bench"_s;

// A store holding the catalogue at `scale`, the user and no collection yet; the collection file
// grades every variety of it.
struct Fixture
{
    QTemporaryDir dir;
    LocalStore store;
    PendingJournal journal;
    CoinStaticData catalogue;
    QString csvPath;
    int rows = 0;

    explicit Fixture(int scale) : store(dir.filePath(u"store.sqlite"_s))
    {
        const DocumentList coins = SyntheticCatalogue::documents(scale);
        for (const Document &doc : coins)
            put(u"coins"_s, doc.id, doc.fields);
        put(u"users"_s, kUser, {{u"name"_s, u"Bench"_s}});
        journal.open(dir.filePath(u"unsaved-changes.sqlite"_s));
        catalogue.addDocuments(coins);

        UserCollection graded({}, kUser);
        for (const int year : catalogue.yearList()) {
            const QStringList varieties = catalogue.staticYear(year).varietyList;
            for (qsizetype i = 0; i < varieties.size(); ++i)
                graded.addGrade(year, varieties.at(i), i % 2 ? 45 : 12);
            rows += int(varieties.size());
        }
        csvPath = dir.filePath(u"collection.csv"_s);
        QFile file(csvPath);
        if (file.open(QIODevice::WriteOnly))
            file.write(CollectionCsv::exportCollection(graded, catalogue));
    }

    void put(const QString &collection, const QString &id, const QVariantMap &fields)
    {
        QEventLoop loop;
        store.updateFields(collection, id, fields, &loop, [&](const StoreReply<WriteDone> &) { loop.quit(); });
        loop.exec();
    }

    bool ok() const { return store.isOpen() && !journal.filePath().isEmpty() && rows > 0; }
};

void command(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Fixture fixture(int(state.range(0)));
        if (!fixture.ok()) {
            state.SkipWithError("cannot set up the store");
            return;
        }
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const CollectionCommand::Command importing{CollectionCommand::Command::Kind::Import, kUser, fixture.csvPath,
                                                   false};
        state.ResumeTiming();
        const int code = CollectionCommand::run(importing, fixture.store, &fixture.journal, outStream, errStream);
        state.PauseTiming();
        if (code != 0) {
            errStream.flush();
            state.SkipWithError(qPrintable(u"the import failed: "_s + err));
            return;
        }
        state.counters["rows"] = fixture.rows;
        state.ResumeTiming();
    }
}

void windowApply(benchmark::State &state)
{
    for (auto _ : state) {
        Fixture fixture(int(state.range(0)));
        if (!fixture.ok()) {
            state.SkipWithError("cannot set up the store");
            return;
        }
        QFile file(fixture.csvPath);
        file.open(QIODevice::ReadOnly);
        const CollectionCsv::ReadResult read = CollectionCsv::read(file.readAll(), fixture.catalogue);
        UserCollectionNotifier collection([&] { return &fixture.store; }, [&] { return &fixture.catalogue; },
                                          &fixture.journal);
        collection.setUser(kUser);
        QEventLoop loading;
        QObject::connect(&collection, &UserCollectionNotifier::loadingChanged, &loading, &QEventLoop::quit);
        if (collection.loading())
            loading.exec();

        // A ticking timer stands in for the window's frames: the gap between two ticks is how long
        // nothing could have been drawn.
        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longest = 0;
        QTimer frames;
        frames.setInterval(5);
        QObject::connect(&frames, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - lastTick);
            lastTick = now;
        });
        clock.start();
        frames.start();
        const qint64 applyStart = clock.elapsed();
        applyImport(read.rows, collection, nullptr);
        const qint64 applyMs = clock.elapsed() - applyStart;
        longest = std::max(longest, clock.elapsed() - lastTick);
        QEventLoop storing;
        QObject::connect(&collection, &UserCollectionNotifier::pendingChangesChanged, &storing, [&] {
            if (collection.pendingChanges() == 0 || collection.needsAttention())
                storing.quit();
        });
        if (collection.pendingChanges() > 0 && !collection.needsAttention())
            storing.exec();
        longest = std::max(longest, clock.elapsed() - lastTick);
        if (collection.pendingChanges() > 0) {
            state.SkipWithError("not every change was stored");
            return;
        }
        state.SetIterationTime(double(clock.elapsed()) / 1000.0);
        state.counters["rows"] = fixture.rows;
        state.counters["apply_ms"] = double(applyMs);
        state.counters["longest_stall_ms"] = double(longest);
        state.counters["stored_ms"] = double(clock.elapsed());
    }
}

} // namespace

BENCHMARK(command)->Arg(1)->Arg(3)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(windowApply)
    ->Name("window_apply")
    ->Arg(1)
    ->Arg(3)
    ->Arg(10)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
