/*
 * Keeps documents, the names of collections read whole and sync times in three SQLite tables
 * behind one named connection. Fields pass through the codec's typed JSON into a CBOR body on the
 * way in and take the same path back. Rows are written by putBody, while keepCollection and
 * keepWrite decide what to replace, merge or forget. The readers return nothing on a failed query
 * or an undecodable body, so trouble reads as "unknown" and not as a missing document.
 */
#include "store/offline_copy.h"

#include "store/firestore_codec.h"
#include "store/sqlite_connection.h"

#include <QCborValue>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Gives nothing when the codec refuses a value, so a document is never stored in part. An empty
// field map still gives a non-empty body, distinct from the NULL of a missing document.
std::optional<QByteArray> encodeBody(const QVariantMap &fields)
{
    const auto typed = FirestoreCodec::encodeFields(fields);
    if (!typed)
        return std::nullopt;
    return QCborValue::fromJsonValue(*typed).toCbor();
}

std::optional<QJsonObject> typedFields(const QByteArray &body)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(body, &error);
    // The map check matters because toObject() on any other kind of value gives an empty object,
    // which would pass for a document without fields.
    if (error.error != QCborError::NoError || !value.isMap())
        return std::nullopt;
    return value.toJsonValue().toObject();
}

} // namespace

OfflineCopy::OfflineCopy() = default;

OfflineCopy::~OfflineCopy()
{
    close();
}

void OfflineCopy::close()
{
    SqliteConnection::remove(m_connection);
}

bool OfflineCopy::open(const QString &filePath)
{
    close();
    m_error.clear();
    m_connection = SqliteConnection::newName(u"coppermark-offline-copy"_s);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(filePath);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    const auto fail = [&](const QString &why) {
        m_error = u"Cannot open the offline copy %1: %2"_s.arg(filePath, why);
        // Lets go of the handle before close() removes the connection: Qt warns about a connection
        // removed while a QSqlDatabase still refers to it.
        db = QSqlDatabase();
        close();
        return false;
    };
    if (!db.open())
        return fail(db.lastError().text());
    QString error;
    // SQLite reads the file lazily, so one that is not a database can pass db.open() and fail only
    // here.
    if (!SqliteConnection::exec(db, u"PRAGMA journal_mode=WAL"_s, &error))
        return fail(error);
    // A NULL body is a document the store said does not exist.
    static const QList<QStringList> migrations = {
        {u"CREATE TABLE documents (collection TEXT NOT NULL, id TEXT NOT NULL, body BLOB, "
         "PRIMARY KEY (collection, id)) WITHOUT ROWID"_s,
         u"CREATE TABLE whole_collections (collection TEXT PRIMARY KEY)"_s,
         u"CREATE TABLE syncs (user TEXT PRIMARY KEY, at_ms INTEGER NOT NULL)"_s},
    };
    // Raising SchemaVersion stops the build here until the list above has been looked at.
    static_assert(SchemaVersion == 1, "one migration step per schema version");
    error = SqliteConnection::migrate(db, migrations);
    return error.isEmpty() || fail(error);
}

std::optional<StoreReply<Document>> OfflineCopy::document(const QString &collection, const QString &id) const
{
    if (!isOpen())
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(u"SELECT body FROM documents WHERE collection = ? AND id = ?"_s);
    q.addBindValue(collection);
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    // Tested before decoding: a NULL read as bytes is empty, fails as CBOR and would turn a
    // known-missing document into an unknown one.
    if (q.value(0).isNull())
        return StoreReply<Document>::failure({GrpcCode::NotFound, u"No document %1/%2."_s.arg(collection, id)});
    const auto typed = typedFields(q.value(0).toByteArray());
    const auto fields = typed ? FirestoreCodec::decodeFields(*typed) : std::nullopt;
    if (!fields)
        return std::nullopt;
    return StoreReply<Document>::success({id, *fields});
}

// The row in whole_collections decides, not the documents found: a few kept one by one give
// nothing, while a collection read whole and found empty gives an empty list. One undecodable body
// gives up the whole list, since a shortened one would look complete.
std::optional<DocumentList> OfflineCopy::collection(const QString &collection) const
{
    if (!isOpen())
        return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    {
        QSqlQuery whole(db);
        whole.prepare(u"SELECT 1 FROM whole_collections WHERE collection = ?"_s);
        whole.addBindValue(collection);
        if (!whole.exec() || !whole.next())
            return std::nullopt;
    }
    QSqlQuery q(db);
    q.prepare(u"SELECT id, body FROM documents WHERE collection = ? AND body IS NOT NULL ORDER BY id"_s);
    q.addBindValue(collection);
    if (!q.exec())
        return std::nullopt;
    DocumentList documents;
    while (q.next()) {
        const auto typed = typedFields(q.value(1).toByteArray());
        const auto fields = typed ? FirestoreCodec::decodeFields(*typed) : std::nullopt;
        if (!fields)
            return std::nullopt;
        documents.append({q.value(0).toString(), *fields});
    }
    return documents;
}

bool OfflineCopy::putBody(const QString &collection, const QString &id, const std::optional<QVariantMap> &fields)
{
    QByteArray body;
    if (fields) {
        const auto encoded = encodeBody(*fields);
        if (!encoded) {
            m_error = u"The document %1/%2 holds a value the copy cannot keep."_s.arg(collection, id);
            return false;
        }
        body = *encoded;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(u"INSERT OR REPLACE INTO documents (collection, id, body) VALUES (?, ?, ?)"_s);
    q.addBindValue(collection);
    q.addBindValue(id);
    // A QVariant made from a type alone is null and is stored as SQL NULL, the mark of a missing
    // document.
    q.addBindValue(fields ? QVariant(body) : QVariant(QMetaType::fromType<QByteArray>()));
    if (q.exec())
        return true;
    m_error = q.lastError().text();
    return false;
}

bool OfflineCopy::keepDocument(const QString &collection, const Document &document)
{
    return isOpen() && putBody(collection, document.id, document.fields);
}

bool OfflineCopy::keepMissing(const QString &collection, const QString &id)
{
    return isOpen() && putBody(collection, id, std::nullopt);
}

// One transaction covers the delete, the marker and the inserts, so a failure on the way leaves
// the former rows in place. The delete also takes known-missing rows: an id absent from
// `documents` is unknown to document() afterwards, not NOT_FOUND.
bool OfflineCopy::keepCollection(const QString &collection, const DocumentList &documents)
{
    if (!isOpen())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return false;
    QSqlQuery clear(db);
    clear.prepare(u"DELETE FROM documents WHERE collection = ?"_s);
    clear.addBindValue(collection);
    QSqlQuery whole(db);
    whole.prepare(u"INSERT OR REPLACE INTO whole_collections (collection) VALUES (?)"_s);
    whole.addBindValue(collection);
    bool ok = clear.exec() && whole.exec();
    // Resets both statements so that neither is still active when the transaction ends.
    clear.finish();
    whole.finish();
    for (const Document &document : documents) {
        if (!ok)
            break;
        ok = putBody(collection, document.id, document.fields);
    }
    if (ok && db.commit())
        return true;
    db.rollback();
    return false;
}

bool OfflineCopy::keepWrite(const DocumentWrite &write)
{
    if (!isOpen() || write.isEmpty())
        return isOpen();
    const auto held = document(write.collection, write.id);
    // Having nothing to lay the write over is not a failure, so the caller is told true.
    if (!held)
        return true;
    if (!write.increments.isEmpty()) {
        // The sum is the server's to make; forget the document rather than guess it.
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.prepare(u"DELETE FROM documents WHERE collection = ? AND id = ?"_s);
        q.addBindValue(write.collection);
        q.addBindValue(write.id);
        return q.exec();
    }
    QJsonObject typed;
    // For a known-missing document ok() is false and `typed` stays empty, so the edits alone make
    // up its fields.
    if (held->ok())
        typed = FirestoreCodec::encodeFields(held->value->fields).value_or(QJsonObject());
    QList<FirestoreCodec::FieldEdit> edits;
    for (const FieldWrite &field : write.fields) {
        if (!field.value) {
            edits.append({field.path, std::nullopt});
            continue;
        }
        const auto value = FirestoreCodec::encodeValue(*field.value);
        if (!value)
            return false;
        edits.append({field.path, *value});
    }
    // The edits are laid over the typed JSON by path; the result is decoded again because putBody
    // takes plain fields and does its own encoding.
    const auto fields = FirestoreCodec::decodeFields(FirestoreCodec::editAll(std::move(typed), edits));
    return fields && putBody(write.collection, write.id, *fields);
}

bool OfflineCopy::recordSync(const QString &userID, const QDateTime &when)
{
    if (!isOpen())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(u"INSERT OR REPLACE INTO syncs (user, at_ms) VALUES (?, ?)"_s);
    q.addBindValue(userID);
    q.addBindValue(when.toMSecsSinceEpoch());
    return q.exec();
}

std::optional<QDateTime> OfflineCopy::lastSync(const QString &userID) const
{
    if (!isOpen())
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(u"SELECT at_ms FROM syncs WHERE user = ?"_s);
    q.addBindValue(userID);
    if (!q.exec() || !q.next())
        return std::nullopt;
    // Only the instant is stored, as milliseconds since the epoch, so a time recorded in another
    // zone comes back as the same instant in UTC.
    return QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong(), Qt::UTC);
}
