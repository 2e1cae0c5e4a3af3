#pragma once

#include "store/document_store.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcStoreReplies)

// Reads the JSON answers of the cloud store's :batchGet and :runQuery into documents. The answers
// come from the network, so nothing in them is trusted: every document must carry the full name
// that was asked for (project, database, collection), no more documents are taken than were
// asked for, and one document that cannot be decoded costs only itself.
namespace FirestoreReplies {

// The failure for an answer that arrived whole but cannot be used.
StoreError unreadable(const QString &why);

// The answer to a :batchGet of the one document `name` (its full resource name); `path`
// ("coins/1794") is how messages name it.
StoreReply<Document> readBatchGet(const QJsonDocument &json, const QString &name, const QString &path);

// The answer to a :runQuery over the collection `collectionName` (its full resource name,
// ".../documents/coins") that asked for at most `limit` documents. Documents named elsewhere
// (another project, database or collection, a sub-collection), repeated ones, those past `limit`
// and those whose values cannot be decoded are left out with a warning; the rest are kept.
StoreReply<DocumentList> readRunQuery(const QJsonDocument &json, const QString &collectionName, int limit);

} // namespace FirestoreReplies
