#include "store/caching_store.h"

#include "store/offline_copy.h"
#include "store/store_delivery.h"

using namespace Qt::StringLiterals;

namespace {
StoreError notAvailable()
{
    return {GrpcCode::Unavailable, CachingStore::notAvailableOfflineMessage()};
}
} // namespace

CachingStore::CachingStore(std::unique_ptr<DocumentStore> network, std::unique_ptr<OfflineCopy> copy,
                           QObject *parent)
    : DocumentStore(parent), m_copy(std::move(copy)), m_network(std::move(network))
{
    m_network->setParent(nullptr);
}

CachingStore::~CachingStore() = default;

QString CachingStore::notAvailableOfflineMessage() { return u"Not available offline"_s; }

void CachingStore::setOffline(bool offline)
{
    if (m_offline == offline)
        return;
    m_offline = offline;
    emit offlineChanged();
}

QString CachingStore::location() const { return m_network->location(); }

void CachingStore::getDocument(const QString &collection, const QString &id, QObject *context, DocumentCallback done)
{
    if (m_offline) {
        const PendingReply<Document> pending(context, std::move(done));
        if (auto kept = m_copy->document(collection, id))
            pending.finishLater(this, std::move(*kept));
        else
            pending.failLater(this, notAvailable());
        return;
    }
    m_network->getDocument(collection, id, context,
                           [copy = m_copy.get(), collection, id, done = std::move(done)](const StoreReply<Document> &reply) {
                               if (reply.ok())
                                   copy->keepDocument(collection, *reply.value);
                               else if (reply.error.code == GrpcCode::NotFound)
                                   copy->keepMissing(collection, id);
                               if (done)
            done(reply);
                           });
}

void CachingStore::getCollection(const QString &collection, QObject *context, CollectionCallback done)
{
    if (m_offline) {
        const PendingReply<DocumentList> pending(context, std::move(done));
        if (auto kept = m_copy->collection(collection))
            pending.finishLater(this, StoreReply<DocumentList>::success(std::move(*kept)));
        else
            pending.failLater(this, notAvailable());
        return;
    }
    m_network->getCollection(collection, context,
                             [copy = m_copy.get(), collection, done = std::move(done)](const StoreReply<DocumentList> &reply) {
                                 if (reply.ok())
                                     copy->keepCollection(collection, *reply.value);
                                 if (done)
            done(reply);
                             });
}

void CachingStore::commit(const DocumentWrite &write, QObject *context, WriteCallback done)
{
    if (m_offline) {
        PendingReply<WriteDone>(context, std::move(done)).failLater(this, notAvailable());
        return;
    }
    m_network->commit(write, context, [copy = m_copy.get(), write, done = std::move(done)](const StoreReply<WriteDone> &reply) {
        if (reply.ok())
            copy->keepWrite(write);
        if (done)
            done(reply);
    });
}
