#pragma once

#include "store/document_store.h"

#include <QString>

class QSqlDatabase;

// An embedded document store in one SQLite file, for running without the cloud (the demo
// catalogue) and as the backing data of the loopback server in the tests. It answers exactly
// like the cloud store: same id checks, same codes, answers on a later event-loop turn.
//
// Each document is one row (collection, id, body, updated); the body is the typed JSON of its
// fields in the cloud store's own encoding, so an integer stays an integer and a real stays a real.
// `updated` is the document's update time in microseconds, later for every write of it, which a
// write's precondition compares with.
class LocalStore : public DocumentStore
{
    Q_OBJECT
public:
    static constexpr int SchemaVersion = 2;
    static constexpr int MaxCollectionSize = 1024;

    explicit LocalStore(QObject *parent = nullptr);
    // Opens `filePath` at once; check isOpen() and errorString().
    explicit LocalStore(const QString &filePath, QObject *parent = nullptr);
    ~LocalStore() override;

    // Creates the file when missing and brings its schema up to date. Refuses a file written by
    // a newer schema, a file of another program and a path that is not a regular file.
    // Operations on a store that is not open fail with no gRPC status.
    bool open(const QString &filePath);
    void close();
    bool isOpen() const;
    QString filePath() const { return m_filePath; }
    QString location() const override { return m_filePath; }
    QString errorString() const { return m_error; }

    // When the store holds no document at all, loads
    //   {"documents":[{"name":"<collection>/<id>","fields":{<typed fields>}}, ...]}
    // from a file or Qt resource path, all or nothing. A store that already has documents is left
    // alone (returns true).
    bool seedIfEmpty(const QString &resourcePath);

    void getDocument(const QString &collection, const QString &id, QObject *context, DocumentCallback done) override;
    void getCollection(const QString &collection, QObject *context, CollectionCallback done) override;
    void commit(const DocumentWrite &write, QObject *context, WriteCallback done) override;
    void commitAll(const QList<DocumentWrite> &writes, QObject *context, WriteCallback done) override;

private:
    StoreReply<Document> readDocument(const QString &collection, const QString &id) const;
    StoreReply<DocumentList> readCollection(const QString &collection) const;
    StoreReply<WriteDone> applyWrites(const QList<DocumentWrite> &writes);
    QString openConnection();

    QString m_connection;
    QString m_filePath;
    QString m_error;
};
