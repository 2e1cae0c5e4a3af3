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

// The digit of an "R5"-style label; 1 when the label is too short or its second character is no
// digit, as for the rarity of a variety.
int rarityNumber(QStringView label);
