/*
 * Sends requests to the network store while online and answers reads from the offline copy while
 * offline. Successful network answers pass through keep() to the copy, and reads of the copy go
 * through read(), which brings the result back to this object's thread. Both rest on onCopy(),
 * whose queue to the worker runs work in the order asked; that order is what lets a read see the
 * writes requested before it.
 */
#include "store/caching_store.h"

#include "store/offline_copy.h"
#include "store/offline_copy_worker.h"
#include "store/pending_reply.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
StoreError notAvailable()
{
    return {GrpcCode::Unavailable, CachingStore::notAvailableOfflineMessage()};
}
} // namespace

CachingStore::CachingStore(std::unique_ptr<DocumentStore> network, const QString &copyFile, QObject *parent)
    : DocumentStore(parent), m_copyWorker(std::make_unique<OfflineCopyWorker>(copyFile)), m_network(std::move(network))
{
    // The unique_ptr owns the network store; a QObject parent would delete it a second time.
    m_network->setParent(nullptr);
    m_copyThread.setObjectName(u"Offline copy"_s);
    m_copyWorker->moveToThread(&m_copyThread);
    m_copyThread.start();
    // Queued before any other request can be, so the copy has been opened, or has failed to, by
    // the time the first one runs.
    QMetaObject::invokeMethod(m_copyWorker.get(), &OfflineCopyWorker::open, Qt::QueuedConnection);
}

CachingStore::~CachingStore()
{
    // No answer may ask to keep anything once the copy is closed.
    m_network.reset();
    // The connection is closed on the thread that opened it, after everything asked before; left to
    // the thread's exit it could close after the database registry itself is gone.
    QMetaObject::invokeMethod(
        m_copyWorker.get(),
        [worker = m_copyWorker.get()] {
            worker->close();
            // Quitting from inside the last queued call lets the work queued before it finish. A
            // quit() called straight from the destructor could end the event loop with answers
            // still waiting to be kept.
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // Until the thread has ended, queued reads may still post answers to this object and the
    // worker is still in use. The members can be destroyed only after that, and destroying a
    // running QThread aborts the program.
    m_copyThread.wait();
}

QString CachingStore::notAvailableOfflineMessage()
{
    return u"Not available offline"_s;
}

void CachingStore::setOffline(bool offline)
{
    if (m_offline == offline)
        return;
    // Each request looks at the flag once, when it is made. One already sent to the network still
    // finishes there, and its answer is still kept.
    m_offline = offline;
    emit offlineChanged();
}

QString CachingStore::location() const
{
    return m_network->location();
}

void CachingStore::onCopy(std::function<void(OfflineCopy &)> work)
{
    QMetaObject::invokeMethod(
        m_copyWorker.get(), [worker = m_copyWorker.get(), work = std::move(work)] { work(worker->copy()); },
        Qt::QueuedConnection);
}

void CachingStore::keep(std::function<bool(OfflineCopy &)> keep)
{
    onCopy([keep = std::move(keep)](OfflineCopy &copy) {
        // A copy that could not open has said so once already.
        if (copy.isOpen() && !keep(copy))
            qWarning("The offline copy kept nothing of an answer: %s", qPrintable(copy.errorString()));
    });
}

template<typename T>
void CachingStore::read(std::function<T(OfflineCopy &)> query, QObject *context, std::function<void(T)> done)
{
    // The answer goes to this store, which outlives the copy's thread, and is handed on here; the
    // asker's pointer is never followed on the copy's thread.
    onCopy([this, query = std::move(query), guard = QPointer<QObject>(context), guarded = context != nullptr,
            done = std::move(done)](OfflineCopy &copy) mutable {
        // Two threads meet here: query(copy) is evaluated while the inner lambda is being built,
        // so it runs on the copy's thread, and only the lambda's body runs on this object's
        // thread.
        QMetaObject::invokeMethod(
            this,
            [guard = std::move(guard), guarded, done = std::move(done), found = query(copy)] {
                // The guard is null both when no context was given and when the context has been
                // deleted; `guarded` tells them apart, and only the second drops the answer.
                if (guarded && !guard)
                    return;
                done(found);
            },
            Qt::QueuedConnection);
    });
}

void CachingStore::recordSync(const QString &userID, const QDateTime &when)
{
    keep([userID, when](OfflineCopy &copy) { return copy.recordSync(userID, when); });
}

void CachingStore::lastSync(const QString &userID, QObject *context, std::function<void(std::optional<QDateTime>)> done)
{
    // The result type is spelled out because it cannot be deduced from a lambda passed as a
    // std::function.
    read<std::optional<QDateTime>>([userID](OfflineCopy &copy) { return copy.lastSync(userID); }, context,
                                   std::move(done));
}

void CachingStore::keptCollection(const QString &collection, QObject *context,
                                  std::function<void(std::optional<DocumentList>)> done)
{
    read<std::optional<DocumentList>>([collection](OfflineCopy &copy) { return copy.collection(collection); }, context,
                                      std::move(done));
}

void CachingStore::getDocument(const QString &collection, const QString &id, QObject *context, DocumentCallback done)
{
    if (m_offline) {
        // An empty optional means the copy has no answer and becomes UNAVAILABLE. A reply that is
        // there is handed on unchanged, whether it holds a document or an error.
        read<std::optional<StoreReply<Document>>>(
            [collection, id](OfflineCopy &copy) { return copy.document(collection, id); }, context,
            [done = std::move(done)](const std::optional<StoreReply<Document>> &kept) {
                if (done)
                    done(kept ? *kept : StoreReply<Document>::failure(notAvailable()));
            });
        return;
    }
    m_network->getDocument(
        collection, id, context, [this, collection, id, done = std::move(done)](const StoreReply<Document> &reply) {
            // A missing document is an answer worth keeping too; other errors say nothing about
            // the document and leave the copy alone. Keeping is queued before `done` runs, so a
            // read of the copy that `done` asks for comes after it.
            if (reply.ok())
                keep([collection, document = *reply.value](OfflineCopy &copy) {
                    return copy.keepDocument(collection, document);
                });
            else if (reply.error.code == GrpcCode::NotFound)
                keep([collection, id](OfflineCopy &copy) { return copy.keepMissing(collection, id); });
            if (done)
                done(reply);
        });
}

void CachingStore::getCollection(const QString &collection, QObject *context, CollectionCallback done)
{
    if (m_offline) {
        keptCollection(collection, context, [done = std::move(done)](const std::optional<DocumentList> &kept) {
            // A collection kept with no documents is a success with an empty list; only one the
            // copy does not have fails.
            if (done)
                done(kept ? StoreReply<DocumentList>::success(*kept)
                          : StoreReply<DocumentList>::failure(notAvailable()));
        });
        return;
    }
    m_network->getCollection(collection, context,
                             [this, collection, done = std::move(done)](const StoreReply<DocumentList> &reply) {
                                 if (reply.ok())
                                     keep([collection, documents = *reply.value](OfflineCopy &copy) {
                                         return copy.keepCollection(collection, documents);
                                     });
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
    m_network->commit(write, context, [this, write, done = std::move(done)](const StoreReply<WriteDone> &reply) {
        // Only a confirmed write reaches the copy, so one refused offline or failed on the network
        // never shows up in later offline reads. The write is captured by value because the
        // caller's reference may be gone when the reply comes.
        if (reply.ok())
            keep([write](OfflineCopy &copy) { return copy.keepWrite(write); });
        if (done)
            done(reply);
    });
}
