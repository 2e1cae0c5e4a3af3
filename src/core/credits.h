#pragma once

#include <QList>
#include <QString>

// The people and the institution whose work the catalogue uses, in the order the contributors
// page thanks them.
struct CreditEntry
{
    enum class Kind { person, institution };

    Kind kind = Kind::person;
    QString title;
    QString description; // may hold a line break
    QString url; // empty: no link
    QString urlName; // empty: the link shows the address itself
    QString email; // empty: no e-mail button
};

const QList<CreditEntry> &creditEntries();
