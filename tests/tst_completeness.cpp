#include "core/coin_static.h"
#include "core/collection_score.h"
#include "core/completeness.h"
#include "core/user_collection.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Completeness::Bar;

namespace {

CoinStaticData catalogue()
{
    CoinStaticData data;
    auto add = [&data](int year, const QStringList &names) {
        QVariantMap varieties;
        for (const QString &name : names)
            varieties.insert(name, QVariantMap{});
        CoinStaticYear entry;
        entry.set(year, {{u"varieties"_s, varieties}});
        data.years.insert(year, entry);
    };
    add(1794, {u"S-1"_s, u"S-2"_s, u"NC-1"_s, u"Restrike"_s});
    add(1804, {u"S-266"_s, u"Restrike"_s});
    add(1815, {u"X-1"_s});
    add(1817, {u"N1"_s, u"N2"_s, u"N3"_s});
    add(1843, {u"N1"_s});
    return data;
}

} // namespace

class TestCompleteness : public QObject
{
    Q_OBJECT

private slots:
    // Each range counts the varieties its scoring method counts, graded ones only when the
    // catalogue lists them, so no bar can pass its total.
    void ranges()
    {
        UserCollection c({}, u"ann"_s);
        c.addGrade(1794, u"S-1"_s, 20);
        c.addGrade(1794, u"NC-1"_s, 8);
        c.addGrade(1794, u"Restrike"_s, 60); // Early leaves it out, the 1794 method keeps it
        c.addGrade(1804, u"S-999"_s, 12); // not in the catalogue
        c.addGrade(1815, u"X-1"_s, 40); // a date no range holds
        c.addGrade(1817, u"N2"_s, 30);
        c.removeGrade(1817, u"N2"_s); // an emptied year counts nothing
        c.addGrade(1843, u"N1"_s, 45);

        const QList<CollectionScore *> &methods = collectionScoreMethodList();
        const QList<Bar> bars = Completeness::ranges(catalogue(), c, methods);
        QCOMPARE(bars.size(), methods.size());
        QCOMPARE(bars.at(0), (Bar{methods.at(0)->label(), 0, 4, 2})); // S-1 S-2 NC-1 S-266
        QCOMPARE(bars.at(1), (Bar{methods.at(1)->label(), 0, 3, 0}));
        QCOMPARE(bars.at(2), (Bar{methods.at(2)->label(), 0, 1, 1}));
        QCOMPARE(bars.at(3), (Bar{methods.at(3)->label(), 0, 3, 2})); // S-1 S-2 Restrike; no NC
    }

    void datesOfARange()
    {
        UserCollection c({}, u"ann"_s);
        c.addGrade(1804, u"S-266"_s, 12);
        const QList<Bar> bars = Completeness::dates(catalogue(), c, *collectionScoreMethodList().at(0));
        QCOMPARE(bars, (QList<Bar>{{u"1794"_s, 1794, 3, 0}, {u"1804"_s, 1804, 1, 1}}));
    }
};

QTEST_GUILESS_MAIN(TestCompleteness)
#include "tst_completeness.moc"
