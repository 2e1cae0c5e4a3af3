#include "core/collection_csv.h"

#include "core/coin_static.h"
#include "core/collection_page.h"
#include "core/grade_map.h"
#include "core/user_collection.h"
#include "core/variety_search.h"

#include <QHash>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace CollectionCsv {

namespace {

enum Column { DateCol, VarietyCol, GradeCol, GradeTextCol, RarityCol, FinestCol, ColumnCount };

QString quoted(const QString &field)
{
    // Blanks at either end are quoted too: spreadsheets trim unquoted ones.
    const bool needs = field.contains(u',') || field.contains(u'"') || field.contains(u'\n')
                       || field.contains(u'\r') || (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    if (!needs)
        return field;
    QString out = field;
    out.replace(u'"', u"\"\""_s);
    return u'"' + out + u'"';
}

Issue issue(int line, const QString &message) { return Issue{line, message}; }

// The grade a row asks for. The number decides; the label alone is taken too, since a collector
// editing by hand may well change only the text. None with an issue set when neither is usable.
std::optional<qint64> readGrade(const QString &number, const QString &label, int line, QList<Issue> *issues,
                                bool *clear)
{
    *clear = false;
    std::optional<qint64> fromNumber;
    if (!number.isEmpty()) {
        bool ok = false;
        const qint64 g = number.toLongLong(&ok);
        if (!ok || GradeMap::gradeToIndex(g) < 0) {
            issues->append(issue(line, u"grade '%1' is not on the grade scale"_s.arg(number)));
            return std::nullopt;
        }
        fromNumber = g;
    }
    std::optional<qint64> fromLabel;
    if (!label.isEmpty()) {
        for (int i = 0; i < GradeMap::length; ++i) {
            const int g = GradeMap::indexToGrade(i);
            if (GradeMap::gradeToString(g).compare(label, Qt::CaseInsensitive) == 0)
                fromLabel = g;
        }
        if (!fromLabel) {
            issues->append(issue(line, u"grade text '%1' is not on the grade scale"_s.arg(label)));
            return std::nullopt;
        }
    }
    if (fromNumber && fromLabel && *fromNumber != *fromLabel) {
        issues->append(issue(line, u"grade %1 and grade text '%2' disagree"_s.arg(*fromNumber).arg(label)));
        return std::nullopt;
    }
    if (!fromNumber && !fromLabel)
        *clear = true;
    return fromNumber ? fromNumber : fromLabel;
}

// The catalogue's name for what the row spells: the exact name, else the one name of the date
// that reads the same without regard to case, blanks and hyphens.
std::optional<QString> catalogueName(const CoinStaticYear &year, const QString &spelt)
{
    if (year.varieties.contains(spelt))
        return spelt;
    const QString wanted = VarietySearch::normalize(spelt);
    std::optional<QString> found;
    for (const QString &name : year.varietyList) {
        if (VarietySearch::normalize(name) != wanted)
            continue;
        if (found)
            return std::nullopt; // ambiguous: make the collector spell it out
        found = name;
    }
    return found;
}

} // namespace

QStringList columns()
{
    return {u"date"_s, u"variety"_s, u"grade"_s, u"grade text"_s, u"rarity"_s, u"finest known"_s};
}

QByteArray write(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows) {
        QStringList fields;
        fields.reserve(row.size());
        for (const QString &field : row)
            fields << quoted(field);
        text += fields.join(u',') + u"\r\n"_s;
    }
    return text.toUtf8();
}

QList<Record> parse(const QString &text, QList<Issue> *issues)
{
    QList<Record> records;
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
                        issues->append(issue(opened, u"a quoted field is never closed"_s));
                        return records;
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
                if (i < n && text.at(i) != u',' && !atLineEnd(i)) {
                    issues->append(issue(line, u"text after a closing quote"_s));
                    return records;
                }
            } else {
                const qsizetype start = i;
                while (i < n && text.at(i) != u',' && !atLineEnd(i))
                    ++i;
                field = text.mid(start, i - start);
            }
            record.fields << field;
            if (i < n && text.at(i) == u',') {
                ++i;
                continue;
            }
            if (i < n)
                skipLineEnd();
            break;
        }
        records << record;
    }
    return records;
}

std::optional<QString> decode(const QByteArray &bytes, QList<Issue> *issues)
{
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    QString text;
    text.reserve(rest.size());
    bool bad = false;
    int line = 1;
    // Line by line, so that a bad byte is reported where the collector can find it.
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView piece = end < 0 ? rest : rest.first(end + 1);
        QStringDecoder decoder(QStringConverter::Utf8);
        text += decoder.decode(piece);
        if (decoder.hasError()) {
            issues->append(issue(line, u"the line is not UTF-8 text"_s));
            bad = true;
        }
        rest = rest.sliced(piece.size());
        ++line;
    }
    return bad ? std::nullopt : std::optional<QString>(text);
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
            if (!order.contains(variety))
                order << variety;
        for (const QString &variety : std::as_const(order)) {
            const qint64 grade = *grades->value(variety);
            QString finest;
            if (entry.varieties.contains(variety)) {
                const std::optional<qint64> f = CollectionPage::finestKnown(entry.record(variety));
                if (f)
                    finest = QString::number(*f);
            }
            rows << QStringList{QString::number(year), variety, QString::number(grade),
                                GradeMap::gradeToString(grade), entry.getRarityStr(variety), finest};
        }
    }
    return write(rows);
}

ReadResult read(const QByteArray &bytes, const CoinStaticData &catalogue)
{
    ReadResult result;
    const std::optional<QString> text = decode(bytes, &result.issues);
    if (!text)
        return result;
    const QList<Record> records = parse(*text, &result.issues);
    if (!result.issues.isEmpty())
        return result;
    if (records.isEmpty()) {
        result.issues << issue(0, u"the file holds no header row"_s);
        return result;
    }

    // Columns are found by their header, so a collector may reorder or drop the extra ones.
    const Record &header = records.constFirst();
    QHash<int, int> at; // Column -> field index
    const QStringList names = columns();
    for (int f = 0; f < header.fields.size(); ++f) {
        const int col = int(names.indexOf(header.fields.at(f).trimmed().toLower()));
        if (col >= 0 && !at.contains(col))
            at.insert(col, f);
    }
    for (int col : {DateCol, VarietyCol}) {
        if (!at.contains(col)) {
            result.issues << issue(header.line, u"the header has no '%1' column"_s.arg(names.at(col)));
        }
    }
    if (!at.contains(GradeCol) && !at.contains(GradeTextCol))
        result.issues << issue(header.line, u"the header has no 'grade' column"_s);
    if (!result.issues.isEmpty())
        return result;

    QHash<QString, int> seen; // year/variety -> line
    for (qsizetype r = 1; r < records.size(); ++r) {
        const Record &rec = records.at(r);
        if (rec.fields.size() != header.fields.size()) {
            result.issues << issue(rec.line, u"%1 fields where the header has %2"_s.arg(rec.fields.size())
                                                 .arg(header.fields.size()));
            continue;
        }
        auto field = [&](int col) { return at.contains(col) ? rec.fields.at(at.value(col)).trimmed() : QString(); };

        const QString dateText = field(DateCol);
        const int year = CoinStaticData::parseDate(dateText);
        const CoinStaticYear *entry = year ? catalogue.years.find(year) : nullptr;
        if (!entry) {
            result.issues << issue(rec.line, u"unknown date '%1'"_s.arg(dateText));
            continue;
        }
        const QString spelt = field(VarietyCol);
        const std::optional<QString> variety = catalogueName(*entry, spelt);
        if (!variety) {
            result.issues << issue(rec.line, u"unknown variety '%1' of %2"_s.arg(spelt).arg(year));
            continue;
        }
        bool clear = false;
        const std::optional<qint64> grade = readGrade(field(GradeCol), field(GradeTextCol), rec.line,
                                                      &result.issues, &clear);
        if (!grade && !clear)
            continue;
        const QString key = QString::number(year) + u'/' + *variety;
        if (const auto prev = seen.constFind(key); prev != seen.cend()) {
            result.issues << issue(rec.line, u"%1 %2 is already on line %3"_s.arg(year).arg(*variety).arg(*prev));
            continue;
        }
        seen.insert(key, rec.line);
        result.rows << Row{rec.line, year, *variety, grade};
    }
    if (!result.issues.isEmpty())
        result.rows.clear();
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
        const Change change{row.year, row.variety, from, row.grade};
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
    const QString what = u"%1 %2"_s.arg(change.year).arg(change.variety);
    if (!change.from)
        return u"Add %1 %2"_s.arg(what, label(*change.to));
    if (!change.to)
        return u"Clear %1 (was %2)"_s.arg(what, label(*change.from));
    return u"Change %1 %2 to %3"_s.arg(what, label(*change.from), label(*change.to));
}

QString describe(const Issue &issue)
{
    return issue.line > 0 ? u"line %1: %2"_s.arg(issue.line).arg(issue.message) : issue.message;
}

} // namespace CollectionCsv
