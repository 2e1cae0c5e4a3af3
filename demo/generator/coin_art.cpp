/*
 * Draws large-cent style coins procedurally with QPainter, as demo photographs and as a splash
 * picture. Coins are painted in their own units, centred on the origin with radius 100 and y
 * pointing down, and the two image builders set up the transform that maps this to pixels. A
 * CoinLook supplies metal, wear and seed; Palette turns the first two into the colours and relief
 * depth the painting helpers share. Each face is layered: blank, then head or wreath, then
 * lettering, then surface marks over everything. Random detail comes from Prng streams seeded by
 * the look, not from global state.
 */
#include "coin_art.h"
#include "catalogue.h"
#include "period.h"
#include "prng.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// Blends linearly per channel, alpha included: t = 0 gives a and t = 1 gives b. Nothing clamps t,
// so callers keep it within 0 to 1.
QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// The size is in pixels of the painter's logical space, so it is really in coin units: 16 means 16
// hundredths of the coin's radius, whatever the image size. The text becomes paths before drawing,
// so it scales and rotates with the coin.
QFont legendFont(int pixelSize, bool bold = true)
{
    QFont f(u"DejaVu Serif"_s);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// The point is the middle of the baseline, not of the letters, so capitals stand wholly above it.
// Horizontal centring uses the advance width.
QPainterPath centredText(const QString &text, const QFont &font, QPointF baselineCentre)
{
    QPainterPath path;
    const QFontMetricsF fm(font);
    path.addText(baselineCentre.x() - fm.horizontalAdvance(text) / 2, baselineCentre.y(), font, text);
    return path;
}

// Letters set around the rim, reading clockwise, their feet towards the centre.
// centreDeg is measured clockwise from the top.
QPainterPath arcText(const QString &text, const QFont &font, double radius, double centreDeg, double spacing = 1.0)
{
    const QFontMetricsF fm(font);
    double total = 0;
    for (const QChar c : text)
        total += fm.horizontalAdvance(c) * spacing;
    // Arc length divided by radius gives radians. Text 148 units long at radius 74 spans 2
    // radians, so with centreDeg 0 it starts at -1 and ends at +1.
    double angle = qDegreesToRadians(centreDeg) - total / radius / 2;
    QPainterPath path;
    for (const QChar c : text) {
        const double w = fm.horizontalAdvance(c) * spacing;
        const double mid = angle + w / radius / 2;
        QPainterPath glyph;
        // The glyph is centred on its plain advance while its slot has the spaced one, so extra
        // spacing falls equally on both sides of the letter.
        glyph.addText(-fm.horizontalAdvance(c) / 2, 0, font, QString(c));
        QTransform t;
        // QTransform applies the last call first: the letter is turned about its own baseline
        // centre, then moved out to the rim. Reversing these two calls would swing it round the
        // coin's centre a second time.
        t.translate(radius * std::sin(mid), -radius * std::cos(mid));
        t.rotateRadians(mid);
        path.addPath(t.map(glyph));
        angle += w / radius;
    }
    return path;
}

// Letters set along the bottom, reading left to right, their feet towards the rim.
QPainterPath lowerArcText(const QString &text, const QFont &font, double radius, double spacing = 1.0)
{
    const QFontMetricsF fm(font);
    double total = 0;
    for (const QChar c : text)
        total += fm.horizontalAdvance(c) * spacing;
    // Here angles are measured from the bottom of the coin and grow to the right, so the text
    // starts at the negative half of its span.
    double angle = -total / radius / 2;
    QPainterPath path;
    for (const QChar c : text) {
        const double w = fm.horizontalAdvance(c) * spacing;
        const double mid = angle + w / radius / 2;
        QPainterPath glyph;
        // Lowering the baseline by 0.7 of the ascent pushes the letters outwards, so the radius
        // marks roughly their tops, whereas in arcText it marks their feet.
        glyph.addText(-fm.horizontalAdvance(c) / 2, fm.ascent() * 0.7, font, QString(c));
        QTransform t;
        t.translate(radius * std::sin(mid), radius * std::cos(mid));
        // The turn is opposite to arcText's: right of the bottom, a letter must lean anticlockwise
        // for its feet to keep facing the rim.
        t.rotateRadians(-mid);
        path.addPath(t.map(glyph));
        angle += w / radius;
    }
    return path;
}

// Twelve corners 30 degrees apart alternate between the outer radius and 0.45 of it, which makes
// six points. With rotation 0 the first point faces straight up; rotation is in radians,
// clockwise.
QPainterPath star(QPointF c, double outer, double rotation)
{
    QPainterPath s;
    for (int i = 0; i < 12; ++i) {
        const double r = i % 2 == 0 ? outer : outer * 0.45;
        const double a = rotation + i * std::numbers::pi / 6;
        const QPointF pt(c.x() + r * std::sin(a), c.y() - r * std::cos(a));
        if (i == 0)
            s.moveTo(pt);
        else
            s.lineTo(pt);
    }
    s.closeSubpath();
    return s;
}

// The field, rim and dentils share one palette derived from the metal and the wear.
struct Palette
{
    QColor field, fieldLight, fieldDark, body, bodyLight, highlight, shadow, line;
    // Offset, in coin units, between a raised shape and its shadow. It runs from 1.3 at wear 0
    // down to 0.585 at wear 1, so worn coins look flatter.
    double depth;

    explicit Palette(const CoinLook &look)
    {
        const QColor m = look.metal;
        const double w = look.wear;
        field = m;
        fieldLight = m.lighter(135);
        fieldDark = m.darker(165);
        // Worn high points go a shade lighter and flatter; fresh ones stand out brightly.
        body = mix(m.lighter(128), m.lighter(112), w);
        bodyLight = mix(m.lighter(165), m.lighter(125), w);
        // Wear also fades the edges: from wear 0 to 1 the alpha of the highlight falls from 190 to
        // 110, of the shadow from 210 to 120 and of engraved lines from 200 to 70. Wear is
        // expected within 0 to 1.
        highlight = withAlpha(m.lighter(185), int(190 - 80 * w));
        shadow = withAlpha(m.darker(260), int(210 - 90 * w));
        line = withAlpha(m.darker(190), int(200 - 130 * w));
        depth = 1.3 * (1.0 - 0.55 * w);
    }
};

// Fakes height with three fills: a shadow shifted down and right, a highlight shifted up and left,
// and the body on top, which leaves just thin slivers of the other two. The order matters, since
// the body must cover both. The gradient spans the bounding box of the whole path, so shapes
// passed in together are shaded as one. An empty path draws nothing.
void relief(QPainter &p, const QPainterPath &path, const Palette &pal, double scale = 1.0)
{
    const double d = pal.depth * scale;
    p.fillPath(path.translated(d, d), pal.shadow);
    p.fillPath(path.translated(-d * 0.6, -d * 0.6), pal.highlight);
    const QRectF b = path.boundingRect();
    QLinearGradient g(b.topLeft(), b.bottomRight());
    g.setColorAt(0, pal.bodyLight);
    g.setColorAt(1, pal.body);
    p.fillPath(path, g);
}

// The reverse of relief: the light copy lies down and right of the dark line, so the stroke reads
// as a groove lit from the upper left. The dark line goes on last to stay crisp.
void engrave(QPainter &p, const QPainterPath &path, const Palette &pal, double width)
{
    p.strokePath(path.translated(0.35, 0.35), QPen(withAlpha(pal.highlight, pal.highlight.alpha() / 2), width * 0.8));
    p.strokePath(path, QPen(pal.line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void paintBlank(QPainter &p, const Palette &pal)
{
    QRadialGradient field(QPointF(-28, -32), 150);
    field.setColorAt(0, pal.fieldLight);
    field.setColorAt(0.55, pal.field);
    field.setColorAt(1, pal.fieldDark);
    p.setPen(Qt::NoPen);
    p.setBrush(field);
    p.drawEllipse(QPointF(0, 0), 100, 100);

    // Raised rim: bright where the light strikes its outer slope, dark on the inner one.
    QPainterPath rim;
    rim.addEllipse(QPointF(0, 0), 100, 100);
    QPainterPath inner;
    inner.addEllipse(QPointF(0, 0), 93, 93);
    // Subtracting the inner disc leaves a ring from radius 93 to 100, so the rim's gradient does
    // not paint over the field.
    rim = rim.subtracted(inner);
    QLinearGradient rg(QPointF(-70, -70), QPointF(70, 70));
    rg.setColorAt(0, pal.bodyLight);
    rg.setColorAt(1, pal.fieldDark);
    p.fillPath(rim, rg);
    QPen innerEdge(pal.shadow, 1.2);
    p.setPen(innerEdge);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0.4, 0.4), 93, 93);

    QPainterPath dentils;
    for (int i = 0; i < 110; ++i) {
        const double a = i * 2 * std::numbers::pi / 110;
        QPainterPath tooth;
        // One tooth at the top, reaching from the rim's inner edge at 93 in to 88.8, is copied
        // round the circle. At 110 teeth the pitch is about 5.3 units against a width of 2.2, so
        // gaps remain. Lettering and stars have to stay inside 88.8 to clear them.
        tooth.addRoundedRect(QRectF(-1.1, -93, 2.2, 4.2), 0.8, 0.8);
        QTransform t;
        t.rotateRadians(a);
        dentils.addPath(t.map(tooth));
    }
    relief(p, dentils, pal, 0.5);
}

// Surface marks: fine grain, a few scratches and, on worn pieces, dark spots of corrosion.
void paintSurface(QPainter &p, const CoinLook &look)
{
    // Grain, spots and scratches all draw from this one stream, so adding, removing or reordering
    // a draw changes the marks that come after it.
    Prng rng(look.seed);
    QPainterPath disc;
    disc.addEllipse(QPointF(0, 0), 99.5, 99.5);
    p.save();
    p.setClipPath(disc);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 2600; ++i) {
        const double a = rng.between(0, 2 * std::numbers::pi);
        // The square root spreads the grains evenly by area; a plain random radius would crowd
        // them at the centre. Half of them fall beyond about 0.71 of the radius.
        const double r = 99 * std::sqrt(rng.unit());
        const bool light = rng.percent(50);
        p.setBrush(light ? QColor(255, 230, 200, 18) : QColor(30, 10, 0, 26));
        p.drawEllipse(QPointF(r * std::sin(a), r * std::cos(a)), 0.35, 0.35);
    }
    // Truncation lets nearly fresh coins go without spots: wear 0.02 gives 0, 0.05 gives 1 and
    // 0.85 gives 22. Scratches below never drop under 2 and reach 7 at wear 0.85.
    const int spots = int(look.wear * 26);
    for (int i = 0; i < spots; ++i) {
        const double a = rng.between(0, 2 * std::numbers::pi);
        const double r = 95 * std::sqrt(rng.unit());
        p.setBrush(QColor(25, 15, 8, rng.range(40, 110)));
        p.drawEllipse(QPointF(r * std::sin(a), r * std::cos(a)), rng.between(0.4, 1.8), rng.between(0.4, 1.4));
    }
    const int scratches = 2 + int(look.wear * 6);
    for (int i = 0; i < scratches; ++i) {
        const QPointF from(rng.between(-70, 70), rng.between(-70, 70));
        const QPointF to = from + QPointF(rng.between(-25, 25), rng.between(-25, 25));
        p.setPen(QPen(QColor(255, 220, 190, 45), 0.35));
        p.drawLine(from, to);
    }
    // Soft light from the upper left, as under a lamp.
    QRadialGradient sheen(QPointF(-40, -45), 90);
    sheen.setColorAt(0, QColor(255, 240, 220, 46));
    sheen.setColorAt(1, QColor(255, 240, 220, 0));
    // The scratches left a pen set; without clearing it the sheen would get an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawEllipse(QPointF(0, 0), 100, 100);
    p.restore();
}

// A profile facing right, traced clockwise from the top of the forehead over nose, lips and chin
// to the cut of the neck, then up the back of the head. The tip of the nose is at (35, -4). These
// are head coordinates, which paintHead maps onto the coin.
QPainterPath headOutline()
{
    QPainterPath h;
    h.moveTo(-10, -52);
    h.cubicTo(10, -54, 22, -42, 24, -30);
    h.cubicTo(25, -24, 26, -20, 30, -14);
    h.lineTo(35, -4);
    h.cubicTo(33, -2, 30, -1, 28, 0);
    h.cubicTo(30, 2, 31, 4, 29, 6);
    h.lineTo(27, 7);
    h.cubicTo(29, 9, 29, 11, 27, 13);
    h.cubicTo(24, 15, 24, 17, 26, 21);
    h.cubicTo(27, 26, 22, 29, 15, 29);
    h.cubicTo(10, 32, 9, 40, 11, 50);
    h.cubicTo(0, 54, -14, 54, -24, 50);
    h.cubicTo(-26, 40, -29, 28, -34, 18);
    h.cubicTo(-44, 0, -40, -40, -10, -52);
    h.closeSubpath();
    return h;
}

// Everything behind the hairline.
QPainterPath hairRegion()
{
    QPainterPath r;
    r.moveTo(24, -60);
    r.cubicTo(22, -44, 10, -36, 6, -26);
    r.cubicTo(2, -16, -2, -8, -4, 2);
    r.cubicTo(-6, 12, -14, 18, -30, 26);
    // Just the right edge is shaped. The other corners lie well outside the head, so that
    // intersecting with the outline leaves the head's own contour as the back of the hair.
    r.lineTo(-60, 40);
    r.lineTo(-60, -60);
    r.closeSubpath();
    return r;
}

// All shapes here are built in head coordinates and must pass through the same place transform, or
// they drift off the face. The seed affects nothing but the hair strands.
void paintHead(QPainter &p, Period design, const Palette &pal, quint64 seed)
{
    Prng rng(seed);
    QTransform place;
    place.translate(4, -4);
    // Scaling happens before the shift: the nose tip at (35, -4) lands at about (43.2, -8.5) on
    // the coin.
    place.scale(1.12, 1.12);

    QPainterPath head = headOutline();
    QPainterPath extras; // locks, cap, drapery: relief that is not part of the face

    if (design == Period::FlowingHair || design == Period::Cap) {
        for (int i = 0; i < 4; ++i) {
            const double y = -30 + i * 14;
            QPainterPath lock;
            lock.moveTo(-30, y);
            lock.cubicTo(-46, y + 2, -50, y + 12 + i, -58 - i * 2, y + 20);
            lock.cubicTo(-48, y + 16, -42, y + 12, -30, y + 9);
            lock.closeSubpath();
            extras.addPath(lock);
        }
    }
    if (design == Period::Cap) {
        QPainterPath pole;
        pole.moveTo(-14, 58);
        pole.lineTo(-53, -16);
        pole.lineTo(-50, -17);
        pole.lineTo(-11, 57);
        pole.closeSubpath();
        QPainterPath cap;
        cap.moveTo(-66, -12);
        cap.cubicTo(-68, -26, -58, -34, -46, -30);
        cap.cubicTo(-51, -26, -52, -21, -49, -15);
        cap.cubicTo(-54, -12, -61, -10, -66, -12);
        cap.closeSubpath();
        extras.addPath(pole);
        extras.addPath(cap);
    }
    if (design == Period::Drape) {
        QPainterPath drape;
        drape.moveTo(-30, 38);
        drape.cubicTo(-14, 44, 4, 40, 18, 46);
        drape.cubicTo(24, 50, 22, 56, 14, 58);
        drape.lineTo(-34, 58);
        drape.closeSubpath();
        extras.addPath(drape);
    }
    if (design == Period::Braid) {
        QPainterPath bun;
        bun.addEllipse(QPointF(-30, -6), 13, 15);
        extras.addPath(bun);
    }

    // Extras go down before the head, so the head hides their inner ends and they seem to emerge
    // from behind it. For designs without extras the path is empty and nothing is drawn.
    relief(p, place.map(extras), pal);
    relief(p, place.map(head), pal, 1.6);

    // Hair: strands following the back of the head, cut off at the hairline.
    const QPainterPath hair = place.map(head.intersected(hairRegion()));
    // The clip must last for the strands alone; the restore lets the hairline, face and band below
    // be drawn outside the hair.
    p.save();
    p.setClipPath(hair);
    QPainterPath strands;
    for (int i = 0; i < 16; ++i) {
        // Strands are 3.2 apart and each shifts by at most 0.6, so neighbours keep a gap of at
        // least 2 in r and do not swap places.
        const double r = 10 + i * 3.2 + rng.between(-0.6, 0.6);
        QPainterPath s;
        s.moveTo(10 - r * 0.2, -50 + r * 0.1);
        s.cubicTo(-r * 0.6, -46 + r * 0.2, -r, -20 + r * 0.1, -r * 0.7 - 6, 30);
        strands.addPath(s);
    }
    engrave(p, place.map(strands), pal, 0.45);
    p.restore();

    QPainterPath hairline;
    hairline.moveTo(22, -42);
    hairline.cubicTo(10, -36, 4, -20, 0, -6);
    engrave(p, place.map(hairline), pal, 0.6);

    QPainterPath face;
    face.moveTo(14, -17); // eye
    face.quadTo(18, -20, 22, -16);
    face.quadTo(18, -15, 14, -17);
    face.moveTo(16, -24); // brow
    face.quadTo(20, -26, 25, -22);
    face.moveTo(24, 7); // mouth
    face.lineTo(28, 7);
    face.moveTo(8, 38); // neck line
    face.quadTo(2, 32, -4, 30);
    engrave(p, place.map(face), pal, 0.55);

    if (design == Period::Band || design == Period::Coronet || design == Period::Braid) {
        const bool coronet = design != Period::Band;
        QPainterPath band;
        band.moveTo(20, -46);
        band.cubicTo(8, -40, -12, -34, -26, -24);
        band.lineTo(-24, -19);
        band.cubicTo(-10, -29, 10, -35, 22, -40);
        band.closeSubpath();
        // Coronet and Braid both add a raised peak above the plain band. It overlaps the band, so
        // the outline is simplified before filling to remove crossing edges.
        if (coronet) {
            band.moveTo(22, -40);
            band.cubicTo(16, -52, -8, -52, -26, -24);
            band.lineTo(-24, -20);
            band.cubicTo(-10, -44, 12, -46, 22, -40);
            band.closeSubpath();
        }
        const QPainterPath mapped = place.map(band.simplified());
        relief(p, mapped, pal);
        QFont f = legendFont(5);
        QPainterPath word;
        word.addText(0, 0, f, u"LIBERTY"_s);
        QTransform t;
        t.translate(-22, -22.5);
        // The word is laid out flat at the origin, tilted 22 degrees anticlockwise to follow the
        // band's slope, moved to its left end, and then mapped with the rest of the head.
        t.rotate(-22);
        engrave(p, place.map(t.map(word)), pal, 0.35);
    }
    if (design == Period::Braid) {
        QPainterPath cords;
        for (int i = 0; i < 9; ++i) {
            // The angle runs from 90 to 270 degrees, so the nine beads follow the bun's left half,
            // from bottom to top, on the side away from the face.
            const double a = i * std::numbers::pi / 8 + std::numbers::pi / 2;
            cords.addEllipse(QPointF(-30 + 10 * std::cos(a) * 1.1, -6 + 12 * std::sin(a)), 1.1, 1.1);
        }
        engrave(p, place.map(cords), pal, 0.5);
    }
}

// Both branches are computed as one, with side mirroring the angle: side 1 climbs the left of the
// coin and side -1 the right. Leaf lengths come from one stream in turn, so the two branches are
// not exact mirror images.
void paintWreath(QPainter &p, const Palette &pal, bool closed, quint64 seed)
{
    Prng rng(seed);
    QPainterPath leaves;
    QPainterPath stems;
    const double r = 56;
    // Shapes a leaf along the positive x axis from its base at the origin, then turns it and moves
    // the base to the given point.
    const auto leaf = [](QPointF at, double angle, double len, double width) {
        QPainterPath l;
        l.moveTo(0, 0);
        l.quadTo(len * 0.5, -width, len, 0);
        l.quadTo(len * 0.5, width, 0, 0);
        QTransform t;
        t.translate(at.x(), at.y());
        t.rotateRadians(angle);
        return t.map(l);
    };
    for (int side = -1; side <= 1; side += 2) {
        // Degrees clockwise from the top, so 180 is the bottom. A closed wreath stops 2 degrees
        // short of the top on each side, an open one 28 degrees, leaving a 56 degree gap.
        const double startDeg = closed ? 182 : 196;
        const double endDeg = closed ? 358 : 332;
        QPainterPath stem;
        for (double deg = startDeg; deg <= endDeg + 0.01; deg += 2) {
            const double a = qDegreesToRadians(deg) * side;
            const QPointF pt(r * std::sin(a), -r * std::cos(a));
            if (deg == startDeg)
                stem.moveTo(pt);
            else
                stem.lineTo(pt);
        }
        stems.addPath(stem);
        int k = 0;
        for (double deg = startDeg + 6; deg < endDeg; deg += 11, ++k) {
            const double a = qDegreesToRadians(deg) * side;
            const QPointF pt(r * std::sin(a), -r * std::cos(a));
            // Leaves point along the branch towards its tip, splayed to both sides.
            const double b = qDegreesToRadians(deg + 1) * side;
            // The branch's direction is taken from the step to a point one degree further on.
            // Multiplying the splay by side in the lines below keeps the longer leaf of each pair
            // on the inner side of both branches.
            const double dir = std::atan2(-r * std::cos(b) - pt.y(), r * std::sin(b) - pt.x());
            const double len = 11 + rng.between(-1.5, 1.5);
            leaves.addPath(leaf(pt, dir + side * 0.6, len, 3.6));
            leaves.addPath(leaf(pt, dir - side * 0.6, len * 0.9, 3.2));
            // A berry sits at k = 1, 4, 7 and so on, pulled in to 0.86 of the radius, about 48, so
            // that it hangs inside the stem.
            if (k % 3 == 1) {
                const QPointF berry(pt.x() * 0.86, pt.y() * 0.86);
                leaves.addEllipse(berry, 1.6, 1.6);
            }
        }
    }
    // Stems are open lines, which relief would fill as areas, so their shadow and body are stroked
    // by hand. They precede the leaves, which cover them.
    p.strokePath(stems.translated(pal.depth * 0.7, pal.depth * 0.7), QPen(pal.shadow, 2.2));
    p.strokePath(stems, QPen(pal.body, 1.8));
    relief(p, leaves, pal);

    // Bow where the branches meet.
    QPainterPath bow;
    bow.addEllipse(QPointF(-6, r - 1), 6, 3.2);
    bow.addEllipse(QPointF(6, r - 1), 6, 3.2);
    QPainterPath ends;
    ends.moveTo(-2, r);
    ends.cubicTo(-6, r + 6, -12, r + 9, -16, r + 11);
    ends.lineTo(-13, r + 12);
    ends.cubicTo(-9, r + 9, -4, r + 6, 0, r + 1);
    ends.moveTo(2, r);
    ends.cubicTo(6, r + 6, 12, r + 9, 16, r + 11);
    ends.lineTo(13, r + 12);
    ends.cubicTo(9, r + 9, 4, r + 6, 0, r + 1);
    // Uniting the shapes keeps the overlap of loops and tails solid; merely adding the paths would
    // punch holes there under the default odd-even fill.
    relief(p, ends.united(bow), pal);
}

} // namespace

void paintObverse(QPainter &p, int date, const CoinLook &look)
{
    const Palette pal(look);
    const Period design = periodOf(date);
    paintBlank(p, pal);
    // The constant gives the hair a different seed from the surface marks, which use look.seed
    // itself. paintReverse does the same for its wreath.
    paintHead(p, design, pal, look.seed ^ 0x51);

    if (look.dateShown)
        relief(p, centredText(QString::number(date), legendFont(17), QPointF(0, 86)), pal);
    // This comparison, like the one for the closed wreath in paintReverse, depends on the order in
    // which Period declares its values; reordering them would change the designs.
    if (design <= Period::Drape) {
        relief(p, arcText(u"LIBERTY"_s, legendFont(16), 74, 0, 1.25), pal);
    } else {
        QPainterPath stars;
        for (int i = 0; i < 13; ++i) {
            // Thirteen stars run from -132 to +132 degrees, leaving 96 degrees free at the bottom
            // for the date. Passing the angle as rotation turns one point of each star towards the
            // rim, where it reaches 86.2, just inside the dentils.
            const double deg = -132 + i * 22;
            const double a = qDegreesToRadians(deg);
            stars.addPath(star(QPointF(80 * std::sin(a), -80 * std::cos(a)), 6.2, a));
        }
        relief(p, stars, pal, 0.8);
    }
    paintSurface(p, look);
}

void paintReverse(QPainter &p, int date, const CoinLook &look)
{
    const Palette pal(look);
    const Period design = periodOf(date);
    paintBlank(p, pal);
    const bool closed = design >= Period::Band;
    paintWreath(p, pal, closed, look.seed ^ 0x77);

    const QFont big = legendFont(closed ? 19 : 16);
    QPainterPath value = centredText(u"ONE"_s, big, QPointF(0, closed ? -4 : -6));
    value.addPath(centredText(u"CENT"_s, big, QPointF(0, closed ? 18 : 14)));
    relief(p, value, pal);
    if (closed) {
        relief(p, arcText(u"UNITED STATES OF AMERICA"_s, legendFont(12), 72, 0, 1.12), pal, 0.8);
    } else {
        relief(p, arcText(u"UNITED STATES OF AMERICA"_s, legendFont(11), 72, 0, 1.05), pal, 0.8);
        relief(p, lowerArcText(u"1/100"_s, legendFont(10), 78), pal, 0.8);
    }
    paintSurface(p, look);
}

// Renders one face as a square opaque picture. The result depends only on the arguments, through
// photoDate and streamSeed, and size must be positive for there to be an image to paint on. Each
// side passes its own stream numbers, so tone, wear and tilt are drawn separately for obverse and
// reverse. The date still selects the design even though it is not lettered on the coin.
QImage demoPhoto(bool obverse, int index, int count, int size)
{
    const int date = photoDate(index, count);
    Prng rng(streamSeed(obverse ? 11 : 13, index));

    // Tones from fresh mint red through red-brown to the dark chocolate of old collections.
    static const QColor tones[] = {QColor(0xc4, 0x6a, 0x3c), QColor(0xa8, 0x5a, 0x34), QColor(0x8d, 0x4e, 0x2e),
                                   QColor(0x74, 0x45, 0x2c), QColor(0x5e, 0x3c, 0x28), QColor(0x7a, 0x55, 0x36)};
    CoinLook look;
    look.metal = tones[rng.below(6)];
    look.wear = rng.between(0.05, 0.85);
    look.seed = streamSeed(obverse ? 17 : 19, index);
    // One photograph stands for the varieties of several neighbouring dates, so a date on it
    // would be wrong on most of their cards.
    look.dateShown = false;

    QImage img(size, size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, size);
    bg.setColorAt(0, QColor(0x3b, 0x3a, 0x38));
    bg.setColorAt(1, QColor(0x1d, 0x1c, 0x1b));
    p.fillRect(img.rect(), bg);

    // The coin takes 91 percent of the width: at size 1000 the radius is 455 pixels, with a margin
    // of 45.
    const double radius = size * 0.455;
    QRadialGradient shadow(QPointF(size / 2.0 + size * 0.012, size / 2.0 + size * 0.018), radius * 1.08);
    // The shadow is solid out to 0.9 of its radius, which is already under the coin's edge, and
    // fades from there, so just a soft fringe shows.
    shadow.setColorAt(0.9, QColor(0, 0, 0, 140));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(size / 2.0 + size * 0.012, size / 2.0 + size * 0.018), radius * 1.08, radius * 1.08);

    // Calls apply to the art in reverse: scaled from 100 units to the pixel radius, tilted, then
    // moved to the middle of the image.
    p.translate(size / 2.0, size / 2.0);
    p.rotate(rng.between(-6, 6)); // photographs are never squared up exactly
    p.scale(radius / 100, radius / 100);
    if (obverse)
        paintObverse(p, date, look);
    else
        paintReverse(p, date, look);
    // Painting is ended explicitly because the painter's destructor would run only after the
    // return value had been formed.
    p.end();
    return img;
}

// Composes two overlapping coins on a transparent background, a reverse behind and an obverse in
// front. Positions are laid out for a 700 pixel square and scaled by s. Size should be at least
// 10, as the shadow is drawn at a tenth of it in whole pixels.
QImage splashPicture(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);

    struct Placed
    {
        QPointF centre;
        double radius;
        double angle;
        bool obverse;
    };
    const double s = size / 700.0;
    // Array order is painting order, so the reverse must stay first to end up behind. Angles are
    // in degrees, clockwise when positive.
    const Placed coins[] = {{QPointF(250 * s, 255 * s), 205 * s, -14, false},
                            {QPointF(430 * s, 430 * s), 235 * s, 6, true}};

    // A soft shadow: the silhouettes drawn small and scaled up smoothly, which blurs them.
    const int small = size / 10;
    QImage sh(small, small, QImage::Format_ARGB32_Premultiplied);
    sh.fill(Qt::transparent);
    {
        QPainter sp(&sh);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.setPen(Qt::NoPen);
        sp.setBrush(QColor(0, 0, 0, 120));
        for (const Placed &c : coins)
            sp.drawEllipse((c.centre + QPointF(16 * s, 22 * s)) / 10, c.radius / 10, c.radius / 10);
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The enlargement has two smooth steps: at size 700 the shadow grows from 70 to 140 pixels
    // here, then to 700 as it is drawn.
    p.drawImage(QRectF(0, 0, size, size),
                sh.scaled(small * 2, small * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    for (const Placed &c : coins) {
        CoinLook look;
        look.metal = c.obverse ? QColor(0xc8, 0x70, 0x40) : QColor(0xa0, 0x58, 0x34);
        look.wear = c.obverse ? 0.02 : 0.15;
        look.seed = c.obverse ? 1794 : 1796;
        p.save();
        p.translate(c.centre);
        p.rotate(c.angle);
        p.scale(c.radius / 100, c.radius / 100);
        if (c.obverse) {
            // The front coin throws a thin contact shadow on the one behind it.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 70));
            // Drawn before the front coin, which then covers all but a thin crescent at the lower
            // right.
            p.drawEllipse(QPointF(3, 4), 101, 101);
            paintObverse(p, 1794, look);
        } else {
            paintReverse(p, 1796, look);
        }
        // Polished edge catching the light.
        p.setBrush(Qt::NoBrush);
        // The gradient serves as the pen's brush, so the outline itself goes from bright at the
        // upper left to dark at the lower right.
        QLinearGradient edge(QPointF(-100, -100), QPointF(100, 100));
        edge.setColorAt(0, QColor(255, 225, 190, 170));
        edge.setColorAt(0.5, QColor(255, 225, 190, 20));
        edge.setColorAt(1, QColor(60, 25, 10, 150));
        p.setPen(QPen(QBrush(edge), 1.2));
        p.drawEllipse(QPointF(0, 0), 99.6, 99.6);
        p.restore();
    }
    p.end();
    return img;
}
