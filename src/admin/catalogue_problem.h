#pragma once

#include <QList>
#include <QString>

// One thing wrong in a catalogue folder: the file (relative to the folder), the field inside it
// ("varieties.S-1.rarity"; "" for the file as a whole) and what is wrong.
struct CatalogueProblem
{
    QString file;
    QString field;
    QString message;

    QString toString() const
    {
        return field.isEmpty() ? file + QStringLiteral(": ") + message
                               : file + QStringLiteral(": ") + field + QStringLiteral(": ") + message;
    }
};

using CatalogueProblems = QList<CatalogueProblem>;
