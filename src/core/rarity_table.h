#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The rarity scale of the notes' rarity links: each label with the estimated number of surviving
// specimens, rarest first.
struct RarityScaleEntry
{
    QString rarity;
    QString survivors;
};

const QList<RarityScaleEntry> &rarityScale();

// The row of the scale that stands for a rarity: the row of that label, or for a "+" or "-"
// label the scale has no row of ("R2+", "R1-") the row of its plain label; -1 for none.
int rarityScaleRow(QStringView rarity);

// The digit of an "R5"-style label; 1 when the label is too short or its second character is no
// digit, as for the rarity of a variety.
int rarityNumber(QStringView label);
