// What recording a grade change costs before its request may leave: one synced SQLite insert.
#include "store/pending_journal.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

static void BM_JournalAppend(benchmark::State &state)
{
    QTemporaryDir dir;
    PendingJournal journal;
    if (!journal.open(dir.filePath(u"journal.sqlite"_s))) {
        state.SkipWithError("cannot open the journal");
        return;
    }
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(journal.append(u"alice"_s, 1794, u"S-%1"_s.arg(++n % 100), 45));
}
BENCHMARK(BM_JournalAppend)->Unit(benchmark::kMicrosecond);

// Reading a long backlog back (a long time offline) and confirming it, as one replay does. Each
// change is synced on its own, so building the backlog is slow; few iterations are enough.
static void BM_JournalReplay(benchmark::State &state)
{
    QTemporaryDir dir;
    PendingJournal journal;
    if (!journal.open(dir.filePath(u"journal.sqlite"_s))) {
        state.SkipWithError("cannot open the journal");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < state.range(0); ++i)
            journal.append(u"alice"_s, 1794 + i % 60, u"S-%1"_s.arg(i), i);
        state.ResumeTiming();
        const QList<PendingChange> pending = journal.pending(u"alice"_s);
        journal.confirm(u"alice"_s, pending.last().seq);
    }
}
BENCHMARK(BM_JournalReplay)->Arg(300)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
