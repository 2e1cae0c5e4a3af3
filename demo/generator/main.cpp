// Writes the demo data the app ships with: the catalogue as store documents, the photographs
// the catalogue names, the splash picture and the DRN wizard's pictures. Output is a pure
// function of the arguments.
#include "catalogue.h"
#include "coin_art.h"
#include "drn_pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

bool writeFile(const QString &path, const QByteArray &data)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        QTextStream(stderr) << "cm_demo_gen: cannot write " << path << '\n';
        return false;
    }
    return true;
}

QString photoName(bool obverse, int index)
{
    return (obverse ? u"obv"_s : u"rev"_s) + u"%1.jpg"_s.arg(index + 1, 2, 10, QChar(u'0'));
}

} // namespace

int main(int argc, char **argv)
{
    // Painting text needs a platform plugin, but the generator never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    bool countOk = false;
    const int perSide = args.size() == 3 ? args.at(2).toInt(&countOk) : 0;
    if (!countOk || perSide < 1 || perSide > 99) {
        QTextStream(stderr) << "usage: cm_demo_gen <output dir> <photos per side, 1-99>\n";
        return 2;
    }
    const QDir out(args.at(1));
    if (!out.mkpath(u"demo/photos"_s) || !out.mkpath(u"assets/Graphics"_s)) {
        QTextStream(stderr) << "cm_demo_gen: cannot create " << out.path() << '\n';
        return 1;
    }

    QStringList obverse;
    QStringList reverse;
    for (int i = 0; i < perSide; ++i) {
        obverse << photoName(true, i);
        reverse << photoName(false, i);
    }
    if (!writeFile(out.filePath(u"demo/catalogue.json"_s), buildCatalogueJson(obverse, reverse)))
        return 1;

    for (int i = 0; i < perSide; ++i) {
        for (const bool obv : {true, false}) {
            const QString path = out.filePath(u"demo/photos/"_s + photoName(obv, i));
            if (!demoPhoto(obv, i, perSide, 512).save(path, "JPG", 85)) {
                QTextStream(stderr) << "cm_demo_gen: cannot write " << path << '\n';
                return 1;
            }
        }
    }
    // The splash is laid out 350 points wide: a picture at that size for ordinary screens, which
    // decodes in a quarter of the time, and one twice as large that Qt picks on high-density ones.
    const QImage splash = splashPicture(700);
    for (const auto &[name, picture] :
         {std::pair{u"assets/splash@2x.png"_s, splash},
          std::pair{u"assets/splash.png"_s, splash.scaled(350, 350, Qt::KeepAspectRatio, Qt::SmoothTransformation)}}) {
        if (!picture.save(out.filePath(name), "PNG")) {
            QTextStream(stderr) << "cm_demo_gen: cannot write " << out.filePath(name) << '\n';
            return 1;
        }
    }
    for (const QString &name : drnPictureNames()) {
        const QString path = out.filePath(name);
        if (!drnPicture(name, 150).save(path, "PNG")) {
            QTextStream(stderr) << "cm_demo_gen: cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
