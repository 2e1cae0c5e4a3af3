// Building the catalogue from already decoded coins documents (decoding is measured elsewhere).

#include "synthetic_catalogue.h"

#include "state/coin_static_info_notifier.h"

#include <benchmark/benchmark.h>

// Times two costs separately: setCoinData over document lists made once before the loop, and
// varietySortKey over a few fixed names, one call per iteration.
static void BM_SetCoinData(benchmark::State &state)
{
    const DocumentList docs = SyntheticCatalogue::documents(int(state.range(0)));
    for (auto _ : state) {
        // A fresh notifier each pass keeps earlier data out of the build; its construction and
        // destruction are timed too.
        CoinStaticInfoNotifier notifier;
        benchmark::DoNotOptimize(notifier.setCoinData(docs));
    }
    const int varieties = SyntheticCatalogue::varietyCount(docs);
    state.counters["varieties"] = varieties;
    state.counters["dates"] = double(docs.size());
    // Gives a rate in varieties per second, comparable between scales 1 and 10.
    state.SetItemsProcessed(state.iterations() * varieties);
}
BENCHMARK(BM_SetCoinData)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The sort key alone, the one per-variety computation that loading adds.
static void BM_VarietySortString(benchmark::State &state)
{
    const QStringList names = {QStringLiteral("S-15a"),     QStringLiteral("N12"),   QStringLiteral("NC-3"),
                               QStringLiteral("S-45/S-46"), QStringLiteral("S-9 B"), QStringLiteral("Restrike")};
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CoinStaticYear::varietySortKey(names.at(i)));
        // After index 5, (5 + 1) % 6 returns to 0, so the time averages over all six names.
        i = (i + 1) % names.size();
    }
}
BENCHMARK(BM_VarietySortString);

BENCHMARK_MAIN();
