#include "store/local_store.h"

#include "store/firestore_codec.h"
#include "store/firestore_replies.h"
#include "store/store_delivery.h"
#include "store/sqlite_connection.h"
#include "store/store_ids.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// One entry per schema version; entry N-1 moves a file from version N-1 to N.
const QList<QStringList> &migrations()
{
    static_assert(LocalStore::SchemaVersion == 1, "one migration step per schema version");
    static const QList<QStringList> steps = {
        // TEXT keys compare with memcmp over UTF-8, which is the cloud store's id order.
        {u"CREATE TABLE documents (collection TEXT NOT NULL, id TEXT NOT NULL, body TEXT NOT NULL, "
         "PRIMARY KEY (collection, id)) WITHOUT ROWID"_s},
    };
    return steps;
}

StoreError notOpen()
{
    return {GrpcCode::NoStatus, u"The local document store is not open."_s};
}

StoreError sqlFailure(const QSqlQuery &query)
{
    return {GrpcCode::Internal, u"The local document store failed: %1"_s.arg(query.lastError().text())};
}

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
    if (fields.isUndefined())
        return QJsonObject{};
    if (!fields.isObject())
        return std::nullopt;
    return fields.toObject();
}

std::optional<Document> decodeRow(const QString &id, const QByteArray &body, StoreError *error)
{
    QString problem = u"its stored body is not a JSON object"_s;
    if (const auto fields = fieldsOfBody(body)) {
        if (auto decoded = FirestoreCodec::decodeFields(*fields, &problem))
            return Document{id, *decoded};
    }
    *error = {GrpcCode::DataLoss, u"The stored document \"%1\" cannot be read: %2."_s.arg(id, problem)};
    return std::nullopt;
}

// The server's increment: integers add and stay at the 64-bit limits rather than wrap, a real
// stays a real, and anything else (nothing, text, a map) becomes the operand.
QJsonObject incremented(const std::optional<QJsonObject> &current, qint64 by)
{
    const auto integer = [](qint64 v) { return QJsonObject{{"integerValue"_L1, QString::number(v)}}; };
    if (!current)
        return integer(by);
    if (const QJsonValue stored = current->value("integerValue"_L1); !stored.isUndefined()) {
        bool ok = false;
        const qint64 value = stored.isString() ? stored.toString().toLongLong(&ok) : 0;
        if (ok) {
            qint64 sum = 0;
            if (!qAddOverflow(value, by, &sum))
                return integer(sum);
            return integer(by > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min());
        }
    }
    if (const auto real = FirestoreCodec::decodeValue(*current); real && real->typeId() == QMetaType::Double)
        return FirestoreCodec::encodeValue(real->toDouble() + double(by)).value_or(integer(by));
    return integer(by);
}

} // namespace

LocalStore::LocalStore(QObject *parent) : DocumentStore(parent) {}

LocalStore::LocalStore(const QString &filePath, QObject *parent) : DocumentStore(parent)
{
    open(filePath);
}

LocalStore::~LocalStore()
{
    close();
}

bool LocalStore::isOpen() const
{
    return !m_connection.isEmpty();
}

void LocalStore::close() { SqliteConnection::remove(m_connection); }

bool LocalStore::open(const QString &filePath)
{
    close();
    m_filePath = filePath;
    m_connection = SqliteConnection::newName(u"coppermark-local-store"_s);
    m_error = openConnection();
    if (m_error.isEmpty())
        return true;
    // Every QSqlDatabase copy is gone by now, so the connection can be dropped cleanly.
    close();
    return false;
}

QString LocalStore::openConnection()
{
    // SQLite writes its journal beside the file: next to a device or a pipe that would leave
    // files in /dev, and the "database" would be whatever the device gives.
    const QFileInfo info(m_filePath);
    if (info.exists() && !info.isFile())
        return u"Cannot open the local document store %1: it is not a regular file"_s.arg(m_filePath);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(m_filePath);
    db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
    if (!db.open())
        return u"Cannot open the local document store %1: %2"_s.arg(m_filePath, db.lastError().text());
    // The schema first: it refuses a file that is not ours before anything in it is changed.
    QString error = SqliteConnection::migrate(db, migrations());
    if (error.isEmpty())
        SqliteConnection::exec(db, u"PRAGMA journal_mode=WAL"_s, &error);
    return error.isEmpty() ? QString() : u"Cannot open the local document store %1: %2"_s.arg(m_filePath, error);
}

bool LocalStore::seedIfEmpty(const QString &resourcePath)
{
    if (!isOpen()) {
        m_error = notOpen().message;
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    {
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
        if (path.size() != 2)
            return refuse(u"document %1 has no name of the form collection/id"_s.arg(i));
        for (const QString &segment : path) {
            const QString problem = StoreIds::segmentProblem(segment);
            if (!problem.isEmpty())
                return refuse(u"document %1: %2"_s.arg(i).arg(problem));
        }
        QString problem;
        const auto fields = FirestoreCodec::decodeFields(entry.value("fields"_L1), &problem);
        const auto encoded = fields ? FirestoreCodec::encodeFields(*fields, &problem) : std::nullopt;
        if (!encoded)
            return refuse(u"document %1: %2"_s.arg(i).arg(problem));
        rows.append({path.at(0), path.at(1), bodyFor(*encoded)});
    }

    if (!db.transaction())
        return refuse(db.lastError().text());
    QSqlQuery insert(db);
    insert.prepare(u"INSERT INTO documents (collection, id, body) VALUES (?, ?, ?)"_s);
    for (const Row &row : std::as_const(rows)) {
        insert.addBindValue(row.collection);
        insert.addBindValue(row.id);
        insert.addBindValue(QString::fromUtf8(row.body));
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
    q.prepare(u"SELECT body FROM documents WHERE collection = ? AND id = ?"_s);
    q.addBindValue(collection);
    q.addBindValue(id);
    if (!q.exec())
        return StoreReply<Document>::failure(sqlFailure(q));
    if (!q.next()) {
        return StoreReply<Document>::failure(
            {GrpcCode::NotFound, u"The document %1/%2 does not exist."_s.arg(collection, id)});
    }
    StoreError error;
    if (auto doc = decodeRow(id, q.value(0).toString().toUtf8(), &error))
        return StoreReply<Document>::success(*doc);
    return StoreReply<Document>::failure(error);
}

StoreReply<DocumentList> LocalStore::readCollection(const QString &collection) const
{
    if (!isOpen())
        return StoreReply<DocumentList>::failure(notOpen());
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(u"SELECT id, body FROM documents WHERE collection = ? ORDER BY id LIMIT ?"_s);
    q.addBindValue(collection);
    q.addBindValue(MaxCollectionSize);
    if (!q.exec())
        return StoreReply<DocumentList>::failure(sqlFailure(q));
    DocumentList docs;
    while (q.next()) {
        StoreError error;
        auto doc = decodeRow(q.value(0).toString(), q.value(1).toString().toUtf8(), &error);
        // One unreadable document costs only itself, as in the cloud store's answers.
        if (!doc) {
            qCWarning(lcStoreReplies).noquote() << u"Left out a document: %1"_s.arg(error.message);
            continue;
        }
        docs.append(*doc);
    }
    return StoreReply<DocumentList>::success(docs);
}

StoreReply<WriteDone> LocalStore::applyWrite(const DocumentWrite &write)
{
    if (!isOpen())
        return StoreReply<WriteDone>::failure(notOpen());
    // Everything is encoded before the transaction starts, so a refused value changes nothing.
    QList<std::pair<FieldPath, std::optional<QJsonObject>>> edits;
    for (const FieldWrite &field : write.fields) {
        if (!field.value) {
            edits.append({field.path, std::nullopt});
            continue;
        }
        QString problem;
        const auto encoded = FirestoreCodec::encodeValue(*field.value, &problem);
        if (!encoded)
            return StoreReply<WriteDone>::failure({GrpcCode::NoStatus, u"Refused update: %1."_s.arg(problem)});
        edits.append({field.path, *encoded});
    }
    if (write.isEmpty())
        return StoreReply<WriteDone>::success({});

    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return StoreReply<WriteDone>::failure({GrpcCode::Internal, db.lastError().text()});
    auto rollback = [&](StoreError error) {
        db.rollback();
        return StoreReply<WriteDone>::failure(std::move(error));
    };

    QJsonObject merged;
    {
        QSqlQuery read(db);
        read.prepare(u"SELECT body FROM documents WHERE collection = ? AND id = ?"_s);
        read.addBindValue(write.collection);
        read.addBindValue(write.id);
        if (!read.exec())
            return rollback(sqlFailure(read));
        if (read.next()) {
            const auto stored = fieldsOfBody(read.value(0).toString().toUtf8());
            if (!stored) {
                return rollback({GrpcCode::DataLoss, u"The stored document %1/%2 cannot be read."_s.arg(
                                                         write.collection, write.id)});
            }
            merged = *stored;
        }
    }
    for (const auto &[path, value] : std::as_const(edits))
        merged = value ? FirestoreCodec::setAt(merged, path, *value) : FirestoreCodec::removeAt(merged, path);
    for (const auto &[path, by] : write.increments)
        merged = FirestoreCodec::setAt(merged, path, incremented(FirestoreCodec::valueAt(merged, path), by));

    QSqlQuery store(db);
    store.prepare(u"INSERT OR REPLACE INTO documents (collection, id, body) VALUES (?, ?, ?)"_s);
    store.addBindValue(write.collection);
    store.addBindValue(write.id);
    store.addBindValue(QString::fromUtf8(bodyFor(merged)));
    if (!store.exec())
        return rollback(sqlFailure(store));
    store.finish();
    if (!db.commit())
        return rollback({GrpcCode::Internal, db.lastError().text()});
    return StoreReply<WriteDone>::success({});
}

void LocalStore::getDocument(const QString &collection, const QString &id, QObject *context, DocumentCallback done)
{
    const PendingReply<Document> pending(context, std::move(done));
    if (auto error = StoreIds::checkDocument(collection, id))
        return pending.failLater(this, *error);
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
    const PendingReply<WriteDone> pending(context, std::move(done));
    if (auto error = StoreIds::checkWrite(write))
        return pending.failLater(this, *error);
    pending.finishLater(this, applyWrite(write));
}
