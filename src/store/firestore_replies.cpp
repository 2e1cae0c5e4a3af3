/*
 * Checks the parsed JSON of a Firestore read against what was asked for and turns it into
 * documents. Both readers leave the decoding to FirestoreCodec, but differ in how they fail: a
 * single read fails as a whole on the first thing wrong with its document, while a collection read
 * skips a faulty document with a warning and fails only when the list itself is malformed. Neither
 * keeps state between calls.
 */
#include "store/firestore_replies.h"

#include "store/firestore_codec.h"
#include "store/store_ids.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <optional>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcStoreReplies, "coppermark.store")

namespace FirestoreReplies {

namespace {

template<typename T> StoreReply<T> unreadableReply(const QString &why)
{
    return StoreReply<T>::failure(unreadable(why));
}

// The id of a document named directly in the collection `collectionName`, or an empty string.
QString idIn(const QString &collectionName, const QString &name)
{
    // The length is tested first so that at() stays in range. The slash matters because the prefix
    // alone would accept "coins2/1" for the collection "coins".
    if (name.size() <= collectionName.size() + 1 || !name.startsWith(collectionName)
        || name.at(collectionName.size()) != u'/')
        return QString();
    const QString id = name.sliced(collectionName.size() + 1);
    return StoreIds::segmentProblem(id).isEmpty() ? id : QString();
}

} // namespace

// Logs a warning as well as building the error, so callers need not log the reason again.
StoreError unreadable(const QString &why)
{
    qCWarning(lcStoreReplies).noquote() << u"Refused an answer of the document store: %1."_s.arg(why);
    return {GrpcCode::Internal, u"The document store sent an answer that cannot be read: %1."_s.arg(why)};
}

StoreReply<Document> readBatchGet(const QJsonDocument &json, const QString &name, const QString &path)
{
    const auto bad = unreadableReply<Document>;
    if (!json.isArray())
        return bad(u"the answer to a document read is not a list"_s);
    const QJsonArray array = json.array();
    for (const QJsonValue &element : array) {
        const QJsonObject entry = element.toObject();
        // The name is compared, so word that some other document is missing does not count as an
        // answer for this one.
        if (entry.value("missing"_L1).toString() == name) {
            return StoreReply<Document>::failure({GrpcCode::NotFound, u"The document %1 does not exist."_s.arg(path)});
        }
        const QJsonValue found = entry.value("found"_L1);
        // An entry with neither a matching "missing" nor a "found" is passed over; if no entry has
        // one, the loop ends in the failure below.
        if (found.isUndefined())
            continue;
        if (found.toObject().value("name"_L1).toString() != name)
            return bad(u"it holds another document than %1"_s.arg(path));
        QString problem;
        auto document = FirestoreCodec::decodeDocument(found, &problem);
        if (!document)
            return bad(problem);
        return StoreReply<Document>::success(*document);
    }
    return bad(u"it holds neither the document %1 nor word of its absence"_s.arg(path));
}

StoreReply<DocumentList> readRunQuery(const QJsonDocument &json, const QString &collectionName, int limit)
{
    const auto bad = unreadableReply<DocumentList>;
    if (!json.isArray())
        return bad(u"the answer to a collection read is not a list"_s);
    DocumentList documents;
    QSet<QString> ids;
    qsizetype ignored = 0;
    const QJsonArray array = json.array();
    for (qsizetype e = 0; e < array.size(); ++e) {
        const QJsonValue element = array.at(e);
        // An element that is not an object means the list is malformed, so the whole answer is
        // refused, not just this element.
        if (!element.isObject())
            return bad(u"an element of the list is not an object"_s);
        // Elements with only a read time (or skipped-result counts) carry no document.
        const QJsonValue found = element.toObject().value("document"_L1);
        if (found.isUndefined())
            continue;
        // Only kept documents count towards the limit. With a limit of 2 and the documents a, one
        // from elsewhere, b and c, a and b are kept and c is only counted, without being examined.
        if (documents.size() >= limit) {
            ++ignored;
            continue;
        }
        const QString name = found.toObject().value("name"_L1).toString();
        const QString id = idIn(collectionName, name);
        if (id.isEmpty()) {
            qCWarning(lcStoreReplies).noquote()
                << u"Left out a document named %1, outside %2."_s.arg(name.left(200), collectionName);
            continue;
        }
        // The first readable document with an id wins. Ids are recorded only after decoding
        // succeeds, so an unreadable copy does not shut out a good one that follows.
        if (ids.contains(id)) {
            qCWarning(lcStoreReplies).noquote() << u"Left out a second document named %1."_s.arg(name);
            continue;
        }
        QString problem;
        auto document = FirestoreCodec::decodeDocument(found, &problem);
        if (!document) {
            qCWarning(lcStoreReplies).noquote()
                << u"Left out the document %1, which cannot be read: %2."_s.arg(name, problem.left(200));
            continue;
        }
        ids.insert(id);
        documents.append(std::move(*document));
    }
    // One summary line stands for all of them, so a long surplus cannot flood the log.
    if (ignored > 0) {
        qCWarning(lcStoreReplies).noquote()
            << u"Left out %1 documents past the %2 asked for from %3."_s.arg(ignored).arg(limit).arg(collectionName);
    }
    return StoreReply<DocumentList>::success(documents);
}

} // namespace FirestoreReplies
