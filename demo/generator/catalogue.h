#pragma once

#include <QByteArray>
#include <QStringList>

// The date each demo photograph shows; photos are picked for a variety by closeness of date
// and design period, so the pictures under a 1794 variety look like a 1790s coin.
int photoDate(int index, int count);

// Builds the whole demo catalogue (settings, coins, notes, users, collections) as the
// store's typed-value JSON. obverse/reverse are the photo file names available.
QByteArray buildCatalogueJson(const QStringList &obverse, const QStringList &reverse);
