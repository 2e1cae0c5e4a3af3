// The catalogue read as sign-in reads it, then everything the pages derive from it: narrowing by
// DRN and filters, the notes lines and their markup, rarity links, photo addresses and scoring.
// The input is a :runQuery answer; its documents in "coinNotes" are the dates' notes documents.
#include "fuzz_support.h"

#include "core/coin_current_year.h"
#include "core/coin_notes.h"
#include "core/coin_static.h"
#include "core/collection_score.h"
#include "core/rarity_table.h"
#include "core/styled_text.h"
#include "core/url_policy.h"
#include "core/user_collection.h"
#include "store/firestore_replies.h"

using namespace Qt::StringLiterals;

CM_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Being static, the prefix is built on the first call and reused for each later input.
    static const QString database = u"projects/coppermark/databases/(default)/documents/"_s;
    const QJsonDocument json = FuzzSupport::json(data, size);
    const auto reply = FirestoreReplies::readRunQuery(json, database + u"coins"_s, 1024);
    // Input that does not read as a coins answer ends here. Returning 0 is how a libFuzzer target
    // reports a run that finished normally.
    if (!reply.ok())
        return 0;
    CoinStaticData catalogue;
    // The catalogue is filled before the notes loop, because setCoinNotes is handed it along with
    // each document's fields and date.
    catalogue.addDocuments(*reply.value);
    CoinNotes notes;
    const auto notesReply = FirestoreReplies::readRunQuery(json, database + u"coinNotes"_s, 1024);
    for (const Document &document : *notesReply.value)
        notes.setCoinNotes(document.fields, CoinStaticData::parseDate(document.id), catalogue);
    // The lambda hands out the address of the local catalogue, so the catalogue has to outlive the
    // collection. Declaring it earlier ensures that, as locals are destroyed in reverse order.
    UserCollection collection([&] { return &catalogue; }, u"me"_s);
    for (const Document &document : *reply.value) {
        const int date = CoinStaticData::parseDate(document.id);
        const CoinStaticYear year = catalogue.staticYear(date);
        if (year.year == 0)
            continue;

        CoinCurrentYear current(year);
        for (int column = 0; column < current.drnCount(); ++column) {
            const int values = current.getNumDRNsInColumn(column);
            // Guards the modulo below against a zero divisor. The date picks the ordinal, so the
            // same input repeats the same selection: 1794 with 5 values gives 1794 % 5 = 4.
            if (values > 0)
                current.selectDRN(column, current.getOrdinalToDRN(column, date % values), true);
        }
        for (const QString &key : year.coinFilter.order)
            current.toggleUserFilter(key);
        const QStringList remaining = current.varietyFilteredList();
        // Compares sizes only, after both the DRN selections and the filter toggles; an equal size
        // passes.
        FuzzSupport::check(remaining.size() <= year.varietyList.size(), "narrowing never adds varieties");
        current.drnStatusText();
        parseStyledText(current.buildFiltersString());

        for (const QString &variety : year.varietyList) {
            for (ViewSide::Value side : {ViewSide::obverse, ViewSide::reverse}) {
                const QUrl url =
                    UrlPolicy::photoUrl(u"https://photos.example.org/p/"_s, year.getPhotoName(variety, side));
                // An empty URL passes. Any other must keep the host of the base address, whatever
                // photo name the input supplied.
                FuzzSupport::check(url.isEmpty() || url.host() == u"photos.example.org"_s, "photos stay on the host");
            }
            CoinNotes::rarityLinkTag(year.getRarity(variety));
            rarityNumber(year.getRarityStr(variety));
            for (const QString &line : notes.coinInfoTextLines(date, variety))
                parseStyledText(line);
            for (const QString &line : CoinNotes::defaultCoinInfoList(year, variety))
                parseStyledText(line);
            // The grade follows from the length of the variety's name, so it is repeatable and can
            // go below zero: an empty name gives -3, three characters give 18.
            collection.addGrade(date, variety, qint64(variety.size()) * 7 - 3);
        }
    }
    CollectionScoreEarly early;
    CollectionScoreMiddle middle;
    CollectionScoreLate late;
    CollectionScore1794Kestrow kestrow;
    // Scoring waits until the loop above has added the grades of all the dates.
    for (CollectionScore *m : std::initializer_list<CollectionScore *>{&early, &middle, &late, &kestrow}) {
        collection.score(*m);
        collection.averageGrade(*m);
    }
    return 0;
}
