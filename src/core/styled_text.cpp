#include "core/styled_text.h"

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

bool isNameStart(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isNameChar(QChar c) { return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-'; }

struct OpenSpan
{
    QStringView name;
    std::optional<StyledTag> tag;
    int link = -1;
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
        OpenSpan span{name, styledTagFromName(name)};
        if (span.tag && isRarityLink(*span.tag)) {
            span.link = int(m_result.links.size());
            m_result.links.append(QString());
        }
        m_open.append(span);
    }

    void close(QStringView name)
    {
        for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
            if (m_open.at(i).name == name) {
                m_open.resize(i);
                return;
            }
        }
    }

    void append(QChar c)
    {
        StyledTag tag = StyledTag::n;
        int link = -1;
        for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
            if (m_open.at(i).tag) {
                tag = *m_open.at(i).tag;
                break;
            }
        }
        for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
            if (m_open.at(i).link >= 0) {
                if (link < 0)
                    link = m_open.at(i).link;
                m_result.links[m_open.at(i).link].append(c);
            }
        }
        StyledTextLine &line = m_result.lines.last();
        if (!line.isEmpty() && line.constLast().tag == tag && line.constLast().link == link)
            line.last().text.append(c);
        else
            line.append(StyledTextRun{QString(c), tag, link});
    }

    StyledTextParagraph m_result;
    QList<OpenSpan> m_open;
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
    return tag == StyledTag::link || tag == StyledTag::linkrc || tag == StyledTag::linkrs
           || tag == StyledTag::linkrr;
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

StyledTextParagraph parseStyledText(QStringView markup)
{
    return Reader().read(markup);
}
