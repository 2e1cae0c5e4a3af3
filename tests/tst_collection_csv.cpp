/*
 * Checks that grades survive a trip through CSV text and that a damaged or hand-edited file is
 * refused with exact messages. catalogue() supplies the reference data and collection() the
 * grades; exported bytes go through read(), whose rows plan() then compares with a collection to
 * give the preview. read() hands over rows or issues, not both: a file with a problem must come
 * back without rows. The tests keep no state between them. Expected line numbers, figures and
 * messages are tied to the helpers, so an edit to catalogue() or to the header in csv() moves many
 * of them.
 */
#include "core/coin_static.h"
#include "core/collection_csv.h"
#include "core/user_collection.h"

#include <QTest>

using namespace Qt::StringLiterals;
using CollectionCsv::Issue;

namespace {

// Names a spreadsheet round trip is most likely to damage: a slash, a comma, quotes, a line
// break, non-ASCII letters, blanks at the ends, and cells a spreadsheet would run as formulas
// (and one that reads like an escaped formula already).
const QStringList kAwkward = {u"S-45/S-46"_s,
                              u"S-47, late"_s,
                              u"S-48 \"Jefferson\""_s,
                              u"Two\nlines"_s,
                              u"Ölmühle S-49 ½"_s,
                              u" S-50 "_s,
                              u"=HYPERLINK(\"http://example.com/?\"&A1,\"S-51\")"_s,
                              u"-52"_s,
                              u"'=S-53"_s};

// Names are chosen to sit close to wrong ones: 1843 has N10 and N12 but no N11. A variety without
// "finest" is exported with 60, as the N10 row of exportedText() shows.
CoinStaticData catalogue()
{
    CoinStaticData data;
    // The map key and the entry's own year come from the one argument, so they cannot differ.
    auto add = [&data](int year, const QVariantMap &varieties) {
        CoinStaticYear entry;
        entry.set(year, {{u"varieties"_s, varieties}});
        data.years.insert(year, entry);
    };
    QVariantMap y1794;
    // The awkward names share one rarity and one finest grade, so their exported lines end in
    // R3,64.
    for (const QString &name : kAwkward)
        y1794.insert(name, QVariantMap{{u"rarity"_s, u"R3"_s}, {u"finest"_s, qint64(64)}});
    y1794.insert(u"S-63"_s, QVariantMap{{u"rarity"_s, u"R5"_s}});
    y1794.insert(u"NC-3"_s, QVariantMap{{u"rarity"_s, u"R7"_s}, {u"finest"_s, qint64(40)}});
    add(1794, y1794);
    add(1843, {{u"N10"_s, QVariantMap{}}, {u"N12"_s, QVariantMap{}}});
    // S-20/S-21 is one variety with two numbers, S-23a is alone under its number, and S-24a and
    // S-24b share one. So "S-20" and "23" each find one variety, while "S-24" finds two.
    add(1795,
        {{u"S-20/S-21"_s, QVariantMap{}},
         {u"S-22"_s, QVariantMap{}},
         {u"S-23a"_s, QVariantMap{}},
         {u"S-24a"_s, QVariantMap{}},
         {u"S-24b"_s, QVariantMap{}},
         {u"S-25"_s, QVariantMap{}},
         {u"S-26"_s, QVariantMap{{u"rarity"_s, u"@R5"_s}}}});
    return data;
}

UserCollection collection()
{
    // No catalogue function is given here; the export and the reader take the catalogue as an
    // argument instead.
    UserCollection c({}, u"ann"_s);
    int grade = 0;
    // One grade for each name of kAwkward, in the same order: nine and nine. A tenth name needs a
    // tenth grade, or the loop reads past the end of the array.
    const int grades[] = {4, 12, 45, 58, 63, 70, 20, 25, 30};
    for (const QString &name : kAwkward)
        c.addGrade(1794, name, grades[grade++]);
    // These two are the "+ 2" in the counts of roundTrip().
    c.addGrade(1843, u"N12"_s, 20);
    c.addGrade(1843, u"N10"_s, 1);
    return c;
}

QByteArray csv(const QString &body)
{
    return (u"date,variety,grade,grade text,rarity,finest known\r\n"_s + body).toUtf8();
}

// Works on its own copy, taken by value, and returns it. A row without a grade means "clear", not
// "skip", so it removes the entry.
UserCollection applied(UserCollection c, const QList<CollectionCsv::Row> &rows)
{
    for (const CollectionCsv::Row &row : rows) {
        if (row.grade)
            c.addGrade(row.year, row.variety, *row.grade);
        else
            c.removeGrade(row.year, row.variety);
    }
    return c;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and its
// namesake then runs once for each row of it.
class TestCollectionCsv : public QObject
{
    Q_OBJECT

private slots:
    // What a collector exports reads back to the same grades, and importing it changes nothing.
    void roundTrip()
    {
        const CoinStaticData data = catalogue();
        const UserCollection original = collection();
        const QByteArray file = CollectionCsv::exportCollection(original, data);

        const CollectionCsv::ReadResult read = CollectionCsv::read(file, data);
        // The message may be built even when the check passes, and first() must not be called on
        // an empty list, hence the second test of ok().
        QVERIFY2(read.ok(), read.ok() ? "" : qPrintable(CollectionCsv::describe(read.issues.first())));
        QCOMPARE(read.rows.size(), kAwkward.size() + 2);
        for (const CollectionCsv::Row &row : read.rows)
            QCOMPARE(row.grade, original.getGrade(row.year, row.variety));

        // Planned against the collection the file came from, so all eleven rows must count as
        // unchanged.
        const CollectionCsv::Plan plan = CollectionCsv::plan(read.rows, original);
        QVERIFY(plan.isEmpty());
        QCOMPARE(plan.unchanged, kAwkward.size() + 2);

        // Into an empty collection the same file adds every grade and nothing else.
        const UserCollection empty({}, u"ann"_s);
        const CollectionCsv::Plan fresh = CollectionCsv::plan(read.rows, empty);
        QCOMPARE(fresh.added.size(), kAwkward.size() + 2);
        const UserCollection rebuilt = applied(empty, read.rows);
        // Walks the original, so a lost or altered grade shows here; a surplus one would already
        // have upset the row count above.
        for (int year : original.years())
            for (const QString &variety : original.gradesMap(year)->keys())
                QCOMPARE(rebuilt.getGrade(year, variety), original.getGrade(year, variety));
    }

    // The bytes themselves: RFC 4180 quoting, CRLF, catalogue columns, dates and varieties in
    // catalogue order whatever the grading order.
    void exportedText()
    {
        // 1843 is graded before 1794 and N12 before N10, yet the file must list 1794 first and N10
        // before N12.
        UserCollection c({}, u"ann"_s);
        c.addGrade(1843, u"N12"_s, 20);
        c.addGrade(1843, u"N10"_s, 1);
        c.addGrade(1794, u"S-48 \"Jefferson\""_s, 45);
        c.addGrade(1794, u"S-47, late"_s, 58);
        c.addGrade(1794, u"NC-3"_s, 8);
        c.addGrade(1900, u"X-1"_s, 2); // a date the catalogue lacks still comes out, last
        const QString text = QString::fromUtf8(CollectionCsv::exportCollection(c, catalogue()));
        // The N10 row has an empty rarity but 60 as finest known, the figure used when the
        // catalogue gives none. The 1900 row has neither, as that date has no catalogue entry to
        // take them from. Cells with a comma or a quote are quoted and their inner quotes doubled;
        // the others stay bare.
        QCOMPARE(text,
                 u"date,variety,grade,grade text,rarity,finest known\r\n"
                 "1794,\"S-48 \"\"Jefferson\"\"\",45,XF45,R3,64\r\n"
                 "1794,\"S-47, late\",58,AU58,R3,64\r\n"
                 "1794,NC-3,8,VG8,R7,40\r\n"
                 "1843,N10,1,PR1,,60\r\n"
                 "1843,N12,20,VF20,,60\r\n"
                 "1900,X-1,2,FR2,,\r\n"_s);
    }

    void parseRecords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QStringList>>("records");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("LF, no final line end")
            << u"a,b\nc,d"_s << QList<QStringList>{{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}} << QList<int>{1, 2};
        QTest::newRow("blank lines skipped")
            << u"a\r\n\r\n\nb\r\n"_s << QList<QStringList>{{u"a"_s}, {u"b"_s}} << QList<int>{1, 4};
        // Two commas make three empty fields, so this line is a record and not a blank line to
        // skip.
        QTest::newRow("empty fields") << u",,\r\n"_s << QList<QStringList>{{u""_s, u""_s, u""_s}} << QList<int>{1};
        QTest::newRow("line break inside quotes moves later lines")
            << u"\"x\r\ny\",1\r\nz,2\r\n"_s << QList<QStringList>{{u"x\r\ny"_s, u"1"_s}, {u"z"_s, u"2"_s}}
            << QList<int>{1, 3};
        QTest::newRow("doubled quote") << u"\"say \"\"hi\"\"\""_s << QList<QStringList>{{u"say \"hi\""_s}}
                                       << QList<int>{1};
    }
    void parseRecords()
    {
        QFETCH(QString, text);
        QFETCH(QList<QStringList>, records);
        QFETCH(QList<int>, lines);
        QList<Issue> issues;
        const QList<CollectionCsv::Record> parsed = CollectionCsv::parse(text, &issues);
        QVERIFY(issues.isEmpty());
        QCOMPARE(parsed.size(), records.size());
        // A table row must give as many line numbers as records; the size check above covers the
        // records alone.
        for (int i = 0; i < parsed.size(); ++i) {
            QCOMPARE(parsed.at(i).fields, records.at(i));
            QCOMPARE(parsed.at(i).line, lines.at(i));
        }
    }

    // Each problem a hand-edited file can have, with the line it is reported on.
    void importIssues_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<Issue>>("issues");
        QTest::newRow("unknown date") << csv(u"1794,S-63,45,,,\r\n1815,S-63,45,,,\r\n"_s)
                                      << QList<Issue>{{3, u"unknown date '1815'"_s}};
        QTest::newRow("date that is not a number")
            << csv(u"17x4,S-63,45,,,\r\n"_s) << QList<Issue>{{2, u"unknown date '17x4'"_s}};
        QTest::newRow("unknown variety") << csv(u"1843,N11,45,,,\r\n"_s)
                                         << QList<Issue>{{2, u"unknown variety 'N11' of 1843"_s}};
        QTest::newRow("variety of another date")
            << csv(u"1843,S-63,45,,,\r\n"_s) << QList<Issue>{{2, u"unknown variety 'S-63' of 1843"_s}};
        // 45 is accepted elsewhere in this table and 44 is not: the scale is a set of allowed
        // numbers, not a plain range.
        QTest::newRow("grade in a gap of the scale")
            << csv(u"1794,S-63,44,,,\r\n"_s) << QList<Issue>{{2, u"grade '44' is not on the grade scale"_s}};
        QTest::newRow("grade above the scale")
            << csv(u"1794,S-63,71,,,\r\n"_s) << QList<Issue>{{2, u"grade '71' is not on the grade scale"_s}};
        QTest::newRow("grade with a fraction")
            << csv(u"1794,S-63,45.0,,,\r\n"_s) << QList<Issue>{{2, u"grade '45.0' is not on the grade scale"_s}};
        // The grade cell is empty, so the label is the one source of the grade and has to be on
        // the scale itself.
        QTest::newRow("grade text off the scale")
            << csv(u"1794,S-63,,XF44,,\r\n"_s) << QList<Issue>{{2, u"grade text 'XF44' is not on the grade scale"_s}};
        // Grade 45 goes with XF45. When both cells are filled they must name the same grade;
        // neither one wins.
        QTest::newRow("grade and text disagree")
            << csv(u"1794,S-63,45,AU50,,\r\n"_s) << QList<Issue>{{2, u"grade 45 and grade text 'AU50' disagree"_s}};
        QTest::newRow("duplicate row, spelt differently")
            << csv(u"1794,S-63,45,,,\r\n1843,N10,2,,,\r\n1794,s 63,50,,,\r\n"_s)
            << QList<Issue>{{4, u"1794 S-63 is already on line 2"_s}};
        QTest::newRow("missing field") << csv(u"1794,S-63,45\r\n"_s)
                                       << QList<Issue>{{2, u"3 fields where the header has 6"_s}};
        QTest::newRow("every bad row reported, after a quoted line break")
            << csv(u"1794,\"S-63\",45,\"a\nb\",,\r\n1794,S-63,12,,,\r\n1843,N99,1,,,\r\n"_s)
            << QList<Issue>{{2, u"grade text 'a\\nb' is not on the grade scale"_s},
                            {5, u"unknown variety 'N99' of 1843"_s}};
        QTest::newRow("unclosed quote") << csv(u"1794,S-63,45,,,\r\n1794,\"NC-3,45,,,\r\n"_s)
                                        << QList<Issue>{{3, u"a quoted field is never closed"_s}};
        QTest::newRow("text after a closing quote")
            << csv(u"1794,\"S-63\"x,45,,,\r\n"_s) << QList<Issue>{{2, u"text after a closing quote"_s}};
        // The raw bytes are appended after csv() has encoded its part, since encoding them from a
        // QString would give valid UTF-8 again.
        QTest::newRow("bad encoding") << csv(u"1794,S-63,45,,,\r\n"_s) + "1843,N10\xff\xfe,2,,,\r\n"
                                      << QList<Issue>{{3, u"the line is not UTF-8 text"_s}};
        QTest::newRow("Latin-1 text") << csv(u"1794,S-63,45,,,\r\n"_s) + "1794,\xd6lm\xfchle S-49 \xbd,2,,,\r\n"
                                      << QList<Issue>{{3, u"the line is not UTF-8 text"_s}};
        // Each missing required column gets an issue of its own, and one more spells out the whole
        // expected header. The grade text, rarity and finest known columns may be absent, so they
        // are not reported.
        QTest::newRow("no header") << QByteArray("1794,S-63,45\r\n")
                                   << QList<Issue>{{1, u"the header has no 'date' column"_s},
                                                   {1, u"the header has no 'variety' column"_s},
                                                   {1, u"the header has no 'grade' column"_s},
                                                   {1,
                                                    u"the first line names the columns, separated by commas or "
                                                    "semicolons: date,variety,grade,grade text,rarity,finest known"_s}};
        QTest::newRow("empty file") << QByteArray() << QList<Issue>{{0, u"the file holds no header row"_s}};
        QTest::newRow("every problem, a line that is not UTF-8 among them")
            << csv(u"1815,S-63,45,,,\r\n"_s) + "1843,N10\xff,2,,,\r\n1794,S-63,44,,,\r\n"
            << QList<Issue>{{2, u"unknown date '1815'"_s},
                            {3, u"the line is not UTF-8 text"_s},
                            {4, u"grade '44' is not on the grade scale"_s}};
        QTest::newRow("a grade label in the grade column")
            << csv(u"1794,S-63,XF45,,,\r\n"_s)
            << QList<Issue>{{2,
                             u"grade 'XF45' is a grade text: the 'grade' column takes the number (45), the "
                             "'grade text' column the label"_s}};
        QTest::newRow("a name two varieties answer")
            << csv(u"1795,S-24,45,,,\r\n"_s) << QList<Issue>{{2, u"variety 'S-24' of 1795 could be S-24a or S-24b"_s}};
        // S-2 begins S-20/S-21, S-22 and more, yet it is unknown rather than ambiguous: the number
        // has to match whole, while a letter after it may be left out, as with S-24 above.
        QTest::newRow("a prefix is not a name")
            << csv(u"1795,S-2,45,,,\r\n"_s) << QList<Issue>{{2, u"unknown variety 'S-2' of 1795"_s}};
        // The name is cut at 80 shown characters: S-63 takes 4, the spelt-out NUL, CR and LF take
        // 6, 2 and 2, and 66 of the 200 x fill the rest before the ellipsis. A _s literal knows
        // its length, so the NUL does not end it.
        QTest::newRow("a long field is quoted short, NUL and line ends spelt out")
            << csv(u"1794,\"S-63\0\r\n"_s + QString(200, u'x') + u"\",45,,,\r\n"_s)
            << QList<Issue>{{2, u"unknown variety 'S-63\\u0000\\r\\n"_s + QString(66, u'x') + u"\u2026' of 1794"_s}};
        QTest::newRow("semicolons: found, and a wrong header names what is expected")
            << QByteArray("Datum;Sorte;Note\r\n1794;S-63;45\r\n")
            << QList<Issue>{{1, u"the header has no 'date' column"_s},
                            {1, u"the header has no 'variety' column"_s},
                            {1, u"the header has no 'grade' column"_s},
                            {1,
                             u"the first line names the columns, separated by commas or "
                             "semicolons: date,variety,grade,grade text,rarity,finest known"_s}};
    }
    void importIssues()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<Issue>, issues);
        const CollectionCsv::ReadResult read = CollectionCsv::read(file, catalogue());
        // Both sides are compared as described text, so a failure shows readable messages, and the
        // wording of describe() counts for both.
        QStringList got;
        for (const Issue &i : read.issues)
            got << CollectionCsv::describe(i);
        QStringList want;
        for (const Issue &i : issues)
            want << CollectionCsv::describe(i);
        QCOMPARE(got, want);
        // Nothing of a file with any problem is offered for applying.
        QVERIFY(read.rows.isEmpty());
    }

    // What the preview shows: a row's grade against the collection, cleared by an empty grade,
    // with spelling forgiven and the grade text alone enough.
    void planOfAnEditedFile()
    {
        UserCollection c({}, u"ann"_s);
        c.addGrade(1794, u"S-63"_s, 45);
        c.addGrade(1794, u"NC-3"_s, 8);
        c.addGrade(1843, u"N10"_s, 12);
        // Columns are found by name: their order and capitals differ from the export, and rarity
        // and finest known are left out. Lines end in a plain LF.
        const QByteArray file = ("\xEF\xBB\xBF" // a spreadsheet's byte order mark
                                 "\xEF\xBB\xBFVariety,Date,Grade Text,Grade\n" // and one more, pasted in
                                 "S-63,1794,AU50,\n"
                                 "nc 3,1794,,\n"
                                 "N10,1843,F12,12\n"
                                 "n-12,1843,,25\n");
        const CollectionCsv::ReadResult read = CollectionCsv::read(file, catalogue());
        QVERIFY2(read.ok(), read.ok() ? "" : qPrintable(CollectionCsv::describe(read.issues.first())));
        const CollectionCsv::Plan plan = CollectionCsv::plan(read.rows, c);
        using C = CollectionCsv::Change;
        // S-63 has an empty grade cell and the label AU50, which alone gives 50 against the stored
        // 45.
        QCOMPARE(plan.changed, (QList<C>{{1794, u"S-63"_s, 45, 50, {}}}));
        // Both grade cells are empty, which clears the stored 8. The last field stays empty
        // although the file says "nc 3": a difference in case or hyphen gets no note.
        QCOMPARE(plan.cleared, (QList<C>{{1794, u"NC-3"_s, 8, std::nullopt, {}}}));
        QCOMPARE(plan.added, (QList<C>{{1843, u"N12"_s, std::nullopt, 25, {}}}));
        QCOMPARE(plan.unchanged, 1);
        QCOMPARE(CollectionCsv::summary(plan), u"1 added, 1 changed, 1 cleared, 1 unchanged"_s);
        QStringList lines;
        // The lines come in the order of the file's rows, not grouped as in the summary, and the
        // unchanged N10 has none.
        for (const C &change : plan.all)
            lines << CollectionCsv::describe(change);
        QCOMPARE(
            lines,
            (QStringList{u"Change 1794 S-63 XF45 to AU50"_s, u"Clear 1794 NC-3 (was VG8)"_s, u"Add 1843 N12 VF25"_s}));
    }

    // A spreadsheet in a country where the comma is the decimal mark writes semicolons; a name
    // the variety search takes for one variety is read as that variety, and the preview says so.
    void semicolonsAndSearchNames()
    {
        const QByteArray file("date;variety;grade\r\n"
                              "1795;S-20;45\r\n"
                              "1795;s 22;30\r\n"
                              "1795;23;12\r\n"
                              "1795;\"S-25; late\";\r\n");
        const CollectionCsv::ReadResult read = CollectionCsv::read(file, catalogue());
        // The quotes keep "S-25; late" in one field. Split at its semicolon, the row would have
        // named the existing S-25.
        QCOMPARE(CollectionCsv::describeIssues(read), (QStringList{u"line 5: unknown variety 'S-25; late' of 1795"_s}));

        // Cuts the file just before the row with the quotes, because one bad row leaves no rows at
        // all to plan.
        const CollectionCsv::ReadResult good = CollectionCsv::read(file.first(file.indexOf("1795;\"")), catalogue());
        QVERIFY2(good.ok(), qPrintable(CollectionCsv::describeIssues(good).join(u'\n')));
        QStringList lines;
        for (const CollectionCsv::Change &change : CollectionCsv::plan(good.rows, UserCollection({}, u"ann"_s)).all)
            lines << CollectionCsv::describe(change);
        // "S-20" and "23" are shortened names, so the preview quotes them; "s 22" differs from
        // S-22 in case and a blank and gets no note.
        QCOMPARE(lines,
                 (QStringList{u"Add 1795 S-20/S-21 XF45 (the file says 'S-20')"_s, u"Add 1795 S-22 VF30"_s,
                              u"Add 1795 S-23a F12 (the file says '23')"_s}));
    }

    // Cells a spreadsheet would run go out with an apostrophe and come back without it.
    void formulaCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("written");
        QTest::newRow("=") << u"=1+1"_s << u"'=1+1"_s;
        QTest::newRow("+") << u"+1"_s << u"'+1"_s;
        QTest::newRow("-") << u"-1"_s << u"'-1"_s;
        QTest::newRow("@") << u"@SUM(A1)"_s << u"'@SUM(A1)"_s;
        QTest::newRow("tab") << u"\tx"_s << u"'\tx"_s;
        QTest::newRow("carriage return") << u"\rx"_s << u"'\rx"_s;
        // Without the second apostrophe, '=1 would go out as it is and come back as =1.
        QTest::newRow("escaped already") << u"'=1"_s << u"''=1"_s;
        // An apostrophe counts as an escape just where a formula character follows it, so 'x
        // passes both ways unchanged.
        QTest::newRow("apostrophe alone") << u"'x"_s << u"'x"_s;
        QTest::newRow("inside") << u"S-1=2"_s << u"S-1=2"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void formulaCells()
    {
        QFETCH(QString, cell);
        QFETCH(QString, written);
        QCOMPARE(CollectionCsv::escapeCell(cell), written);
        QCOMPARE(CollectionCsv::unescapeCell(written), cell);
    }

    void exportedFormulas()
    {
        UserCollection c({}, u"ann"_s);
        // Index 6 is the HYPERLINK name, so a name inserted ahead of it in kAwkward changes what
        // is tested here.
        c.addGrade(1794, kAwkward.at(6), 20);
        c.addGrade(1795, u"S-26"_s, 45);
        const QString text = QString::fromUtf8(CollectionCsv::exportCollection(c, catalogue()));
        // The apostrophe is added before quoting and so stands inside the quotes. Catalogue text
        // is escaped too: the rarity @R5 goes out as '@R5.
        QCOMPARE(text,
                 u"date,variety,grade,grade text,rarity,finest known\r\n"
                 "1794,\"'=HYPERLINK(\"\"http://example.com/?\"\"&A1,\"\"S-51\"\")\",20,VF20,R3,64\r\n"
                 "1795,S-26,45,XF45,'@R5,60\r\n"_s);
    }

    // Past the first problems, the rest are counted: a file of many bad rows costs a short list.
    void manyProblemsAreCounted()
    {
        QString body;
        for (int i = 0; i < 250; ++i)
            body += u"1815,S-63,45,,,\r\n"_s;
        const CollectionCsv::ReadResult read = CollectionCsv::read(csv(body), catalogue());
        // issueCount() counts all 250, one for each row, while the described list stops at
        // MaxIssues. With 100 shown, the closing line accounts for the other 150.
        QCOMPARE(read.issueCount(), 250);
        const QStringList lines = CollectionCsv::describeIssues(read);
        QCOMPARE(lines.size(), CollectionCsv::MaxIssues + 1);
        QCOMPARE(lines.first(), u"line 2: unknown date '1815'"_s);
        QCOMPARE(lines.last(), u"and 150 more problems"_s);
    }
};

// These tests need no GUI, so a core application is enough. The moc output is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCollectionCsv)
#include "tst_collection_csv.moc"
