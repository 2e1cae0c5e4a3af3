// The store's answers to :batchGet and :runQuery as they come off the network, read whole, in
// pieces and straight from the bytes, and the typed values inside them.
#include "fuzz_support.h"

#include "store/firestore_codec.h"
#include "store/firestore_replies.h"

#include <QJsonArray>
#include <QSet>

using namespace Qt::StringLiterals;

CM_FUZZ_INIT

namespace {

// The quick read takes a body only when the full read takes all of it, the same documents with
// the same kinds of values.
void checkQuickRead(const QByteArray &body, const QString &collection, int limit)
{
    const auto quick = FirestoreReplies::readRunQueryQuickly(body, collection, limit);
    if (!quick)
        return;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(body, &error);
    FuzzSupport::check(error.error == QJsonParseError::NoError && json.isArray(), "quick read of lists only");
    for (const QJsonValue &element : json.array())
        FuzzSupport::check(!element.toObject().value("error"_L1).isObject(), "no error taken for an answer");
    const auto full = FirestoreReplies::readRunQuery(json, collection, limit);
    FuzzSupport::check(full.ok() && full.value->size() == quick->size(), "as many documents as the full read");
    for (qsizetype i = 0; i < quick->size(); ++i) {
        FuzzSupport::check(quick->at(i).id == full.value->at(i).id
                               && FirestoreCodec::sameTyped(quick->at(i).fields, full.value->at(i).fields),
                           "the documents of the full read");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString collection = u"projects/coppermark/databases/(default)/documents/coins"_s;
    const QByteArray body = FuzzSupport::bytes(data, size);
    QJsonParseError wholeError;
    const QJsonDocument json = QJsonDocument::fromJson(body, &wholeError);
    // A large list is read in pieces side by side; here every body is, in up to three pieces.
    QJsonParseError piecesError;
    const QJsonDocument pieces = FirestoreReplies::parse(body, &piecesError, 3, 1);
    FuzzSupport::check(pieces == json && piecesError.error == wholeError.error
                           && piecesError.offset == wholeError.offset,
                       "read in pieces as read whole");
    const int limit = int(size % 5);
    const auto list = FirestoreReplies::readRunQuery(json, collection, limit);
    if (list.ok()) {
        FuzzSupport::check(list.value->size() <= limit, "at most what was asked");
        QSet<QString> ids;
        for (const Document &document : *list.value) {
            FuzzSupport::check(!document.id.isEmpty() && !document.id.contains(u'/'), "ids are one segment");
            FuzzSupport::check(!ids.contains(document.id), "each document once");
            ids.insert(document.id);
        }
    }
    checkQuickRead(body, collection, limit);
    // The input as the fields of one sound document, where the quick read decodes every value.
    checkQuickRead(R"([{"document":{"name":")" + collection.toUtf8() + R"(/1794","fields":)" + body + "}}]", collection, 1);
    const auto one = FirestoreReplies::readBatchGet(json, collection + u"/1794"_s, u"coins/1794"_s);
    if (one.ok())
        FuzzSupport::check(one.value->id == u"1794"_s, "the document asked for");
    return 0;
}
