/*
 * Checks a catalogue for whatever the app would refuse, leave out or show wrongly, and returns
 * every finding as a problem with file, field and message. Settings are examined first because
 * they supply the base address for photo names, then the dates with their filters and varieties,
 * then the notes, which are compared with their date. Where it can, it runs the app's own readers
 * on the data, and adds stricter checks where those would not say what is amiss.
 */
#include "admin/catalogue_check.h"

#include "admin/catalogue_folder.h"
#include "core/coin_notes.h"
#include "core/coin_static.h"
#include "core/drn.h"
#include "core/grade_map.h"
#include "core/rarity_table.h"
#include "core/styled_text.h"
#include "core/url_policy.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace CatalogueCheck {

namespace {

bool isText(const QVariant &value)
{
    // Compares the stored type itself: a number is refused although toString would turn it into
    // text.
    return value.typeId() == QMetaType::QString;
}

bool isInteger(const QVariant &value)
{
    // A double does not count, even one with a whole value such as 65.0.
    return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int;
}

bool isMap(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

bool isList(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList;
}

// A variety's field as written in a problem: varieties.`S-1`.rarity reads worse than this.
QString varietyField(const QString &variety, const QString &field = {})
{
    return field.isEmpty() ? u"varieties.%1"_s.arg(variety) : u"varieties.%1.%2"_s.arg(variety, field);
}

// Gathers problems over one pass of the catalogue. It holds the catalogue by reference, so the
// catalogue must outlive it, and its problem list is never cleared, so each check needs a new one.
class Checker
{
public:
    Checker(const Catalogue &catalogue, const QString &photosDir) : m_catalogue(catalogue), m_photos(photosDir) { }

    CatalogueProblems run()
    {
        // Must come before the dates: checkPhoto resolves their photo names against the base
        // address set here.
        if (const CatalogueDocument *settings = m_catalogue.find(Catalogue::General, Catalogue::Settings))
            checkSettings(*settings);
        for (const CatalogueDocument &document : m_catalogue.documents) {
            if (document.collection == Catalogue::General && document.id != Catalogue::Settings)
                add(document, {}, u"the only document of general/ is settings"_s);
            else if (document.collection == Catalogue::Coins)
                checkDate(document);
        }
        // A pass of its own lists the problems of notes after those of all dates, whatever the
        // order of the documents.
        for (const CatalogueDocument &document : m_catalogue.documents) {
            if (document.collection == Catalogue::CoinNotes)
                checkNotes(document);
        }
        return m_problems;
    }

private:
    void add(const CatalogueDocument &document, const QString &field, const QString &message)
    {
        m_problems.append({CatalogueFolder::relativePath(document), field, message});
    }

    // An empty name means no photo and is accepted. The address is tested first, so a name that
    // cannot form one is reported once and never looked up on disk.
    void checkPhoto(const CatalogueDocument &document, const QString &field, const QVariant &value)
    {
        if (!isText(value))
            return add(document, field, u"not text"_s);
        const QString name = value.toString();
        if (name.isEmpty())
            return;
        if (UrlPolicy::photoUrl(m_urlBase, name).isEmpty())
            return add(document, field, u"\"%1\" is no file name under the photo base address"_s.arg(name));
        if (!m_photos.isEmpty() && !QFileInfo(QDir(m_photos).filePath(name)).isFile())
            add(document, field, u"no photo \"%1\" in %2"_s.arg(name, m_photos));
    }

    void checkSettings(const CatalogueDocument &document)
    {
        // An absent address is no problem. Absent or refused, it leaves m_urlBase at its default,
        // and photo names are then judged against that.
        const QVariant urlBase = document.fields.value(u"urlBase"_s);
        if (urlBase.isValid()) {
            // The published catalogue is read by the cloud app, which takes no local base address.
            if (!isText(urlBase) || !UrlPolicy::isAcceptableUrlBase(urlBase.toString(), false))
                add(document, u"urlBase"_s,
                    u"not an https:// address (plain http only to this machine) without query or fragment"_s);
            else if (!urlBase.toString().endsWith(u'/'))
                add(document, u"urlBase"_s, u"does not end in \"/\""_s);
            else
                m_urlBase = urlBase.toString();
        }
        // Checked after urlBase, because the splash photo's name is resolved against it too.
        const QVariant splash = document.fields.value(u"splashFile"_s);
        if (splash.isValid())
            checkPhoto(document, u"splashFile"_s, splash);
    }

    void checkDate(const CatalogueDocument &document)
    {
        // The app's own reader first: what it leaves out is the date's first problem.
        CoinStaticData data;
        QStringList leftOut;
        // Loads this single document into an empty catalogue, so whatever is left out concerns
        // this date alone.
        data.addDocuments({Document{document.id, document.fields}}, &leftOut);
        // Cuts each message after its first ": ", since add already names the document's file.
        // From "1794: not a map", the colon at index 4 gives a cut at 6 and leaves "not a map".
        for (const QString &why : std::as_const(leftOut))
            add(document, {}, why.mid(why.indexOf(u": "_s) + 2));
        // The app does not show such a date, so its details are not examined further.
        if (!leftOut.isEmpty())
            return;
        const int date = CoinStaticData::parseDate(document.id);
        if (date < FirstDate || date > LastDate)
            add(document, {}, u"the date is outside the series %1 to %2"_s.arg(FirstDate).arg(LastDate));
        for (auto it = document.fields.cbegin(); it != document.fields.cend(); ++it) {
            if (it.key() != u"varieties"_s && it.key() != u"order"_s && it.key() != u"filters"_s)
                add(document, it.key(), u"not a field of a date"_s);
        }

        // Built before the varieties, whose filter items are looked up in it.
        const CoinFilter filter = checkFilters(document);
        const QVariantMap varieties = document.fields.value(u"varieties"_s).toMap();
        // A missing field or one of the wrong type turns into an empty map and is reported here as
        // well.
        if (varieties.isEmpty() || varieties.size() > MaxVarietiesPerDate)
            add(document, u"varieties"_s, u"not 1 to %1 varieties"_s.arg(MaxVarietiesPerDate));
        for (auto it = varieties.cbegin(); it != varieties.cend(); ++it)
            checkVariety(document, it.key(), it.value(), filter);
    }

    CoinFilter checkFilters(const CatalogueDocument &document)
    {
        const QVariant order = document.fields.value(u"order"_s);
        const QVariant filters = document.fields.value(u"filters"_s);
        // A date without filters is complete; once either field is present, both are checked.
        if (!order.isValid() && !filters.isValid())
            return {};
        if (!isList(order))
            add(document, u"order"_s,
                order.isValid() ? u"not a list"_s : u"missing: the filters are not read without it"_s);
        else if (!std::all_of(order.toList().cbegin(), order.toList().cend(), isText))
            add(document, u"order"_s, u"not a list of texts"_s);
        // Something that is no list gives the loop nothing to visit, so the flag stays false. An
        // empty list passes.
        bool groupsOk = isList(filters);
        for (const QVariant &group : filters.toList()) {
            const QVariantMap labels = group.toMap();
            groupsOk = groupsOk && isMap(group) && std::all_of(labels.cbegin(), labels.cend(), isText);
        }
        if (!groupsOk)
            add(document, u"filters"_s, u"not a list of maps from item key to label text"_s);
        // Filled by the app's own reader, so the lookups below see the groups and items as the app
        // does.
        CoinFilter filter;
        filter.set(document.fields);
        for (const QString &key : std::as_const(filter.order)) {
            if (!filter.filterNames.contains(key))
                add(document, u"order"_s, u"the item \"%1\" is in no filter group"_s.arg(key));
        }
        return filter;
    }

    void checkVariety(const CatalogueDocument &document, const QString &name, const QVariant &value,
                      const CoinFilter &filter)
    {
        // A bad name does not end the check, so the record's own problems are listed in the same
        // run. A value that is no map does end it, as there are no fields to visit.
        if (name.trimmed().isEmpty() || name.size() > MaxVarietyNameLength || name.contains(u'\n'))
            add(document, varietyField(name),
                u"a variety name is 1 to %1 characters without a line feed"_s.arg(MaxVarietyNameLength));
        if (!isMap(value))
            return add(document, varietyField(name), u"not a map"_s);
        const QVariantMap record = value.toMap();
        for (auto it = record.cbegin(); it != record.cend(); ++it) {
            const QString field = varietyField(name, it.key());
            const QString key = it.key();
            const QVariant &v = it.value();
            if (key == u"obv"_s || key == u"rev"_s) {
                checkPhoto(document, field, v);
            } else if (key == u"rarity"_s) {
                // A negative row means the text is not on the scale.
                if (!isText(v) || rarityScaleRow(v.toString()) < 0)
                    add(document, field, u"not a rarity of the scale (R1 to R8, with + or -)"_s);
            } else if (key == u"finest"_s) {
                // The type is tested first, as toLongLong would also convert text or a fraction.
                if (!isInteger(v) || GradeMap::gradeToIndex(v.toLongLong()) < 0)
                    add(document, field, u"not a whole number on the grade scale"_s);
            } else if (key == u"filter"_s) {
                if (!isText(v))
                    add(document, field, u"not text"_s);
                // The record's own reader splits the text into items, so they are compared exactly
                // as the app sees them. Empty items are passed over.
                const VarietyRecord read = VarietyRecord::fromValue(record);
                for (const QString &item : read.filterKeys) {
                    if (!item.isEmpty() && !filter.filterNames.contains(item))
                        add(document, field, u"the item \"%1\" is in no filter group of the date"_s.arg(item));
                }
            } else if (key == u"drn"_s) {
                const QString why = isText(v) ? drnProblem(v.toString()) : u"not text"_s;
                if (!why.isEmpty())
                    add(document, field, why);
            } else if (key == u"drn_diestates"_s) {
                if (!isText(v)) {
                    add(document, field, u"not text"_s);
                    continue;
                }
                // Entries are separated by commas, and each is a label and a DRN string around one
                // colon. "A:1 2, B:3" gives "A:1 2" and "B:3", while "A:1:2" splits into three
                // parts and is refused. An empty text gives one entry without a colon, which is
                // refused too.
                for (const QString &entry : v.toString().split(u',')) {
                    const QStringList parts = entry.trimmed().split(u':');
                    const QString why = parts.size() != 2 || parts.at(0).trimmed().isEmpty()
                        ? u"\"%1\" is not a die-state label, \":\" and a DRN string"_s.arg(entry)
                        : drnProblem(parts.at(1).trimmed());
                    if (!why.isEmpty())
                        add(document, field, why);
                }
            } else {
                add(document, field, u"not a field of a variety record"_s);
            }
        }
    }

    void checkNotes(const CatalogueDocument &document)
    {
        // Without the date there is nothing to compare the varieties with, so the check ends at
        // that one problem.
        const CatalogueDocument *date = m_catalogue.find(Catalogue::Coins, document.id);
        if (!date)
            return add(document, {}, u"notes of coins/%1, which is not in the catalogue"_s.arg(document.id));
        const QVariantMap varieties = date->fields.value(u"varieties"_s).toMap();
        for (auto it = document.fields.cbegin(); it != document.fields.cend(); ++it) {
            const QString &variety = it.key();
            // No early exit here: the notes of an unknown variety still have their fields checked.
            if (!varieties.contains(variety))
                add(document, variety, u"not a variety of coins/%1"_s.arg(document.id));
            if (!isMap(it.value())) {
                add(document, variety, u"not a map"_s);
                continue;
            }
            const QVariantMap notes = it.value().toMap();
            for (auto field = notes.cbegin(); field != notes.cend(); ++field) {
                const QString path = variety + u'.' + field.key();
                const QString &key = field.key();
                if (key == u"variety"_s || key == u"diestates"_s) {
                    const QString why = isText(field.value()) ? markupProblem(field.value().toString()) : u"not text"_s;
                    if (!why.isEmpty())
                        add(document, path, why);
                } else if (key == u"o"_s || key == u"r"_s || key == u"opair"_s || key == u"rpair"_s) {
                    if (!isText(field.value()) && !isInteger(field.value()))
                        add(document, path, u"neither text nor a whole number"_s);
                } else {
                    add(document, path, u"not a field of a variety's notes"_s);
                }
            }
        }
        // And the app's own reader: it shows no notes of the date at all when it cannot build them.
        CoinStaticData data;
        const int year = CoinStaticData::parseDate(document.id);
        // The notes reader needs the date's varieties, so just that date is loaded beside the
        // notes.
        data.addDocuments({Document{date->id, date->fields}});
        CoinNotes reader;
        if (year > 0 && !reader.setCoinNotes(document.fields, year, data))
            add(document, {}, u"the app cannot read these notes and shows the catalogue lines only"_s);
    }

    const Catalogue &m_catalogue;
    const QString m_photos;
    // Stands until checkSettings accepts an address from the catalogue.
    QString m_urlBase = AppConfig::defaultUrlBase();
    CatalogueProblems m_problems;
};

} // namespace

// Returns an empty text when the string is in order, otherwise the reason. Splitting keeps empty
// parts, so a double blank shows up as an empty token instead of vanishing.
QString drnProblem(const QString &drn)
{
    const QStringList tokens = drn.split(u' ');
    // The empty string needs its own test, because splitting it still yields one token.
    if (drn.isEmpty() || tokens.size() > DRN::maxTokens)
        return u"\"%1\" is not 1 to %2 numbers"_s.arg(drn).arg(DRN::maxTokens);
    for (const QString &token : tokens) {
        // The second condition catches a plus inside a token: "12+" passes it, "1+2" does not.
        if (!DRN::tokenValue(token) || (token.contains(u'+') && !token.endsWith(u'+')))
            return u"\"%1\" is not whole numbers separated by single blanks, each optionally marked \"+\""_s.arg(drn);
    }
    return {};
}

// Keeps the names of open tags as a stack, so a closing tag must match the one opened last: open
// a, open b, close a is refused at the last step. Only the first problem is returned, and an empty
// text means there is none.
QString markupProblem(const QString &text)
{
    // Matches a bare name in angle brackets. Anything else, such as "< 5" or a tag with
    // attributes, is no match and passes as ordinary text.
    static const QRegularExpression tag(u"<(/?)([A-Za-z][A-Za-z0-9]*)>"_s);
    QStringList open;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(2);
        if (!styledTagFromName(name))
            return u"<%1> is not a tag of the notes markup"_s.arg(name);
        if (match.captured(1).isEmpty()) {
            open.append(name);
        } else if (open.isEmpty() || open.constLast() != name) {
            return u"</%1> closes no open <%1>"_s.arg(name);
        } else {
            open.removeLast();
        }
    }
    // Names the innermost tag still open.
    if (!open.isEmpty())
        return u"<%1> is never closed"_s.arg(open.constLast());
    return {};
}

CatalogueProblems check(const Catalogue &catalogue, const QString &photosDir)
{
    return Checker(catalogue, photosDir).run();
}

} // namespace CatalogueCheck
