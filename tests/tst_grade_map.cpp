/*
 * Checks the grading scale as a mapping in both directions between a position from 0 to 31, a
 * grade from 1 to 70 and its printed label, and the words a screen reader gets for a grade. A few
 * hand-written rows pin known points, and loops over the whole range then check what a table of
 * examples would miss. The code under test is reached through static calls, so the tests share no
 * state.
 */
#include "core/grade_map.h"
#include "core/spoken_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestGradeMap : public QObject
{
    Q_OBJECT

private slots:
    // Grade is index + 1 up to the gap at 9: index 7 is grade 8, but index 8 is grade 10.
    void scale_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("grade");
        QTest::addColumn<QString>("label");
        QTest::newRow("first") << 0 << 1 << u"PR1"_s;
        QTest::newRow("G4") << 3 << 4 << u"G4"_s;
        QTest::newRow("after the first gap") << 8 << 10 << u"VG10"_s;
        QTest::newRow("XF45") << 16 << 45 << u"XF45"_s;
        QTest::newRow("AU58") << 20 << 58 << u"AU58"_s;
        QTest::newRow("MS60") << 21 << 60 << u"MS60"_s;
        QTest::newRow("last") << 31 << 70 << u"MS70"_s;
    }
    void scale()
    {
        QFETCH(int, index);
        QFETCH(int, grade);
        QFETCH(QString, label);
        QCOMPARE(GradeMap::indexToGrade(index), grade);
        QCOMPARE(GradeMap::gradeToIndex(grade), index);
        QCOMPARE(GradeMap::gradeToString(grade), label);
    }

    // Every step: strictly ascending, round-trips, and labelled with its own number.
    void wholeScaleIsConsistent()
    {
        QCOMPARE(GradeMap::length, 32);
        // Starting from 0 makes the first comparison demand a grade of at least 1.
        int previous = 0;
        for (int i = 0; i < GradeMap::length; ++i) {
            const int grade = GradeMap::indexToGrade(i);
            QVERIFY2(grade > previous, qPrintable(QString::number(i)));
            QCOMPARE(GradeMap::gradeToIndex(grade), i);
            QVERIFY(GradeMap::gradeToString(grade).endsWith(QString::number(grade)));
            // at(0) needs a label that is not empty; the check before it has already ended the
            // test if it were.
            QVERIFY(!GradeMap::gradeToString(grade).at(0).isDigit());
            previous = grade;
        }
    }

    void notOnTheScale_data()
    {
        QTest::addColumn<qint64>("grade");
        QTest::newRow("zero clears") << qint64(0);
        QTest::newRow("negative") << qint64(-1);
        QTest::newRow("gap 9") << qint64(9);
        QTest::newRow("gap 11") << qint64(11);
        QTest::newRow("gap 59") << qint64(59);
        QTest::newRow("above") << qint64(71);
        // The low 32 bits of this number are 45, a real grade, so a lookup that narrowed it to int
        // would answer 16 instead of -1.
        QTest::newRow("beyond 32 bits") << (qint64(1) << 40 | 45);
    }
    void notOnTheScale()
    {
        QFETCH(qint64, grade);
        QCOMPARE(GradeMap::gradeToIndex(grade), -1);
        QCOMPARE(GradeMap::gradeToString(grade), u""_s);
    }

    // The gaps of the scale, counted: exactly 70 - 32 numbers between 1 and 70 are not grades.
    void gapsCount()
    {
        int offScale = 0;
        for (int g = 1; g <= 70; ++g)
            offScale += GradeMap::gradeToIndex(g) < 0 ? 1 : 0;
        QCOMPARE(offScale, 70 - 32);
    }

    // What a screen reader says for a grade and for a graded variety: the scale's letters apart
    // from the number, so "VF20" is read as a grade and not as one word.
    void spoken_data()
    {
        QTest::addColumn<QVariant>("grade"); // invalid: not graded
        QTest::addColumn<QString>("said");
        QTest::newRow("VF 20") << QVariant(20) << u"1794 S-45, VF 20"_s;
        QTest::newRow("lowest") << QVariant(1) << u"1794 S-45, PR 1"_s;
        QTest::newRow("highest") << QVariant(70) << u"1794 S-45, MS 70"_s;
        QTest::newRow("single letter") << QVariant(4) << u"1794 S-45, G 4"_s;
        QTest::newRow("off the scale") << QVariant(9) << u"1794 S-45, grade 9"_s;
        QTest::newRow("none") << QVariant() << u"1794 S-45, not graded"_s;
    }
    void spoken()
    {
        QFETCH(QVariant, grade);
        QFETCH(QString, said);
        const std::optional<qint64> g = grade.isValid() ? std::optional<qint64>(grade.toInt()) : std::nullopt;
        QCOMPARE(SpokenText::gradedCoin(1794, u"S-45"_s, g), said);
        // The prefix "1794 S-45, " is 11 characters long, so mid(11) leaves just the grade's
        // words, and the row's text serves both checks: VF 20 gives "Set 1794 S-45 to VF 20".
        if (g)
            QCOMPARE(SpokenText::pickerSet(1794, u"S-45"_s, *g), u"Set 1794 S-45 to "_s + said.mid(11));
        QCOMPARE(SpokenText::photo(1794, u"S-45"_s, 0), u"1794 S-45, obverse"_s);
        QCOMPARE(SpokenText::photo(1794, u"S-45"_s, 1), u"1794 S-45, reverse"_s);
    }
};

QTEST_GUILESS_MAIN(TestGradeMap)
#include "tst_grade_map.moc"
