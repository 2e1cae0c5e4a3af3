#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

class CoinStaticData;

// Finding a variety from what a collector types: "S-45", "45", "NC-3", "N-12", "N10", each
// optionally after a date ("1794 S-63", "1843 N10"). Case, blanks and hyphens do not matter, so
// "n 10" finds N10 and "s45" finds S-45. A combined name such as "S-45/S-46" answers to either
// half.
class VarietySearch
{
public:
    // How well a name answers the typed text; lower is better.
    enum Rank {
        Exact = 0, // "S-63" for S-63, "1794 S63/S64" for S-63/S-64
        Number = 1, // a bare "63" for S-63 or N63
        NumberSuffix = 2, // "63" or "S-63" for S-63a, S-63 B
        Prefix = 3, // "S-6" for S-63, "rest" for Restrike, a date alone for its varieties
    };

    struct Query
    {
        int year = 0; // 0: any date
        QString term; // upper case, without blanks and hyphens
        bool isEmpty() const { return year == 0 && term.isEmpty(); }
    };

    struct Match
    {
        int year = 0;
        QString variety;
        QString rarity;
        Rank rank = Prefix;
        bool operator==(const Match &) const = default;
    };

    // A leading run of four digits is the date; the rest, normalized, is the name.
    static Query parse(QStringView text);
    // Upper case without blanks and hyphens (any dash the keyboard or a paste may bring).
    static QString normalize(QStringView text);
    // How `variety` answers a normalized term; none when it does not. An empty term answers
    // every name at Prefix, which is what a date alone asks for.
    static std::optional<Rank> rank(const QString &term, const QString &variety);
    // The catalogue's varieties that answer `text`, best first; equal ranks in catalogue order
    // (dates in the order loaded, varieties in their sort order). At most `limit` entries.
    static QList<Match> find(const CoinStaticData &data, QStringView text, int limit = 20);
};
