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

template <typename T>
struct StoreReply
{
    std::optional<T> value;
    StoreError error;

    bool ok() const { return value.has_value(); }
    static StoreReply success(T v) { return StoreReply{std::move(v), {}}; }
    static StoreReply failure(StoreError e) { return StoreReply{std::nullopt, std::move(e)}; }
};

struct WriteDone
{
};

using DocumentCallback = std::function<void(const StoreReply<Document> &)>;
using CollectionCallback = std::function<void(const StoreReply<DocumentList> &)>;
using WriteCallback = std::function<void(const StoreReply<WriteDone> &)>;

// The three operations the app needs from its document store. Every callback runs later on the
// thread that made the call (never from inside the call), and is dropped when `context` has been
// destroyed by then, so a closed page or a replaced holder never receives a stale answer.
class DocumentStore : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~DocumentStore() override = default;

    // One document; a document that does not exist fails with NotFound.
    virtual void getDocument(const QString &collection, const QString &id, QObject *context,
                             DocumentCallback done) = 0;
    // A whole collection in ascending id order, one request, at most 1024 documents.
    virtual void getCollection(const QString &collection, QObject *context, CollectionCallback done) = 0;
    // Replaces the given top-level fields whole, keeps the others, creates a missing document.
    virtual void updateFields(const QString &collection, const QString &id, const QVariantMap &fields,
                              QObject *context, WriteCallback done) = 0;
};
