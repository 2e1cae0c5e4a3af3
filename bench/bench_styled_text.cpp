// Reading hostile notes: a notes document may hold any text up to the store's 1 MiB document
// limit, and it is read on the UI thread. keptBytes is the heap the result holds (glibc's
// allocator statistics; Qt's containers allocate with malloc, so replacing operator new would
// not see them).

#include "core/styled_text.h"

#include <benchmark/benchmark.h>

#include <QString>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

double heapInUse()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
#else
    return 0;
#endif
}

enum Shape { nestedOpen = 0, nestedClosed = 1, siblings = 2, repeatedNames = 3 };

// About `chars` characters of markup (as many bytes as stored: it is all ASCII).
QString hostileNote(qsizetype chars, int shape)
{
    QString note;
    note.reserve(chars + 16);
    switch (shape) {
    case nestedOpen:
        // Every link left open: each character lies inside every link opened before it.
        while (note.size() + 7 <= chars)
            note += QStringLiteral("<link>R");
        break;
    case nestedClosed: {
        qsizetype depth = chars / 14;
        for (qsizetype i = 0; i < depth; ++i)
            note += QStringLiteral("<link>R");
        for (qsizetype i = 0; i < depth; ++i)
            note += QStringLiteral("</link>");
        break;
    }
    case siblings:
        while (note.size() + 20 <= chars)
            note += QStringLiteral("<linkrr>R5</linkrr> ");
        break;
    case repeatedNames:
        // Closing tags that must skip many open spans of other names to find their own.
        while (note.size() + 6 <= chars / 2)
            note += QStringLiteral("<b><h>");
        while (note.size() + 4 <= chars)
            note += QStringLiteral("</b>");
        break;
    }
    return note;
}

void BM_ReadHostileNote(benchmark::State &state)
{
    const QString note = hostileNote(state.range(0), int(state.range(1)));
    double kept = 0;
    for (auto _ : state) {
        const double before = heapInUse();
        StyledTextParagraph paragraph = parseStyledText(note);
        kept = heapInUse() - before;
        benchmark::DoNotOptimize(paragraph);
    }
    state.counters["keptBytes"] = kept;
    state.SetBytesProcessed(state.iterations() * note.size());
}

} // namespace

// 105 KB and 280 KB are the sizes of the notes that first showed the fault; 1 MiB is the
// largest document the store holds.
BENCHMARK(BM_ReadHostileNote)
    ->ArgsProduct({{105 * 1024, 280 * 1024, 1024 * 1024}, {nestedOpen, nestedClosed, siblings, repeatedNames}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
