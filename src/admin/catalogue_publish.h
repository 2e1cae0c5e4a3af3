#pragma once

#include "admin/catalogue.h"

#include <functional>

// Brings the database's catalogue to what a folder holds, writing only what differs.
namespace CataloguePublish {

// The most writes the database takes in one commit.
inline constexpr int MaxWritesPerCommit = 500;

struct Change
{
    enum class Kind { Add, Change, Remove };
    Kind kind;
    QString path; // "coins/1794"
    QStringList fields; // for a change: the top-level fields it sets or removes
    DocumentWrite write;

    QString toString() const;
};

// What turns `database` into `folder`: a document only in the folder is added whole, one in both
// gets the top-level fields that differ (by value and kind) set and those the folder lacks
// removed, and one only in the database is removed. Equal documents are left alone.
QList<Change> plan(const Catalogue &folder, const Catalogue &database);

// Sends the writes in order, in atomic commits of at most MaxWritesPerCommit, calling `progress`
// with the writes done and the total after each. "" when all went, else what failed (the commits
// before it stay applied; publishing again sends what is still missing).
QString apply(DocumentStore &store, const QList<Change> &changes, const std::function<void(int, int)> &progress);

} // namespace CataloguePublish
