#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// The pictures of the DRN wizard: one close-up per measurement and value, showing where the die
// feature stands against the date's digits or the dentils. Names are relative to the output
// directory ("assets/Graphics/drn1_3_4.png").
QStringList drnPictureNames();
// A null image for a name that drnPictureNames() does not list.
QImage drnPicture(const QString &name, int size);
