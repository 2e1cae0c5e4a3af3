// The store's answers to :batchGet and :runQuery as they come off the network, and the typed
// values inside them.
#include "fuzz_support.h"

#include "store/firestore_replies.h"

#include <QSet>

using namespace Qt::StringLiterals;

// Gives the same parsed body to both reply readers, so each also meets replies shaped for the
// other. A refused reply is a valid outcome; only an accepted one has its documents checked.
CM_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString collection = u"projects/coppermark/databases/(default)/documents/coins"_s;
    const QByteArray body = FuzzSupport::bytes(data, size);
    const QJsonDocument json = QJsonDocument::fromJson(body);
    // Ties the limit to the input's length, from 0 to 4: a body of 12 bytes asks for 2 documents.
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
    // The full resource name and the short path must name the same document.
    const auto one = FirestoreReplies::readBatchGet(json, collection + u"/1794"_s, u"coins/1794"_s);
    if (one.ok())
        FuzzSupport::check(one.value->id == u"1794"_s, "the document asked for");
    return 0;
}
