// Narrowing the largest date: the per-variety tests and the filtered list, which the pages
// recompute on every rebuild without caching. Per-variety benchmarks make one call per
// iteration, so their time is the time of one call.

#include "synthetic_catalogue.h"

#include "core/coin_current_year.h"

#include <benchmark/benchmark.h>

namespace {

enum Picks { none = 0, drnAndFilters = 1 };

CoinCurrentYear largestDate(int scale, int picks)
{
    CoinStaticData data;
    data.addDocuments(SyntheticCatalogue::documents(scale));
    CoinCurrentYear current(data.staticYear(SyntheticCatalogue::largestDate));
    if (picks == drnAndFilters) {
        // Roughly a third of the date survives: typical of a user part-way through the wizard.
        current.selectDRN(0, 2, true);
        current.selectDRN(0, 5, true);
        current.selectDRN(3, 4, true);
        current.toggleUserFilter(QStringLiteral("s1"));
        current.toggleUserFilter(QStringLiteral("s2"));
        current.toggleUserFilter(QStringLiteral("l0"));
        current.dismissVariety(current.yearStaticRef.varietyList.value(3));
    }
    return current;
}

template<typename Call> void perVariety(benchmark::State &state, Call call)
{
    const CoinCurrentYear current = largestDate(int(state.range(0)), int(state.range(1)));
    const QStringList &names = current.yearStaticRef.varietyList;
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(call(current, names.at(i)));
        if (++i == names.size())
            i = 0;
    }
    state.counters["varieties"] = double(names.size());
}

} // namespace

static void BM_IsDRNMatch(benchmark::State &state)
{
    perVariety(state, [](const CoinCurrentYear &c, const QString &v) { return c.isDRNMatch(v); });
}
static void BM_IsMatchFilter(benchmark::State &state)
{
    perVariety(state, [](const CoinCurrentYear &c, const QString &v) { return c.isMatchFilter(v); });
}
static void BM_IsDisplayVariety(benchmark::State &state)
{
    perVariety(state, [](const CoinCurrentYear &c, const QString &v) { return c.isDisplayVariety(v); });
}

static void BM_VarietyFilteredList(benchmark::State &state)
{
    const CoinCurrentYear current = largestDate(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(current.varietyFilteredList());
    state.counters["varieties"] = double(current.numVarietiesForSelectedYear());
    state.counters["shown"] = double(current.varietyFilteredList().size());
}

static void BM_DrnStatusText(benchmark::State &state)
{
    const CoinCurrentYear current = largestDate(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(current.drnStatusText());
}

// Args: catalogue scale (1 = about 1,000 varieties), picks (0 none, 1 DRN + filters + one hidden).
#define CM_NARROWING_ARGS ArgsProduct({{1, 10}, {none, drnAndFilters}})->ArgNames({"scale", "picks"})
BENCHMARK(BM_IsDRNMatch)->CM_NARROWING_ARGS;
BENCHMARK(BM_IsMatchFilter)->CM_NARROWING_ARGS;
BENCHMARK(BM_IsDisplayVariety)->CM_NARROWING_ARGS;
BENCHMARK(BM_VarietyFilteredList)->CM_NARROWING_ARGS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrnStatusText)->CM_NARROWING_ARGS->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
