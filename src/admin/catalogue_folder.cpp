/*
 * Converts a catalogue between memory and a folder tree of JSON files, one file per document.
 * Writing saves the documents first and only then deletes leftover files, so a failed save deletes
 * nothing. Reading walks the tree and turns each unusable file into a problem while the others
 * still load. Both directions share one path layout, the collection, a slash, the id and the
 * suffix.
 */
#include "admin/catalogue_folder.h"

#include "store/store_ids.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace CatalogueFolder {

namespace {
const QString Suffix = u".json"_s;
}

QString relativePath(const QString &collection, const QString &id)
{
    return collection + u'/' + id + Suffix;
}

QString relativePath(const CatalogueDocument &document)
{
    return relativePath(document.collection, document.id);
}

bool write(const QString &dir, const Catalogue &catalogue, QString *error)
{
    const QDir root(dir);
    // Paths are kept in the form relativePath() builds. The removal pass below rebuilds the same
    // form, and any difference between the two would delete a file just written.
    QSet<QString> written;
    for (const CatalogueDocument &document : catalogue.documents) {
        const QString relative = relativePath(document);
        if (!root.mkpath(document.collection)) {
            *error = u"Cannot create the folder %1."_s.arg(root.filePath(document.collection));
            return false;
        }
        // QSaveFile fills a temporary file and replaces the target only in commit(), so a failure
        // leaves the previous file whole. It also remembers a failed write(), which then makes
        // commit() fail.
        QSaveFile file(root.filePath(relative));
        if (!file.open(QIODevice::WriteOnly)) {
            *error = u"Cannot write %1: %2"_s.arg(file.fileName(), file.errorString());
            return false;
        }
        file.write(QJsonDocument(QJsonObject::fromVariantMap(document.fields)).toJson(QJsonDocument::Indented));
        if (!file.commit()) {
            *error = u"Cannot write %1: %2"_s.arg(file.fileName(), file.errorString());
            return false;
        }
        written.insert(relative);
    }
    // Reached only once all documents are saved. Only .json files directly inside a collection's
    // folder are removed; for an empty catalogue that means all of them.
    for (const QString &collection : Catalogue::collections()) {
        const QStringList stale = QDir(root.filePath(collection)).entryList({u"*"_s + Suffix}, QDir::Files);
        for (const QString &name : stale) {
            if (!written.contains(collection + u'/' + name))
                QFile::remove(root.filePath(collection + u'/' + name));
        }
    }
    return true;
}

Catalogue read(const QString &dir, CatalogueProblems *problems)
{
    Catalogue catalogue;
    const QDir root(QFileInfo(dir).absoluteFilePath());
    const QStringList collections = Catalogue::collections();
    // Subfolders are searched too, so that a misplaced file is reported instead of being silently
    // ignored.
    QDirIterator it(root.path(), {u"*"_s + Suffix}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = root.relativeFilePath(it.next());
        const QStringList parts = relative.split(u'/');
        const QString id = parts.constLast().chopped(Suffix.size());
        // "coins/1794.json" splits into two parts and gives the id "1794"; "1794.json" has one
        // part and "coins/old/1794.json" three, so both are reported.
        if (parts.size() != 2 || !collections.contains(parts.constFirst())) {
            problems->append({relative, {}, u"not a document of the catalogue (general/, coins/ or coinNotes/)"_s});
            continue;
        }
        if (const QString why = StoreIds::segmentProblem(id); !why.isEmpty()) {
            problems->append({relative, {}, u"its name is no document id: %1"_s.arg(why)});
            continue;
        }
        QFile file(it.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            problems->append({relative, {}, file.errorString()});
            continue;
        }
        QJsonParseError parseError;
        const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            problems->append(
                {relative, {}, u"not JSON: %1 at byte %2"_s.arg(parseError.errorString()).arg(parseError.offset)});
            continue;
        }
        // Valid JSON may also be a list at the top level, which has no fields to load.
        if (!json.isObject()) {
            problems->append({relative, {}, u"not a JSON object"_s});
            continue;
        }
        catalogue.documents.append({parts.constFirst(), id, json.object().toVariantMap()});
    }
    // The directory walk promises no order, so the documents are sorted before they are handed
    // out.
    catalogue.sort();
    return catalogue;
}

} // namespace CatalogueFolder
