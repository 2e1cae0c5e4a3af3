// The catalogue load as the app does it after the coins read arrives: read and decode every
// typed document of the answer as the cloud store does, build the catalogue. On the bundled demo catalogue and on one
// ten times its size (each date's varieties repeated under new names).

#include "state/coin_static_info_notifier.h"
#include "store/firestore_replies.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

constexpr char kDatabase[] = "projects/bench/databases/(default)/documents";

// The coins documents of the demo catalogue as the wire delivers them, `scale` times as many
// varieties per date.
QByteArray coinsAnswer(int scale)
{
    QFile file(QStringLiteral(":/demo/catalogue.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray all = QJsonDocument::fromJson(file.readAll()).object().value(u"documents").toArray();
    QJsonArray coins;
    for (const QJsonValue &doc : all) {
        QJsonObject object = doc.toObject();
        if (!object.value(u"name").toString().startsWith(u"coins/"))
            continue;
        object.insert(u"name", QString::fromLatin1(kDatabase) + u'/' + object.value(u"name").toString());
        QJsonObject fields = object.value(u"fields").toObject();
        const QJsonObject varieties =
            fields.value(u"varieties").toObject().value(u"mapValue").toObject().value(u"fields").toObject();
        QJsonObject scaled;
        for (int copy = 0; copy < scale; ++copy)
            for (auto it = varieties.begin(); it != varieties.end(); ++it)
                scaled.insert(copy == 0 ? it.key() : it.key() + QStringLiteral(" %1").arg(copy), it.value());
        fields.insert(u"varieties",
                      QJsonObject{{QStringLiteral("mapValue"), QJsonObject{{QStringLiteral("fields"), scaled}}}});
        object.insert(u"fields", fields);
        coins.append(QJsonObject{{QStringLiteral("document"), object}});
    }
    return QJsonDocument(coins).toJson(QJsonDocument::Compact);
}

// The answer read as a JSON tree and decoded, as the cloud store reads it on its decoder thread;
// then the catalogue built from it, as the UI thread does.
void BM_DecodeAndBuild(benchmark::State &state)
{
    const QByteArray answer = coinsAnswer(int(state.range(0)));
    if (answer.isEmpty()) {
        state.SkipWithError("demo catalogue missing");
        return;
    }
    const QString collection = QString::fromLatin1(kDatabase) + QStringLiteral("/coins");
    int varieties = 0;
    for (auto _ : state) {
        const auto read = FirestoreReplies::readRunQuery(QJsonDocument::fromJson(answer), collection, 1 << 20);
        if (!read.ok()) {
            state.SkipWithError("answer not read");
            return;
        }
        const DocumentList &docs = *read.value;
        CoinStaticInfoNotifier catalogue;
        benchmark::DoNotOptimize(catalogue.setCoinData(docs));
        varieties = 0;
        for (int year : catalogue.yearList())
            varieties += int(catalogue.info().data.staticYear(year).varietyList.size());
    }
    state.counters["varieties"] = varieties;
    state.counters["answer_kB"] = double(answer.size()) / 1024.0;
}
BENCHMARK(BM_DecodeAndBuild)->ArgNames({"scale"})->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
