/*
 * Turns a date's notes document into styled lines for each variety and keeps them by year in two
 * maps. setCoinNotes has every variety built by buildVarietyNotes first and stores the results
 * only when all of them succeed; the getters then read the maps and answer an empty list for what
 * is not there. An empty document succeeds too and yields the catalogue lines alone.
 */
#include "core/coin_notes.h"

#include "core/coin_static.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A stored null says no more than a missing field.
bool hasField(const QVariantMap &entry, const QString &field)
{
    const auto it = entry.constFind(field);
    return it != entry.cend() && it->isValid() && !it->isNull();
}

// Holds one variety's lines until the whole date has been read.
struct VarietyNotes
{
    QStringList dieStates;
    QStringList info;
};

// The lines of one variety, or nothing when its entry is not usable.
std::optional<VarietyNotes> buildVarietyNotes(const CoinStaticYear &staticYear, const QString &variety,
                                              const QVariantMap &document)
{
    VarietyNotes notes;
    notes.info = CoinNotes::defaultCoinInfoList(staticYear, variety);

    const auto found = document.constFind(variety);
    // A variety the document does not mention is no failure: it keeps its catalogue lines and has
    // no die states.
    if (found == document.cend())
        return notes;
    if (found->metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap entry = found->toMap();

    if (hasField(entry, u"diestates"_s)) {
        notes.dieStates = CoinNotes::dieStateLines(CoinNotes::textForm(entry.value(u"diestates"_s)));
        // The heading is added only when the field exists, so an empty list means no die states;
        // coinInfoTextLines relies on that to leave out the blank line.
        notes.dieStates.prepend(u"<h>Die States</h>"_s);
    }

    if (hasField(entry, u"variety"_s)) {
        const QVariant line = entry.value(u"variety"_s);
        // This line is taken as it stands, so it must be text; the die fields below go through
        // textForm and may be numbers.
        if (line.metaType().id() != QMetaType::QString)
            return std::nullopt;
        notes.info.append(line.toString());
    }
    // With o stored as 3.0 and opair as 14.0, the line reads Obv 3 in bold, followed by (14).
    const auto dieLine = [&entry](const QString &label, const QString &die, const QString &pair) {
        QString line = u"<b>"_s + label + u' ' + CoinNotes::textForm(entry.value(die)) + u"</b>"_s;
        if (hasField(entry, pair))
            line += u" ("_s + CoinNotes::textForm(entry.value(pair)) + u')';
        return line;
    };
    if (hasField(entry, u"o"_s))
        notes.info.append(dieLine(u"Obv"_s, u"o"_s, u"opair"_s));
    if (hasField(entry, u"r"_s))
        notes.info.append(dieLine(u"Rev"_s, u"r"_s, u"rpair"_s));
    return notes;
}

} // namespace

QStringList CoinNotes::getCoinInfoList(int year, const QString &variety) const
{
    return coinInfoMap.value(year).value(variety);
}

bool CoinNotes::hasDieStateText(int year, const QString &variety) const
{
    const auto it = dieStateTextMap.constFind(year);
    return it != dieStateTextMap.cend() && it->contains(variety);
}

QStringList CoinNotes::getDieStateTextList(int year, const QString &variety) const
{
    return dieStateTextMap.value(year).value(variety);
}

void CoinNotes::setDieStateTextList(int year, const QString &variety, const QStringList &lines)
{
    // The index operator creates the year's entry when it is missing, whereas the getters look up
    // without adding anything.
    VarietyLines &byVariety = dieStateTextMap[year];
    if (!byVariety.contains(variety))
        byVariety.insert(variety, lines);
}

void CoinNotes::setCoinInfoList(int year, const QString &variety, const QStringList &lines)
{
    VarietyLines &byVariety = coinInfoMap[year];
    if (!byVariety.contains(variety))
        byVariety.insert(variety, lines);
}

QStringList CoinNotes::coinInfoTextLines(int year, const QString &variety) const
{
    QStringList lines = getCoinInfoList(year, variety);
    // Lines that were built hold at least the heading from defaultCoinInfoList, so an empty list
    // can stand for not built yet.
    if (lines.isEmpty())
        return lines;
    const QStringList dieStates = getDieStateTextList(year, variety);
    if (!dieStates.isEmpty()) {
        lines.append(QString(u""_s));
        lines.append(dieStates);
    }
    return lines;
}

bool CoinNotes::setCoinNotes(const QVariantMap &document, int year, const CoinStaticData &catalogue)
{
    const CoinStaticYear staticYear = catalogue.staticYear(year);
    QList<std::pair<QString, VarietyNotes>> built;
    built.reserve(staticYear.varietyList.size());
    for (const QString &variety : staticYear.varietyList) {
        std::optional<VarietyNotes> notes = buildVarietyNotes(staticYear, variety, document);
        if (!notes)
            return false;
        built.append({variety, std::move(*notes)});
    }
    // Nothing is stored before this loop, so an unusable entry late in the date leaves both maps
    // untouched. Varieties stored earlier keep their old lines, because the setters skip them.
    for (const auto &[variety, notes] : std::as_const(built)) {
        setDieStateTextList(year, variety, notes.dieStates);
        setCoinInfoList(year, variety, notes.info);
    }
    return true;
}

StyledTag CoinNotes::rarityLinkTag(int rarity)
{
    if (rarity < 3)
        return StyledTag::linkrc;
    if (rarity < 5)
        return StyledTag::linkrs;
    return StyledTag::linkrr;
}

QStringList CoinNotes::defaultCoinInfoList(const CoinStaticYear &staticYear, const QString &variety)
{
    const VarietyRecord &record = staticYear.record(variety);
    const QString tag = styledTagName(rarityLinkTag(record.rarityNumber()));
    // All four texts go in through one arg call, so a percent sign inside a variety or rarity is
    // not taken for a placeholder. The tag name is used twice, to open and to close the link.
    QStringList lines{u"<h>%1 %2</h> <%3>%4</%3>"_s.arg(QString::number(staticYear.year), variety, tag, record.rarity)};
    for (const VarietyDRN &drn : record.drns)
        lines.append(drn.dieState.isEmpty() ? drn.drn : drn.drn + u" <b>("_s + drn.dieState + u")</b>"_s);
    return lines;
}

QStringList CoinNotes::dieStateLines(const QString &stored)
{
    QStringList lines;
    for (const QStringView piece : QStringView(stored).split(u"\\n")) {
        QString line = piece.trimmed().toString();
        // A full stop is added only where it is missing: the pieces "early" and " late." become
        // "early." and "late."
        if (!line.endsWith(u'.'))
            line += u'.';
        lines.append(line);
    }
    return lines;
}

QString CoinNotes::textForm(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding noise: 2.0 reads 2 and 0.1 reads 0.1.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QVariantList: {
        QStringList items;
        // Items go through textForm again, so nested lists and maps are written out at any depth.
        for (const QVariant &item : value.toList())
            items.append(textForm(item));
        return u'[' + items.join(u", "_s) + u']';
    }
    case QMetaType::QVariantMap: {
        QStringList items;
        // The map is kept in a local because both iterators must come from the same object; it is
        // sorted by key, so the text comes out in a fixed order.
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            items.append(it.key() + u": "_s + textForm(it.value()));
        return u'{' + items.join(u", "_s) + u'}';
    }
    default:
        // Integers and other types end up here; a null reads as empty text.
        if (value.isNull())
            return QString();
        return value.toString();
    }
}
