#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CoinStaticData;
class UserCollection;

// The collection as a CSV file the collector owns (RFC 4180: comma separated, CRLF line ends,
// fields quoted when they hold a comma, a quote or a line break, UTF-8). One row per graded
// variety; the columns after the grade are there for the reader and are not read back.
//
// The file is opened in spreadsheets, which run a cell that begins with =, +, -, @, a tab or a
// carriage return as a formula. Such a cell is written with a leading apostrophe (which the
// spreadsheet shows as text) and read back without it, so names survive the round trip.
namespace CollectionCsv {

// A collection file is a few thousand short rows at most; anything far larger is not one, and
// is refused before it is read.
inline constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;
// Problems kept with their line; the rest are only counted.
inline constexpr int MaxIssues = 100;
// Characters of a field quoted in a message.
inline constexpr int MaxQuotedChars = 80;

// The header row, in column order.
QStringList columns();

// RFC 4180 text of the rows: every record ends with CRLF; cells a spreadsheet would run as a
// formula are escaped.
QByteArray write(const QList<QStringList> &rows);
// A cell as written to the file, and a cell of the file as it was before it was written.
QString escapeCell(const QString &cell);
QString unescapeCell(const QString &cell);

// The bytes of the collection file at `path`: refused (none, with the reason in `error`) when it
// is not a regular file or larger than MaxFileBytes.
std::optional<QByteArray> readFile(const QString &path, QString *error);
// Replaces the file at `path` with `bytes` as a whole (never half written). Refuses a path that
// exists and is not a regular file (a device, a pipe, a folder).
bool writeFile(const QString &path, const QByteArray &bytes, QString *error);

struct Record
{
    int line = 0; // physical line on which the record starts, from 1
    QStringList fields;
};

struct Issue
{
    int line = 0; // 0: the file as a whole
    QString message;
    bool operator==(const Issue &) const = default;
};

// Splits RFC 4180 text into records, fields separated by `separator`. LF alone also ends a
// record; blank lines are skipped. A field that opens a quote and never closes it, or text after
// a closing quote, is an issue of the record's line, and parsing stops at the first one (the rest
// of the file cannot be trusted).
QList<Record> parse(const QString &text, QList<Issue> *issues, QChar separator = u',');

// The whole collection, dates in catalogue order (dates the catalogue lacks after them, in the
// order graded), varieties in the date's order. Rarity and finest known come from the catalogue.
QByteArray exportCollection(const UserCollection &collection, const CoinStaticData &catalogue);

// One row of a valid import: the variety's grade, or none to clear it.
struct Row
{
    int line = 0;
    int year = 0;
    QString variety; // the catalogue's spelling
    std::optional<qint64> grade;
    QString spelt; // the file's spelling, when it was read as the name of another variety
};

// Reads and checks every row against the catalogue and the grade scale. The rows come back only
// when there is no issue at all; otherwise the issues found, each with its line: the first
// MaxIssues of them, and how many more there were. A name is taken as the catalogue's when it
// reads the same without regard to case, blanks and hyphens, or when the variety search ranks
// one variety of the date first (not by a mere prefix): "S-20" for "S-20/S-21", "63" for S-63.
struct ReadResult
{
    QList<Row> rows;
    QList<Issue> issues;
    int moreIssues = 0;
    bool ok() const { return issues.isEmpty(); }
    int issueCount() const { return int(issues.size()) + moreIssues; }
};
ReadResult read(const QByteArray &bytes, const CoinStaticData &catalogue);

// What importing valid rows would do to a collection.
struct Change
{
    int year = 0;
    QString variety;
    std::optional<qint64> from; // none: not graded before
    std::optional<qint64> to; // none: cleared
    QString spelt; // as Row::spelt
    bool operator==(const Change &) const = default;
};
struct Plan
{
    QList<Change> added;
    QList<Change> changed;
    QList<Change> cleared;
    int unchanged = 0;
    bool isEmpty() const { return added.isEmpty() && changed.isEmpty() && cleared.isEmpty(); }
    // Every change, in file order.
    QList<Change> all;
};
Plan plan(const QList<Row> &rows, const UserCollection &collection);

// "3 added, 1 changed, 0 cleared, 12 unchanged".
QString summary(const Plan &plan);
// "Add 1794 S-63 XF45", "Change 1794 S-63 XF45 to AU50", "Clear 1794 NC-3 (was VG8)", and
// "Add 1794 S-20/S-21 XF45 (the file says 'S-20')" for a name read as another.
QString describe(const Change &change);
// "line 4: unknown variety 'S-999' of 1794".
QString describe(const Issue &issue);
// Every kept issue described, then "and 12 more problems" when some were only counted.
QStringList describeIssues(const ReadResult &result);

} // namespace CollectionCsv
