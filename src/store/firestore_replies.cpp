#include "store/firestore_replies.h"

#include "core/parallel.h"
#include "store/firestore_codec.h"
#include "store/store_ids.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QThread>

#include <atomic>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcStoreReplies, "coppermark.store")

namespace FirestoreReplies {

namespace {

template <typename T>
StoreReply<T> unreadableReply(const QString &why)
{
    return StoreReply<T>::failure(unreadable(why));
}

// The id of a document named directly in the collection `collectionName`, or an empty string.
QString idIn(const QString &collectionName, const QString &name)
{
    if (name.size() <= collectionName.size() + 1 || !name.startsWith(collectionName)
        || name.at(collectionName.size()) != u'/')
        return QString();
    const QString id = name.sliced(collectionName.size() + 1);
    return StoreIds::segmentProblem(id).isEmpty() ? id : QString();
}

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where each element of the JSON list `body` lies ([begin, end) byte offsets), found by following
// only strings and brackets. Nothing when the body is not one list with elements separated by
// single commas: such a body is read whole, which tells what is wrong with it.
std::optional<std::vector<std::pair<qsizetype, qsizetype>>> listElements(QByteArrayView body)
{
    const qsizetype n = body.size();
    qsizetype i = 0;
    while (i < n && isJsonSpace(body[i]))
        ++i;
    if (i >= n || body[i] != '[')
        return std::nullopt;
    std::vector<std::pair<qsizetype, qsizetype>> elements;
    qsizetype start = -1;
    int depth = 0;
    bool inString = false;
    for (++i; i < n; ++i) {
        const char c = body[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (isJsonSpace(c))
            continue;
        if (c == ',' && depth == 0) {
            if (start < 0)
                return std::nullopt;
            elements.emplace_back(start, i);
            start = -1;
            continue;
        }
        if (start < 0)
            start = i;
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (depth > 0) {
                --depth;
                continue;
            }
            // The end of the list: no element may be missing before it, nothing may follow it.
            if (c != ']' || (start == i && !elements.empty()))
                return std::nullopt;
            if (start < i)
                elements.emplace_back(start, i);
            for (++i; i < n && isJsonSpace(body[i]);)
                ++i;
            return i == n ? std::optional(std::move(elements)) : std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

QJsonDocument parse(const QByteArray &body, QJsonParseError *error)
{
    // A piece under 64 KB is not worth a thread.
    return parse(body, error, QThread::idealThreadCount(), 64 * 1024);
}

QJsonDocument parse(const QByteArray &body, QJsonParseError *error, int maxPieces, qsizetype pieceBytes)
{
    const qsizetype pieces = std::min<qsizetype>(maxPieces, body.size() / std::max<qsizetype>(pieceBytes, 1));
    if (pieces > 1) {
        if (const auto elements = listElements(body); elements && qsizetype(elements->size()) >= pieces) {
            // Runs of whole elements of about equal size, each read as a list of its own.
            std::vector<std::pair<qsizetype, qsizetype>> runs;
            const qsizetype share = body.size() / pieces;
            qsizetype from = 0;
            for (qsizetype e = 0; e < qsizetype(elements->size()); ++e) {
                const bool last = e + 1 == qsizetype(elements->size());
                if (last || (*elements)[e].second - (*elements)[from].first >= share) {
                    runs.emplace_back((*elements)[from].first, (*elements)[e].second);
                    from = e + 1;
                }
            }
            std::vector<QJsonArray> read(runs.size());
            std::atomic<bool> allRead = true;
            Parallel::forEach(int(runs.size()), [&](int r) {
                const auto [begin, end] = runs[size_t(r)];
                QByteArray text;
                text.reserve(end - begin + 2);
                text.append('[').append(body.constData() + begin, end - begin).append(']');
                QJsonParseError pieceError;
                const QJsonDocument piece = QJsonDocument::fromJson(text, &pieceError);
                if (pieceError.error != QJsonParseError::NoError)
                    allRead = false;
                else
                    read[size_t(r)] = piece.array();
            });
            if (allRead) {
                QJsonArray whole;
                for (const QJsonArray &run : read)
                    for (const QJsonValue &element : run)
                        whole.append(element);
                if (error)
                    *error = {0, QJsonParseError::NoError};
                return QJsonDocument(whole);
            }
        }
    }
    return QJsonDocument::fromJson(body, error);
}

StoreError unreadable(const QString &why)
{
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
        if (entry.value("missing"_L1).toString() == name) {
            return StoreReply<Document>::failure(
                {GrpcCode::NotFound, u"The document %1 does not exist."_s.arg(path)});
        }
        const QJsonValue found = entry.value("found"_L1);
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

    // The documents likely to be kept are decoded side by side first: the first `limit` named in
    // the collection. The rules below still run in order; one not decoded here (only reached when
    // others were left out) is decoded there.
    std::vector<std::optional<std::optional<Document>>> decoded(size_t(array.size()));
    std::vector<QString> problems(size_t(array.size()));
    {
        std::vector<qsizetype> likely;
        for (qsizetype e = 0; e < array.size() && qsizetype(likely.size()) < limit; ++e) {
            const QJsonObject found = array.at(e).toObject().value("document"_L1).toObject();
            if (!idIn(collectionName, found.value("name"_L1).toString()).isEmpty())
                likely.push_back(e);
        }
        Parallel::forEach(int(likely.size()), [&](int k) {
            const size_t e = size_t(likely[size_t(k)]);
            decoded[e] = FirestoreCodec::decodeDocument(array.at(qsizetype(e)).toObject().value("document"_L1),
                                                        &problems[e]);
        });
    }

    for (qsizetype e = 0; e < array.size(); ++e) {
        const QJsonValue element = array.at(e);
        if (!element.isObject())
            return bad(u"an element of the list is not an object"_s);
        // Elements with only a read time (or skipped-result counts) carry no document.
        const QJsonValue found = element.toObject().value("document"_L1);
        if (found.isUndefined())
            continue;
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
        if (ids.contains(id)) {
            qCWarning(lcStoreReplies).noquote() << u"Left out a second document named %1."_s.arg(name);
            continue;
        }
        QString &problem = problems[size_t(e)];
        auto &document = decoded[size_t(e)];
        if (!document)
            document = FirestoreCodec::decodeDocument(found, &problem);
        if (!*document) {
            qCWarning(lcStoreReplies).noquote()
                << u"Left out the document %1, which cannot be read: %2."_s.arg(name, problem.left(200));
            continue;
        }
        ids.insert(id);
        documents.append(std::move(**document));
    }
    if (ignored > 0) {
        qCWarning(lcStoreReplies).noquote()
            << u"Left out %1 documents past the %2 asked for from %3."_s.arg(ignored).arg(limit).arg(collectionName);
    }
    return StoreReply<DocumentList>::success(documents);
}

} // namespace FirestoreReplies
