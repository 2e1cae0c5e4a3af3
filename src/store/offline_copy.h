#pragma once

#include "store/document_store.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What this machine kept of the documents it last read from the cloud store, so a collector can
// keep browsing where the connection is poor. One SQLite file per store location. Bodies keep the
// store codec's typed values (as CBOR), so an integer comes back an integer and a real a real.
//
// The copy knows three states of a document: held (with its fields), known to be missing (the
// store answered NOT_FOUND), or unknown. A collection is held only when it was read whole.
class OfflineCopy
{
public:
    static constexpr int SchemaVersion = 1;

    OfflineCopy();
    ~OfflineCopy();
    OfflineCopy(const OfflineCopy &) = delete;
    OfflineCopy &operator=(const OfflineCopy &) = delete;

    // Creates the file when missing; refuses a newer schema. Until it succeeds the copy keeps
    // nothing and answers as empty.
    bool open(const QString &filePath);
    bool isOpen() const { return !m_connection.isEmpty(); }
    // On the thread that opened it; the copy then keeps nothing until opened again.
    void close();
    QString errorString() const { return m_error; }

    // A held document, NOT_FOUND for one known to be missing, nothing when the copy cannot say.
    std::optional<StoreReply<Document>> document(const QString &collection, const QString &id) const;
    std::optional<DocumentList> collection(const QString &collection) const;

    bool keepDocument(const QString &collection, const Document &document);
    bool keepMissing(const QString &collection, const QString &id);
    // Replaces every kept document of the collection.
    bool keepCollection(const QString &collection, const DocumentList &documents);
    // A write the store confirmed, laid over a held document (a known-missing one starts empty).
    // A document the copy does not hold stays unknown: its other fields are not known.
    bool keepWrite(const DocumentWrite &write);

    // The User IDs that signed in here, with the time their data was last loaded whole.
    bool recordSync(const QString &userID, const QDateTime &when);
    std::optional<QDateTime> lastSync(const QString &userID) const;

private:
    bool putBody(const QString &collection, const QString &id, const std::optional<QVariantMap> &fields);

    QString m_connection;
    QString m_error;
};
