/*
 * Checks the rules that turn a DRN column into a picture name and a description, and a width into
 * a number of grid columns. Columns count from 0, and the same index can mean different
 * measurements in the set of four and the set of six, so the set size goes into the calls too. The
 * year matters because the fourth column of six changes in 1850. One test walks the value tables
 * themselves and looks up the resulting names among the Qt resources.
 */
#include "core/drn.h"
#include "core/drn_wizard.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// What the DRN wizard shows per measurement: picture names, descriptions and grid columns.
class TestDRNWizardRules : public QObject
{
    Q_OBJECT
private slots:
    void pictureNames_data();
    void pictureNames();
    void everyReachablePictureIsShipped();
    void descriptionFollowsTheSetAndTheDate();
    void gridColumns_data();
    void gridColumns();
};

void TestDRNWizardRules::pictureNames_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("drnCount");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("name");
    QTest::newRow("first of four") << 0 << 4 << 1841 << 3 << u"assets/Graphics/drn1_3_4.png"_s;
    QTest::newRow("second of six") << 1 << 6 << 1845 << 0 << u"assets/Graphics/drn2_0_6.png"_s;
    // Column 2 of four shares its picture with column 4 of six, and the shared name has no set
    // size at its end.
    QTest::newRow("third of four is the fifth of six") << 2 << 4 << 1843 << 7 << u"assets/Graphics/drn5_7.png"_s;
    QTest::newRow("fifth of six") << 4 << 6 << 1843 << 7 << u"assets/Graphics/drn5_7.png"_s;
    QTest::newRow("fourth of four is the sixth of six") << 3 << 4 << 1842 << 9 << u"assets/Graphics/drn6_9.png"_s;
    QTest::newRow("fourth of six before 1850") << 3 << 6 << 1849 << 2 << u"assets/Graphics/drn4_2_6.png"_s;
    QTest::newRow("fourth of six from 1850") << 3 << 6 << 1850 << 2 << u"assets/Graphics/drn4_2_5.png"_s;
    // Index 4 is past the end of a set of four, which gives an empty name.
    QTest::newRow("no fifth of four") << 4 << 4 << 1841 << 1 << QString();
}

void TestDRNWizardRules::pictureNames()
{
    QFETCH(int, column);
    QFETCH(int, drnCount);
    QFETCH(int, year);
    QFETCH(int, value);
    QFETCH(QString, name);
    QCOMPARE(DRNWizard::drnImageName(column, drnCount, year, value), name);
}

void TestDRNWizardRules::everyReachablePictureIsShipped()
{
    // One year on either side of 1850 reaches both variants of the fourth picture of six.
    for (const int year : {1843, 1850}) {
        for (const auto *set : {&DRN::values4(), &DRN::values6()}) {
            const int count = int(set->size());
            for (int column = 0; column < count; ++column)
                for (const int value : set->at(column)) {
                    const QString name = DRNWizard::drnImageName(column, count, year, value);
                    QVERIFY2(QFile::exists(u":/"_s + name), qPrintable(name));
                }
        }
    }
}

void TestDRNWizardRules::descriptionFollowsTheSetAndTheDate()
{
    QCOMPARE(DRNWizard::getDescription(0, 4, 1843), u"Vertical alignment point of bust to 18"_s);
    QCOMPARE(DRNWizard::getDescription(0, 6, 1843), u"Vertical alignment point of bust to 1"_s);
    // The last measurement reads the same at index 3 of four and at index 5 of six.
    QCOMPARE(DRNWizard::getDescription(3, 4, 1843), u"Distance from left edge of base of first 1 to dentils"_s);
    QCOMPARE(DRNWizard::getDescription(3, 6, 1849), u"Distance from top of first 4 to curl"_s);
    QCOMPARE(DRNWizard::getDescription(3, 6, 1850), u"Relation of top of 5 to curl"_s);
    QCOMPARE(DRNWizard::getDescription(5, 6, 1850), u"Distance from left edge of base of first 1 to dentils"_s);
    QCOMPARE(DRNWizard::getDescription(4, 4, 1843), QString());
}

void TestDRNWizardRules::gridColumns_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columns");
    // These rows fit width / 200 with halves rounded up: 900 gives 4.5 and so 5, while 899 gives
    // 4.495 and so 4. A width of 40 gives 0.2, yet one column remains.
    QTest::newRow("1000") << 1000.0 << 5;
    QTest::newRow("900: a half goes up") << 900.0 << 5;
    QTest::newRow("899") << 899.0 << 4;
    QTest::newRow("1100") << 1100.0 << 6;
    QTest::newRow("narrow") << 40.0 << 1;
}

void TestDRNWizardRules::gridColumns()
{
    QFETCH(double, width);
    QFETCH(int, columns);
    QCOMPARE(DRNWizard::gridColumnCount(width), columns);
}

QTEST_GUILESS_MAIN(TestDRNWizardRules)
#include "tst_drn_wizard_rules.moc"
