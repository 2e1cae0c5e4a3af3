/*
 * Compares two catalogues and turns their differences into a list of writes, then sends that list
 * to the store in batches. plan() only computes, so its result can be shown without changing
 * anything; apply() is the step that writes. Each change carries both its printable description
 * and the write itself, so what is listed and what is sent come from the same comparison.
 */
#include "admin/catalogue_publish.h"

#include "admin/store_wait.h"
#include "store/firestore_codec.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace CataloguePublish {

QString Change::toString() const
{
    switch (kind) {
    case Kind::Add:
        return u"add    %1"_s.arg(path);
    case Kind::Change:
        return u"change %1 (%2)"_s.arg(path, fields.join(u", "_s));
    case Kind::Remove:
        return u"remove %1"_s.arg(path);
    }
    return path;
}

QList<Change> plan(const Catalogue &folder, const Catalogue &database)
{
    QList<Change> changes;
    for (const CatalogueDocument &wanted : folder.documents) {
        const CatalogueDocument *stored = database.find(wanted.collection, wanted.id);
        DocumentWrite write{wanted.collection, wanted.id, {}, {}};
        QStringList fields;
        for (auto it = wanted.fields.cbegin(); it != wanted.fields.cend(); ++it) {
            // The contains() test keeps a stored null apart from a field that is absent. Values
            // are compared whole, so a difference deep inside a nested map sends the entire
            // top-level field again.
            if (stored && stored->fields.contains(it.key())
                && FirestoreCodec::sameTyped(stored->fields.value(it.key()), it.value()))
                continue;
            write.fields.append({FieldPath{it.key()}, it.value()});
            fields << it.key();
        }
        if (!stored) {
            // Sent even without fields: the document itself is what is added.
            write.action = DocumentWrite::Action::Touch;
            changes.append({Change::Kind::Add, wanted.path(), fields, write});
            continue;
        }
        for (auto it = stored->fields.cbegin(); it != stored->fields.cend(); ++it) {
            if (!wanted.fields.contains(it.key())) {
                // An entry without a value stands for removing the field.
                write.fields.append({FieldPath{it.key()}, std::nullopt});
                fields << it.key();
            }
        }
        // With {a: 1, b: 2} in the folder and {a: 1, c: 3} stored, b is set and c removed, listed
        // as "(b, c)". Without any difference no write is planned.
        if (!write.fields.isEmpty())
            changes.append({Change::Kind::Change, wanted.path(), fields, write});
    }
    // Removals come after all additions and changes. An empty folder catalogue plans the removal
    // of every stored document.
    for (const CatalogueDocument &stored : database.documents) {
        if (folder.find(stored.collection, stored.id))
            continue;
        DocumentWrite write{stored.collection, stored.id, {}, {}};
        write.action = DocumentWrite::Action::Delete;
        changes.append({Change::Kind::Remove, stored.path(), {}, write});
    }
    return changes;
}

QString apply(DocumentStore &store, const QList<Change> &changes, const std::function<void(int, int)> &progress)
{
    const int total = int(changes.size());
    // For 1200 changes the batches hold 500, 500 and 200 writes; if the second fails, the message
    // names writes 501 to 1000 and the third is not sent. An empty list returns success without
    // calling the store or `progress`.
    for (int start = 0; start < total; start += MaxWritesPerCommit) {
        QList<DocumentWrite> writes;
        for (int i = start; i < std::min(total, start + MaxWritesPerCommit); ++i)
            writes.append(changes.at(i).write);
        const auto reply = StoreWait::commitAll(store, writes);
        if (!reply.ok()) {
            return u"The writes %1 to %2 of %3 failed: %4"_s.arg(start + 1)
                .arg(start + writes.size())
                .arg(total)
                .arg(reply.error.message);
        }
        progress(start + int(writes.size()), total);
    }
    return {};
}

} // namespace CataloguePublish
