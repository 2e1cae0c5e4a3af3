/*
 * Exercises the rules behind the collection page through its state object and its models. Before
 * each test, init() starts a fresh app with a catalogue of three dates, and page() reaches that
 * app's page state. A grade set in the user collection must show up in the summary cards and the
 * line model, and a date folded on the page must show up in the line model through the FoldedDates
 * they share. Tests therefore set their spies before a change, then check both the new contents
 * and the signals sent. The expected figures rest on the four varieties of init(), so changing
 * those shifts totals, percentages and line lists.
 */
#include "core/coin_static.h"
#include "core/collection_page.h"
#include "core/collection_score.h"
#include "core/spoken_text.h"
#include "core/user_collection.h"
#include "state/collection_lines_model.h"
#include "support/app_harness.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {
// Fixes the type held by the variant. The type matters for finest grades: text or a real number
// there is a data error, as finestKnown_data() shows.
QVariant i64(qint64 v)
{
    return QVariant::fromValue<qint64>(v);
}

// The document's name is the year as text, and its varieties sit under one key, each name with its
// record.
Document yearDoc(int year, const QVariantMap &varieties)
{
    return Document{QString::number(year), {{u"varieties"_s, varieties}}};
}

// With no arguments the record lacks both "finest" and "rarity", which is not the same as holding
// empty values.
QVariantMap record(const QVariant &finest = QVariant(), const QString &rarity = QString())
{
    QVariantMap r{{u"obv"_s, u"o.jpg"_s}, {u"rev"_s, u"r.jpg"_s}};
    // An invalid QVariant means "leave the key out". A null made with fromValue(nullptr) is valid
    // and would be stored.
    if (finest.isValid())
        r.insert(u"finest"_s, finest);
    if (!rarity.isEmpty())
        r.insert(u"rarity"_s, rarity);
    return r;
}

// One role of every row of a model.
QStringList column(const QAbstractItemModel *model, int role)
{
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->data(model->index(row, 0), role).toString();
    return out;
}

// The figures of a card from top to bottom, in the order of the labels that
// summaryOfAnEmptyCollection() lists.
QStringList values(CollectionSummaryModel *card)
{
    return column(card, CollectionSummaryModel::ValueRole);
}
} // namespace

// The collection page's rules without a window: number formats, folding, the summary figures,
// the opening steps, the two settings and the grade change flow.
class TestCollectionPageRules : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void numberFormats_data();
    void numberFormats();
    void folding();
    void finestKnown_data();
    void finestKnown();
    void initialPickerGrade();
    void summaryOfAnEmptyCollection();
    void summaryFollowsTheCollection();
    void summaryReportsUnreadableFinest();
    void openingChoosesTheTabAndUnfolds();
    void collapseAndExpandAll();
    void settingsSwitchesAndTheMainPageRule();
    void gradeAnswers();
    void gridLinesWrapFoldAndFollowGrades();
    void listLinesCutTheCardsAcross();

private:
    // Owns the running app. Pointers taken from it, such as the page or a model, end with it when
    // a test or init() replaces it.
    std::unique_ptr<AppHarness> m_app;
    // Looks the page up on each call, so it follows m_app when a test swaps the app. It must not
    // be called after m_app.reset().
    CollectionsPageState *page() { return m_app->state().collectionsPageState(); }
};

void TestCollectionPageRules::initTestCase()
{
    // Runs once, before the first init() and so before any app exists.
    prepareTestEnvironment();
}

// Qt Test calls this before each test function and also before each row of a data table. If a
// check in it fails, the test itself does not run.
void TestCollectionPageRules::init()
{
    // A fresh app per test: the page's holders live for the run.
    m_app = std::make_unique<AppHarness>();
    m_app->open();
    // The finest grades are 50 and 70 for 1794, none for 1795 (which counts as 60) and 64 for
    // 1820. The rarities matter to the 1794 method, which weighs its varieties by them.
    QVERIFY(m_app->state().coinStaticInfoProvider()->setCoinData({
        yearDoc(1794, {{u"S-17"_s, record(i64(50), u"R6"_s)}, {u"S-18"_s, record(i64(70), u"R3"_s)}}),
        yearDoc(1795, {{u"S-75"_s, record()}}),
        yearDoc(1820, {{u"N-1"_s, record(i64(64))}}),
    }));
}

void TestCollectionPageRules::numberFormats_data()
{
    // One number goes through both formats: a figure drops trailing zeros and groups thousands,
    // while a score keeps two decimals and never groups.
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("figure"); // formatDouble
    QTest::addColumn<QString>("score"); // formatScore
    QTest::newRow("whole") << 25.0 << u"25"_s << u"25.00"_s;
    QTest::newRow("two decimals") << 18.75 << u"18.75"_s << u"18.75"_s;
    QTest::newRow("worked example") << 218.75 << u"218.75"_s << u"218.75"_s;
    QTest::newRow("cut to two") << 100.0 / 3 << u"33.33"_s << u"33.33"_s;
    QTest::newRow("one decimal") << 45.5 << u"45.5"_s << u"45.50"_s;
    // 21.875 has an exact binary form, so this is a true tie; cutting instead of rounding would
    // give 21.87.
    QTest::newRow("half away from zero") << 21.875 << u"21.88"_s << u"21.88"_s;
    // Rounding comes before the zeros are dropped: 99.999 becomes 100.00 and then 100.
    QTest::newRow("rounds up to whole") << 99.999 << u"100"_s << u"100.00"_s;
    QTest::newRow("zero") << 0.0 << u"0"_s << u"0.00"_s;
    // A value that rounds to nothing reads as a plain 0, with no decimals left over.
    QTest::newRow("tiny") << 0.004 << u"0"_s << u"0.00"_s;
    QTest::newRow("grouped, scores never") << 1234567.891 << u"1,234,567.89"_s << u"1234567.89"_s;
    QTest::newRow("grouped whole") << 1000.0 << u"1,000"_s << u"1000.00"_s;
}

void TestCollectionPageRules::numberFormats()
{
    QFETCH(double, x);
    QFETCH(QString, figure);
    QFETCH(QString, score);
    QCOMPARE(CollectionPage::formatDouble(x), figure);
    QCOMPARE(CollectionPage::formatScore(x), score);
}

void TestCollectionPageRules::folding()
{
    using namespace CollectionPage;
    // Keys are positions in the list of dates, not years.
    ExpansionMap map;
    QVERIFY(isExpanded(map, 5)); // no entry: expanded
    // The new state is the return value, so it has to be assigned back. The second toggle below
    // must undo this one.
    map = toggled(map, 5);
    QVERIFY(!isExpanded(map, 5));
    QVERIFY(isExpanded(map, 4));
    map = toggled(map, 5);
    QVERIFY(isExpanded(map, 5));

    // Covers positions 0 to 2. Position 3 has no entry and so still counts as expanded.
    const ExpansionMap all = allCollapsed(3);
    QCOMPARE(all.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!isExpanded(all, i));
    QVERIFY(isExpanded(all, 3));
}

void TestCollectionPageRules::finestKnown_data()
{
    QTest::addColumn<QVariant>("finest");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("said"); // by a screen reader
    QTest::newRow("given") << i64(45) << u"45"_s << u"finest known XF 45"_s;
    QTest::newRow("absent") << QVariant() << u"60"_s << u"finest known MS 60"_s;
    // A null is stored under the key, since the variant is valid, and must read the same as a
    // missing key.
    QTest::newRow("null") << QVariant::fromValue(nullptr) << u"60"_s << u"finest known MS 60"_s;
    // A wrong type is an error and shows "?", even though this text would convert to 45. A whole
    // number off the scale, as in the last two rows, falls back to 60 instead.
    QTest::newRow("text is a data error") << QVariant(u"45"_s) << u"?"_s << u"finest known unknown"_s;
    QTest::newRow("real is a data error") << QVariant(45.5) << u"?"_s << u"finest known unknown"_s;
    QTest::newRow("off the scale counts as absent")
        << i64(std::numeric_limits<qint64>::max()) << u"60"_s << u"finest known MS 60"_s;
    QTest::newRow("zero counts as absent") << i64(0) << u"60"_s << u"finest known MS 60"_s;
}

void TestCollectionPageRules::finestKnown()
{
    QFETCH(QVariant, finest);
    QFETCH(QString, text);
    QFETCH(QString, said);
    QVariantMap r;
    // For the "absent" row the key is left out altogether, so absent and null stay two separate
    // cases.
    if (finest.isValid())
        r.insert(u"finest"_s, finest);
    const VarietyRecord record = VarietyRecord::fromValue(r);
    QCOMPARE(CollectionPage::finestKnownText(record), text);
    // The spoken form is made from the parsed grade, not from the shown text, so both must agree
    // on what is unreadable.
    QCOMPARE(SpokenText::finestKnown(CollectionPage::finestKnown(record)), said);
}

void TestCollectionPageRules::initialPickerGrade()
{
    // An ungraded variety opens the picker at 4; a stored grade opens it at that grade.
    QCOMPARE(CollectionPage::initialPickerGrade(std::nullopt), 4);
    QCOMPARE(CollectionPage::initialPickerGrade(45), 45);
    QCOMPARE(CollectionPage::initialPickerGrade(9), 9);
    // Never 0, which "Set" would turn into clearing the grade.
    QVERIFY(CollectionPage::initialPickerGrade(qint64(1) << 40) != 0);
}

void TestCollectionPageRules::summaryOfAnEmptyCollection()
{
    QCOMPARE(page()->methodCount(), 4);
    const QStringList labels{u"Total varieties"_s, u"Percent complete"_s, u"Grade total"_s,
                             u"Grade percent"_s,   u"Average grade"_s,    u"Score"_s};
    // Each method has a card even with nothing graded, and its figures are zeros with ok() true:
    // an empty collection is not an error, and no percentage may fail on it.
    for (int m = 0; m < 4; ++m) {
        CollectionSummaryModel *card = page()->summaryCard(m);
        QVERIFY(card);
        QCOMPARE(page()->summaryCard(m), card); // one model per method for the run
        QCOMPARE(card->label(), collectionScoreMethodList().at(m)->label());
        QVERIFY(card->ok());
        QCOMPARE(column(card, CollectionSummaryModel::LabelRole), labels);
        QCOMPARE(values(card), (QStringList{u"0"_s, u"0%"_s, u"0"_s, u"0%"_s, u"0"_s, u"0.00"_s}));
    }
    // An index outside 0 to 3 gives a null pointer on either side, so callers have to check.
    QCOMPARE(page()->summaryCard(4), nullptr);
    QCOMPARE(page()->summaryCard(-1), nullptr);
}

void TestCollectionPageRules::summaryFollowsTheCollection()
{
    UserCollectionNotifier *collection = m_app->state().userCollectionProvider();
    CollectionSummaryModel *early = page()->summaryCard(0);
    // Watches the model during the whole test and reports a broken signal or index rule as a test
    // failure.
    QAbstractItemModelTester tester(early, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Both spies have to exist before addGrade(), or the signals it causes are missed.
    QSignalSpy resets(early, &QAbstractItemModel::modelReset);
    QSignalSpy rowsChanged(early, &QAbstractItemModel::dataChanged);
    collection->addGrade(1794, u"S-17"_s, 45);
    // Six lines stay six lines: the changed figures are updated in place.
    QCOMPARE(resets.size(), 0);
    // All six figures leave zero with this grade, and each changed line sends its own signal.
    QCOMPARE(rowsChanged.size(), 6);
    // Early: 3 varieties (finest 50 + 70 + 60 = 180), one owned graded 45.
    QCOMPARE(values(page()->summaryCard(0)),
             (QStringList{u"1"_s, u"33.33%"_s, u"45"_s, u"25%"_s, u"45"_s, u"29.17"_s}));
    // 1794 method: S-17 is R6 and weighs 8: 8*45 / (8*50 + 1*70) * 1000.
    QCOMPARE(values(page()->summaryCard(3)).constLast(), CollectionPage::formatScore(360.0 / 470 * 1000));
    // Middle counts nothing of 1794.
    QCOMPARE(values(page()->summaryCard(1)).constFirst(), u"0"_s);

    // N-1 is the one 1820 variety and is graded at its finest known 64, so each percentage is 100
    // and the score is the full 1000.
    collection->addGrade(1820, u"N-1"_s, 64);
    QCOMPARE(values(page()->summaryCard(1)),
             (QStringList{u"1"_s, u"100%"_s, u"64"_s, u"100%"_s, u"64"_s, u"1000.00"_s}));
}

void TestCollectionPageRules::summaryReportsUnreadableFinest()
{
    // A method object of its own: the app's methods keep their catalogue totals for the run.
    CoinStaticData data;
    // The finest grade is text, which cannot be read as a grade, so a total of finest grades
    // cannot be made.
    data.addDocuments({yearDoc(1850, {{u"N-9"_s, record(QVariant(u"sixty"_s))}})});
    // The function hands out a pointer to the local catalogue, so data has to outlive the
    // collection; being declared first, it is destroyed last.
    UserCollection collection([&data] { return &data; }, u"someone"_s);
    collection.addGrade(1850, u"N-9"_s, 40);
    CollectionScoreLate late;
    // Starts as true so that the check below proves summaryLines() itself turned it to false.
    bool ok = true;
    QStringList shown;
    for (const CollectionPage::SummaryLine &line : CollectionPage::summaryLines(collection, late, &ok))
        shown << line.value;
    QVERIFY(!ok);
    // What does not rest on the finest grades still shows.
    QCOMPARE(shown, (QStringList{u"1"_s, u"100%"_s, u"40"_s, u"n/a"_s, u"40"_s, u"n/a"_s}));
}

void TestCollectionPageRules::openingChoosesTheTabAndUnfolds()
{
    QCOMPARE(page()->tab(), int(CollectionsPageState::List));
    page()->openPage();
    QCOMPARE(page()->tab(), int(CollectionsPageState::List));

    // The tab left on one visit is where the next one opens.
    page()->selectTab(CollectionsPageState::Summary);
    // Folds one date and switches the finest grades on, to show that opening the page undoes the
    // first and keeps the second.
    page()->toggleExpanded(1);
    page()->toggleShowFinestKnown();
    page()->openPage();
    QCOMPARE(page()->tab(), int(CollectionsPageState::Summary));
    QVERIFY(page()->foldedDates()->map().isEmpty());
    QVERIFY(page()->showFinestKnown()); // not reset by opening

    page()->setDefaultToGridView(true);
    // Settings is not kept as the tab to open on, unlike Summary above: with the grid set as
    // default, the visit opens on Grid.
    page()->selectTab(CollectionsPageState::Settings);
    page()->openPage();
    QCOMPARE(page()->tab(), int(CollectionsPageState::Grid));

    // An unknown number is ignored and the current tab stays, so tab() still names a real one.
    page()->selectTab(7); // no such tab
    QCOMPARE(page()->tab(), int(CollectionsPageState::Grid));
}

void TestCollectionPageRules::collapseAndExpandAll()
{
    FoldedDates *expansion = page()->foldedDates();
    // Each of the three steps that follow, collapse, toggle and expand, must send exactly one
    // signal, however many dates it touches.
    QSignalSpy changes(expansion, &FoldedDates::changed);
    page()->collapseAll();
    QVERIFY(page()->isAllCollapsed());
    // The catalogue of init() has three dates, hence positions 0, 1 and 2.
    QCOMPARE(expansion->foldedPositions(), (QList<int>{0, 1, 2}));
    page()->toggleExpanded(1);
    // Toggling a folded date unfolds it and leaves its neighbours folded.
    QCOMPARE(expansion->foldedPositions(), (QList<int>{0, 2}));
    page()->expandAll();
    QVERIFY(!page()->isAllCollapsed());
    QVERIFY(expansion->map().isEmpty());
    QCOMPARE(changes.size(), 3);

    // Each visit offers "Collapse All" first.
    page()->collapseAll();
    page()->openPage();
    QVERIFY(!page()->isAllCollapsed());
    QVERIFY(expansion->foldedPositions().isEmpty());
}

void TestCollectionPageRules::settingsSwitchesAndTheMainPageRule()
{
    // Settings that outlive the app, to be read back after it is gone.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"settings.ini"_s);
    // The new harness is built before the old one is destroyed, so page() leads to the new app
    // from here on. The spies below have to be made after this line.
    m_app = std::make_unique<AppHarness>();
    m_app->setSettingsFile(file);
    m_app->open();

    QSignalSpy activeChanges(page(), &CollectionsPageState::isCollectionsActiveChanged);
    QSignalSpy showChanges(page(), &CollectionsPageState::showGradesOnMainPageChanged);
    QSignalSpy gridChanges(page(), &CollectionsPageState::defaultToGridViewChanged);
    // Absent: the main page shows grades while the switch shows off.
    QVERIFY(page()->isCollectionsActive());
    QVERIFY(!page()->showGradesOnMainPage());
    QVERIFY(!page()->defaultToGridView());

    page()->setShowGradesOnMainPage(false);
    QVERIFY(!page()->isCollectionsActive());
    QVERIFY(!page()->showGradesOnMainPage());
    page()->setShowGradesOnMainPage(true);
    QVERIFY(page()->isCollectionsActive());
    QVERIFY(page()->showGradesOnMainPage());
    page()->setDefaultToGridView(true);
    QVERIFY(page()->defaultToGridView());
    // Each value announces only its own changes: "off" after absent changes the main page rule
    // but not the switch, which showed off already.
    QCOMPARE(activeChanges.size(), 2);
    QCOMPARE(showChanges.size(), 1);
    QCOMPARE(gridChanges.size(), 1);

    // Stored, not just remembered: a restart reads them back as text.
    m_app.reset();
    QSettings stored(file, QSettings::IniFormat);
    QCOMPARE(stored.value(u"isCollectionsActive"_s).toString(), u"true"_s);
    QCOMPARE(stored.value(u"isDefaultGridView"_s).toString(), u"true"_s);
}

void TestCollectionPageRules::gradeAnswers()
{
    UserCollectionNotifier *collection = m_app->state().userCollectionProvider();
    QSignalSpy changes(collection, &UserCollectionNotifier::gradesChanged);
    // S-75 has no grade yet, so the picker's starting grade is offered.
    QCOMPARE(page()->initialGradeFor(1795, u"S-75"_s), 4);

    page()->applyGradeAnswer(1795, u"S-75"_s, 45);
    QCOMPARE(collection->getGrade(1795, u"S-75"_s), 45);
    QCOMPARE(page()->initialGradeFor(1795, u"S-75"_s), 45);
    QCOMPARE(collection->gradeLabel(1795, u"S-75"_s), u"XF45"_s);

    // The same grade again changes no grade, so watchers are not woken.
    page()->applyGradeAnswer(1795, u"S-75"_s, 45);
    QCOMPARE(changes.size(), 1);

    // An answer of 0 means "clear": the entry goes away and no grade 0 is stored. That counts as a
    // change, the second.
    page()->applyGradeAnswer(1795, u"S-75"_s, 0);
    QVERIFY(!collection->hasGrade(1795, u"S-75"_s));
    QCOMPARE(collection->gradeLabel(1795, u"S-75"_s), QString());
    QCOMPARE(changes.size(), 2);
}

namespace {
// Each line as "<year> <kind>": Grid lines as "from+count", with "first" and "gap" marks; List
// lines with the row they show.
QStringList describeLines(const CollectionLinesModel &model)
{
    // Turns the model into short texts so that a whole layout can be compared at once. "1794 1+1
    // gap" is a line of 1794 whose cells start at index 1 and number one, with a gap after it.
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex at = model.index(row);
        QString text = at.data(CollectionLinesModel::YearRole).toString();
        switch (at.data(CollectionLinesModel::KindRole).toInt()) {
        case CollectionLinesModel::Cells:
            text += u" %1+%2"_s.arg(at.data(CollectionLinesModel::FromRole).toInt())
                        .arg(at.data(CollectionLinesModel::CountRole).toInt());
            break;
        case CollectionLinesModel::Header:
            text += u" header x%1"_s.arg(at.data(CollectionLinesModel::CountRole).toInt());
            break;
        default:
            text += u" row %1"_s.arg(at.data(CollectionLinesModel::FromRole).toInt());
        }
        // The mark is written for lines of cells alone, so the expected list lines carry no
        // "first" even where the role is true.
        if (at.data(CollectionLinesModel::FirstRole).toBool()
            && at.data(CollectionLinesModel::KindRole) == CollectionLinesModel::Cells)
            text += u" first"_s;
        if (at.data(CollectionLinesModel::GapAfterRole).toBool())
            text += u" gap"_s;
        out << text;
    }
    return out;
}

// One key of every cell of a line.
QStringList cellValues(const CollectionLinesModel &model, int line, const QString &key)
{
    QStringList out;
    for (const QVariant &cell : model.index(line).data(CollectionLinesModel::CellsRole).toList())
        out << cell.toMap().value(key).toString();
    return out;
}
} // namespace

void TestCollectionPageRules::gridLinesWrapFoldAndFollowGrades()
{
    CollectionLinesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Chooses the grid's lines. listLinesCutTheCardsAcross() leaves this call out and gets the
    // list's cards instead.
    model.setLayout(CollectionLinesModel::DateLines);
    model.setCatalogue(m_app->state().coinStaticInfoProvider());
    model.setCollection(m_app->state().userCollectionProvider());
    // The model watches the page's own FoldedDates, so the page's fold calls below reach it
    // without a call on the model.
    model.setExpansion(page()->foldedDates());
    QCOMPARE(describeLines(model),
             (QStringList{u"1794 0+1 first"_s, u"1794 1+1 gap"_s, u"1795 0+1 first gap"_s, u"1820 0+1 first gap"_s}));
    QCOMPARE(cellValues(model, 1, u"variety"_s), QStringList{u"S-18"_s});
    QCOMPARE(cellValues(model, 1, u"gradeText"_s), QStringList{u"-"_s});
    QCOMPARE(cellValues(model, 1, u"spokenName"_s), QStringList{u"1794 S-18, not graded"_s});
    QCOMPARE(model.cellCount(0), 1);
    // The lines are numbered 0 to 3, so 4 is past the end and must give 0 rather than fail.
    QCOMPARE(model.cellCount(4), 0);

    // A grade asks the views to read the cells again and changes no line.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    m_app->state().userCollectionProvider()->addGrade(1794, u"S-18"_s, 20);
    QCOMPARE(changed.size(), 1);
    // The third argument is the list of changed roles. Naming the cells alone tells views that the
    // line's place and size are as before.
    QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{CollectionLinesModel::CellsRole});
    QCOMPARE(cellValues(model, 1, u"gradeText"_s), QStringList{u"20"_s});
    QCOMPARE(cellValues(model, 1, u"graded"_s), QStringList{u"true"_s});
    QCOMPARE(cellValues(model, 1, u"spokenName"_s), QStringList{u"1794 S-18, VF 20"_s});

    // Folding a date replaces its lines only: the dates after keep theirs (and their delegates).
    page()->toggleExpanded(0);
    // A folded date keeps one line with no cells, 0+0, to carry its heading mark and its gap.
    QCOMPARE(describeLines(model),
             (QStringList{u"1794 0+0 first gap"_s, u"1795 0+1 first gap"_s, u"1820 0+1 first gap"_s}));
    // Argument 0 of these signals is the parent, 1 the first row and 2 the last. The two old lines
    // of 1794, rows 0 and 1, leave and one line comes in at row 0.
    QCOMPARE(removed.size(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 0);
    QCOMPARE(removed.first().at(2).toInt(), 1);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.first().at(2).toInt(), 0);
    page()->expandAll();
    model.setPerLine(2);
    QCOMPARE(describeLines(model),
             (QStringList{u"1794 0+2 first gap"_s, u"1795 0+1 first gap"_s, u"1820 0+1 first gap"_s}));
    QCOMPARE(cellValues(model, 0, u"variety"_s), (QStringList{u"S-17"_s, u"S-18"_s}));
    // Covers the grade, the fold, the unfold and the new line width: none of them may reset the
    // model, which would cost views their delegates and position.
    QCOMPARE(resets.size(), 0);

    // A replaced catalogue gives the dates their new varieties.
    CoinStaticData other;
    // 1795 and 1820 are missing from the new data and so have to leave the lines. An unreadable
    // finest grade does not keep S-20 from showing.
    other.addDocuments({yearDoc(1794, {{u"S-20"_s, record(QVariant(u"x"_s))}})});
    m_app->state().coinStaticInfoProvider()->replaceData(other);
    QCOMPARE(describeLines(model), QStringList{u"1794 0+1 first gap"_s});
    QCOMPARE(cellValues(model, 0, u"variety"_s), QStringList{u"S-20"_s});
}

void TestCollectionPageRules::listLinesCutTheCardsAcross()
{
    CollectionLinesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setCatalogue(m_app->state().coinStaticInfoProvider());
    model.setCollection(m_app->state().userCollectionProvider());
    model.setExpansion(page()->foldedDates());
    // In this layout the number is of cards side by side, so 1794 and 1795 share one block of
    // lines and 1820 gets the next.
    model.setPerLine(2);
    m_app->state().userCollectionProvider()->addGrade(1794, u"S-17"_s, 45);
    // 1794 (two varieties) beside 1795 (one), then 1820 alone: each card ends in a foot, and the
    // line of cards ends after the longest card's foot.
    QCOMPARE(describeLines(model),
             (QStringList{u"1794 header x2"_s, u"1794 row 0"_s, u"1794 row 1"_s, u"1794 row 2 gap"_s,
                          u"1820 header x1"_s, u"1820 row 0"_s, u"1820 row 1 gap"_s}));
    // The kind of each cell in a line, left to right, one for each card beside the others.
    const auto parts = [&model](int line) {
        QStringList out;
        for (const QVariant &cell : model.index(line).data(CollectionLinesModel::CellsRole).toList())
            out << QString::number(cell.toMap().value(u"part"_s).toInt());
        return out;
    };
    const QString row = QString::number(CollectionLinesModel::VarietyRow);
    const QString foot = QString::number(CollectionLinesModel::Foot);
    const QString nothing = QString::number(CollectionLinesModel::Nothing);
    QCOMPARE(cellValues(model, 0, u"year"_s), (QStringList{u"1794"_s, u"1795"_s}));
    QCOMPARE(cellValues(model, 1, u"variety"_s), (QStringList{u"S-17"_s, u"S-75"_s}));
    QCOMPARE(cellValues(model, 1, u"gradeText"_s), (QStringList{u"45"_s, u"-"_s}));
    QCOMPARE(cellValues(model, 1, u"finestText"_s), (QStringList{u"50"_s, u"60"_s}));
    QCOMPARE(cellValues(model, 1, u"spokenName"_s), (QStringList{u"1794 S-17, XF 45"_s, u"1795 S-75, not graded"_s}));
    QCOMPARE(cellValues(model, 1, u"spokenFinest"_s), (QStringList{u"finest known AU 50"_s, u"finest known MS 60"_s}));
    QCOMPARE(parts(2), (QStringList{row, foot}));
    QCOMPARE(parts(3), (QStringList{foot, nothing}));

    // A folded card shows its header only; a line of folded cards is a header alone.
    page()->toggleExpanded(0);
    QCOMPARE(cellValues(model, 0, u"expanded"_s), (QStringList{u"false"_s, u"true"_s}));
    // The folded 1794 has neither rows nor a foot, so its place beside 1795 is empty on both lines
    // below the header.
    QCOMPARE(parts(1), (QStringList{nothing, row}));
    QCOMPARE(parts(2), (QStringList{nothing, foot}));
    // The block is now as long as the card of 1795: header, row and foot make 3, and 1820 adds
    // another 3.
    QCOMPARE(model.rowCount(), 6);
    page()->collapseAll();
    QCOMPARE(describeLines(model), (QStringList{u"1794 header x2 gap"_s, u"1820 header x1 gap"_s}));
}

// Starts the GUI application that the harness and models run in, unlike the CSV tests, which do
// without one.
QTEST_MAIN(TestCollectionPageRules)
#include "tst_collection_page_rules.moc"
