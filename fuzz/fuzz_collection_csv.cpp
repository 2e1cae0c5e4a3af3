// The collection as a CSV file: a catalogue and a collection whose variety names and rarities come
// from the input are exported and read back to the same grades; the input itself is also read as
// a file a collector might hand in.
#include "fuzz_support.h"

#include "core/coin_static.h"
#include "core/collection_csv.h"
#include "core/grade_map.h"
#include "core/user_collection.h"

using namespace Qt::StringLiterals;

CM_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzSupport::text(data, size);

    // Names are the pieces between U+0001; each graded one but every third; a name's rarity is
    // the next piece, so that both columns meet every awkward cell.
    const QStringList pieces = text.split(QChar(1));
    QMap<int, QVariantMap> varieties;
    for (qsizetype i = 0; i < pieces.size() && i < 64; ++i) {
        const int year = i % 2 ? 1795 : 1794;
        varieties[year].insert(pieces.at(i), QVariantMap{{u"rarity"_s, pieces.at((i + 1) % pieces.size())}});
    }
    CoinStaticData catalogue;
    for (auto it = varieties.cbegin(); it != varieties.cend(); ++it) {
        CoinStaticYear entry;
        entry.set(it.key(), {{u"varieties"_s, it.value()}});
        catalogue.years.insert(it.key(), entry);
    }
    UserCollection collection({}, u"me"_s);
    int graded = 0;
    for (const int year : catalogue.years.keys()) {
        const QStringList names = catalogue.years.find(year)->varietyList;
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (i % 3 == 2)
                continue;
            collection.addGrade(year, names.at(i), GradeMap::indexToGrade(int(names.at(i).size() % GradeMap::length)));
            ++graded;
        }
    }

    const QByteArray file = CollectionCsv::exportCollection(collection, catalogue);
    const CollectionCsv::ReadResult back = CollectionCsv::read(file, catalogue);
    FuzzSupport::check(back.ok(), "an exported collection reads back without a problem");
    FuzzSupport::check(back.rows.size() == graded, "every grade comes back once");
    for (const CollectionCsv::Row &row : back.rows)
        FuzzSupport::check(row.grade == collection.getGrade(row.year, row.variety) && row.spelt.isEmpty(),
                           "each grade comes back to its own variety");

    // The input as a collector's file: whatever it holds, the answer is bounded and sound.
    const CollectionCsv::ReadResult read = CollectionCsv::read(FuzzSupport::bytes(data, size), catalogue);
    FuzzSupport::check(read.issues.size() <= CollectionCsv::MaxIssues, "problems kept are bounded");
    FuzzSupport::check(read.ok() || read.rows.isEmpty(), "a file with a problem offers nothing");
    for (const CollectionCsv::Row &row : read.rows) {
        const CoinStaticYear *entry = catalogue.years.find(row.year);
        FuzzSupport::check(entry && entry->varieties.contains(row.variety), "rows name catalogue varieties");
        FuzzSupport::check(!row.grade || GradeMap::gradeToIndex(*row.grade) >= 0, "grades are on the scale");
    }
    for (const QString &line : CollectionCsv::describeIssues(read))
        FuzzSupport::check(line.size() < 40 * CollectionCsv::MaxQuotedChars, "messages stay short");
    return 0;
}
