/*
 * Turns marked-up texts into list rows that a QML Text item can show as rich text. setTexts parses
 * each string once into a paragraph of tagged runs; the HTML is built from those runs when the
 * html role is read, with styledTagStyle giving each run its font and colour from the theme. A
 * theme change therefore needs no new parsing, only a notice that the html role has changed. Links
 * carry their index in the paragraph, which activateLink takes back and looks up in the same row.
 */
#include "state/styled_text_model.h"

#include "state/navigation.h"

using namespace Qt::StringLiterals;

namespace {

// The light styles are meant for dark grounds such as the footer bar and do not follow the mode.
const QColor kOnDarkText(0xFFE0E0E0u);

TextStyleCm recoloured(TextStyleCm style, const QColor &color)
{
    style.color = color;
    return style;
}

// The hex form has no alpha, so a colour that is not opaque is written as rgba() with alpha from 0
// to 255: 0x73B0BEC5 gives rgba(176,190,197,115).
QString cssColor(const QColor &color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return u"rgba(%1,%2,%3,%4)"_s.arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

// The size is read in pixels, and pixelSize() is -1 for a font sized in points, so the theme's
// fonts must be set by pixel size.
QString css(const TextStyleCm &style)
{
    return u"font-size:%1px;font-weight:%2;color:%3"_s.arg(style.font.pixelSize())
        .arg(style.font.weight())
        .arg(cssColor(style.color));
}

} // namespace

TextStyleCm styledTagStyle(StyledTag tag, const ThemeNotifier &theme)
{
    switch (tag) {
    case StyledTag::b:
        return theme.textStyleB();
    case StyledTag::bw: {
        TextStyleCm style = recoloured(theme.textStyleN(), kOnDarkText);
        style.font.setWeight(QFont::Bold);
        return style;
    }
    case StyledTag::h:
        return theme.textStyleH2Bold();
    case StyledTag::hval:
        return theme.textStyleH2BoldVal();
    case StyledTag::link:
        return recoloured(theme.textStyleH2Bold(), theme.accent());
    case StyledTag::linkrc:
        return recoloured(theme.textStyleH2Bold(), theme.rarityGreen());
    case StyledTag::linkrs:
        return recoloured(theme.textStyleH2Bold(), theme.rarityOrange());
    case StyledTag::linkrr:
        return recoloured(theme.textStyleH2Bold(), theme.rarityRed());
    case StyledTag::nalt:
        return recoloured(theme.textStyleN(), theme.textColorNLight());
    case StyledTag::w:
        return recoloured(theme.textStyleN(), kOnDarkText);
    case StyledTag::n:
        break;
    }
    return theme.textStyleN();
}

QString styledTextHtml(const StyledTextParagraph &paragraph, const ThemeNotifier &theme)
{
    // pre-wrap keeps runs of blanks ("Filters:  None Selected") that HTML would fold into one.
    QString html = u"<div style=\"white-space:pre-wrap\">"_s;
    qsizetype runs = 0;
    qsizetype characters = 0;
    for (qsizetype i = 0; i < paragraph.lines.size(); ++i) {
        if (i > 0)
            html += u"<br/>"_s;
        for (const StyledTextRun &run : paragraph.lines.at(i)) {
            // Both limits span the whole paragraph, not one line. After 9,990 characters a run of
            // 25 has room for 10, so it shows those and "…"; the 1,001st run shows "…" alone. A
            // run that just fills the room is not cut. Characters are counted before escaping, so
            // "&" counts as one.
            const bool tooMany = ++runs > kMaxShownRuns;
            const qsizetype room = kMaxShownCharacters - characters;
            const bool cut = tooMany || run.text.size() > room;
            const QString text = cut ? (tooMany ? QString() : run.text.left(room)) + u'…' : run.text;
            characters += text.size();
            // Both values go in with a single arg() call, which replaces in one pass, so a "%1" or
            // "%2" inside the catalogue text stays as it is.
            const QString span =
                u"<span style=\"%1\">%2</span>"_s.arg(css(styledTagStyle(run.tag, theme)), text.toHtmlEscaped());
            // A negative index marks a run that is no link. The span is put in last, so percent
            // signs in its text are not taken for placeholders.
            if (run.link >= 0)
                html += u"<a href=\"#%1\" style=\"text-decoration:none\">%2</a>"_s.arg(run.link).arg(span);
            else
                html += span;
            // The cut run is already closed here, link included, so ending the div leaves
            // well-formed HTML; the remaining runs and lines are dropped.
            if (cut)
                return html + u"</div>"_s;
        }
    }
    html += u"</div>"_s;
    return html;
}

StyledTextModel::StyledTextModel(QObject *parent)
    : RowListModel(
        {field(HtmlRole, "html",
               [this](const StyledTextParagraph &paragraph) {
                   // Without a theme, or after it has been destroyed, the text is still escaped,
                   // because this role is read as rich text.
                   return m_theme ? styledTextHtml(paragraph, *m_theme) : paragraph.plainText().toHtmlEscaped();
               }),
         field(PlainTextRole, "plainText", [](const StyledTextParagraph &paragraph) { return paragraph.plainText(); })},
        parent, PlainTextRole)
{ }

void StyledTextModel::setTexts(const QStringList &texts)
{
    if (texts == m_texts)
        return;
    m_texts = texts;
    QList<StyledTextParagraph> paragraphs;
    paragraphs.reserve(texts.size());
    for (const QString &text : texts)
        paragraphs.append(parseStyledText(text));
    // The rows are replaced before the signal, so a listener finds rows that match the new texts.
    resetRows(std::move(paragraphs));
    emit textsChanged();
}

void StyledTextModel::setTheme(ThemeNotifier *theme)
{
    if (theme == m_theme)
        return;
    // Otherwise a theme no longer in use would go on refreshing the rows.
    if (m_theme)
        disconnect(m_theme, nullptr, this, nullptr);
    m_theme = theme;
    if (m_theme)
        connect(m_theme, &ThemeNotifier::themeChanged, this, &StyledTextModel::themeRestyled);
    themeRestyled();
    emit themeChanged();
}

void StyledTextModel::setNavigator(Navigation *navigator)
{
    if (navigator == m_navigator)
        return;
    m_navigator = navigator;
    emit navigatorChanged();
}

void StyledTextModel::themeRestyled()
{
    // Only the HTML holds fonts and colours; the plain text is the same in every theme.
    allRowsChanged({HtmlRole});
}

bool StyledTextModel::activateLink(int row, const QString &href)
{
    if (row < 0 || row >= rows().size() || !href.startsWith(u'#'))
        return false;
    // "#2" gives link 2, while "#" and "#x" fail to convert and "#-1" fails the range check.
    bool ok = false;
    const int link = href.mid(1).toInt(&ok);
    const StyledTextParagraph &paragraph = rows().at(row);
    if (!ok || link < 0 || link >= paragraph.links.size())
        return false;
    // A valid link returns true even when no navigator is set; then no page is pushed.
    if (m_navigator)
        m_navigator->pushNamed(u"/rarity"_s, {{u"rarity"_s, paragraph.linkText(link)}});
    return true;
}
