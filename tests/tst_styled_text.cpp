/*
 * Takes markup strings through parseStyledText and checks the result at successive stages: the
 * parsed runs and links, the font and colour of a tag, the rich text as a QTextDocument reads it
 * back, the model's roles, and the QML list drawn in a real window. Expected parses are written in
 * the notation of describe(), so one string comparison covers text, tags, link numbers and line
 * breaks. The parser and model cases build what they need on the stack. The widget cases share the
 * harness, engine and window made in initTestCase(), so a theme change or a click acts on state
 * that later cases see too.
 */
#include "core/styled_text.h"
#include "state/styled_text_model.h"
#include "support/app_harness.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// A paragraph written out as `tag{text}` runs, `@n` marking link n, lines joined by " / ".
QString describe(const StyledTextParagraph &paragraph)
{
    // For "<link>a<linkrr>R7</linkrr></link>" this gives "link@0{a}linkrr@1{R7}". A blank line
    // adds an empty entry, so "a\n\nb" reads "n{a} /  / n{b}" with two blanks between the slashes.
    // No lines and one empty line both come out as an empty string, so this notation cannot tell
    // them apart.
    QStringList lines;
    for (const StyledTextLine &line : paragraph.lines) {
        QString out;
        for (const StyledTextRun &run : line) {
            out += styledTagName(run.tag);
            // Link numbers start at 0 and -1 stands for a run outside links, so 0 has to be
            // printed as well.
            if (run.link >= 0)
                out += u'@' + QString::number(run.link);
            out += u'{' + run.text + u'}';
        }
        lines << out;
    }
    return lines.join(u" / "_s);
}

// Repeater-made items have no QObject parent: search the visual tree.
QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    // Depth first, with the root itself tested before its children; the first match wins. A null
    // root gives null, and so does a name that is absent, which is how the tests check that a
    // paragraph is not there.
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    return nullptr;
}

} // namespace

// The members are shared by the whole run. They are destroyed in reverse order of declaration: the
// window first, then the engine, then the harness whose theme and navigator the QML list uses.
// Keep that order when adding a member.
class TestStyledText : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void parse_data();
    void parse();
    void linkTexts_data();
    void linkTexts();
    void deepNesting();
    void arbitraryInputKeepsInvariants();

    void tagStyles_data();
    void tagStyles();
    void htmlCarriesOnlyTheContent_data();
    void htmlCarriesOnlyTheContent();

    void hugeParagraphIsCutForDisplay_data();
    void hugeParagraphIsCutForDisplay();
    void modelFollowsTheme();
    void modelRefusesForeignLinks();

    void widgetParagraphs();
    void widgetEmptyShowsMargins();
    void widgetCentres();
    void widgetLinkTap_data();
    void widgetLinkTap();

private:
    // Builds one item from a QML snippet and shows it in m_window. The caller owns the result; it
    // is null when the snippet does not load, so callers check it before use.
    std::unique_ptr<QQuickItem> make(const QByteArray &qml);

    std::unique_ptr<AppHarness> m_app;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

// Qt Test runs this once before the other slots, and runs none of them when a check in here fails.
void TestStyledText::initTestCase()
{
    prepareTestEnvironment();
    m_app = std::make_unique<AppHarness>();
    m_app->open();
    m_engine = std::make_unique<QQmlEngine>();
    // Lets the "import Coppermark" line that make() puts in front of a snippet find the module in
    // the application's resources.
    m_engine->addImportPath(u"qrc:/qt/qml"_s);
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(400, 400);
    m_window->show();
    // show() returns before the window is on screen; the click tests need a window that already
    // takes events.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

std::unique_ptr<QQuickItem> TestStyledText::make(const QByteArray &qml)
{
    QQmlComponent component(m_engine.get());
    component.setData("import QtQuick\nimport Coppermark\n" + qml, QUrl(u"qrc:/test.qml"_s));
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item) {
        qWarning() << component.errors();
        return nullptr;
    }
    // This sets the visual parent, not the QObject owner: it puts the item into the window's
    // scene, where it can receive clicks, while the unique_ptr still deletes it. Deleting the item
    // also takes it out of the window, so the next test starts with an empty scene.
    item->setParentItem(m_window->contentItem());
    return std::unique_ptr<QQuickItem>(item);
}

// Qt Test calls a slot named with the suffix _data first and then runs the slot without the suffix
// once per row. The expected column uses the notation of describe().
void TestStyledText::parse_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << u"Plain text"_s << u"n{Plain text}"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("apostrophe") << u"Sheldon's Penny Whimsy"_s << u"n{Sheldon's Penny Whimsy}"_s;
    // The seven tags that open no link: their runs carry no "@n".
    for (const QString &tag : {u"b"_s, u"bw"_s, u"h"_s, u"hval"_s, u"n"_s, u"nalt"_s, u"w"_s})
        QTest::newRow(qPrintable(u"tag "_s + tag)) << u"<%1>x</%1>"_s.arg(tag) << u"%1{x}"_s.arg(tag);
    // The four link tags: the first link of a paragraph has number 0.
    for (const QString &tag : {u"link"_s, u"linkrc"_s, u"linkrs"_s, u"linkrr"_s})
        QTest::newRow(qPrintable(u"tag "_s + tag)) << u"<%1>R5</%1>"_s.arg(tag) << u"%1@0{R5}"_s.arg(tag);
    QTest::newRow("text around a span") << u"Obv. <b>1</b> pairs"_s << u"n{Obv. }b{1}n{ pairs}"_s;
    QTest::newRow("nested: inner over outer") << u"<b>bold <hval>12</hval> more</b>"_s << u"b{bold }hval{12}b{ more}"_s;
    QTest::newRow("line feed") << u"one\n<b>two</b>"_s << u"n{one} / b{two}"_s;
    QTest::newRow("span across a line feed") << u"<h>a\nb</h>"_s << u"h{a} / h{b}"_s;
    QTest::newRow("blank line") << u"a\n\nb"_s << u"n{a} /  / n{b}"_s;
    // The carriage return is dropped, so the result matches that of a bare line feed.
    QTest::newRow("windows line end") << u"a\r\nb"_s << u"n{a} / n{b}"_s;
    QTest::newRow("references") << u"&lt;h&gt; &amp; &quot;q&quot; &apos;s"_s << u"n{<h> & \"q\" 's}"_s;
    // "&space;" becomes an ordinary blank, while "&nbsp;" becomes U+00A0 and stays distinct from
    // it in the parsed text.
    QTest::newRow("blank references") << u"a&space;b&nbsp;c"_s << u"n{a b\u00A0c}"_s;
    QTest::newRow("reference inside a span") << u"<b>&lt;</b>"_s << u"b{<}"_s;

    // Malformed input degrades to text and never loses the content.
    QTest::newRow("unclosed span") << u"<b>open to the end"_s << u"b{open to the end}"_s;
    // The stray tag vanishes, and the text on both sides of it forms one run, not two, because
    // style and link are the same.
    QTest::newRow("stray closing tag") << u"a</b>c"_s << u"n{ac}"_s;
    // "</b>" also ends the "h" opened inside it, so "z" is back to plain "n", and the later "</h>"
    // finds nothing open and is dropped.
    QTest::newRow("misnested: closing the outer closes the inner") << u"<b>x<h>y</b>z</h>"_s << u"b{x}h{y}n{z}"_s;
    // Both "<zz>" and "</zz>" are removed from the text without touching the open "h", so the
    // three letters stay one run.
    QTest::newRow("unknown tag keeps the outer style") << u"<h>a<zz>b</zz>c</h>"_s << u"h{abc}"_s;
    // "<B>" counts as an unknown tag, so it is removed and sets no style.
    QTest::newRow("tag names are lower case") << u"<B>x</B>"_s << u"n{x}"_s;
    // A bracket that does not start a tag name stays as typed, including the empty "<>" and "</>".
    QTest::newRow("stray brackets") << u"1 < 2 > 0 <> </> <3"_s << u"n{1 < 2 > 0 <> </> <3}"_s;
    QTest::newRow("bracket at the end") << u"a <b"_s << u"n{a <b}"_s;
    // The opening tag holds more than a name and stays as text, but "</a>" has the form of a
    // closing tag for an unknown name and is dropped. Hence the result ends in "y" and shows no
    // "</a>".
    QTest::newRow("tag with attributes is text") << u"<a href=\"https://x\">y</a>"_s << u"n{<a href=\"https://x\">y}"_s;
    // A reference is replaced only with a known name and its semicolon: "&amp" without one stays
    // as typed, and so does the numeric "&#60;".
    QTest::newRow("unknown references") << u"A & B &foo; &amp &#60; &"_s << u"n{A & B &foo; &amp &#60; &}"_s;
    // One letter longer than the known name "space": the whole name has to match, not its
    // beginning.
    QTest::newRow("reference name too long") << u"&spaces;"_s << u"n{&spaces;}"_s;
}

void TestStyledText::parse()
{
    QFETCH(QString, markup);
    QFETCH(QString, expected);
    QCOMPARE(describe(parseStyledText(markup)), expected);
}

// Links are numbered in the order their opening tags appear. The links column holds the text of
// each link by that number, including what lies in spans and links nested inside it.
void TestStyledText::linkTexts_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("links");

    QTest::newRow("two links") << u"<linkrr>R5</linkrr> or <linkrc>R1</linkrc>"_s
                               << u"linkrr@0{R5}n{ or }linkrc@1{R1}"_s << QStringList{u"R5"_s, u"R1"_s};
    // A styled piece inside a link is still part of it, and of its text.
    QTest::newRow("styled inside a link")
        << u"<link>R<b>8</b>-</link>"_s << u"link@0{R}b@0{8}link@0{-}"_s << QStringList{u"R8-"_s};
    // A link without content produces no run but still takes a number, so its entry in the list is
    // an empty string.
    QTest::newRow("empty link") << u"<link></link>x"_s << u"n{x}"_s << QStringList{QString()};
    QTest::newRow("unclosed link") << u"<linkrs>R3"_s << u"linkrs@0{R3}"_s << QStringList{u"R3"_s};
    // "R7" belongs to both links: the run carries number 1, the innermost, while the text of link
    // 0 is "aR7".
    QTest::newRow("nested links: innermost acts")
        << u"<link>a<linkrr>R7</linkrr></link>"_s << u"link@0{a}linkrr@1{R7}"_s << QStringList{u"aR7"_s, u"R7"_s};
    // Both lines carry link 0, and the line feed is left out of the link's text, giving "R5".
    QTest::newRow("link across a line feed")
        << u"<link>R\n5</link>"_s << u"link@0{R} / link@0{5}"_s << QStringList{u"R5"_s};
    // "</link>" ends link 1 along with link 0, so "c" is plain and the "</linkrr>" after it is
    // ignored. The texts are "ab" for the outer link and "b" for the inner.
    QTest::newRow("closing the outer link ends the inner")
        << u"<link>a<linkrr>b</link>c</linkrr>"_s << u"link@0{a}linkrr@1{b}n{c}"_s << QStringList{u"ab"_s, u"b"_s};
    // Each closing tag finds the innermost open span of its name, skipping spans of other names.
    QTest::newRow("repeated names close innermost first")
        << u"<b>1<h>2<b>3</b>4</b>5"_s << u"b{1}h{2}b{3}h{4}n{5}"_s << QStringList{};
    // "</b>" ends the bold span and link 1 inside it, so "4" is back in link 0. The first
    // "</link>" then closes link 0, the second finds none open, and "5" and "6" join as one plain
    // run. Link 0 reads "1234", link 1 reads "3".
    QTest::newRow("links between repeated names")
        << u"<link>1<b>2<link>3</b>4</link>5</link>6"_s << u"link@0{1}b@0{2}link@1{3}link@0{4}n{56}"_s
        << QStringList{u"1234"_s, u"3"_s};
}

void TestStyledText::deepNesting()
{
    // Notes are stored as typed; a note of thousands of nested links must read whole, each link
    // holding everything inside it.
    const int depth = 20000;
    // Link i opens before the R of its own level and closes after the innermost one, so it holds
    // depth - i letters: 20000 for link 0, 10000 for the middle one, 1 for the last. Separate
    // copies of these texts would add up to about 200 million characters.
    QString markup;
    for (int i = 0; i < depth; ++i)
        markup += u"<link>R"_s;
    for (int i = 0; i < depth; ++i)
        markup += u"</link>"_s;
    // Text after the last closing tag shows that no link is left open: its run has to carry link
    // -1.
    markup += u"<b>end</b>"_s;
    const StyledTextParagraph paragraph = parseStyledText(markup);
    QCOMPARE(paragraph.links.size(), qsizetype(depth));
    QCOMPARE(paragraph.linkText(0), QString(depth, u'R'));
    QCOMPARE(paragraph.linkText(depth / 2), QString(depth - depth / 2, u'R'));
    QCOMPARE(paragraph.linkText(depth - 1), u"R"_s);
    // The number just past the last link gives an empty string rather than an out-of-range access.
    QCOMPARE(paragraph.linkText(depth), QString());
    QCOMPARE(paragraph.lines.size(), qsizetype(1));
    const StyledTextLine &line = paragraph.lines.constFirst();
    // Neighbouring letters share the tag but differ in link number, so they stay separate runs:
    // one per level, plus the final "end".
    QCOMPARE(line.size(), qsizetype(depth + 1));
    QCOMPARE(line.at(depth - 1).link, depth - 1);
    QCOMPARE(line.constLast(), (StyledTextRun{u"end"_s, StyledTag::b, -1}));
}

void TestStyledText::linkTexts()
{
    QFETCH(QString, markup);
    QFETCH(QString, expected);
    QFETCH(QStringList, links);
    const StyledTextParagraph paragraph = parseStyledText(markup);
    QCOMPARE(describe(paragraph), expected);
    QStringList texts;
    // Comparing the whole list also checks how many links were found, not just their texts.
    for (qsizetype i = 0; i < paragraph.links.size(); ++i)
        texts << paragraph.linkText(i);
    QCOMPARE(texts, links);
}

void TestStyledText::arbitraryInputKeepsInvariants()
{
    // Notes arrive from the cloud as stored; any sequence of markup fragments must read cleanly.
    const QStringList pieces = {u"<"_s,    u">"_s,    u"/"_s,      u"&"_s,       u";"_s,    u"b"_s,
                                u"<b>"_s,  u"</b>"_s, u"<link>"_s, u"</link>"_s, u"<zz>"_s, u"</h>"_s,
                                u"&lt;"_s, u"&amp"_s, u"\n"_s,     u"'"_s,       u"x"_s,    u"\r"_s};
    // The fixed seed gives the same inputs on each run, so a failure can be repeated; the message
    // shows the markup that caused it.
    QRandomGenerator random(1793);
    for (int round = 0; round < 2000; ++round) {
        QString markup;
        // bounded(30) gives 0 to 29 pieces, so empty markup is within the range too.
        const int length = random.bounded(30);
        for (int i = 0; i < length; ++i)
            markup += pieces.at(random.bounded(int(pieces.size())));
        const StyledTextParagraph paragraph = parseStyledText(markup);
        for (const StyledTextLine &line : paragraph.lines) {
            for (const StyledTextRun &run : line) {
                // Tags with nothing between them must not leave empty runs behind.
                QVERIFY2(!run.text.isEmpty(), qPrintable(markup));
                QVERIFY2(run.link >= -1 && run.link < paragraph.links.size(), qPrintable(markup));
                // Holds for runs in nested links too, because the text of a link includes what is
                // inside it.
                if (run.link >= 0)
                    QVERIFY2(paragraph.linkText(run.link).contains(run.text), qPrintable(markup));
            }
        }
        // Parsing removes or shortens and does not add: a tag goes away, "&lt;" shrinks from four
        // characters to one, and unknown input keeps its length.
        QVERIFY2(paragraph.plainText().size() <= markup.size(), qPrintable(markup));
        QVERIFY2(!paragraph.plainText().contains(u'\r'), qPrintable(markup));
    }
}

// In these rows "b", "h" and "n" change colour with the mode, while "bw", "nalt" and "w" have the
// same colour in both. The tags without a dark or light partner row are checked in one mode.
void TestStyledText::tagStyles_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("color");

    const QColor blue(0xFF2196F3u), onDark(0xFFE0E0E0u), green(0xFF4CAF50u), orange(0xFFFF9800u), red(0xFFF44336u),
        light(0xFFB0BEC5u);
    QTest::newRow("dark b") << true << u"b"_s << 14 << true << onDark;
    QTest::newRow("light b") << false << u"b"_s << 14 << true << QColor(0xFF202020u);
    QTest::newRow("dark bw") << true << u"bw"_s << 14 << true << onDark;
    QTest::newRow("light bw") << false << u"bw"_s << 14 << true << onDark;
    QTest::newRow("dark h") << true << u"h"_s << 16 << true << onDark;
    QTest::newRow("light h") << false << u"h"_s << 16 << true << QColor(0xFF202020u);
    QTest::newRow("hval") << false << u"hval"_s << 16 << true << blue;
    QTest::newRow("link") << true << u"link"_s << 16 << true << blue;
    QTest::newRow("linkrc") << false << u"linkrc"_s << 16 << true << green;
    QTest::newRow("linkrs") << true << u"linkrs"_s << 16 << true << orange;
    QTest::newRow("linkrr") << false << u"linkrr"_s << 16 << true << red;
    QTest::newRow("dark n") << true << u"n"_s << 14 << false << light;
    QTest::newRow("light n") << false << u"n"_s << 14 << false << QColor(0xFF607D8Bu);
    QTest::newRow("dark nalt") << true << u"nalt"_s << 14 << false << light;
    QTest::newRow("light nalt") << false << u"nalt"_s << 14 << false << light;
    QTest::newRow("dark w") << true << u"w"_s << 14 << false << onDark;
    QTest::newRow("light w") << false << u"w"_s << 14 << false << onDark;
}

void TestStyledText::tagStyles()
{
    QFETCH(bool, dark);
    QFETCH(QString, tag);
    QFETCH(int, size);
    QFETCH(bool, bold);
    QFETCH(QColor, color);
    // With no settings object the notifier has nothing stored to start from; the mode is set
    // explicitly for each row.
    ThemeNotifier theme(nullptr);
    theme.setTheme(dark ? ThemeNotifier::Dark : ThemeNotifier::Light);
    const TextStyleCm style = styledTagStyle(styledTagFromName(tag).value(), theme);
    QCOMPARE(style.font.pixelSize(), size);
    QCOMPARE(style.font.weight(), bold ? QFont::Bold : QFont::Normal);
    QCOMPARE(style.color, color);
}

void TestStyledText::htmlCarriesOnlyTheContent_data()
{
    QTest::addColumn<QString>("markup");
    QTest::newRow("escaped tags") << u"&lt;b&gt;not bold&lt;/b&gt; &lt;a href=&quot;https://x&quot;&gt;x"_s;
    // "<font color=red>" and the img tag have attributes and so remain as text that has to be
    // escaped. "&amp;nbsp;" parses to the six characters "&nbsp;", which must appear as such and
    // not turn into a blank.
    QTest::newRow("html-looking text") << u"<font color=red>x</font><img src=\"file:///etc\"> &amp;nbsp;"_s;
    // HTML folds neighbouring blanks into one, so the two between the spans survive only if the
    // generated rich text protects them.
    QTest::newRow("footer line keeps its blanks") << u"<bw>Filters:</bw>  <nalt>None Selected</nalt>"_s;
    QTest::newRow("links and lines") << u"<h>1794 S-17</h> <linkrr>R5</linkrr>\nObv. <b>B</b>"_s;
    // Place markers in the text would be filled in if the rich text were put together by chained
    // QString::arg() calls.
    QTest::newRow("percent signs") << u"<b>%1 %2</b> 100%"_s;
}

void TestStyledText::htmlCarriesOnlyTheContent()
{
    // What the Text item reads back from the rich text must be exactly the parsed content, with
    // every anchor one of ours, whatever the markup held.
    QFETCH(QString, markup);
    ThemeNotifier theme(nullptr);
    const StyledTextParagraph paragraph = parseStyledText(markup);
    QTextDocument document;
    document.setHtml(styledTextHtml(paragraph, theme));
    // QTextDocument::toPlainText() turns U+00A0 into an ordinary blank, so the expected text gets
    // the same replacement before the two are compared.
    QCOMPARE(document.toPlainText(), paragraph.plainText().replace(QChar(0x00A0), u' '));

    int anchors = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor()) {
                ++anchors;
                // "#" with a link number is the form StyledTextModel::activateLink() accepts.
                QVERIFY(format.anchorHref().startsWith(u'#'));
            }
        }
    }
    // Counts runs that carry a link, one per run, not their characters.
    int linkedChars = 0;
    for (const StyledTextLine &line : paragraph.lines)
        for (const StyledTextRun &run : line)
            linkedChars += run.link >= 0 ? 1 : 0;
    // Just the presence of anchors is compared, not their number: the document may split or join
    // fragments, so it need not have one anchor per run.
    QCOMPARE(anchors > 0, linkedChars > 0);
}

void TestStyledText::hugeParagraphIsCutForDisplay_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("shownStart");
    // The links are left open on purpose: each of the 40,000 runs has one character, so the limit
    // on runs is reached first, and exactly kMaxShownRuns letters are expected.
    QString nested;
    for (int i = 0; i < 40000; ++i)
        nested += u"<link>R"_s;
    QTest::newRow("40,000 nested links") << nested << QString(kMaxShownRuns, u'R');
    // A single run, so here the limit on characters does the cutting, in the middle of the run.
    QTest::newRow("one long run") << QString(300000, u'x') << QString(kMaxShownCharacters, u'x');
    QString pieces;
    for (int i = 0; i < 30000; ++i)
        pieces += u"<b>ab</b>cd\n"_s;
    // An empty start makes the test skip the exact comparison; the general bounds still apply.
    QTest::newRow("many lines of pieces") << pieces << QString();
}

// However large a note, what is laid out stays small; the paragraph itself keeps everything.
void TestStyledText::hugeParagraphIsCutForDisplay()
{
    QFETCH(QString, markup);
    QFETCH(QString, shownStart);
    ThemeNotifier theme(nullptr);
    const StyledTextParagraph paragraph = parseStyledText(markup);
    QTextDocument document;
    document.setHtml(styledTextHtml(paragraph, theme));
    const QString shown = document.toPlainText();
    QVERIFY(shown.endsWith(u'…'));
    // The allowance on top of the character limit covers one line feed per line and the closing
    // ellipsis.
    QVERIFY(shown.size() <= kMaxShownCharacters + paragraph.lines.size() + 1);
    // Without its ellipsis the shown text must be a prefix of the full text, which also shows that
    // the cut left the paragraph itself alone.
    QVERIFY(paragraph.plainText().startsWith(shown.chopped(1)));
    if (!shownStart.isEmpty())
        QCOMPARE(shown.chopped(1), shownStart);
    int fragments = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            ++fragments;
    // Line breaks may split a piece in two.
    QVERIFY2(fragments <= 2 * kMaxShownRuns + 1, qPrintable(QString::number(fragments)));
}

void TestStyledText::modelFollowsTheme()
{
    ThemeNotifier theme(nullptr);
    StyledTextModel model;
    // Watches the model's signals from here on and reports broken row or index handling as a test
    // failure, so it has to exist before the texts are set.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setTheme(&theme);
    model.setTexts({u"<n>plain</n>"_s, u"<b>bold</b>"_s});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(1), StyledTextModel::PlainTextRole).toString(), u"bold"_s);

    const QString darkN = QColor(0xFFB0BEC5u).name();
    const QString lightN = QColor(0xFF607D8Bu).name();
    // A new notifier without settings starts in dark mode, so the dark colour for "n" is expected
    // first.
    QVERIFY(model.data(model.index(0), StyledTextModel::HtmlRole).toString().contains(darkN));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    theme.setTheme(ThemeNotifier::Light);
    // One signal covers both rows; a signal per row would count 2 here.
    QCOMPARE(changed.count(), 1);
    const QString html = model.data(model.index(0), StyledTextModel::HtmlRole).toString();
    QVERIFY(html.contains(lightN));
    QVERIFY(!html.contains(darkN));
}

void TestStyledText::modelRefusesForeignLinks()
{
    Navigation navigator;
    QSignalSpy pushes(&navigator, &Navigation::pushRequested);
    StyledTextModel model;
    model.setNavigator(&navigator);
    model.setTexts({u"<linkrr>R5</linkrr>"_s, u"no links"_s});

    // Row 0 has a single link, number 0, so a foreign address, 1, -1 and a non-number are refused
    // there. Row 1 has no links, and rows 2 and -1 do not exist.
    for (const auto &[row, href] :
         {std::pair{0, u"https://example.com"_s}, std::pair{0, u"#1"_s}, std::pair{0, u"#-1"_s}, std::pair{0, u"#x"_s},
          std::pair{1, u"#0"_s}, std::pair{2, u"#0"_s}, std::pair{-1, u"#0"_s}})
        QVERIFY2(!model.activateLink(row, href), qPrintable(href));
    QCOMPARE(pushes.count(), 0);

    // The same row accepts its real link, so the refusals above were not caused by a missing
    // navigator. The text of the link travels as "rarity" in the map that is the signal's last
    // argument.
    QVERIFY(model.activateLink(0, u"#0"_s));
    QCOMPARE(pushes.count(), 1);
    QCOMPARE(pushes.at(0).at(0).toString(), u"/rarity"_s);
    QCOMPARE(pushes.at(0).constLast().toMap().value(u"rarity"_s).toString(), u"R5"_s);
}

void TestStyledText::widgetParagraphs()
{
    ThemeNotifier *theme = m_app->state().themeProvider();
    // The theme belongs to the shared harness, so the mode is fixed at the start and set back to
    // dark once the light check is done.
    theme->setTheme(ThemeNotifier::Dark);
    auto list = make("StyledTextList { width: 380; margins: 10; "
                     "texts: [\"It's plain\", \"<h>Die States</h>\\nsecond line\"] }");
    QVERIFY(list);
    auto *first = findItem(list.get(), u"styledParagraph0"_s);
    auto *second = findItem(list.get(), u"styledParagraph1"_s);
    QVERIFY(first && second);
    QVERIFY(!findItem(list.get(), u"styledParagraph2"_s));
    // Width 380 less a margin of 10 on both sides leaves 360.
    QCOMPARE(first->width(), 360.0);
    QCOMPARE(first->mapToItem(list.get(), QPointF()).x(), 10.0);
    // The line feed breaks the second paragraph in two at a width where each part fits on one line.
    QVERIFY(second->height() > 1.5 * first->height());
    // The paragraphs do not overlap, and the sum below leaves no gap between them: 20 is the top
    // and bottom margin together.
    QVERIFY(second->y() >= first->y() + first->height());
    QCOMPARE(list->implicitHeight(), 20 + first->height() + second->height());
    // The apostrophe reaches the screen as itself, not as a reference.
    QTextDocument shown;
    shown.setHtml(first->property("text").toString());
    QCOMPARE(shown.toPlainText(), u"It's plain"_s);

    // A theme change restyles the shown paragraphs without a rebuild by the owner.
    const QString lightN = QColor(0xFF607D8Bu).name();
    QVERIFY(!first->property("text").toString().contains(lightN));
    theme->setTheme(ThemeNotifier::Light);
    // Read right after the mode change, with no event loop in between, so the update has to be
    // immediate.
    QVERIFY(first->property("text").toString().contains(lightN));
    theme->setTheme(ThemeNotifier::Dark);

    list->setProperty("texts", QStringList{u"only one"_s});
    QVERIFY(findItem(list.get(), u"styledParagraph0"_s));
    QVERIFY(!findItem(list.get(), u"styledParagraph1"_s));
}

void TestStyledText::widgetEmptyShowsMargins()
{
    auto list = make("StyledTextList { width: 200; topMargin: 6; bottomMargin: 9; texts: [] }");
    QVERIFY(list);
    // Without paragraphs the height is the two margins alone: 6 + 9 = 15.
    QCOMPARE(list->implicitHeight(), 15.0);
    QVERIFY(!findItem(list.get(), u"styledParagraph0"_s));
}

void TestStyledText::widgetCentres()
{
    auto list = make("StyledTextList { width: 200; height: 100; margins: 0; "
                     "verticalArrangement: Qt.AlignVCenter; texts: [\"<bw>Filters:</bw>  <nalt>None</nalt>\"] }");
    QVERIFY(list);
    auto *column = findItem(list.get(), u"styledTextColumn"_s);
    QVERIFY(column && column->height() > 0);
    // With margins of 0 the spare height is split evenly: a column 20 high would sit at 40.
    QCOMPARE(column->y(), (100 - column->height()) / 2);
    list->setProperty("verticalArrangement", int(Qt::AlignTop));
    QCOMPARE(column->y(), 0.0);
}

void TestStyledText::widgetLinkTap_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("rarity");
    QTest::newRow("coloured rarity link") << u"Rarity <linkrr>R5</linkrr>"_s << u"R5"_s;
    QTest::newRow("plain link") << u"See <link>R8-</link> here"_s << u"R8-"_s;
}

void TestStyledText::widgetLinkTap()
{
    QFETCH(QString, markup);
    QFETCH(QString, rarity);
    // A new spy per row, so its count starts at zero although the navigator is shared.
    QSignalSpy pushes(m_app->state().navigatorKey(), &Navigation::pushRequested);

    auto list = make("StyledTextList { width: 380 }");
    QVERIFY(list);
    // The link is in the second paragraph, so the click lands only if the offset below the heading
    // is mapped correctly.
    list->setProperty("texts", QStringList{u"<h>Heading</h>"_s, markup});
    auto *paragraph = findItem(list.get(), u"styledParagraph1"_s);
    QVERIFY(paragraph);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    // Find where the link is drawn, then press there as a user would.
    QPointF linkPoint(-1, -1);
    QPointF textPoint(-1, -1);
    // Steps along the middle of the paragraph, two pixels at a time, until linkAt() names a link.
    // Both rows begin with plain text, so textPoint is set at the first step, x = 1.
    for (qreal x = 1; x < paragraph->width() && linkPoint.x() < 0; x += 2) {
        QString href;
        const QPointF p(x, paragraph->height() / 2);
        QMetaObject::invokeMethod(paragraph, "linkAt", Q_RETURN_ARG(QString, href), Q_ARG(qreal, p.x()),
                                  Q_ARG(qreal, p.y()));
        if (!href.isEmpty())
            linkPoint = p;
        else if (textPoint.x() < 0)
            textPoint = p;
    }
    QVERIFY(linkPoint.x() >= 0);

    // Plain text is clicked first, while the count is still zero, so the single push counted below
    // can come only from the link.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, paragraph->mapToScene(textPoint).toPoint());
    QCOMPARE(pushes.count(), 0);

    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, paragraph->mapToScene(linkPoint).toPoint());
    QCOMPARE(pushes.count(), 1);
    QCOMPARE(pushes.at(0).at(0).toString(), u"/rarity"_s);
    QCOMPARE(pushes.at(0).constLast().toMap().value(u"rarity"_s).toString(), rarity);
}

QTEST_MAIN(TestStyledText)
#include "tst_styled_text.moc"
