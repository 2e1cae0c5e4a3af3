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
namespace CollectionCsv {

// The header row, in column order.
QStringList columns();

// RFC 4180 text of the rows: every record ends with CRLF.
QByteArray write(const QList<QStringList> &rows);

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

// Splits RFC 4180 text into records. LF alone also ends a record; blank lines are skipped. A
// field that opens a quote and never closes it, or text after a closing quote, is an issue of the
// record's line, and parsing stops at the first one (the rest of the file cannot be trusted).
QList<Record> parse(const QString &text, QList<Issue> *issues);

// Decodes UTF-8 (a leading byte order mark is dropped); each line holding bytes that are not
// UTF-8 is an issue. None when there is any.
std::optional<QString> decode(const QByteArray &bytes, QList<Issue> *issues);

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
};

// Reads and checks every row against the catalogue and the grade scale. The rows come back only
// when there is no issue at all; otherwise every issue found, each with its line.
struct ReadResult
{
    QList<Row> rows;
    QList<Issue> issues;
    bool ok() const { return issues.isEmpty(); }
};
ReadResult read(const QByteArray &bytes, const CoinStaticData &catalogue);

// What importing valid rows would do to a collection.
struct Change
{
    int year = 0;
    QString variety;
    std::optional<qint64> from; // none: not graded before
    std::optional<qint64> to;   // none: cleared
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
// "Add 1794 S-63 XF45", "Change 1794 S-63 XF45 to AU50", "Clear 1794 NC-3 (was VG8)".
QString describe(const Change &change);
// "line 4: unknown variety 'S-999' of 1794".
QString describe(const Issue &issue);

} // namespace CollectionCsv
