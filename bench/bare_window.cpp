// The yardstick of start-up: a bare Qt Quick Controls window in the Material style, 1280 x 900,
// with nothing of the app's. measure_startup times it from process start to its first frame as
// it times the app.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                    "ApplicationWindow { visible: true; width: 1280; height: 900; title: \"bare\" }");
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}
