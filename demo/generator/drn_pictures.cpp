#include "drn_pictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// What a picture measures.
enum class Kind {
    FeatureAboveDigits, // a point of the bust or curl, set left or right over the digits
    GapToDigit, // how far the bust or curl stands above the top of a digit
    BaseOverDentils, // where the base of the 1 falls across the dentils below it
    GapToDentils, // how far the base of the 1 stands above the dentils
};

enum class Feature { Bust, Curl, None };

struct Family
{
    QString prefix; // "drn1_"
    QString suffix; // "_4.png"
    Kind kind;
    Feature feature;
    QString digits; // the part of the date the feature is measured against
    QList<int> values;
};

QList<int> range(int from, int to)
{
    QList<int> out;
    for (int v = from; v <= to; ++v)
        out << v;
    return out;
}

const QList<Family> &families()
{
    // In the first two measurements of six, 0 is the step above 9.
    static const QList<int> oneToZero = range(1, 9) << 0;
    static const QList<Family> all = {
        {u"drn1_"_s, u"_4.png"_s, Kind::FeatureAboveDigits, Feature::Bust, u"18"_s, range(1, 8)},
        {u"drn2_"_s, u"_4.png"_s, Kind::FeatureAboveDigits, Feature::Curl, u"4"_s, range(2, 9)},
        {u"drn1_"_s, u"_6.png"_s, Kind::FeatureAboveDigits, Feature::Bust, u"1"_s, oneToZero},
        {u"drn2_"_s, u"_6.png"_s, Kind::FeatureAboveDigits, Feature::Curl, u"8"_s, oneToZero},
        {u"drn3_"_s, u"_6.png"_s, Kind::GapToDigit, Feature::Bust, u"1"_s, range(1, 9)},
        {u"drn4_"_s, u"_6.png"_s, Kind::GapToDigit, Feature::Curl, u"4"_s, range(1, 9)},
        {u"drn4_"_s, u"_5.png"_s, Kind::GapToDigit, Feature::Curl, u"5"_s, range(1, 9)},
        {u"drn5_"_s, u".png"_s, Kind::BaseOverDentils, Feature::None, u"1"_s, range(1, 8)},
        {u"drn6_"_s, u".png"_s, Kind::GapToDentils, Feature::None, u"1"_s, range(1, 9)},
    };
    return all;
}

const QString kDir = u"assets/Graphics/"_s;

QString pictureName(const Family &f, int value)
{
    return kDir + f.prefix + QString::number(value) + f.suffix;
}

// Where a value stands among the steps of its scale, 0 to 1 (0 counts as the step after 9).
double stepFraction(const Family &f, int value)
{
    const int step = value == 0 ? 10 : value;
    const int lo = f.values.first();
    int hi = lo;
    for (int v : f.values)
        hi = std::max(hi, v == 0 ? 10 : v);
    return hi == lo ? 0.5 : double(step - lo) / double(hi - lo);
}

const QColor kField(0xb8, 0x6a, 0x3c);
const QColor kRelief(0x7a, 0x3c, 0x1c);
const QColor kHighlight(0xf0, 0xb0, 0x80);
const QColor kGuide(0x21, 0x96, 0xf3);

QFont digitFont(double pixelSize)
{
    QFont font(u"DejaVu Serif"_s);
    font.setPixelSize(int(pixelSize));
    font.setBold(true);
    return font;
}

// Raised metal: a light edge up and left, the body in shadow colour.
void drawRelief(QPainter &p, const QPainterPath &path)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kHighlight);
    p.drawPath(path.translated(-1.2, -1.2));
    p.setBrush(kRelief);
    p.drawPath(path);
}

void drawGuide(QPainter &p, QPointF a, QPointF b, bool arrows)
{
    QPen pen(kGuide, 1.6);
    if (!arrows)
        pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.drawLine(a, b);
    if (!arrows)
        return;
    const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
    const QPointF n(-d.y(), d.x());
    for (const auto &[tip, dir] : {std::pair{a, d}, std::pair{b, -d}}) {
        p.drawLine(tip, tip + dir * 6 + n * 3.5);
        p.drawLine(tip, tip + dir * 6 - n * 3.5);
    }
}

// The bust's truncation comes down from the upper left to a point at `tip`; the curl is a
// rolled lock whose point hangs at `tip`.
QPainterPath featurePath(Feature feature, QPointF tip, double s)
{
    QPainterPath path;
    if (feature == Feature::Bust) {
        path.moveTo(tip);
        path.cubicTo(tip + QPointF(-14 * s, -10 * s), tip + QPointF(-40 * s, -30 * s), tip + QPointF(-70 * s, -60 * s));
        path.lineTo(tip + QPointF(-30 * s, -60 * s));
        path.cubicTo(tip + QPointF(-18 * s, -35 * s), tip + QPointF(-6 * s, -16 * s), tip);
    } else if (feature == Feature::Curl) {
        const QPointF c = tip + QPointF(0, -18 * s);
        path.addEllipse(c, 12 * s, 12 * s);
        QPainterPath hole;
        hole.addEllipse(c + QPointF(2 * s, -2 * s), 5 * s, 5 * s);
        path = path.subtracted(hole);
        QPainterPath point;
        point.moveTo(c + QPointF(-7 * s, 8 * s));
        point.quadTo(c + QPointF(-2 * s, 16 * s), tip);
        point.quadTo(c + QPointF(6 * s, 14 * s), c + QPointF(8 * s, 9 * s));
        point.closeSubpath();
        path = path.united(point);
    }
    return path;
}

QPainterPath dentils(double left, double top, double width, double period, double height)
{
    QPainterPath path;
    for (double x = left; x < width + period; x += period)
        path.addRoundedRect(QRectF(x, top, period * 0.62, height), 2, 2);
    return path;
}

} // namespace

QStringList drnPictureNames()
{
    QStringList names;
    for (const Family &f : families())
        for (int v : f.values)
            names << pictureName(f, v);
    return names;
}

QImage drnPicture(const QString &name, int size)
{
    const Family *family = nullptr;
    int value = 0;
    for (const Family &f : families())
        for (int v : f.values)
            if (pictureName(f, v) == name) {
                family = &f;
                value = v;
            }
    if (!family)
        return QImage();

    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size / 150.0;

    QRadialGradient field(QPointF(size * 0.35, size * 0.3), size * 0.9);
    field.setColorAt(0, kField.lighter(118));
    field.setColorAt(1, kField.darker(135));
    p.fillRect(img.rect(), field);

    const double t = stepFraction(*family, value);
    const QFont font = digitFont(family->digits.size() > 1 ? 58 * s : 64 * s);
    const QFontMetricsF fm(font);
    const double digitsWidth = fm.horizontalAdvance(family->digits);
    const double capHeight = fm.capHeight();

    switch (family->kind) {
    case Kind::FeatureAboveDigits: {
        // The digits sit low; the feature's point moves from their left edge to their right.
        const double left = (size - digitsWidth) / 2;
        const double baseline = 135 * s;
        QPainterPath digits;
        digits.addText(left, baseline, font, family->digits);
        drawRelief(p, digits);
        const QPointF tip(left + t * digitsWidth, baseline - capHeight - 22 * s);
        drawRelief(p, featurePath(family->feature, tip, s));
        drawGuide(p, tip, QPointF(tip.x(), baseline), false);
        break;
    }
    case Kind::GapToDigit: {
        // The higher the value, the wider the gap between the digit's top and the feature.
        const double baseline = 140 * s;
        const double left = (size - digitsWidth) / 2;
        QPainterPath digit;
        digit.addText(left, baseline, font, family->digits);
        drawRelief(p, digit);
        const double digitTop = baseline - capHeight;
        const double gap = (4 + 36 * t) * s;
        const QPointF tip(left + digitsWidth * 0.55, digitTop - gap);
        drawRelief(p, featurePath(family->feature, tip, s));
        drawGuide(p, QPointF(left - 8 * s, digitTop), QPointF(left - 8 * s, digitTop - gap), true);
        break;
    }
    case Kind::BaseOverDentils: {
        // The base of the 1 is fixed; the dentils below it slide by one period across the scale.
        const double baseline = 96 * s;
        const double left = 40 * s;
        QPainterPath one;
        one.addText(left, baseline, font, family->digits);
        drawRelief(p, one);
        const double baseLeft = one.boundingRect().left();
        const double period = 22 * s;
        drawRelief(p, dentils(baseLeft - period * (0.2 + 0.8 * t) - 3 * period, 112 * s, size, period, 40 * s));
        drawGuide(p, QPointF(baseLeft, baseline), QPointF(baseLeft, size), false);
        break;
    }
    case Kind::GapToDentils: {
        const double period = 22 * s;
        const double dentilTop = 120 * s;
        const double baseline = dentilTop - (4 + 40 * t) * s;
        const double left = 40 * s;
        QPainterPath one;
        one.addText(left, baseline, font, family->digits);
        drawRelief(p, one);
        drawRelief(p, dentils(-period / 2, dentilTop, size, period, 40 * s));
        const double x = one.boundingRect().left() - 10 * s;
        drawGuide(p, QPointF(x, baseline), QPointF(x, dentilTop), true);
        break;
    }
    }

    // The value in a corner, readable when the picture is shown dimmed without its badge.
    QFont small(u"DejaVu Sans"_s);
    small.setPixelSize(int(15 * s));
    small.setBold(true);
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 220));
    p.drawText(QRectF(0, 0, size - 6 * s, size - 4 * s), Qt::AlignRight | Qt::AlignBottom, QString::number(value));
    p.end();
    return img;
}
