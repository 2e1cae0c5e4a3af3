/*
 * Carries out the operator's commands on a catalogue folder and the document store, and turns
 * every failure into a message on err and exit code 1. Checking and publishing pass through the
 * same folder gate, so nothing is compared or written until the folder has come through without a
 * problem. Results go to out, while problems and progress go to err, which keeps out usable as
 * plain output.
 */
#include "admin/admin_commands.h"

#include "admin/catalogue_check.h"
#include "admin/catalogue_folder.h"
#include "admin/catalogue_publish.h"
#include "admin/store_wait.h"
#include "core/user_id.h"
#include "store/store_ids.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace AdminCommands {

namespace {

const QString Users = u"users"_s;

// The folder's documents when it has no problem; otherwise every problem is listed.
std::optional<Catalogue> checkedFolder(const QString &dir, const QString &photosDir, QTextStream &err)
{
    if (!QFileInfo(dir).isDir()) {
        err << u"%1 is not a folder."_s.arg(dir) << Qt::endl;
        return std::nullopt;
    }
    // Problems from reading and from checking are gathered in one list, so the operator sees them
    // all in a single run.
    CatalogueProblems problems;
    const Catalogue catalogue = CatalogueFolder::read(dir, &problems);
    problems += CatalogueCheck::check(catalogue, photosDir);
    for (const CatalogueProblem &problem : std::as_const(problems))
        err << problem.toString() << Qt::endl;
    if (!problems.isEmpty()) {
        err << u"%1 problem(s) in %2."_s.arg(problems.size()).arg(dir) << Qt::endl;
        return std::nullopt;
    }
    // An empty folder raises no problem of its own, so it is refused separately.
    if (catalogue.documents.isEmpty()) {
        err << u"%1 holds no document of the catalogue."_s.arg(dir) << Qt::endl;
        return std::nullopt;
    }
    return catalogue;
}

} // namespace

int exportCatalogue(DocumentStore &store, const QString &dir, QTextStream &out, QTextStream &err)
{
    QString error;
    const auto catalogue = Catalogue::read(store, &error);
    // The folder is written only after a complete read; a failed read leaves it as it was. Both
    // steps report through the same error text.
    if (!catalogue || !CatalogueFolder::write(dir, *catalogue, &error)) {
        err << error << Qt::endl;
        return 1;
    }
    out << u"Exported %1 documents to %2."_s.arg(catalogue->documents.size()).arg(QDir::toNativeSeparators(dir))
        << Qt::endl;
    return 0;
}

int check(const QString &dir, const QString &photosDir, QTextStream &out, QTextStream &err)
{
    const auto catalogue = checkedFolder(dir, photosDir, err);
    if (!catalogue)
        return 1;
    out << u"%1 documents, no problem found."_s.arg(catalogue->documents.size()) << Qt::endl;
    return 0;
}

int publish(DocumentStore &store, const QString &dir, bool dryRun, QTextStream &out, QTextStream &err)
{
    // With no photos folder given, photo names are still checked but no photo file is looked for.
    const auto folder = checkedFolder(dir, {}, err);
    if (!folder)
        return 1;
    QString error;
    const auto database = Catalogue::read(store, &error);
    if (!database) {
        err << error << Qt::endl;
        return 1;
    }
    // The plan needs both sides, which is why the store is read even for a dry run.
    const QList<CataloguePublish::Change> changes = CataloguePublish::plan(*folder, *database);
    if (dryRun) {
        for (const CataloguePublish::Change &change : changes)
            out << change.toString() << Qt::endl;
        out << u"%1 of %2 documents would be written."_s.arg(changes.size()).arg(folder->documents.size()) << Qt::endl;
        return 0;
    }
    // The carriage return makes each progress message overwrite the last on one line; the line is
    // ended after the call.
    error = CataloguePublish::apply(store, changes, [&err](int done, int total) {
        err << u"\rWritten %1 of %2"_s.arg(done).arg(total) << Qt::flush;
    });
    if (!changes.isEmpty())
        err << Qt::endl;
    // An empty text means success.
    if (!error.isEmpty()) {
        err << error << Qt::endl;
        return 1;
    }
    out << u"Published: %1 of %2 documents written."_s.arg(changes.size()).arg(folder->documents.size()) << Qt::endl;
    return 0;
}

int user(DocumentStore &store, const QString &action, const QStringList &ids, QTextStream &out, QTextStream &err)
{
    if (action == u"list"_s) {
        const auto users = StoreWait::getCollection(store, Users);
        if (!users.ok()) {
            err << users.error.message << Qt::endl;
            return 1;
        }
        for (const Document &user : *users.value)
            out << user.id << Qt::endl;
        return 0;
    }
    // All writes are collected before any is sent, so one unusable ID stops the whole command with
    // the store unchanged.
    QList<DocumentWrite> writes;
    for (const QString &typed : ids) {
        const QString id = UserId::normalized(typed);
        // The normalized ID is judged, but the message quotes what was typed.
        if (const QString why = StoreIds::segmentProblem(id); !why.isEmpty()) {
            err << u"\"%1\" cannot be a User ID: %2"_s.arg(typed, why) << Qt::endl;
            return 1;
        }
        DocumentWrite write{Users, id, {}, {}};
        // Anything but "add" becomes a delete here, so the caller must pass one of the three known
        // actions.
        write.action = action == u"add"_s ? DocumentWrite::Action::Touch : DocumentWrite::Action::Delete;
        writes.append(write);
    }
    const auto reply = StoreWait::commitAll(store, writes);
    if (!reply.ok()) {
        err << reply.error.message << Qt::endl;
        return 1;
    }
    for (const DocumentWrite &write : std::as_const(writes))
        out << (action == u"add"_s ? u"added "_s : u"removed "_s) << write.id << Qt::endl;
    return 0;
}

} // namespace AdminCommands
