// Draws the application icon, a copper cent seen face on with a cent sign in relief, as one SVG
// and as PNGs of the sizes asked for. One drawing serves every file, so they always agree.
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

void paintAppIcon(QPainter &p, double side)
{
    p.setRenderHint(QPainter::Antialiasing);
    // A coin of radius 100 centred at the origin; the margin leaves room for its shadow.
    p.translate(side / 2, side / 2);
    p.scale(side / 220, side / 220);
    p.setPen(Qt::NoPen);

    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(QPointF(3, 6), 101, 101);

    QLinearGradient rim(QPointF(-80, -80), QPointF(80, 80));
    rim.setColorAt(0, QColor(0xf0, 0xa8, 0x78));
    rim.setColorAt(1, QColor(0x6a, 0x33, 0x18));
    p.setBrush(rim);
    p.drawEllipse(QPointF(0, 0), 100, 100);

    QRadialGradient field(QPointF(-30, -34), 150);
    field.setColorAt(0, QColor(0xd0, 0x7c, 0x48));
    field.setColorAt(0.6, QColor(0xa8, 0x58, 0x2c));
    field.setColorAt(1, QColor(0x70, 0x36, 0x18));
    p.setBrush(field);
    p.drawEllipse(QPointF(0, 0), 88, 88);

    // Few enough dentils to stay distinct at 48 pixels.
    QPainterPath dentils;
    constexpr int teeth = 48;
    for (int i = 0; i < teeth; ++i) {
        QPainterPath tooth;
        tooth.addRect(QRectF(-2.2, -88, 4.4, 7));
        dentils.addPath(QTransform().rotate(i * 360.0 / teeth).map(tooth));
    }
    p.fillPath(dentils, QColor(0x7a, 0x3c, 0x1c, 170));

    // The sign stands in relief: a dark offset and a bright offset under its face.
    QFont font(u"DejaVu Serif"_s);
    font.setBold(true);
    font.setPixelSize(132);
    const QString cent = u"\u00A2"_s;
    const QFontMetricsF fm(font);
    const QRectF ink = fm.tightBoundingRect(cent);
    QPainterPath sign;
    sign.addText(-ink.center(), font, cent);
    p.fillPath(sign.translated(3, 3.5), QColor(0x40, 0x1a, 0x08, 220));
    p.fillPath(sign.translated(-1.2, -1.2), QColor(0xff, 0xe4, 0xc4, 220));
    QLinearGradient face(QPointF(-40, -60), QPointF(40, 60));
    face.setColorAt(0, QColor(0xff, 0xc8, 0x98));
    face.setColorAt(1, QColor(0xd0, 0x7a, 0x48));
    p.fillPath(sign, face);
}

} // namespace

int main(int argc, char **argv)
{
    // Text needs a platform plugin, but nothing is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    const QStringList args = app.arguments();
    if (args.size() < 3) {
        err << "usage: cm_icon_gen <output dir> <png size>...\n";
        return 2;
    }
    const QDir out(args.at(1));
    if (!out.mkpath(u"."_s)) {
        err << "cm_icon_gen: cannot create " << out.path() << '\n';
        return 1;
    }

    constexpr int svgSide = 256;
    QSvgGenerator svg;
    svg.setFileName(out.filePath(u"app.svg"_s));
    svg.setSize(QSize(svgSide, svgSide));
    svg.setViewBox(QRect(0, 0, svgSide, svgSide));
    svg.setTitle(u"Coppermark"_s);
    {
        QPainter p;
        if (!p.begin(&svg)) {
            err << "cm_icon_gen: cannot write " << svg.fileName() << '\n';
            return 1;
        }
        paintAppIcon(p, svgSide);
    }

    for (int i = 2; i < args.size(); ++i) {
        bool ok = false;
        const int side = args.at(i).toInt(&ok);
        if (!ok || side < 8 || side > 1024) {
            err << "cm_icon_gen: not a size: " << args.at(i) << '\n';
            return 2;
        }
        QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            paintAppIcon(p, side);
        }
        const QString path = out.filePath(u"app-%1.png"_s.arg(side));
        if (!img.save(path, "PNG")) {
            err << "cm_icon_gen: cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
