/*
 * Keeps JSON documents in one SQLite table, a row per collection and id, with the update time as
 * whole microseconds beside the body. The public calls check ids, do the database work before they
 * return, and give the finished answer to a PendingReply. Reads decode rows into documents; writes
 * are encoded first, then read, merged and stored one after another inside a single transaction,
 * so a batch lands whole or not at all. Work on the database finds its connection by name, so
 * open() has to succeed first, and a closed store answers with an error.
 */
#include "store/local_store.h"

#include "store/firestore_codec.h"
#include "store/firestore_replies.h"
#include "store/pending_reply.h"
#include "store/sqlite_connection.h"
#include "store/store_ids.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// One entry per schema version; entry N-1 moves a file from version N-1 to N.
const QList<QStringList> &migrations()
{
    // A file at version 1 runs only the second step, and its rows get update time 0. The first
    // write of such a row then takes the clock's time, since that is later than 1.
    static const QList<QStringList> steps = {
        // TEXT keys compare with memcmp over UTF-8, which is the cloud store's id order.
        {u"CREATE TABLE documents (collection TEXT NOT NULL, id TEXT NOT NULL, body TEXT NOT NULL, "
         "PRIMARY KEY (collection, id)) WITHOUT ROWID"_s},
        {u"ALTER TABLE documents ADD COLUMN updated INTEGER NOT NULL DEFAULT 0"_s},
    };
    // Raising SchemaVersion stops the build here until the list above has been looked at; add the
    // new step at the end, because a step's place decides which files run it.
    static_assert(LocalStore::SchemaVersion == 2, "one migration step per schema version");
    return steps;
}

// Update times travel as RFC 3339 text in UTC with microseconds, as the cloud store writes them.
QString updateTimeText(qint64 micros)
{
    // The seconds come from the milliseconds and the fraction from the full count, padded to six
    // digits. 5000042 gives second 05 and ".000042Z"; without the padding it would read as .42 of
    // a second.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(micros / 1000, Qt::UTC);
    return when.toString(u"yyyy-MM-dd'T'HH:mm:ss"_s) + u".%1Z"_s.arg(micros % 1000000, 6, 10, QChar(u'0'));
}

// The instant of an RFC 3339 time in UTC ("Z", up to nine fractional digits, finer than
// microseconds dropped); nothing when it is not one.
std::optional<qint64> updateTimeMicros(const QString &text)
{
    // The pattern checks only the shape; a month 13 passes it and is turned away by isValid()
    // below.
    static const QRegularExpression form(u"\\A(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)(?:\\.(\\d{1,9}))?Z\\z"_s);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime when = QDateTime::fromString(match.captured(1) + u"Z"_s, Qt::ISODate);
    if (!when.isValid())
        return std::nullopt;
    // Zeros are added before cutting to six digits, so ".5" becomes 500000, ".123456789" becomes
    // 123456, and a time with no fraction becomes 0.
    const qint64 fraction = (match.captured(2) + u"000000"_s).left(6).toLongLong();
    return when.toMSecsSinceEpoch() * 1000 + fraction;
}

// Later than `previous` even when the clock has not moved on (or went back), so every write of a
// document gives it a new update time.
qint64 nextUpdateMicros(qint64 previous)
{
    // The clock counts in milliseconds, so two writes within one would otherwise tie: with the
    // clock at 7 ms and a previous time of 7000, the result is 7001. Conditional writes depend on
    // this, as they tell versions apart by the time alone.
    return std::max(QDateTime::currentMSecsSinceEpoch() * 1000, previous + 1);
}

StoreError notOpen()
{
    return {GrpcCode::NoStatus, u"The local document store is not open."_s};
}

StoreError sqlFailure(const QSqlQuery &query)
{
    return {GrpcCode::Internal, u"The local document store failed: %1"_s.arg(query.lastError().text())};
}

// Wraps the fields in an object under "fields", the form fieldsOfBody() unwraps; the two must
// change together, or stored rows become unreadable.
QByteArray bodyFor(const QJsonObject &fields)
{
    return QJsonDocument(QJsonObject{{"fields"_L1, fields}}).toJson(QJsonDocument::Compact);
}

std::optional<QJsonObject> fieldsOfBody(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue fields = doc.object().value("fields"_L1);
    // A body without "fields" is a document with no fields, while "fields" of another type counts
    // as damage and gives nothing.
    if (fields.isUndefined())
        return QJsonObject{};
    if (!fields.isObject())
        return std::nullopt;
    return fields.toObject();
}

std::optional<Document> decodeRow(const QString &id, const QByteArray &body, qint64 updated, StoreError *error)
{
    // This text stands when the body itself cannot be parsed; decodeFields is given the same
    // string to put its own reason in. The error is written only on failure.
    QString problem = u"its stored body is not a JSON object"_s;
    if (const auto fields = fieldsOfBody(body)) {
        if (auto decoded = FirestoreCodec::decodeFields(*fields, &problem))
            return Document{id, *decoded, updateTimeText(updated)};
    }
    *error = {GrpcCode::DataLoss, u"The stored document \"%1\" cannot be read: %2."_s.arg(id, problem)};
    return std::nullopt;
}

// The server's increment: integers add and stay at the 64-bit limits rather than wrap, a real
// stays a real, and anything else (nothing, text, a map) becomes the operand.
QJsonObject incremented(const std::optional<QJsonObject> &current, qint64 by)
{
    // Integers travel as decimal text because a JSON number read as a double cannot hold every
    // 64-bit value exactly.
    const auto integer = [](qint64 v) { return QJsonObject{{"integerValue"_L1, QString::number(v)}}; };
    if (!current)
        return integer(by);
    if (const QJsonValue stored = current->value("integerValue"_L1); !stored.isUndefined()) {
        bool ok = false;
        const qint64 value = stored.isString() ? stored.toString().toLongLong(&ok) : 0;
        // Text that is not a 64-bit integer leaves `ok` false and falls through to the cases
        // below, instead of counting as 0.
        if (ok) {
            qint64 sum = 0;
            if (!qAddOverflow(value, by, &sum))
                return integer(sum);
            // A sum overflows only when both numbers have the same sign, so the operand's sign
            // picks the limit: the largest value plus 1 stays the largest value.
            return integer(by > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min());
        }
    }
    // A stored 1.5 increased by 2 becomes 3.5. Should the sum not encode, the operand is stored as
    // an integer.
    if (const auto real = FirestoreCodec::decodeValue(*current); real && real->typeId() == QMetaType::Double)
        return FirestoreCodec::encodeValue(real->toDouble() + double(by)).value_or(integer(by));
    return integer(by);
}

} // namespace

LocalStore::LocalStore(QObject *parent) : DocumentStore(parent)
{ }

// A failed open does not stop construction; callers have to ask isOpen() before relying on the
// store.
LocalStore::LocalStore(const QString &filePath, QObject *parent) : DocumentStore(parent)
{
    open(filePath);
}

LocalStore::~LocalStore()
{
    close();
}

// The connection's name doubles as the open flag. open() sets it before connecting, so the answer
// means something only once open() has returned.
bool LocalStore::isOpen() const
{
    return !m_connection.isEmpty();
}

void LocalStore::close()
{
    SqliteConnection::remove(m_connection);
}

bool LocalStore::open(const QString &filePath)
{
    close();
    m_filePath = filePath;
    // Each opening gets a name of its own, as Qt keeps connections in one list for the whole
    // process and adding a name again replaces the earlier connection.
    m_connection = SqliteConnection::newName(u"coppermark-local-store"_s);
    m_error = openConnection();
    if (m_error.isEmpty())
        return true;
    // Every QSqlDatabase copy is gone by now, so the connection can be dropped cleanly.
    close();
    return false;
}

// Returns an empty string on success. It is apart from open() so that its QSqlDatabase is
// destroyed on every return path; Qt warns when a connection is removed while a copy of it is
// still alive.
QString LocalStore::openConnection()
{
    // SQLite writes its journal beside the file: next to a device or a pipe that would leave
    // files in /dev, and the "database" would be whatever the device gives.
    const QFileInfo info(m_filePath);
    // A path with nothing at it passes, because SQLite creates the file.
    if (info.exists() && !info.isFile())
        return u"Cannot open the local document store %1: it is not a regular file"_s.arg(m_filePath);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(m_filePath);
    // Waits up to 5000 ms for another connection's lock instead of failing at once; the calling
    // thread is blocked meanwhile.
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!db.open())
        return u"Cannot open the local document store %1: %2"_s.arg(m_filePath, db.lastError().text());
    // The schema first: it refuses a file that is not ours before anything in it is changed.
    QString error = SqliteConnection::migrate(db, migrations());
    // The journal mode is recorded in the database file itself, so it counts as a change and has
    // to follow the migration's check.
    if (error.isEmpty())
        SqliteConnection::exec(db, u"PRAGMA journal_mode=WAL"_s, &error);
    return error.isEmpty() ? QString() : u"Cannot open the local document store %1: %2"_s.arg(m_filePath, error);
}

// Returns true without reading the resource when there is a document in any collection. A store
// whose last document was deleted is therefore filled again by the next call.
bool LocalStore::seedIfEmpty(const QString &resourcePath)
{
    if (!isOpen()) {
        m_error = notOpen().message;
        return false;
    }
    // The `false` stops Qt from opening the connection as a side effect of looking it up.
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    {
        // The block ends the query before the transaction begins, so no open read statement
        // lingers into the writing.
        QSqlQuery any(db);
        if (!any.exec(u"SELECT EXISTS (SELECT 1 FROM documents)"_s) || !any.next()) {
            m_error = sqlFailure(any).message;
            return false;
        }
        if (any.value(0).toBool())
            return true;
    }

    auto refuse = [&](const QString &why) {
        m_error = u"Cannot load the documents of %1: %2"_s.arg(resourcePath, why);
        return false;
    };
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refuse(parseError.errorString());
    // A top level that is not an object yields an empty one here, so it is refused for having no
    // list.
    const QJsonValue documents = json.object().value("documents"_L1);
    if (!documents.isArray())
        return refuse(u"it has no \"documents\" list"_s);

    // Everything is checked before anything is written, so a broken file leaves the store empty.
    struct Row
    {
        QString collection, id;
        QByteArray body;
    };
    QList<Row> rows;
    const QJsonArray array = documents.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonObject entry = array.at(i).toObject();
        const QStringList path = entry.value("name"_L1).toString().split(u'/');
        // An entry that is not an object, or has no name, splits into one empty part and is
        // refused here too; "a/b/c" fails with three parts.
        if (path.size() != 2)
            return refuse(u"document %1 has no name of the form collection/id"_s.arg(i));
        for (const QString &segment : path) {
            const QString problem = StoreIds::segmentProblem(segment);
            if (!problem.isEmpty())
                return refuse(u"document %1: %2"_s.arg(i).arg(problem));
        }
        QString problem;
        // Decoding and encoding again refuses values the codec cannot read back later, and stores
        // the body in the same form that applyWrites() produces.
        const auto fields = FirestoreCodec::decodeFields(entry.value("fields"_L1), &problem);
        const auto encoded = fields ? FirestoreCodec::encodeFields(*fields, &problem) : std::nullopt;
        if (!encoded)
            return refuse(u"document %1: %2"_s.arg(i).arg(problem));
        rows.append({path.at(0), path.at(1), bodyFor(*encoded)});
    }

    if (!db.transaction())
        return refuse(db.lastError().text());
    QSqlQuery insert(db);
    insert.prepare(u"INSERT INTO documents (collection, id, body, updated) VALUES (?, ?, ?, ?)"_s);
    // Every seeded document shares this one update time.
    const qint64 updated = nextUpdateMicros(0);
    for (const Row &row : std::as_const(rows)) {
        insert.addBindValue(row.collection);
        insert.addBindValue(row.id);
        // Bound as text, not bytes: SQLite would store a QByteArray as a BLOB even in a TEXT
        // column.
        insert.addBindValue(QString::fromUtf8(row.body));
        insert.addBindValue(updated);
        // A name listed twice breaks the primary key here, and the rollback then takes out the
        // rows already inserted. The statement is finished first so that it is not still active
        // during the rollback.
        if (!insert.exec()) {
            const QString reason = insert.lastError().text();
            insert.finish();
            db.rollback();
            return refuse(u"%1/%2: %3"_s.arg(row.collection, row.id, reason));
        }
    }
    if (!db.commit())
        return refuse(db.lastError().text());
    return true;
}

StoreReply<Document> LocalStore::readDocument(const QString &collection, const QString &id) const
{
    if (!isOpen())
        return StoreReply<Document>::failure(notOpen());
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(u"SELECT body, updated FROM documents WHERE collection = ? AND id = ?"_s);
    q.addBindValue(collection);
    q.addBindValue(id);
    if (!q.exec())
        return StoreReply<Document>::failure(sqlFailure(q));
    // A missing row is an error of its own, unlike an empty collection, which readCollection()
    // reports as success with an empty list.
    if (!q.next()) {
        return StoreReply<Document>::failure(
            {GrpcCode::NotFound, u"The document %1/%2 does not exist."_s.arg(collection, id)});
    }
    StoreError error;
    if (auto doc = decodeRow(id, q.value(0).toString().toUtf8(), q.value(1).toLongLong(), &error))
        return StoreReply<Document>::success(*doc);
    return StoreReply<Document>::failure(error);
}

StoreReply<DocumentList> LocalStore::readCollection(const QString &collection) const
{
    if (!isOpen())
        return StoreReply<DocumentList>::failure(notOpen());
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // The limit counts rows before they are decoded, so an unreadable document still uses up a
    // place. A longer collection is cut after its lowest ids.
    q.prepare(u"SELECT id, body, updated FROM documents WHERE collection = ? ORDER BY id LIMIT ?"_s);
    q.addBindValue(collection);
    q.addBindValue(MaxCollectionSize);
    if (!q.exec())
        return StoreReply<DocumentList>::failure(sqlFailure(q));
    DocumentList docs;
    while (q.next()) {
        StoreError error;
        auto doc = decodeRow(q.value(0).toString(), q.value(1).toString().toUtf8(), q.value(2).toLongLong(), &error);
        // One unreadable document costs only itself, as in the cloud store's answers.
        if (!doc) {
            qCWarning(lcStoreReplies).noquote() << u"Left out a document: %1"_s.arg(error.message);
            continue;
        }
        docs.append(*doc);
    }
    return StoreReply<DocumentList>::success(docs);
}

// Works in two passes: encode every write, then apply them in order. Each write reads its document
// inside the transaction, so a later write to the same document builds on the earlier one, and its
// condition is compared with the time the earlier one gave.
StoreReply<WriteDone> LocalStore::applyWrites(const QList<DocumentWrite> &writes)
{
    if (!isOpen())
        return StoreReply<WriteDone>::failure(notOpen());
    // Everything is encoded before the transaction starts, so a refused value changes nothing.
    struct Prepared
    {
        // Points into the caller's list, which has to stay unchanged until the transaction is
        // over.
        const DocumentWrite *write;
        QList<FirestoreCodec::FieldEdit> edits;
        std::optional<qint64> required;
    };
    QList<Prepared> prepared;
    for (const DocumentWrite &write : writes) {
        // Skipped before its `ifUpdateTime` is looked at, so an empty write cannot fail the batch.
        if (write.isEmpty())
            continue;
        Prepared next{&write, {}, {}};
        for (const FieldWrite &field : write.fields) {
            if (!field.value) {
                next.edits.append({field.path, std::nullopt});
                continue;
            }
            QString problem;
            const auto encoded = FirestoreCodec::encodeValue(*field.value, &problem);
            if (!encoded)
                return StoreReply<WriteDone>::failure({GrpcCode::NoStatus, u"Refused update: %1."_s.arg(problem)});
            next.edits.append({field.path, *encoded});
        }
        if (!write.ifUpdateTime.isEmpty()) {
            next.required = updateTimeMicros(write.ifUpdateTime);
            if (!next.required) {
                return StoreReply<WriteDone>::failure(
                    {GrpcCode::InvalidArgument, u"Invalid update time: %1"_s.arg(write.ifUpdateTime)});
            }
        }
        prepared.append(next);
    }
    // With nothing left to write, the answer is a success without an update time, and no
    // transaction is opened.
    if (prepared.isEmpty())
        return StoreReply<WriteDone>::success({});

    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return StoreReply<WriteDone>::failure({GrpcCode::Internal, db.lastError().text()});
    auto rollback = [&](StoreError error) {
        db.rollback();
        return StoreReply<WriteDone>::failure(std::move(error));
    };

    // The newest time given out in this batch, 0 until a write that is not a delete sets it.
    qint64 lastUpdated = 0;
    for (const Prepared &next : std::as_const(prepared)) {
        const DocumentWrite &write = *next.write;
        QJsonObject merged;
        std::optional<qint64> updated; // nothing: no such document
        {
            QSqlQuery read(db);
            read.prepare(u"SELECT body, updated FROM documents WHERE collection = ? AND id = ?"_s);
            read.addBindValue(write.collection);
            read.addBindValue(write.id);
            if (!read.exec())
                return rollback(sqlFailure(read));
            if (read.next()) {
                const auto stored = fieldsOfBody(read.value(0).toString().toUtf8());
                if (!stored) {
                    return rollback({GrpcCode::DataLoss,
                                     u"The stored document %1/%2 cannot be read."_s.arg(write.collection, write.id)});
                }
                merged = *stored;
                updated = read.value(1).toLongLong();
            }
        }
        // A missing document has no time and so never equals a required one, which makes any
        // condition also demand that the document exists. The comparison is in microseconds, so
        // differently written texts of the same instant match.
        if (next.required && next.required != updated) {
            return rollback({GrpcCode::FailedPrecondition,
                             updated ? u"The document %1/%2 has changed since %3."_s.arg(write.collection, write.id,
                                                                                         write.ifUpdateTime)
                                     : u"The document %1/%2 does not exist."_s.arg(write.collection, write.id)});
        }
        QSqlQuery store(db);
        // Deleting a document that is not there succeeds and changes nothing.
        if (write.action == DocumentWrite::Action::Delete) {
            store.prepare(u"DELETE FROM documents WHERE collection = ? AND id = ?"_s);
            store.addBindValue(write.collection);
            store.addBindValue(write.id);
        } else {
            // Starts from the later of the document's own time and the batch's last, so times rise
            // through the batch. With the clock at 7000, documents last written at 0 and 9000 get
            // 7000 and 9001.
            lastUpdated = nextUpdateMicros(std::max(updated.value_or(0), lastUpdated));
            // Edits come before increments, and each increment starts from the result so far: a
            // field stored as 3, set to 10 and increased by 2 in one write ends as 12.
            merged = FirestoreCodec::editAll(std::move(merged), next.edits);
            for (const auto &[path, by] : write.increments)
                merged = FirestoreCodec::setAt(merged, path, incremented(FirestoreCodec::valueAt(merged, path), by));
            // Creates the row or replaces it whole, which is why the stored fields had to be
            // merged in first; a new document starts from an empty object.
            store.prepare(u"INSERT OR REPLACE INTO documents (collection, id, body, updated) VALUES (?, ?, ?, ?)"_s);
            store.addBindValue(write.collection);
            store.addBindValue(write.id);
            store.addBindValue(QString::fromUtf8(bodyFor(merged)));
            store.addBindValue(lastUpdated);
        }
        if (!store.exec())
            return rollback(sqlFailure(store));
        store.finish();
    }
    if (!db.commit())
        return rollback({GrpcCode::Internal, db.lastError().text()});
    // Deletes give out no time, so a batch of nothing else answers with an empty text.
    return StoreReply<WriteDone>::success({lastUpdated ? updateTimeText(lastUpdated) : QString()});
}

void LocalStore::getDocument(const QString &collection, const QString &id, QObject *context, DocumentCallback done)
{
    const PendingReply<Document> pending(context, std::move(done));
    // Ids are checked before the database is touched, so a malformed one is reported as such even
    // when the store is closed.
    if (auto error = StoreIds::checkDocument(collection, id))
        return pending.failLater(this, *error);
    // The read is complete before this call returns, so the answer shows the store as it was then,
    // even if a write follows before the callback runs.
    pending.finishLater(this, readDocument(collection, id));
}

void LocalStore::getCollection(const QString &collection, QObject *context, CollectionCallback done)
{
    const PendingReply<DocumentList> pending(context, std::move(done));
    if (auto error = StoreIds::checkCollection(collection))
        return pending.failLater(this, *error);
    pending.finishLater(this, readCollection(collection));
}

void LocalStore::commit(const DocumentWrite &write, QObject *context, WriteCallback done)
{
    // A batch of one, so single writes follow the same checks and the same transaction rules.
    commitAll({write}, context, std::move(done));
}

void LocalStore::commitAll(const QList<DocumentWrite> &writes, QObject *context, WriteCallback done)
{
    const PendingReply<WriteDone> pending(context, std::move(done));
    // All writes are checked before any is applied; one bad id refuses the whole batch.
    for (const DocumentWrite &write : writes) {
        if (auto error = StoreIds::checkWrite(write))
            return pending.failLater(this, *error);
    }
    pending.finishLater(this, applyWrites(writes));
}
