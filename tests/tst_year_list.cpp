#include "state/date_picker_list_model.h"
#include "support/app_harness.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Document yearDoc(int year, const QStringList &varieties)
{
    QVariantMap map;
    for (const QString &name : varieties)
        map.insert(name, QVariantMap{{u"obv"_s, name + u"-o.jpg"_s}, {u"rarity"_s, qint64(2)}});
    return Document{QString::number(year), {{u"varieties"_s, map}}};
}

// Loaded in this order on purpose: the list must not depend on it.
DocumentList smallCatalogue()
{
    return {yearDoc(1795, {u"S-75"_s, u"S-76"_s}), yearDoc(1793, {u"S-1"_s, u"S-2"_s}),
            yearDoc(1794, {u"S-17"_s, u"S-18"_s})};
}

QList<int> years(const QAbstractItemModel &model)
{
    QList<int> out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.data(model.index(row, 0), DatePickerListModel::YearRole).toInt();
    return out;
}

QList<int> selectedRows(const QAbstractItemModel &model)
{
    QList<int> out;
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row, 0), DatePickerListModel::IsSelectedRole).toBool())
            out << row;
    return out;
}

// Delegates have no QObject parent: search the visual tree.
QQuickItem *findInTree(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findInTree(child, objectName))
            return found;
    return nullptr;
}

} // namespace

class TestYearList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void modelListsAndMarks();
    void listTapSelectsAndReselects();
    void selectedDateStaysInViewWhenTheListShrinks();

private:
    // The date list as the main page has it, 200 x 400, shown in `window`; nothing when it cannot
    // be made or shown (the test has failed then).
    std::unique_ptr<QQuickItem> showList(QQuickWindow &window);

    std::unique_ptr<AppHarness> m_app;
    std::unique_ptr<QQmlEngine> m_engine;
};

void TestYearList::initTestCase()
{
    prepareTestEnvironment();
    m_app = std::make_unique<AppHarness>();
    m_app->open();
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(u"qrc:/qt/qml"_s);
}

std::unique_ptr<QQuickItem> TestYearList::showList(QQuickWindow &window)
{
    window.resize(200, 400);
    QQmlComponent component(m_engine.get());
    component.setData("import QtQuick\nimport Coppermark\nDatePickerListView { width: 200; height: 400 }",
                      QUrl(u"qrc:/test.qml"_s));
    std::unique_ptr<QQuickItem> list(qobject_cast<QQuickItem *>(component.create()));
    if (!list) {
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    list->setParentItem(window.contentItem());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return nullptr;
    return list;
}

void TestYearList::modelListsAndMarks()
{
    CoinStaticInfoNotifier catalogue;
    CoinCurrentYearNotifier current(&catalogue);
    DatePickerListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setCurrent(&current);
    model.setCatalogue(&catalogue);
    QCOMPARE(model.rowCount(), 0);
    // Nothing is selected before a date is.
    current.select(1794);
    QVERIFY(selectedRows(model).isEmpty());

    // Loading selects the first date the catalogue lists, shown in its place among the dates.
    QVERIFY(catalogue.setCoinData(smallCatalogue()));
    QCOMPARE(years(model), (QList<int>{1793, 1794, 1795}));
    QCOMPARE(selectedRows(model), QList<int>{2});

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    current.select(1794);
    QCOMPARE(selectedRows(model), QList<int>{1});
    QVERIFY(changed.count() >= 1);
    // A new selection restyles the tiles and keeps the list (and its scroll position) as it is.
    QCOMPARE(resets.count(), 0);

    // A date the catalogue does not hold marks nothing.
    current.select(1800);
    QVERIFY(selectedRows(model).isEmpty());

    catalogue.setCoinData({yearDoc(1796, {u"S-100"_s})});
    QCOMPARE(years(model), (QList<int>{1793, 1794, 1795, 1796}));

    QSignalSpy notified(&current, &CoinCurrentYearNotifier::selected);
    model.selectYear(1795);
    model.selectYear(1795);
    QCOMPARE(current.selectedYear(), 1795);
    QCOMPARE(notified.count(), 2);
}

void TestYearList::listTapSelectsAndReselects()
{
    AppState &state = m_app->state();
    state.themeProvider()->setTheme(ThemeNotifier::Light);
    QVERIFY(state.coinStaticInfoProvider()->setCoinData(smallCatalogue()));
    state.currentYearProvider()->select(1793);

    QQuickWindow window;
    const std::unique_ptr<QQuickItem> list = showList(window);
    QVERIFY(list);
    QCOMPARE(list->property("color").value<QColor>(), QColor(Qt::white));

    const auto tile = [&](int year) {
        return qobject_cast<QQuickItem *>(findInTree(list.get(), u"dateTile"_s + QString::number(year)));
    };
    QQuickItem *tiles[] = {tile(1793), tile(1794), tile(1795)};
    for (QQuickItem *t : tiles)
        QVERIFY(t);
    QVERIFY(tiles[0]->y() < tiles[1]->y() && tiles[1]->y() < tiles[2]->y());
    QCOMPARE(tiles[0]->property("color").value<QColor>(), QColor(223, 223, 223));
    QCOMPARE(tiles[1]->property("color").value<QColor>(), QColor(Qt::white));
    auto *label = tiles[1]->findChild<QQuickItem *>(u"dateTileLabel"_s);
    QVERIFY(label);
    QCOMPARE(label->property("text").toString(), u"1794"_s);
    QCOMPARE(label->property("font").value<QFont>().pixelSize(), 20);
    QCOMPARE(label->property("color").value<QColor>(), state.themeProvider()->textColor());

    // Hide a variety on 1794, then pick 1794 twice: the second tap of the same date still tells
    // every watcher, so the date's working state starts afresh.
    QSignalSpy notified(state.currentYearProvider(), &CoinCurrentYearNotifier::selected);
    const auto tap = [&](QQuickItem *t) {
        QTest::mouseClick(&window, Qt::LeftButton, {}, t->mapToScene(QPointF(t->width() - 4, 10)).toPoint());
    };
    tap(tiles[1]);
    QCOMPARE(state.currentYearProvider()->selectedYear(), 1794);
    QCOMPARE(notified.count(), 1);
    QCOMPARE(state.currentYearProvider()->year(), 1794);
    QCOMPARE(tiles[1]->property("color").value<QColor>(), QColor(223, 223, 223));
    QCOMPARE(tiles[0]->property("color").value<QColor>(), QColor(Qt::white));

    state.currentYearProvider()->dismissVariety(u"S-17"_s);
    QVERIFY(state.currentYearProvider()->isDismissedVariety(u"S-17"_s));
    tap(tiles[1]);
    QCOMPARE(notified.count(), 2);
    QCOMPARE(state.currentYearProvider()->selectedYear(), 1794);
    QVERIFY(!state.currentYearProvider()->isDismissedVariety(u"S-17"_s));

    // Switching to the dark theme recolours the list in place.
    state.themeProvider()->setTheme(ThemeNotifier::Dark);
    QCOMPARE(list->property("color").value<QColor>(), QColor(0xFF212121u));
    QCOMPARE(tiles[1]->property("color").value<QColor>(), QColor(65, 65, 65));
    QCOMPARE(tiles[2]->property("color").value<QColor>(), QColor(0xFF212121u));

    // Scrolled, a tap still selects the tile under it.
    list->setHeight(60);
    auto *view = qobject_cast<QQuickItem *>(findInTree(list.get(), u"datePickerList"_s));
    QVERIFY(view);
    view->setProperty("contentY", tiles[1]->y());
    QVERIFY(tiles[2]->mapToScene(QPointF(0, 10)).y() < 60);
    tap(tiles[2]);
    QCOMPARE(state.currentYearProvider()->selectedYear(), 1795);
}

// A shorter window, or the save bar taking a line below the list, keeps the selected date shown.
void TestYearList::selectedDateStaysInViewWhenTheListShrinks()
{
    AppState &state = m_app->state();
    QVERIFY(state.coinStaticInfoProvider()->setCoinData(smallCatalogue()));
    state.currentYearProvider()->select(1795);

    QQuickWindow window;
    const std::unique_ptr<QQuickItem> list = showList(window);
    QVERIFY(list);
    auto *last = qobject_cast<QQuickItem *>(findInTree(list.get(), u"dateTile1795"_s));
    QVERIFY(last);
    const auto shown = [&] {
        const QRectF tile = last->mapRectToItem(list.get(), QRectF(0, 0, last->width(), last->height()));
        return tile.top() >= 0 && tile.bottom() <= list->height();
    };
    QVERIFY(shown());
    list->setHeight(last->height() + 10);
    QTRY_VERIFY(shown());
}

QTEST_MAIN(TestYearList)
#include "tst_year_list.moc"
