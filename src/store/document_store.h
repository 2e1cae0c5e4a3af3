#pragma once

#include "core/document.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

// gRPC canonical status codes, as the cloud store reports its failures.
namespace GrpcCode {
enum : int {
    NoStatus = 0, // a failure raised on this side before any request (bad id, store not open, ...)
    Cancelled = 1,
    Unknown = 2,
    InvalidArgument = 3,
    DeadlineExceeded = 4,
    NotFound = 5,
    AlreadyExists = 6,
    PermissionDenied = 7,
    ResourceExhausted = 8,
    FailedPrecondition = 9,
    Aborted = 10,
    OutOfRange = 11,
    Unimplemented = 12,
    Internal = 13,
    Unavailable = 14,
    DataLoss = 15,
    Unauthenticated = 16,
};
}

struct StoreError
{
    int code = GrpcCode::NoStatus; // gRPC status, or NoStatus for a failure that carries none
    QString message;

    bool hasStatus() const { return code != GrpcCode::NoStatus; }
};

template<typename T> struct StoreReply
{
    std::optional<T> value;
    StoreError error;

    bool ok() const { return value.has_value(); }
    static StoreReply success(T v) { return StoreReply{std::move(v), {}}; }
    static StoreReply failure(StoreError e) { return StoreReply{std::nullopt, std::move(e)}; }
};

struct WriteDone
{
    QString updateTime; // the document's update time after the write; "" when the store did not say
};

// A place in a document: the top-level field name, then the keys of the maps below it.
using FieldPath = QStringList;

// One change to one field path of a document.
struct FieldWrite
{
    FieldPath path;
    // The value to store at `path`, replacing what is there (maps whole). Nothing: delete the path.
    std::optional<QVariant> value;
};

// One write to one document, applied atomically: the field writes first, then the increments.
// Paths not named are left as they are; a missing document is created, a missing parent map too.
// No two paths may overlap (one may not be the other or lie inside it).
struct DocumentWrite
{
    QString collection;
    QString id;
    QList<FieldWrite> fields;
    // Adds to an integer at the path; an absent or non-numeric value becomes the operand. An
    // integer sum past the 64-bit range stays at the nearest limit; a real stays a real.
    QList<std::pair<FieldPath, qint64>> increments;
    // Not empty: the write holds only while the document's last update time is this one (the
    // updateTime of a read of it); otherwise it fails with FailedPrecondition and changes nothing.
    QString ifUpdateTime = {};

    // Update: the field writes and increments; one with neither is not sent at all.
    // Touch: the same, but sent even when it has neither, so a missing document is created empty.
    // Delete: the whole document goes (a missing one is no failure); no field writes or increments.
    enum class Action { Update, Touch, Delete };
    Action action = Action::Update;

    bool isEmpty() const { return action == Action::Update && fields.isEmpty() && increments.isEmpty(); }
};

using DocumentCallback = std::function<void(const StoreReply<Document> &)>;
using CollectionCallback = std::function<void(const StoreReply<DocumentList> &)>;
using WriteCallback = std::function<void(const StoreReply<WriteDone> &)>;

// The operations the app needs from its document store. Every callback runs later on the
// thread that made the call (never from inside the call), and is dropped when `context` has been
// destroyed by then, so a closed page or a replaced holder never receives a stale answer.
class DocumentStore : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~DocumentStore() override = default;

    // Where the data lives (server and database, or file), so that what is kept on this machine
    // for one store is never replayed to another. "" when it has no lasting place.
    virtual QString location() const { return {}; }

    // One document; a document that does not exist fails with NotFound.
    virtual void getDocument(const QString &collection, const QString &id, QObject *context, DocumentCallback done) = 0;
    // A whole collection in ascending id order, one request, at most 1024 documents.
    virtual void getCollection(const QString &collection, QObject *context, CollectionCallback done) = 0;
    // One atomic write; an empty one succeeds without asking anything of the server.
    virtual void commit(const DocumentWrite &write, QObject *context, WriteCallback done) = 0;
    // Several writes, to one document or several, applied in order and atomically: all or none.
    // This base serves a single write and refuses more (Unimplemented); the stores that can do
    // better say so.
    virtual void commitAll(const QList<DocumentWrite> &writes, QObject *context, WriteCallback done);

    // Replaces the given top-level fields whole, keeps the others, creates a missing document.
    void updateFields(const QString &collection, const QString &id, const QVariantMap &fields, QObject *context,
                      WriteCallback done);
};
