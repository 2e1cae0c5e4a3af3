#include "core/collection_csv.h"

#include "core/coin_static.h"
#include "core/collection_page.h"
#include "core/grade_map.h"
#include "core/user_collection.h"
#include "core/variety_search.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace CollectionCsv {

namespace {

enum Column { DateCol, VarietyCol, GradeCol, GradeTextCol, RarityCol, FinestCol, ColumnCount };

QString quoted(const QString &field)
{
    // Blanks at either end are quoted too: spreadsheets trim unquoted ones.
    const bool needs = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r')
        || (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    if (!needs)
        return field;
    QString out = field;
    out.replace(u'"', u"\"\""_s);
    return u'"' + out + u'"';
}

// Whether a spreadsheet would run the cell, or the cell would read back as one it would run.
bool needsEscape(QStringView cell)
{
    while (!cell.isEmpty()) {
        const QChar c = cell.front();
        if (c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r')
            return true;
        if (c != u'\'')
            return false;
        cell = cell.sliced(1);
    }
    return false;
}

// A field as a message quotes it: at most MaxQuotedChars characters, control characters (a NUL,
// a line break) spelt out so that nothing of the file acts on the terminal or the layout.
QString shown(QStringView field)
{
    QString out;
    qsizetype i = 0;
    for (; i < field.size() && out.size() < MaxQuotedChars; ++i) {
        const QChar c = field.at(i);
        if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else if (c == u'\t')
            out += u"\\t"_s;
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            out += u"\\u%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    if (i < field.size()) {
        if (out.size() > 0 && out.back().isHighSurrogate())
            out.chop(1);
        out += u'\u2026';
    }
    return out;
}

// The issues of a read: the first MaxIssues with their lines, the rest counted.
struct Issues
{
    QList<Issue> *kept;
    int *more;
    void add(int line, const QString &message)
    {
        if (kept->size() < MaxIssues)
            kept->append(Issue{line, message});
        else
            ++*more;
    }
    bool any() const { return !kept->isEmpty(); }
};

// Calls `take` with each record of `text`, in order; answers false when a quoting problem
// stopped the parse (that problem is in `issues`).
template<typename Take> bool forEachRecord(QStringView text, QChar separator, Issues issues, Take &&take)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    auto atLineEnd = [&](qsizetype at) { return at < n && (text.at(at) == u'\n' || text.at(at) == u'\r'); };
    auto skipLineEnd = [&] {
        if (text.at(i) == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        ++i;
        ++line;
    };

    while (i < n) {
        if (atLineEnd(i)) { // a blank line
            skipLineEnd();
            continue;
        }
        Record record{line, {}};
        for (;;) {
            QString field;
            if (i < n && text.at(i) == u'"') {
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        issues.add(opened, u"a quoted field is never closed"_s);
                        return false;
                    }
                    const QChar c = text.at(i);
                    if (c == u'"') {
                        if (i + 1 < n && text.at(i + 1) == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == u'\n' || (c == u'\r' && !(i + 1 < n && text.at(i + 1) == u'\n')))
                        ++line;
                    field += c;
                    ++i;
                }
                if (i < n && text.at(i) != separator && !atLineEnd(i)) {
                    issues.add(line, u"text after a closing quote"_s);
                    return false;
                }
            } else {
                const qsizetype start = i;
                while (i < n && text.at(i) != separator && !atLineEnd(i))
                    ++i;
                field = text.sliced(start, i - start).toString();
            }
            record.fields << field;
            if (i < n && text.at(i) == separator) {
                ++i;
                continue;
            }
            if (i < n)
                skipLineEnd();
            break;
        }
        take(std::move(record));
    }
    return true;
}

// UTF-8 text (a leading byte order mark dropped) with the lines that hold bytes that are not
// UTF-8 in `badLines`; their text holds replacement characters.
QString decode(const QByteArray &bytes, QList<int> *badLines)
{
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    QStringDecoder whole(QStringConverter::Utf8);
    QString text = whole.decode(rest);
    if (!whole.hasError())
        return text;
    // Line by line, so that each bad byte is reported where the collector can find it.
    int line = 1;
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView piece = end < 0 ? rest : rest.first(end + 1);
        QStringDecoder decoder(QStringConverter::Utf8);
        const QString decoded = decoder.decode(piece); // the decoder reads only when its answer is taken
        if (decoder.hasError())
            badLines->append(line);
        rest = rest.sliced(piece.size());
        ++line;
    }
    return text;
}

// The grade a row asks for. The number decides; the label alone is taken too, since a collector
// editing by hand may well change only the text. None with an issue added when neither is usable.
std::optional<qint64> readGrade(const QString &number, const QString &label, int line, Issues issues, bool *clear)
{
    *clear = false;
    auto fromText = [](const QString &text) -> std::optional<qint64> {
        for (int i = 0; i < GradeMap::length; ++i) {
            const int g = GradeMap::indexToGrade(i);
            if (GradeMap::gradeToString(g).compare(text, Qt::CaseInsensitive) == 0)
                return g;
        }
        return std::nullopt;
    };
    std::optional<qint64> fromNumber;
    if (!number.isEmpty()) {
        bool ok = false;
        const qint64 g = number.toLongLong(&ok);
        if (!ok && fromText(number)) {
            issues.add(line,
                       u"grade '%1' is a grade text: the 'grade' column takes the number (%2), the "
                       "'grade text' column the label"_s.arg(shown(number))
                           .arg(*fromText(number)));
            return std::nullopt;
        }
        if (!ok || GradeMap::gradeToIndex(g) < 0) {
            issues.add(line, u"grade '%1' is not on the grade scale"_s.arg(shown(number)));
            return std::nullopt;
        }
        fromNumber = g;
    }
    std::optional<qint64> fromLabel;
    if (!label.isEmpty()) {
        fromLabel = fromText(label);
        if (!fromLabel) {
            issues.add(line, u"grade text '%1' is not on the grade scale"_s.arg(shown(label)));
            return std::nullopt;
        }
    }
    if (fromNumber && fromLabel && *fromNumber != *fromLabel) {
        issues.add(line, u"grade %1 and grade text '%2' disagree"_s.arg(*fromNumber).arg(shown(label)));
        return std::nullopt;
    }
    if (!fromNumber && !fromLabel)
        *clear = true;
    return fromNumber ? fromNumber : fromLabel;
}

// "S-63", "S-63 or S-64", "S-63, S-64 or S-65".
QString oneOf(const QStringList &names)
{
    QStringList shownNames;
    for (const QString &name : names)
        shownNames << shown(name);
    if (shownNames.size() < 2)
        return shownNames.join(QString());
    return shownNames.first(shownNames.size() - 1).join(u", "_s) + u" or "_s + shownNames.last();
}

// The catalogue's name for what the row spells: the exact name; else the one name of the date
// that reads the same without regard to case, blanks and hyphens; else the one name the variety
// search ranks first, better than a prefix (`guessed` set). None with `candidates` filled when
// several names answer equally well.
std::optional<QString> catalogueName(const CoinStaticYear &year, const QString &raw, const QString &spelt,
                                     bool *guessed, QStringList *candidates)
{
    *guessed = false;
    for (const QString &exact : {raw, spelt})
        if (year.varieties.contains(exact))
            return exact;
    const QString wanted = VarietySearch::normalize(spelt);
    QStringList same;
    for (const QString &name : year.varietyList)
        if (VarietySearch::normalize(name) == wanted)
            same << name;
    if (same.size() == 1)
        return same.constFirst();
    if (same.size() > 1) {
        *candidates = same;
        return std::nullopt;
    }
    if (wanted.isEmpty())
        return std::nullopt;
    std::optional<VarietySearch::Rank> best;
    QStringList bestNames;
    for (const QString &name : year.varietyList) {
        const std::optional<VarietySearch::Rank> r = VarietySearch::rank(wanted, name);
        if (!r || *r >= VarietySearch::Prefix || (best && *r > *best))
            continue;
        if (!best || *r < *best)
            bestNames.clear();
        best = r;
        bestNames << name;
    }
    if (bestNames.size() == 1) {
        *guessed = true;
        return bestNames.constFirst();
    }
    *candidates = bestNames;
    return std::nullopt;
}

// Where each column is in the header's fields; a name is found without regard to case, blanks
// at its ends or a byte order mark before it.
QHash<int, int> columnsOf(const QStringList &header)
{
    QHash<int, int> at; // Column -> field index
    const QStringList names = columns();
    for (int f = 0; f < header.size(); ++f) {
        QString name = header.at(f);
        name.remove(QChar(0xFEFF));
        const int col = int(names.indexOf(name.trimmed().toLower()));
        if (col >= 0 && !at.contains(col))
            at.insert(col, f);
    }
    return at;
}

// The separator the header row is written with: the first of comma, semicolon (spreadsheets
// where the comma is the decimal mark) and tab that finds the date and variety columns.
QChar separatorOf(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && (text.at(start) == u'\n' || text.at(start) == u'\r'))
        ++start;
    qsizetype end = start;
    while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r')
        ++end;
    const QStringView first = text.sliced(start, end - start);
    for (const QChar separator : {QChar(u','), QChar(u';'), QChar(u'\t')}) {
        QList<Issue> ignored;
        int more = 0;
        QStringList header;
        forEachRecord(first, separator, Issues{&ignored, &more}, [&](Record &&r) {
            if (header.isEmpty())
                header = r.fields;
        });
        const QHash<int, int> at = columnsOf(header);
        if (at.contains(DateCol) && at.contains(VarietyCol))
            return separator;
    }
    return u',';
}

} // namespace

QStringList columns()
{
    return {u"date"_s, u"variety"_s, u"grade"_s, u"grade text"_s, u"rarity"_s, u"finest known"_s};
}

QString escapeCell(const QString &cell)
{
    return needsEscape(cell) ? u'\'' + cell : cell;
}

QString unescapeCell(const QString &cell)
{
    return cell.startsWith(u'\'') && needsEscape(QStringView(cell).sliced(1)) ? cell.sliced(1) : cell;
}

QByteArray write(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows) {
        QStringList fields;
        fields.reserve(row.size());
        for (const QString &field : row)
            fields << quoted(escapeCell(field));
        text += fields.join(u',') + u"\r\n"_s;
    }
    return text.toUtf8();
}

std::optional<QByteArray> readFile(const QString &path, QString *error)
{
    const QFileInfo info(path);
    // A device or a pipe would be read for as long as it gives, or block.
    if (info.exists() && !info.isFile()) {
        *error = u"it is not a regular file"_s;
        return std::nullopt;
    }
    const QString tooLarge = u"it is larger than %1, too large to be a collection file"_s.arg(
        QLocale::c().formattedDataSize(MaxFileBytes, 0));
    if (info.size() > MaxFileBytes) {
        *error = tooLarge;
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    // The file may have grown since it was looked at.
    QByteArray bytes = file.read(MaxFileBytes + 1);
    if (bytes.size() > MaxFileBytes) {
        *error = tooLarge;
        return std::nullopt;
    }
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // The safe save writes beside the target and renames over it, which would turn a device or a
    // pipe into a plain file.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        *error = u"it exists and is not a regular file"_s;
        return false;
    }
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = path.isEmpty() ? u"no file was given"_s : file.errorString();
        return false;
    }
    return true;
}

QList<Record> parse(const QString &text, QList<Issue> *issues, QChar separator)
{
    QList<Record> records;
    int more = 0;
    forEachRecord(text, separator, Issues{issues, &more}, [&](Record &&r) { records << std::move(r); });
    return records;
}

QByteArray exportCollection(const UserCollection &collection, const CoinStaticData &catalogue)
{
    QList<QStringList> rows{columns()};
    QList<int> years;
    for (int year : catalogue.years.keys())
        if (collection.gradesMap(year))
            years << year;
    for (int year : collection.years())
        if (!catalogue.years.contains(year))
            years << year;

    for (int year : std::as_const(years)) {
        const VarietyGrades *grades = collection.gradesMap(year);
        const CoinStaticYear entry = catalogue.staticYear(year);
        QStringList order;
        for (const QString &variety : entry.varietyList)
            if (grades->contains(variety))
                order << variety;
        for (const QString &variety : grades->keys())
            if (!entry.varieties.contains(variety))
                order << variety;
        for (const QString &variety : std::as_const(order)) {
            const qint64 grade = *grades->value(variety);
            QString finest;
            if (entry.varieties.contains(variety)) {
                const std::optional<qint64> f = CollectionPage::finestKnown(entry.record(variety));
                if (f)
                    finest = QString::number(*f);
            }
            rows << QStringList{QString::number(year),       variety,
                                QString::number(grade),      GradeMap::gradeToString(grade),
                                entry.getRarityStr(variety), finest};
        }
    }
    return write(rows);
}

ReadResult read(const QByteArray &bytes, const CoinStaticData &catalogue)
{
    ReadResult result;
    Issues issues{&result.issues, &result.moreIssues};
    QList<int> badLines;
    const QString text = decode(bytes, &badLines);
    const QSet<int> notText(badLines.cbegin(), badLines.cend());
    for (int line : std::as_const(badLines))
        issues.add(line, u"the line is not UTF-8 text"_s);

    const QChar separator = separatorOf(text);
    std::optional<Record> header;
    QHash<int, int> at;
    QHash<QString, int> seen; // year/variety -> line
    auto readRow = [&](Record &&rec) {
        if (!header) {
            header = std::move(rec);
            // Columns are found by their header, so a collector may reorder or drop the extra ones.
            at = columnsOf(header->fields);
            const QStringList names = columns();
            for (int col : {DateCol, VarietyCol})
                if (!at.contains(col))
                    issues.add(header->line, u"the header has no '%1' column"_s.arg(names.at(col)));
            if (!at.contains(GradeCol) && !at.contains(GradeTextCol))
                issues.add(header->line, u"the header has no 'grade' column"_s);
            if (!at.contains(DateCol) || !at.contains(VarietyCol)) {
                issues.add(header->line,
                           u"the first line names the columns, separated by commas or semicolons: "
                           "%1"_s.arg(names.join(u',')));
            }
            return;
        }
        // Without the columns, or on a line already reported as not text, a row says nothing more.
        if (!at.contains(DateCol) || !at.contains(VarietyCol) || (!at.contains(GradeCol) && !at.contains(GradeTextCol))
            || notText.contains(rec.line))
            return;
        if (rec.fields.size() != header->fields.size()) {
            issues.add(rec.line,
                       u"%1 fields where the header has %2"_s.arg(rec.fields.size()).arg(header->fields.size()));
            return;
        }
        auto raw = [&](int col) { return at.contains(col) ? unescapeCell(rec.fields.at(at.value(col))) : QString(); };
        auto field = [&](int col) { return raw(col).trimmed(); };

        const QString dateText = field(DateCol);
        const int year = CoinStaticData::parseDate(dateText);
        const CoinStaticYear *entry = year ? catalogue.years.find(year) : nullptr;
        if (!entry) {
            issues.add(rec.line, u"unknown date '%1'"_s.arg(shown(dateText)));
            return;
        }
        const QString spelt = field(VarietyCol);
        bool guessed = false;
        QStringList candidates;
        const std::optional<QString> variety = catalogueName(*entry, raw(VarietyCol), spelt, &guessed, &candidates);
        if (!variety) {
            if (candidates.isEmpty())
                issues.add(rec.line, u"unknown variety '%1' of %2"_s.arg(shown(spelt)).arg(year));
            else
                issues.add(rec.line,
                           u"variety '%1' of %2 could be %3"_s.arg(shown(spelt))
                               .arg(year)
                               .arg(oneOf(candidates.first(qMin(candidates.size(), 5)))));
            return;
        }
        bool clear = false;
        const std::optional<qint64> grade = readGrade(field(GradeCol), field(GradeTextCol), rec.line, issues, &clear);
        if (!grade && !clear)
            return;
        const QString key = QString::number(year) + u'/' + *variety;
        if (const auto prev = seen.constFind(key); prev != seen.cend()) {
            issues.add(rec.line, u"%1 %2 is already on line %3"_s.arg(year).arg(shown(*variety)).arg(*prev));
            return;
        }
        seen.insert(key, rec.line);
        result.rows << Row{rec.line, year, *variety, grade, guessed ? spelt : QString()};
    };
    forEachRecord(text, separator, issues, readRow);
    if (!header && !issues.any())
        issues.add(0, u"the file holds no header row"_s);
    if (issues.any())
        result.rows.clear();
    std::stable_sort(result.issues.begin(), result.issues.end(),
                     [](const Issue &a, const Issue &b) { return a.line < b.line; });
    return result;
}

Plan plan(const QList<Row> &rows, const UserCollection &collection)
{
    Plan p;
    for (const Row &row : rows) {
        const std::optional<qint64> from = collection.getGrade(row.year, row.variety);
        if (from == row.grade) {
            ++p.unchanged;
            continue;
        }
        const Change change{row.year, row.variety, from, row.grade, row.spelt};
        if (!from)
            p.added << change;
        else if (!row.grade)
            p.cleared << change;
        else
            p.changed << change;
        p.all << change;
    }
    return p;
}

QString summary(const Plan &plan)
{
    return u"%1 added, %2 changed, %3 cleared, %4 unchanged"_s.arg(plan.added.size())
        .arg(plan.changed.size())
        .arg(plan.cleared.size())
        .arg(plan.unchanged);
}

QString describe(const Change &change)
{
    // A stored grade off the scale has no label; its number still says what it was.
    auto label = [](qint64 grade) {
        const QString text = GradeMap::gradeToString(grade);
        return text.isEmpty() ? QString::number(grade) : text;
    };
    const QString what = u"%1 %2"_s.arg(change.year).arg(shown(change.variety));
    const QString spelt = change.spelt.isEmpty() ? QString() : u" (the file says '%1')"_s.arg(shown(change.spelt));
    if (!change.from)
        return u"Add %1 %2"_s.arg(what, label(*change.to)) + spelt;
    if (!change.to)
        return u"Clear %1 (was %2)"_s.arg(what, label(*change.from)) + spelt;
    return u"Change %1 %2 to %3"_s.arg(what, label(*change.from), label(*change.to)) + spelt;
}

QString describe(const Issue &issue)
{
    return issue.line > 0 ? u"line %1: %2"_s.arg(issue.line).arg(issue.message) : issue.message;
}

QStringList describeIssues(const ReadResult &result)
{
    QStringList lines;
    for (const Issue &issue : result.issues)
        lines << describe(issue);
    if (result.moreIssues > 0)
        lines << (result.moreIssues == 1 ? u"and 1 more problem"_s : u"and %1 more problems"_s.arg(result.moreIssues));
    return lines;
}

} // namespace CollectionCsv
