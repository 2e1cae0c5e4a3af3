#include "state/photo_detail_state.h"
#include "support/app_harness.h"
#include "ui/cached_image.h"

#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
Document yearDoc(int year, const QStringList &names)
{
    QVariantMap varieties;
    for (const QString &name : names)
        varieties.insert(name, QVariantMap{{u"obv"_s, u"obv01.jpg"_s}, {u"rev"_s, u"rev02.jpg"_s}});
    return Document{QString::number(year), {{u"varieties"_s, varieties}}};
}
} // namespace

class TestPhotoDetail : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void steps_data();
    void steps();
    void hides_data();
    void hides();
    void pageFromATap();

private:
    std::unique_ptr<AppHarness> m_app;
};

void TestPhotoDetail::initTestCase()
{
    prepareTestEnvironment();
    m_app = std::make_unique<AppHarness>();
    m_app->open();
    QVERIFY(m_app->loadCatalogue({yearDoc(1795, {u"S-A"_s, u"S-B"_s, u"S-C"_s, u"S-D"_s}),
                                    yearDoc(1796, {u"S-X"_s})}));
}

void TestPhotoDetail::init()
{
    // Every case starts from 1795 with nothing hidden.
    m_app->state().selectedYearProvider()->reset(1795);
}

void TestPhotoDetail::steps_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("after");
    const int next = PhotoDirection::next, prev = PhotoDirection::prev;
    QTest::newRow("next") << 1795 << u"S-B"_s << next << u"S-C"_s;
    QTest::newRow("previous") << 1795 << u"S-B"_s << prev << u"S-A"_s;
    QTest::newRow("next wraps") << 1795 << u"S-D"_s << next << u"S-A"_s;
    QTest::newRow("previous wraps") << 1795 << u"S-A"_s << prev << u"S-D"_s;
    QTest::newRow("single, next") << 1796 << u"S-X"_s << next << u"S-X"_s;
    QTest::newRow("single, previous") << 1796 << u"S-X"_s << prev << u"S-X"_s;
    QTest::newRow("not listed") << 1795 << u"S-Z"_s << next << u""_s;
}

void TestPhotoDetail::steps()
{
    QFETCH(int, year);
    QFETCH(QString, shown);
    QFETCH(int, direction);
    QFETCH(QString, after);
    m_app->state().selectedYearProvider()->reset(year);
    PhotoDetailState detail;
    detail.setCurrentYear(m_app->state().currentYearProvider());
    detail.setVariety(shown);
    detail.setSide(ViewSide::reverse);
    detail.setAngle(33);
    detail._updateDisplayedVariety(direction);
    QCOMPARE(detail.variety(), after);
    QCOMPARE(detail.side(), int(ViewSide::reverse));
    QCOMPARE(detail.angle(), 33.0);
}

void TestPhotoDetail::hides_data()
{
    QTest::addColumn<QStringList>("hides");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("listAfter");
    QTest::newRow("shows the next") << QStringList{u"S-B"_s} << u"S-C"_s
                                    << QStringList{u"S-A"_s, u"S-C"_s, u"S-D"_s};
    QTest::newRow("last shows the first") << QStringList{u"S-D"_s} << u"S-A"_s
                                          << QStringList{u"S-A"_s, u"S-B"_s, u"S-C"_s};
    QTest::newRow("every one") << QStringList{u"S-A"_s, u"S-B"_s, u"S-C"_s, u"S-D"_s, u"-"_s} << u""_s
                               << QStringList{};
}

void TestPhotoDetail::hides()
{
    QFETCH(QStringList, hides);
    QFETCH(QString, shown);
    QFETCH(QStringList, listAfter);
    PhotoDetailState detail;
    detail.setCurrentYear(m_app->state().currentYearProvider());
    detail.setVariety(hides.constFirst());
    for (qsizetype i = 0; i < hides.size(); ++i)
        detail._hideCoin(); // the last press, with nothing left, changes nothing
    QCOMPARE(detail.variety(), shown);
    QCOMPARE(detail.title(), shown.isEmpty() ? u""_s : u"1795 "_s + shown);
    QCOMPARE(m_app->state().currentYearProvider()->varietyFilteredList(), listAfter);
}

void TestPhotoDetail::pageFromATap()
{
    QVERIFY(m_app->loadFrame());
    QQuickWindow *window = m_app->window();
    window->resize(1000, 800);
    Navigation *nav = m_app->state().navigatorKey();
    nav->pushNamed(u"detail"_s, {{u"variety"_s, u"S-B"_s}, {u"side"_s, int(ViewSide::obverse)}});
    QTRY_COMPARE(nav->currentRoute(), u"detail"_s);
    auto *title = m_app->find<QQuickItem>(u"detailTitle"_s);
    QVERIFY(title);
    QCOMPARE(title->property("text").toString(), u"1795 S-B"_s);
    auto *coin = m_app->find<QQuickItem>(u"detailCoin"_s);
    QVERIFY(coin);
    QTRY_COMPARE(coin->property("status").toInt(), int(CachedImage::Ready));
    QVERIFY(coin->property("url").toUrl().toString().endsWith(u"obv01.jpg"_s));

    // Landscape: the photograph takes the left half.
    auto *photo = m_app->find<QQuickItem>(u"detailPhoto"_s);
    QCOMPARE(photo->width(), 500.0);

    auto *slider = m_app->find<QQuickItem>(u"angleSlider"_s);
    QVERIFY(slider);
    slider->setProperty("value", 90.0);
    QMetaObject::invokeMethod(slider, "moved");
    QCOMPARE(coin->property("angle").toReal(), 90.0);

    QMetaObject::invokeMethod(m_app->find<QQuickItem>(u"flipButton"_s), "pressed");
    QVERIFY(coin->property("url").toUrl().toString().endsWith(u"rev02.jpg"_s));
    QMetaObject::invokeMethod(m_app->find<QQuickItem>(u"nextButton"_s), "pressed");
    QCOMPARE(title->property("text").toString(), u"1795 S-C"_s);
    QCOMPARE(coin->property("angle").toReal(), 90.0);

    // Portrait keeps what is shown.
    window->resize(800, 800);
    QTRY_COMPARE(photo->width(), 800.0);
    QCOMPARE(title->property("text").toString(), u"1795 S-C"_s);
    QCOMPARE(coin->property("angle").toReal(), 90.0);

    // Hide from the page: the main list loses it too.
    QMetaObject::invokeMethod(m_app->find<QQuickItem>(u"detailHideButton"_s), "pressed");
    QCOMPARE(title->property("text").toString(), u"1795 S-D"_s);
    QVERIFY(!m_app->state().currentYearProvider()->varietyFilteredList().contains(u"S-C"_s));

    nav->pop();
    QTRY_COMPARE(nav->currentRoute(), u"/"_s);
    // Opening again starts unturned.
    nav->pushNamed(u"detail"_s, {{u"variety"_s, u"S-A"_s}, {u"side"_s, int(ViewSide::reverse)}});
    QTRY_COMPARE(nav->currentRoute(), u"detail"_s);
    QQuickItem *page = qobject_cast<QQuickItem *>(m_app->currentPage());
    QVERIFY(page);
    QTRY_COMPARE(AppHarness::findIn(page, u"detailTitle"_s)->property("text").toString(), u"1795 S-A"_s);
    QCOMPARE(AppHarness::findIn(page, u"detailCoin"_s)->property("angle").toReal(), 0.0);
    QCOMPARE(AppHarness::findIn(page, u"detailCoin"_s)->property("side").toInt(), int(ViewSide::reverse));
}

QTEST_MAIN(TestPhotoDetail)
#include "tst_photo_detail.moc"
