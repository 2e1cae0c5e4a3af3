#pragma once

#include "store/document_store.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// Names are checked on this side before anything is sent or stored, so a hostile or mistyped id
// can never address another document, and the server is never asked to reject it.
namespace StoreIds {

// Empty when `segment` is acceptable as a collection name or document id; otherwise the reason.
QString segmentProblem(const QString &segment);

// Empty when `name` is acceptable as a top-level field name; otherwise the reason.
QString fieldNameProblem(const QString &name);

// A failure with code NoStatus (nothing was asked of the server), or nothing when the names are fine.
std::optional<StoreError> checkCollection(const QString &collection);
std::optional<StoreError> checkDocument(const QString &collection, const QString &id);
std::optional<StoreError> checkFieldNames(const QVariantMap &fields);
// The document's names and then the names of the fields to write.
std::optional<StoreError> checkUpdate(const QString &collection, const QString &id, const QVariantMap &fields);
// The document's names, every segment of every path, and that no two paths overlap.
std::optional<StoreError> checkWrite(const DocumentWrite &write);

} // namespace StoreIds
