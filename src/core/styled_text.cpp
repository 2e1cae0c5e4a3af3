#include "core/styled_text.h"

#include <QHash>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array<std::pair<StyledTag, QStringView>, 11> kTagNames = {{
    {StyledTag::n, u"n"},
    {StyledTag::b, u"b"},
    {StyledTag::bw, u"bw"},
    {StyledTag::h, u"h"},
    {StyledTag::hval, u"hval"},
    {StyledTag::link, u"link"},
    {StyledTag::linkrc, u"linkrc"},
    {StyledTag::linkrs, u"linkrs"},
    {StyledTag::linkrr, u"linkrr"},
    {StyledTag::nalt, u"nalt"},
    {StyledTag::w, u"w"},
}};

constexpr std::array<std::pair<QStringView, QChar>, 7> kReferences = {{
    {u"lt", u'<'},
    {u"gt", u'>'},
    {u"amp", u'&'},
    {u"quot", u'"'},
    {u"apos", u'\''},
    // A blank the line breaker keeps with its neighbours.
    {u"nbsp", QChar(0x00A0)},
    {u"space", u' '},
}};
constexpr qsizetype kLongestReference = 5;

bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
}

// One open span. Each carries the style and link in force inside it, so the current style is
// always the top of the stack, and the position of the next open span of the same name below it,
// so a closing tag finds its span without searching: every step is constant time however deep
// the nesting.
struct OpenSpan
{
    QStringView name;
    StyledTag tag = StyledTag::n;
    int link = -1;
    int ownLink = -1;
    qsizetype sameNameBelow = -1;
};

class Reader
{
public:
    StyledTextParagraph read(QStringView markup)
    {
        m_result.lines.append(StyledTextLine());
        qsizetype i = 0;
        while (i < markup.size()) {
            const QChar c = markup.at(i);
            if (c == u'<') {
                i = readTag(markup, i);
            } else if (c == u'&') {
                i = readReference(markup, i);
            } else if (c == u'\n') {
                m_result.lines.append(StyledTextLine());
                ++i;
            } else if (c == u'\r') {
                // "\r\n" from documents edited on Windows is one line break.
                ++i;
            } else {
                append(c);
                ++i;
            }
        }
        while (!m_open.isEmpty())
            pop();
        if (m_result.lines.size() == 1 && m_result.lines.constFirst().isEmpty())
            m_result.lines.clear();
        return std::move(m_result);
    }

private:
    // Returns the index after what was read at `start` (a '<').
    qsizetype readTag(QStringView markup, qsizetype start)
    {
        qsizetype i = start + 1;
        const bool closing = i < markup.size() && markup.at(i) == u'/';
        if (closing)
            ++i;
        const qsizetype nameStart = i;
        if (i < markup.size() && isNameStart(markup.at(i))) {
            ++i;
            while (i < markup.size() && isNameChar(markup.at(i)))
                ++i;
        }
        if (i == nameStart || i >= markup.size() || markup.at(i) != u'>') {
            append(u'<');
            return start + 1;
        }
        const QStringView name = markup.sliced(nameStart, i - nameStart);
        if (closing)
            close(name);
        else
            open(name);
        return i + 1;
    }

    qsizetype readReference(QStringView markup, qsizetype start)
    {
        const qsizetype limit = qMin(markup.size(), start + 2 + kLongestReference);
        for (qsizetype end = start + 1; end < limit; ++end) {
            if (markup.at(end) != u';')
                continue;
            const QStringView name = markup.sliced(start + 1, end - start - 1);
            for (const auto &[refName, character] : kReferences) {
                if (name == refName) {
                    append(character);
                    return end + 1;
                }
            }
            break;
        }
        append(u'&');
        return start + 1;
    }

    void open(QStringView name)
    {
        OpenSpan span;
        span.name = name;
        if (!m_open.isEmpty()) {
            span.tag = m_open.constLast().tag;
            span.link = m_open.constLast().link;
        }
        if (const std::optional<StyledTag> tag = styledTagFromName(name)) {
            span.tag = *tag;
            if (isRarityLink(*tag)) {
                span.ownLink = int(m_result.links.size());
                span.link = span.ownLink;
                m_result.links.append(StyledTextLink{m_position, m_position});
            }
        }
        auto top = m_topByName.find(name);
        if (top == m_topByName.end())
            top = m_topByName.insert(name, -1);
        span.sameNameBelow = *top;
        *top = m_open.size();
        m_open.append(span);
    }

    void close(QStringView name)
    {
        const qsizetype index = m_topByName.value(name, -1);
        if (index < 0)
            return;
        while (m_open.size() > index)
            pop();
    }

    void pop()
    {
        const OpenSpan &span = m_open.constLast();
        if (span.ownLink >= 0)
            m_result.links[span.ownLink].end = m_position;
        m_topByName[span.name] = span.sameNameBelow;
        m_open.removeLast();
    }

    void append(QChar c)
    {
        const StyledTag tag = m_open.isEmpty() ? StyledTag::n : m_open.constLast().tag;
        const int link = m_open.isEmpty() ? -1 : m_open.constLast().link;
        ++m_position;
        StyledTextLine &line = m_result.lines.last();
        if (!line.isEmpty() && line.constLast().tag == tag && line.constLast().link == link)
            line.last().text.append(c);
        else
            line.append(StyledTextRun{QString(c), tag, link});
    }

    StyledTextParagraph m_result;
    QList<OpenSpan> m_open;
    QHash<QStringView, qsizetype> m_topByName;
    // Characters appended so far: where the next one will sit.
    qsizetype m_position = 0;
};

} // namespace

std::optional<StyledTag> styledTagFromName(QStringView name)
{
    for (const auto &[tag, tagName] : kTagNames)
        if (name == tagName)
            return tag;
    return std::nullopt;
}

QString styledTagName(StyledTag tag)
{
    for (const auto &[t, tagName] : kTagNames)
        if (t == tag)
            return tagName.toString();
    return QString();
}

bool isRarityLink(StyledTag tag)
{
    return tag == StyledTag::link || tag == StyledTag::linkrc || tag == StyledTag::linkrs || tag == StyledTag::linkrr;
}

QString StyledTextParagraph::plainText() const
{
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text.append(u'\n');
        for (const StyledTextRun &run : lines.at(i))
            text.append(run.text);
    }
    return text;
}

QString StyledTextParagraph::linkText(qsizetype index) const
{
    if (index < 0 || index >= links.size())
        return QString();
    const StyledTextLink link = links.at(index);
    QString text;
    qsizetype position = 0;
    for (const StyledTextLine &line : lines) {
        for (const StyledTextRun &run : line) {
            const qsizetype from = qMax(link.start, position);
            const qsizetype to = qMin(link.end, position + run.text.size());
            if (from < to)
                text.append(QStringView(run.text).sliced(from - position, to - from));
            position += run.text.size();
            if (position >= link.end)
                return text;
        }
    }
    return text;
}

StyledTextParagraph parseStyledText(QStringView markup)
{
    return Reader().read(markup);
}
