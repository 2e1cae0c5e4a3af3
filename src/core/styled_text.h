#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The application's own tag markup for mixed-style text: "<h>Die States</h>", nested spans, the
// character references &lt; &gt; &amp; &quot; &apos; &nbsp; &space;, and line feeds as line
// breaks. Catalogue notes arrive in it as stored, so the reader accepts anything: whatever does
// not follow the format degrades to plain text instead of failing.

enum class StyledTag { n, b, bw, h, hval, link, linkrc, linkrs, linkrr, nalt, w };

// Only the lower-case names of the tag table are tags; "<B>" or "<font>" are not.
std::optional<StyledTag> styledTagFromName(QStringView name);
QString styledTagName(StyledTag tag);
// The four tags whose spans open the rarity page when tapped.
bool isRarityLink(StyledTag tag);

struct StyledTextRun
{
    QString text;
    // The innermost tag of the table around the text: every style in the table sets size, weight
    // and colour, so laying an inner span over an outer one leaves the inner style alone. Text
    // outside any span is "n".
    StyledTag tag = StyledTag::n;
    // Index into StyledTextParagraph::links of the innermost link span around the text, or -1.
    int link = -1;

    bool operator==(const StyledTextRun &) const = default;
};

using StyledTextLine = QList<StyledTextRun>;

// Where a link span lies in the paragraph's text, counted in characters of the runs (line feeds
// are not counted). Links are kept as positions rather than copies of their text: nested links
// would otherwise hold the same characters once per level.
struct StyledTextLink
{
    qsizetype start = 0;
    qsizetype end = 0;

    bool operator==(const StyledTextLink &) const = default;
};

struct StyledTextParagraph
{
    // One entry per line; a line without text (an empty paragraph, two line feeds in a row) is an
    // empty list.
    QList<StyledTextLine> lines;
    // Each link span, nested spans included, in the order the spans open.
    QList<StyledTextLink> links;

    QString plainText() const;
    // The whole text of link `index` without its line feeds; empty when there is no such link.
    QString linkText(qsizetype index) const;
};

// Reads one marked-up text into lines of styled runs, in time and memory linear in its length
// however deeply the spans nest. Never fails:
// - a "<" that does not begin a well-formed "<name>" or "</name>" is a literal "<";
// - a well-formed tag whose name is not in the table is dropped, its content keeps the outer style;
// - a closing tag closes the innermost open span of that name and every span opened inside it;
//   one that matches no open span is dropped;
// - spans still open at the end of the text end there;
// - an "&" that starts no known reference is a literal "&".
StyledTextParagraph parseStyledText(QStringView markup);
