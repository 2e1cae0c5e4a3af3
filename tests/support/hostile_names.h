#pragma once

#include <QString>

namespace StoreTest {

// A `_data` table for both stores: the columns collection, id and field, and one row per name a
// store must refuse before it reads, writes or sends anything. `fine` fills the row's other columns.
void addHostileNameRows(const QString &fine);

} // namespace StoreTest
