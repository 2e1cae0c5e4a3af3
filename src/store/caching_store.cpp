#include "store/caching_store.h"

#include "store/offline_copy.h"
#include "store/store_delivery.h"

#include <QDateTime>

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
    m_writer.setMaxThreadCount(1);
    // Its one thread lives as long as the store, so the writer's connection is only ever used by
    // the thread that opened it.
    m_writer.setExpiryTimeout(-1);
    // Keeping a copy is never what the user waits for: it yields to the pages and to the reads
    // the user is waiting on, and takes what processor time is left.
    m_writer.setThreadPriority(QThread::IdlePriority);
}

OfflineCopy *CachingStore::copy() const
{
    m_writer.waitForDone();
    return m_copy.get();
}

void CachingStore::recordSync(const QString &userID, const QDateTime &when)
{
    keepInBackground([userID, when](OfflineCopy &copy) { return copy.recordSync(userID, when); });
}

CachingStore::~CachingStore()
{
    // The writer's connection is closed on its own thread before the thread is let go; left to
    // the thread's exit it could close after the database registry itself is gone.
    m_writer.start([this] { m_writerCopy.reset(); });
    m_writer.waitForDone();
}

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
        if (auto kept = copy()->document(collection, id))
            pending.finishLater(this, std::move(*kept));
        else
            pending.failLater(this, notAvailable());
        return;
    }
    m_network->getDocument(collection, id, context,
                           [this, collection, id, done = std::move(done)](const StoreReply<Document> &reply) {
                               if (reply.ok())
                                   keepInBackground([collection, document = *reply.value](OfflineCopy &copy) {
                                       return copy.keepDocument(collection, document);
                                   });
                               else if (reply.error.code == GrpcCode::NotFound)
                                   keepInBackground([collection, id](OfflineCopy &copy) {
                                       return copy.keepMissing(collection, id);
                                   });
                               if (done)
                                   done(reply);
                           });
}

void CachingStore::getCollection(const QString &collection, QObject *context, CollectionCallback done)
{
    if (m_offline) {
        const PendingReply<DocumentList> pending(context, std::move(done));
        if (auto kept = copy()->collection(collection))
            pending.finishLater(this, StoreReply<DocumentList>::success(std::move(*kept)));
        else
            pending.failLater(this, notAvailable());
        return;
    }
    m_network->getCollection(collection, context,
                             [this, collection, done = std::move(done)](const StoreReply<DocumentList> &reply) {
                                 if (reply.ok())
                                     keepInBackground([collection, documents = *reply.value](OfflineCopy &copy) {
                                         return copy.keepCollection(collection, documents);
                                     });
                                 if (done)
                                     done(reply);
                             });
}

// On a connection of its own on the writer's thread: a database connection serves only the thread
// that opened it. It stays open while the store lives, so a burst of answers opens the file once.
// Every other use of the copy waits for these writes first, so none is seen half done or overtaken.
void CachingStore::keepInBackground(std::function<bool(OfflineCopy &)> keep)
{
    const QString path = m_copy->filePath();
    if (path.isEmpty())
        return;
    m_writer.start([this, path, keep = std::move(keep)] {
        if (!m_writerCopy || m_writerCopy->filePath() != path) {
            m_writerCopy = std::make_unique<OfflineCopy>();
            if (!m_writerCopy->open(path)) {
                qWarning("The offline copy kept nothing of an answer: %s", qPrintable(m_writerCopy->errorString()));
                m_writerCopy.reset();
                return;
            }
        }
        if (!keep(*m_writerCopy))
            qWarning("The offline copy kept nothing of an answer: %s", qPrintable(m_writerCopy->errorString()));
    });
}

void CachingStore::commit(const DocumentWrite &write, QObject *context, WriteCallback done)
{
    if (m_offline) {
        PendingReply<WriteDone>(context, std::move(done)).failLater(this, notAvailable());
        return;
    }
    m_network->commit(write, context, [this, write, done = std::move(done)](const StoreReply<WriteDone> &reply) {
        if (reply.ok())
            keepInBackground([write](OfflineCopy &copy) { return copy.keepWrite(write); });
        if (done)
            done(reply);
    });
}
