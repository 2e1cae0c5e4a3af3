#pragma once

#include "store/document_store.h"

#include <QEventLoop>

#include <optional>

// The command-line program does one thing at a time: each store operation is started and its
// answer awaited in a local event loop (the stores always answer, at the latest at their deadline).
namespace StoreWait {

template<typename T, typename Start> StoreReply<T> wait(Start start)
{
    std::optional<StoreReply<T>> result;
    QEventLoop loop;
    QObject context;
    start(&context, [&](const StoreReply<T> &reply) {
        result = reply;
        loop.quit();
    });
    if (!result)
        loop.exec();
    return *result;
}

inline StoreReply<Document> getDocument(DocumentStore &store, const QString &collection, const QString &id)
{
    return wait<Document>(
        [&](QObject *context, DocumentCallback done) { store.getDocument(collection, id, context, std::move(done)); });
}

inline StoreReply<DocumentList> getCollection(DocumentStore &store, const QString &collection)
{
    return wait<DocumentList>(
        [&](QObject *context, CollectionCallback done) { store.getCollection(collection, context, std::move(done)); });
}

inline StoreReply<WriteDone> commitAll(DocumentStore &store, const QList<DocumentWrite> &writes)
{
    return wait<WriteDone>(
        [&](QObject *context, WriteCallback done) { store.commitAll(writes, context, std::move(done)); });
}

} // namespace StoreWait
