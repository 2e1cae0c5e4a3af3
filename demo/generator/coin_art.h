#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

// How one struck piece looks: the metal's tone, how worn it is and how its surface is marked.
struct CoinLook
{
    QColor metal;
    double wear = 0.0; // 0 = as struck, 1 = worn nearly smooth
    quint64 seed = 1; // surface marks
    bool dateShown = true;
};

// Both sides are drawn on a coin of radius 100 centred at the origin of the painter's
// current transform; callers scale and place them.
void paintObverse(QPainter &p, int date, const CoinLook &look);
void paintReverse(QPainter &p, int date, const CoinLook &look);

QImage demoPhoto(bool obverse, int index, int count, int size);
QImage splashPicture(int size);
