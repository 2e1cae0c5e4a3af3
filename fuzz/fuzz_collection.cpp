// The user's "collections" document: loaded, scored with every method, written and read back.
#include "fuzz_support.h"

#include "core/coin_static.h"
#include "core/collection_score.h"
#include "core/user_collection.h"
#include "store/firestore_codec.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

// Feeds one input through load, scoring and a write-read round trip of a user's collection,
// against a small fixed catalogue. The input is parsed as JSON and its "fields" are decoded; input
// that fails at either decoding step ends the run quietly. Whatever does load must then satisfy
// every check, and a failed check aborts the process.
CM_FUZZ_INIT

namespace {
const CoinStaticData &catalogue()
{
    // Built on the first call and kept for the whole process, so every run shares it.
    static const CoinStaticData data = [] {
        CoinStaticData d;
        for (int year : {1794, 1820, 1850}) {
            CoinStaticYear entry;
            entry.set(year,
                      {{u"varieties"_s,
                        QVariantMap{{u"S-1"_s, QVariantMap{{u"finest"_s, qint64(65)}, {u"rarity"_s, u"R6"_s}}},
                                    {u"N-1"_s, QVariantMap{}}}}});
            d.years.insert(year, entry);
        }
        return d;
    }();
    return data;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument json = FuzzSupport::json(data, size);
    const auto fields = FirestoreCodec::decodeFields(json.object().value(QLatin1StringView("fields")));
    if (!fields)
        return 0;
    const CatalogueRef ref = [] { return &catalogue(); };
    const auto loaded = UserCollection::fromDocumentFields(ref, u"me"_s, *fields);
    if (!loaded)
        return 0;
    CollectionScoreEarly early;
    CollectionScoreMiddle middle;
    CollectionScoreLate late;
    CollectionScore1794Kestrow kestrow;
    for (CollectionScore *m : std::initializer_list<CollectionScore *>{&early, &middle, &late, &kestrow}) {
        loaded->score(*m);
        loaded->averageGrade(*m);
        // Allows 70 points for each variety owned: three varieties may total 210 at most.
        FuzzSupport::check(loaded->totalUserGrades(*m) <= 70 * loaded->varietiesOwned(*m), "grades on the scale");
    }
    const auto reloaded = UserCollection::fromDocumentFields(ref, u"me"_s, loaded->toDocumentFields());
    // Must precede the next check, which dereferences the result.
    FuzzSupport::check(reloaded.has_value(), "a written collection can be read");
    FuzzSupport::check(reloaded->toDocumentFields() == loaded->toDocumentFields(), "writing and reading agree");
    return 0;
}
