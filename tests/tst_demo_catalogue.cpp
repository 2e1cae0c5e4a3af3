// The demo catalogue is generated at build time; these checks hold it to the shapes the app's
// readers rely on, so a generator change cannot ship data the app would mis-read.
#include "store/firestore_codec.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// collection -> document id -> fields
using Catalogue = QMap<QString, QMap<QString, QVariantMap>>;

QList<int> drnColumnValues(int columns, int index)
{
    static const QList<QList<int>> four = {
        {1, 2, 3, 4, 5, 6, 7, 8}, {2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    static const QList<QList<int>> six = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                          {1, 2, 3, 4, 5, 6, 7, 8, 9},    {1, 2, 3, 4, 5, 6, 7, 8, 9},
                                          {1, 2, 3, 4, 5, 6, 7, 8},       {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    return columns == 4 ? four.at(index) : six.at(index);
}

// The DRN strings of a record, read the way the app reads them: "drn_diestates" wins over "drn".
QStringList drnStrings(const QVariantMap &record)
{
    QStringList out;
    if (record.contains(u"drn_diestates"_s)) {
        for (const QString &entry : record.value(u"drn_diestates"_s).toString().split(u',')) {
            const QStringList parts = entry.trimmed().split(u':');
            if (parts.size() == 2)
                out << parts.at(1).trimmed();
        }
    } else if (record.contains(u"drn"_s)) {
        out << record.value(u"drn"_s).toString();
    }
    return out;
}

} // namespace

class TestDemoCatalogue : public QObject
{
    Q_OBJECT

private:
    Catalogue m_docs;

    QVariantMap varietiesOf(const QString &date) const
    {
        return m_docs.value(u"coins"_s).value(date).value(u"varieties"_s).toMap();
    }

private slots:
    void initTestCase()
    {
        QFile f(u":/demo/catalogue.json"_s);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QJsonParseError err;
        const QJsonDocument json = QJsonDocument::fromJson(f.readAll(), &err);
        QVERIFY2(!json.isNull(), qPrintable(err.errorString()));
        const QJsonArray documents = json.object().value("documents"_L1).toArray();
        QVERIFY(!documents.isEmpty());
        for (const QJsonValue &d : documents) {
            QString error;
            const auto doc = FirestoreCodec::decodeDocument(d, &error);
            QVERIFY2(doc, qPrintable(error));
            const QString collection = d.toObject().value("name"_L1).toString().section(u'/', 0, 0);
            QVERIFY2(!m_docs.value(collection).contains(doc->id), qPrintable(collection + u'/' + doc->id));
            m_docs[collection].insert(doc->id, doc->fields);
        }
    }

    void datesCoverTheSeries()
    {
        QSet<QString> expected;
        for (int year = 1793; year <= 1857; ++year)
            if (year != 1815)
                expected.insert(QString::number(year));
        const QStringList ids = m_docs.value(u"coins"_s).keys();
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()), expected);

        qsizetype total = 0;
        for (const QString &date : ids)
            total += varietiesOf(date).size();
        QVERIFY2(total >= 900 && total <= 1300, qPrintable(QString::number(total)));
        QVERIFY(varietiesOf(u"1794"_s).size() > 4 * varietiesOf(u"1799"_s).size());
    }

    // Every branch of the app's variety ordering meets a real name in the demo data.
    void nameFormsOccur_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("fromDate"); // the form must occur on a date in [fromDate, toDate]
        QTest::addColumn<int>("toDate");
        QTest::newRow("S-n") << u"^S-\\d+$"_s << 1793 << 1814;
        QTest::newRow("S-n letter") << u"^S-\\d+[a-z]$"_s << 1793 << 1814;
        QTest::newRow("S-n/S-m") << u"^S-\\d+/S-\\d+$"_s << 1793 << 1814;
        QTest::newRow("blank tail") << u"^\\S+ \\S+$"_s << 1793 << 1857;
        QTest::newRow("NC-n") << u"^NC-\\d+$"_s << 1793 << 1857;
        QTest::newRow("N-number") << u"^N\\d+$"_s << 1816 << 1857;
        QTest::newRow("N-number letter") << u"^N\\d+[a-z]$"_s << 1816 << 1857;
        QTest::newRow("Restrike") << u"^Restrike$"_s << 1793 << 1857;
    }
    void nameFormsOccur()
    {
        QFETCH(QString, pattern);
        QFETCH(int, fromDate);
        QFETCH(int, toDate);
        const QRegularExpression re(pattern);
        int hits = 0;
        for (int year = fromDate; year <= toDate; ++year)
            for (const QString &name : varietiesOf(QString::number(year)).keys())
                hits += re.match(name).hasMatch();
        QVERIFY(hits > 0);
    }

    void varietyRecordsAreWellFormed()
    {
        const QRegularExpression rarity(u"^R[1-8][+-]?$"_s);
        const QRegularExpression token(u"^(\\d+)(\\+?)$"_s);
        int filterDates = 0;
        int withDieStates = 0;
        const auto coins = m_docs.value(u"coins"_s);
        for (auto date = coins.cbegin(); date != coins.cend(); ++date) {
            const int year = date.key().toInt();
            QSet<QString> filterKeys;
            if (date->contains(u"order"_s)) {
                ++filterDates;
                const QVariantList groups = date->value(u"filters"_s).toList();
                QVERIFY2(groups.size() >= 2 && groups.size() <= 3, qPrintable(date.key()));
                for (const QVariant &g : groups)
                    for (const QString &k : g.toMap().keys())
                        filterKeys.insert(k);
                const QStringList order = date->value(u"order"_s).toStringList();
                QCOMPARE(QSet<QString>(order.begin(), order.end()), filterKeys);
            }

            const QVariantMap varieties = date->value(u"varieties"_s).toMap();
            for (auto v = varieties.cbegin(); v != varieties.cend(); ++v) {
                const QString where = date.key() + u' ' + v.key();
                const QVariantMap r = v->toMap();
                for (const QString &side : {u"obv"_s, u"rev"_s})
                    QVERIFY2(QFile::exists(u":/demo/photos/"_s + r.value(side).toString()), qPrintable(where));
                if (r.contains(u"rarity"_s))
                    QVERIFY2(rarity.match(r.value(u"rarity"_s).toString()).hasMatch(), qPrintable(where));
                if (r.contains(u"finest"_s)) {
                    QCOMPARE(r.value(u"finest"_s).typeId(), QMetaType::LongLong);
                    QVERIFY2(r.value(u"finest"_s).toInt() >= 1 && r.value(u"finest"_s).toInt() <= 70,
                             qPrintable(where));
                }
                for (const QString &k : r.value(u"filter"_s).toString().split(u',', Qt::SkipEmptyParts))
                    QVERIFY2(filterKeys.contains(k), qPrintable(where + u": "_s + k));
                QCOMPARE(r.contains(u"filter"_s), !filterKeys.isEmpty());

                const QStringList drns = drnStrings(r);
                if (r.contains(u"drn_diestates"_s)) {
                    ++withDieStates;
                    QVERIFY2(drns.size() >= 2, qPrintable(where));
                }
                QVERIFY2(year >= 1840 || drns.isEmpty(), qPrintable(where));
                for (const QString &drn : drns) {
                    const QStringList tokens = drn.split(u' ');
                    const int n = int(tokens.size());
                    const bool countOk = year < 1843 ? n == 4 : (year == 1843 ? (n == 4 || n == 6) : n == 6);
                    QVERIFY2(countOk, qPrintable(where + u": "_s + drn));
                    for (int i = 0; i < n; ++i) {
                        const auto m = token.match(tokens.at(i));
                        QVERIFY2(m.hasMatch(), qPrintable(where + u": "_s + drn));
                        QVERIFY2(drnColumnValues(n, i).contains(m.captured(1).toInt()),
                                 qPrintable(where + u": "_s + drn));
                    }
                }
            }
        }
        QVERIFY(filterDates >= 5);
        QVERIFY(withDieStates > 0);
        // 1843 offers both column counts, so its data should use both.
        QSet<qsizetype> counts1843;
        for (const QVariant &r : varietiesOf(u"1843"_s))
            for (const QString &drn : drnStrings(r.toMap()))
                counts1843.insert(drn.split(u' ').size());
        QCOMPARE(counts1843, (QSet<qsizetype>{4, 6}));
    }

    void notesNameVarietiesOfTheirDate()
    {
        const auto notes = m_docs.value(u"coinNotes"_s);
        QVERIFY(notes.size() >= 40);
        QVERIFY(notes.size() < m_docs.value(u"coins"_s).size()); // some dates have no notes
        for (auto date = notes.cbegin(); date != notes.cend(); ++date) {
            const QVariantMap varieties = varietiesOf(date.key());
            QVERIFY2(!varieties.isEmpty(), qPrintable(date.key()));
            for (auto e = date->cbegin(); e != date->cend(); ++e) {
                QVERIFY2(varieties.contains(e.key()), qPrintable(date.key() + u' ' + e.key()));
                QCOMPARE(e->typeId(), QMetaType::QVariantMap);
                if (e->toMap().contains(u"variety"_s))
                    QCOMPARE(e->toMap().value(u"variety"_s).typeId(), QMetaType::QString);
            }
        }
    }

    void settingsAndSplash()
    {
        const QVariantMap settings = m_docs.value(u"general"_s).value(u"settings"_s);
        QCOMPARE(settings.value(u"urlBase"_s).toString(), u"qrc:/demo/photos/"_s);
        const QString splashFile = settings.value(u"splashFile"_s).toString();
        QVERIFY(!splashFile.isEmpty());
        QVERIFY(QFile::exists(u":/demo/photos/"_s + splashFile));

        // 350 points wide on screen: 350 pixels, and 700 for high-density screens.
        for (const auto &[name, side] :
             {std::pair{u":/assets/splash.png"_s, 350}, std::pair{u":/assets/splash@2x.png"_s, 700}}) {
            const QImage splash(name);
            QCOMPARE(splash.size(), QSize(side, side));
            QVERIFY(splash.hasAlphaChannel());
            QCOMPARE(splash.pixelColor(0, 0).alpha(), 0); // drawn on a transparent background
        }
        QVERIFY(QImage(u":/demo/photos/"_s + splashFile).width() >= 256);
    }

    void usersAndCollection()
    {
        QVERIFY(m_docs.value(u"users"_s).contains(u"demo"_s));
        QVERIFY(m_docs.value(u"users"_s).contains(u"guest"_s));
        QVERIFY(!m_docs.contains(u"login"_s)); // attempt counters are the app's to create

        static const QSet<int> scale = {1,  2,  3,  4,  5,  6,  7,  8,  10, 12, 15, 20, 25, 30, 35, 40,
                                        45, 50, 53, 55, 58, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70};
        QVERIFY(m_docs.value(u"collections"_s).contains(u"demo"_s));
        const QVariantMap collection = m_docs.value(u"collections"_s).value(u"demo"_s);
        int graded = 0;
        for (auto field = collection.cbegin(); field != collection.cend(); ++field) {
            QVERIFY2(field.key().startsWith(u'_'), qPrintable(field.key()));
            const QVariantMap varieties = varietiesOf(field.key().mid(1));
            QVERIFY2(!varieties.isEmpty(), qPrintable(field.key()));
            const QVariantMap grades = field->toMap();
            for (auto g = grades.cbegin(); g != grades.cend(); ++g) {
                QVERIFY2(varieties.contains(g.key()), qPrintable(field.key() + u' ' + g.key()));
                QCOMPARE(g->typeId(), QMetaType::LongLong);
                QVERIFY2(scale.contains(g->toInt()), qPrintable(field.key() + u' ' + g.key()));
                ++graded;
            }
        }
        QVERIFY(collection.size() >= 3);
        QVERIFY(graded >= 24);
    }
};

QTEST_GUILESS_MAIN(TestDemoCatalogue)
#include "tst_demo_catalogue.moc"
