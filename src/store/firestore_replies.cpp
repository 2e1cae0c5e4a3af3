#include "store/firestore_replies.h"

#include "core/parallel.h"
#include "store/firestore_codec.h"
#include "store/store_ids.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QThread>

#include <atomic>
#include <charconv>
#include <cmath>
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

using Spans = std::vector<std::pair<qsizetype, qsizetype>>;

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where each element of the JSON list `body` lies ([begin, end) byte offsets), found by following
// only strings and brackets. Nothing when the body is not one list with elements separated by
// single commas: such a body is read whole, which tells what is wrong with it.
std::optional<Spans> listElements(QByteArrayView body)
{
    const qsizetype n = body.size();
    qsizetype i = 0;
    while (i < n && isJsonSpace(body[i]))
        ++i;
    if (i >= n || body[i] != '[')
        return std::nullopt;
    Spans elements;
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

// The elements of a list cut into at most `maxPieces` runs of about equal size in bytes, each at
// least `pieceBytes` long, to be read side by side: [first, end) element indexes.
std::vector<std::pair<size_t, size_t>> runsOf(const Spans &elements, qsizetype bodySize, int maxPieces,
                                              qsizetype pieceBytes)
{
    const qsizetype pieces = std::clamp<qsizetype>(bodySize / std::max<qsizetype>(pieceBytes, 1), 1,
                                                   std::max(maxPieces, 1));
    std::vector<std::pair<size_t, size_t>> runs;
    const qsizetype share = bodySize / pieces;
    size_t from = 0;
    for (size_t e = 0; e < elements.size(); ++e) {
        if (e + 1 == elements.size() || elements[e].second - elements[from].first >= share) {
            runs.emplace_back(from, e + 1);
            from = e + 1;
        }
    }
    return runs;
}

// Reads :runQuery elements straight from the answer's bytes into documents, without a JSON tree
// in between: the catalogue is the largest answer the app waits for. It takes only what it reads
// exactly as the full reader would (strict JSON, well-formed UTF-8, each value of a plain kind)
// and gives up at anything else, leaving the answer to the full reader, which says what is wrong.
class QuickReader
{
public:
    QuickReader(const char *begin, const char *end) : m_p(begin), m_end(end) {}

    // One element of the list and nothing after it; its document, when it carries one, is
    // appended to `documents` with the full name it was given.
    bool element(std::vector<std::pair<QString, Document>> &documents)
    {
        if (!take('{'))
            return false;
        bool seenDocument = false;
        if (take('}'))
            return atEnd();
        do {
            QByteArrayView key;
            if (!plainString(&key) || !take(':'))
                return false;
            if (key == "document") {
                if (seenDocument)
                    return false;
                seenDocument = true;
                QString name;
                Document document;
                if (!readDocument(&name, &document))
                    return false;
                documents.emplace_back(std::move(name), std::move(document));
            } else if (key == "error" || !skipValue(0)) {
                return false; // an answer carrying an error is for the full reader to tell
            }
        } while (take(','));
        return take('}') && atEnd();
    }

private:
    // Deeper than any catalogue goes and within the full reader's own limit.
    static constexpr int MaxDepth = 48;

    void space()
    {
        while (m_p < m_end && isJsonSpace(*m_p))
            ++m_p;
    }
    bool atEnd()
    {
        space();
        return m_p == m_end;
    }
    bool take(char c)
    {
        space();
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }
    bool next(char c)
    {
        space();
        return m_p < m_end && *m_p == c;
    }
    bool word(QByteArrayView w)
    {
        if (m_end - m_p < w.size() || QByteArrayView(m_p, w.size()) != w)
            return false;
        m_p += w.size();
        return true;
    }

    // A string of printable ASCII without escapes, as its bytes: the names of the answer's own
    // keys, and integers, which are written as strings.
    bool plainString(QByteArrayView *out)
    {
        if (!take('"'))
            return false;
        const char *start = m_p;
        while (m_p < m_end && *m_p != '"') {
            const uchar c = uchar(*m_p);
            if (c < 0x20 || c >= 0x7f || c == '\\')
                return false;
            ++m_p;
        }
        if (m_p == m_end)
            return false;
        *out = QByteArrayView(start, m_p - start);
        ++m_p;
        return true;
    }

    bool hex4(char32_t *out)
    {
        if (m_end - m_p < 4)
            return false;
        char32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_p[i];
            const int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'             ? c - 'a' + 10
                : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                                                   : -1;
            if (digit < 0)
                return false;
            v = v * 16 + char32_t(digit);
        }
        m_p += 4;
        *out = v;
        return true;
    }

    static bool unusual(char32_t c)
    {
        // NUL and the noncharacters: valid, but not worth trusting a second reader's agreement on.
        return c == 0 || (c >= 0xfdd0 && c <= 0xfdef) || (c & 0xfffe) == 0xfffe;
    }

    // The length of the well-formed UTF-8 sequence at `p` (lead byte at least 0x80), or 0.
    static int utf8Length(const char *p, const char *end)
    {
        const uchar lead = uchar(*p);
        int n;
        char32_t c;
        if (lead >= 0xc2 && lead <= 0xdf) {
            n = 2;
            c = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            n = 3;
            c = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            n = 4;
            c = lead & 0x07;
        } else {
            return 0;
        }
        if (end - p < n)
            return 0;
        for (int i = 1; i < n; ++i) {
            const uchar b = uchar(p[i]);
            if ((b & 0xc0) != 0x80)
                return 0;
            c = (c << 6) | (b & 0x3f);
        }
        const bool overlong = (n == 3 && c < 0x800) || (n == 4 && c < 0x10000);
        if (overlong || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff) || unusual(c))
            return 0;
        return n;
    }

    bool string(QString *out)
    {
        if (!take('"'))
            return false;
        const char *start = m_p;
        while (m_p < m_end) {
            const uchar c = uchar(*m_p);
            if (c == '"') {
                *out = QString::fromLatin1(start, m_p - start);
                ++m_p;
                return true;
            }
            if (c < 0x20 || c >= 0x80 || c == '\\')
                break;
            ++m_p;
        }
        // Escapes or other than ASCII: runs of plain text between escapes, each checked whole.
        QString text = QString::fromLatin1(start, m_p - start);
        while (m_p < m_end) {
            const char *run = m_p;
            bool ascii = true;
            while (m_p < m_end) {
                const uchar c = uchar(*m_p);
                if (c == '"' || c == '\\' || c < 0x20)
                    break;
                if (c < 0x80) {
                    ++m_p;
                    continue;
                }
                const int n = utf8Length(m_p, m_end);
                if (n == 0)
                    return false;
                ascii = false;
                m_p += n;
            }
            if (m_p > run)
                text += ascii ? QString::fromLatin1(run, m_p - run) : QString::fromUtf8(run, m_p - run);
            if (m_p == m_end || uchar(*m_p) < 0x20)
                return false;
            if (*m_p == '"') {
                ++m_p;
                *out = std::move(text);
                return true;
            }
            ++m_p; // the backslash
            if (m_p == m_end)
                return false;
            const char e = *m_p++;
            switch (e) {
            case '"': text += u'"'; break;
            case '\\': text += u'\\'; break;
            case '/': text += u'/'; break;
            case 'b': text += u'\b'; break;
            case 'f': text += u'\f'; break;
            case 'n': text += u'\n'; break;
            case 'r': text += u'\r'; break;
            case 't': text += u'\t'; break;
            case 'u': {
                char32_t unit;
                if (!hex4(&unit))
                    return false;
                if (unit >= 0xd800 && unit <= 0xdbff) {
                    char32_t low;
                    if (!word("\\u") || !hex4(&low) || low < 0xdc00 || low > 0xdfff)
                        return false;
                    const char32_t c = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
                    if (unusual(c))
                        return false;
                    text += QChar(char16_t(unit));
                    text += QChar(char16_t(low));
                } else if ((unit >= 0xdc00 && unit <= 0xdfff) || unusual(unit)) {
                    return false;
                } else {
                    text += QChar(char16_t(unit));
                }
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    // A JSON number, strictly as the grammar has it; `integral` tells whether it has neither a
    // fraction nor an exponent.
    bool number(QByteArrayView *out, bool *integral)
    {
        space();
        const char *start = m_p;
        if (m_p < m_end && *m_p == '-')
            ++m_p;
        const auto digits = [this] {
            const char *from = m_p;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            return m_p - from;
        };
        if (m_p < m_end && *m_p == '0')
            ++m_p;
        else if (digits() == 0)
            return false;
        *integral = true;
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            if (digits() == 0)
                return false;
            *integral = false;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (digits() == 0)
                return false;
            *integral = false;
        }
        // A digit right after a leading zero ("01") is no number.
        if (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            return false;
        *out = QByteArrayView(start, m_p - start);
        return true;
    }

    bool skipValue(int depth)
    {
        if (depth > MaxDepth)
            return false;
        space();
        if (m_p == m_end)
            return false;
        switch (*m_p) {
        case '"': {
            QString ignored;
            return string(&ignored);
        }
        case '{':
            ++m_p;
            if (take('}'))
                return true;
            do {
                QString ignored;
                if (!string(&ignored) || !take(':') || !skipValue(depth + 1))
                    return false;
            } while (take(','));
            return take('}');
        case '[':
            ++m_p;
            if (take(']'))
                return true;
            do {
                if (!skipValue(depth + 1))
                    return false;
            } while (take(','));
            return take(']');
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default: {
            QByteArrayView ignored;
            bool integral;
            return number(&ignored, &integral);
        }
        }
    }

    // The opening of an object that is either empty (read whole; `present` false) or holds the one
    // key `name` (read up to its value; `present` true).
    bool openWithOnly(QByteArrayView name, bool *present)
    {
        if (!take('{'))
            return false;
        *present = !take('}');
        QByteArrayView key;
        return !*present || (plainString(&key) && key == name && take(':'));
    }

    static std::optional<qint64> integer(QByteArrayView text)
    {
        qint64 v = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return v;
    }

    // One typed value ({"stringValue": "…"} and the like) of a plain kind.
    bool value(QVariant *out, int depth)
    {
        if (depth > MaxDepth)
            return false;
        QByteArrayView kind;
        if (!take('{') || !plainString(&kind) || !take(':'))
            return false;
        if (kind == "stringValue" || kind == "timestampValue") {
            QString text;
            if (!string(&text))
                return false;
            *out = QVariant(std::move(text));
        } else if (kind == "mapValue") {
            QVariantMap fields;
            bool present;
            if (!openWithOnly("fields", &present) || (present && (!readFields(&fields, depth) || !take('}'))))
                return false;
            *out = QVariant(std::move(fields));
        } else if (kind == "integerValue") {
            // Written as a string of digits; the other spellings are left to the full reader.
            QByteArrayView text;
            if (!next('"') || !plainString(&text) || text.isEmpty() || text.front() == '+')
                return false;
            const auto v = integer(text);
            if (!v)
                return false;
            *out = QVariant::fromValue<qint64>(*v);
        } else if (kind == "booleanValue") {
            space();
            if (word("true"))
                *out = QVariant(true);
            else if (word("false"))
                *out = QVariant(false);
            else
                return false;
        } else if (kind == "doubleValue") {
            QByteArrayView text;
            bool integral;
            if (!number(&text, &integral))
                return false;
            double d = 0;
            if (integral) {
                // Exactly, as a JSON tree keeps an integer in range, then rounded once.
                const auto v = integer(text);
                if (!v)
                    return false;
                d = double(*v);
            } else {
                const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), d);
                if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(d))
                    return false;
            }
            // A JSON tree keeps every whole number, -0 among them, as an integer: zero has no sign.
            *out = QVariant(d == 0 ? 0.0 : d);
        } else if (kind == "arrayValue") {
            QVariantList values;
            bool present;
            if (!openWithOnly("values", &present))
                return false;
            if (present) {
                if (!take('['))
                    return false;
                if (!take(']')) {
                    do {
                        QVariant element;
                        if (!value(&element, depth + 1))
                            return false;
                        values.append(std::move(element));
                    } while (take(','));
                    if (!take(']'))
                        return false;
                }
                if (!take('}'))
                    return false;
            }
            *out = QVariant(std::move(values));
        } else if (kind == "nullValue") {
            space();
            QByteArrayView text;
            if (!word("null") && !(next('"') && plainString(&text) && text == "NULL_VALUE"))
                return false;
            *out = QVariant::fromValue(nullptr);
        } else {
            return false;
        }
        return take('}'); // exactly one kind
    }

    // A "fields" object: names to typed values, one level below `depth`.
    bool readFields(QVariantMap *out, int depth)
    {
        if (!take('{'))
            return false;
        if (take('}'))
            return true;
        do {
            QString name;
            QVariant v;
            if (!string(&name) || !take(':') || !value(&v, depth + 1) || out->contains(name))
                return false;
            out->insert(name, std::move(v));
        } while (take(','));
        return take('}');
    }

    bool readDocument(QString *name, Document *document)
    {
        if (!take('{'))
            return false;
        bool seenName = false, seenFields = false;
        if (!take('}')) {
            do {
                QByteArrayView key;
                if (!plainString(&key) || !take(':'))
                    return false;
                if (key == "name") {
                    if (seenName || !string(name))
                        return false;
                    seenName = true;
                } else if (key == "fields") {
                    if (seenFields || !readFields(&document->fields, 0))
                        return false;
                    seenFields = true;
                } else if (!skipValue(0)) {
                    return false;
                }
            } while (take(','));
            if (!take('}'))
                return false;
        }
        document->id = name->section(u'/', -1);
        return seenName && !document->id.isEmpty();
    }

    const char *m_p;
    const char *m_end;
};

} // namespace

QJsonDocument parse(const QByteArray &body, QJsonParseError *error)
{
    // A piece under 64 KB is not worth a thread.
    return parse(body, error, QThread::idealThreadCount(), 64 * 1024);
}

QJsonDocument parse(const QByteArray &body, QJsonParseError *error, int maxPieces, qsizetype pieceBytes)
{
    const qsizetype pieces = std::min<qsizetype>(maxPieces, body.size() / std::max<qsizetype>(pieceBytes, 1));
    const auto elements = pieces > 1 ? listElements(body) : std::nullopt;
    if (elements && qsizetype(elements->size()) >= pieces) {
        const auto runs = runsOf(*elements, body.size(), maxPieces, pieceBytes);
        std::vector<QJsonArray> read(runs.size());
        std::atomic<bool> allRead = true;
        Parallel::forEach(int(runs.size()), [&](int r) {
            const qsizetype begin = (*elements)[runs[size_t(r)].first].first;
            const qsizetype end = (*elements)[runs[size_t(r)].second - 1].second;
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
    return QJsonDocument::fromJson(body, error);
}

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

std::optional<DocumentList> readRunQueryQuickly(const QByteArray &body, const QString &collectionName, int limit)
{
    const auto elements = listElements(body);
    if (!elements)
        return std::nullopt;
    // Read side by side, a piece per thread the pool can give, none under 32 KB.
    const auto runs = runsOf(*elements, body.size(), QThread::idealThreadCount(), 32 * 1024);
    std::vector<std::vector<std::pair<QString, Document>>> read(runs.size());
    std::atomic<bool> allRead = true;
    Parallel::forEach(int(runs.size()), [&](int r) {
        for (size_t e = runs[size_t(r)].first; e < runs[size_t(r)].second && allRead; ++e) {
            const auto [from, to] = (*elements)[e];
            QuickReader reader(body.constData() + from, body.constData() + to);
            if (!reader.element(read[size_t(r)]))
                allRead = false;
        }
    });
    if (!allRead)
        return std::nullopt;

    // Only an answer the full reader would take whole: no document left out for any reason.
    DocumentList documents;
    QSet<QString> ids;
    for (auto &run : read) {
        for (auto &[name, document] : run) {
            if (documents.size() >= limit || idIn(collectionName, name) != document.id || ids.contains(document.id))
                return std::nullopt;
            ids.insert(document.id);
            documents.append(std::move(document));
        }
    }
    return documents;
}

} // namespace FirestoreReplies
