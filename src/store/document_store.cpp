/*
 * Builds two conveniences on the virtual commit(): a map of fields becomes a single DocumentWrite,
 * and a batch is passed on only when it holds exactly one write.
 */
#include "store/document_store.h"

#include "store/pending_reply.h"

using namespace Qt::StringLiterals;

void DocumentStore::updateFields(const QString &collection, const QString &id, const QVariantMap &fields,
                                 QObject *context, WriteCallback done)
{
    DocumentWrite write{collection, id, {}, {}};
    // A key becomes a path of one segment, so "a.b" names one top-level field, not b inside a.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        write.fields.append({FieldPath{it.key()}, it.value()});
    commit(write, context, std::move(done));
}

void DocumentStore::commitAll(const QList<DocumentWrite> &writes, QObject *context, WriteCallback done)
{
    if (writes.size() == 1)
        return commit(writes.constFirst(), context, std::move(done));
    const PendingReply<WriteDone> pending(context, std::move(done));
    if (writes.isEmpty())
        return pending.finishLater(this, StoreReply<WriteDone>::success({}));
    pending.failLater(this,
                      {GrpcCode::Unimplemented, u"This document store cannot write several documents at once."_s});
}
