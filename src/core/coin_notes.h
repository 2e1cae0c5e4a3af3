#pragma once

#include "core/styled_text.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class CoinStaticData;
class CoinStaticYear;

// The notes lines of the varieties of each date, in the styled-text markup: the catalogue's own
// lines (heading with the rarity link, DRN strings) followed by the attribution lines of the
// date's "coinNotes" document, and the die states kept apart. A list once stored for a date and
// variety is never replaced.
class CoinNotes
{
public:
    using VarietyLines = QHash<QString, QStringList>;

    QHash<int, VarietyLines> dieStateTextMap;
    QHash<int, VarietyLines> coinInfoMap;

    QStringList getCoinInfoList(int year, const QString &variety) const;
    // True also when the stored list is empty: the variety's notes have been built.
    bool hasDieStateText(int year, const QString &variety) const;
    QStringList getDieStateTextList(int year, const QString &variety) const;
    void setDieStateTextList(int year, const QString &variety, const QStringList &lines);

    // What the notes control shows: nothing until the variety's lines exist (the caller shows
    // progress instead), else the information lines, then a blank line and the die states when
    // there are any.
    QStringList coinInfoTextLines(int year, const QString &variety) const;

    // Fills both maps for every variety of the date from the date's notes document. A document
    // that cannot be read as notes (an entry of a variety that is not a map, a "variety" line that
    // is not text) stores nothing and returns false, so that the caller can fall back to the
    // catalogue lines for the whole date rather than show half-built notes.
    bool setCoinNotes(const QVariantMap &document, int year, const CoinStaticData &catalogue);

    static QStringList defaultCoinInfoList(const CoinStaticYear &staticYear, const QString &variety);
    // The link tag whose colour matches the rarity number: green below 3, orange for 3 and 4,
    // red from 5 on. The rarity page colours its labels by the same tag.
    static StyledTag rarityLinkTag(int rarity);
    // Die states are stored as one text with the two characters backslash and "n" between lines.
    static QStringList dieStateLines(const QString &stored);
    // How a stored value reads in the notes: numbers without a trailing ".0", lists and maps
    // written out, so that an odd value is shown instead of lost.
    static QString textForm(const QVariant &value);

private:
    void setCoinInfoList(int year, const QString &variety, const QStringList &lines);
};
