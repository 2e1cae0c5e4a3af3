// DRN strings as a variety record holds them, through the DRN model and the narrowing of a date.
#include "fuzz_support.h"

#include "core/coin_current_year.h"
#include "core/coin_static.h"
#include "core/drn.h"

using namespace Qt::StringLiterals;

// Builds a one-year catalogue of two varieties from the input's lines, then exercises it twice
// over: token by token, and as a user narrowing a coin by its DRN columns. Both varieties live in
// the same year object, which each narrowing round starts from afresh.
CM_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzSupport::text(data, size);
    // Splitting yields at least one element even for empty input, so constFirst below has
    // something to return.
    const QStringList lines = text.split(u'\n');
    // The first line is the variety's "drn"; the others are die-state DRN strings.
    QVariantMap dieStates;
    // At most 15 die states, ds1 to ds15.
    for (qsizetype i = 1; i < lines.size() && i < 16; ++i)
        dieStates.insert(u"ds%1"_s.arg(i), lines.at(i));
    QVariantMap varieties;
    varieties.insert(u"S-1"_s, QVariantMap{{u"drn"_s, lines.constFirst()}, {u"drn_diestates"_s, dieStates}});
    varieties.insert(u"S-2"_s, QVariantMap{{u"drn"_s, text}});
    CoinStaticYear year;
    year.set(1794, {{u"varieties"_s, varieties}});

    for (const QString &line : lines) {
        for (const QString &token : line.split(u' ', Qt::SkipEmptyParts)) {
            bool plus = false;
            if (const auto value = DRN::tokenValue(token, &plus))
                FuzzSupport::check(*value >= 0, "token values are whole numbers");
        }
    }
    for (int count : {4, 6}) {
        CoinCurrentYear current(year);
        current.setDRNCount(count);
        for (int column = 0; column < current.drnCount(); ++column) {
            // A column may offer no values; the test below also keeps the modulo from dividing by
            // zero. With size 11 and 4 values, ordinal 3 is picked.
            const int values = current.getNumDRNsInColumn(column);
            if (values > 0)
                current.selectDRN(column, current.getOrdinalToDRN(column, int(size) % values), true);
        }
        const QStringList remaining = current.varietyFilteredList();
        FuzzSupport::check(remaining.size() <= 2, "narrowing never adds varieties");
        current.drnStatusText();
        year.getDRNsWithDieStates(u"S-1"_s);
    }
    return 0;
}
