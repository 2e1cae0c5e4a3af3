#pragma once

#include <QString>

namespace StoreTest {

// Makes the journal file at `path` refuse, from now on, to record any change of `variety`, as a
// disk that fills up partway through a set of changes would ("database or disk is full"). An
// empty `variety` lets every change through again. False when the file could not be changed.
bool failJournalAt(const QString &path, const QString &variety);

} // namespace StoreTest
