/*
 * Each of the three operations ignores its arguments apart from the context and callback, and
 * hands those to a PendingReply that fails with one shared message. No state is kept, so the order
 * of calls does not matter.
 */
#include "store/not_open_store.h"

#include "store/pending_reply.h"

using namespace Qt::StringLiterals;

QString NotOpenStore::message()
{
    return u"The document store has not been initialised."_s;
}

void NotOpenStore::getDocument(const QString &, const QString &, QObject *context, DocumentCallback done)
{
    PendingReply<Document>(context, std::move(done)).failLater(this, {GrpcCode::NoStatus, message()});
}

void NotOpenStore::getCollection(const QString &, QObject *context, CollectionCallback done)
{
    PendingReply<DocumentList>(context, std::move(done)).failLater(this, {GrpcCode::NoStatus, message()});
}

void NotOpenStore::commit(const DocumentWrite &, QObject *context, WriteCallback done)
{
    PendingReply<WriteDone>(context, std::move(done)).failLater(this, {GrpcCode::NoStatus, message()});
}
