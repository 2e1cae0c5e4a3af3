#pragma once

#include <QString>

// User IDs are stored and looked up trimmed and in lower case, so "Ann " and "ann" are one
// collector wherever the ID is typed.
namespace UserId {

inline QString normalized(const QString &typed)
{
    return typed.trimmed().toLower();
}

} // namespace UserId
