#pragma once

#include "store/document_store.h"

// What the app holds until start-up has opened the real store: every operation fails, later,
// with no gRPC status, so a page used too early shows an error instead of crashing.
class NotOpenStore : public DocumentStore
{
    Q_OBJECT
public:
    using DocumentStore::DocumentStore;

    static QString message();

    void getDocument(const QString &collection, const QString &id, QObject *context, DocumentCallback done) override;
    void getCollection(const QString &collection, QObject *context, CollectionCallback done) override;
    void commit(const DocumentWrite &write, QObject *context, WriteCallback done) override;
};
