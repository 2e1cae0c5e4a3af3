// A toolkit plugin that any Qt Quick program loads when told to (QT_PLUGIN_PATH naming the folder
// above generic/, QT_QPA_GENERIC_PLUGINS=cmfirstframe), so a program is timed from outside with
// nothing of its own changed. On its window's first frame it prints "frame" on stdout; if the
// window holds the app's page loader ("frameLoader"), it prints "page" on the first frame that
// draws the page the loader made. The spec "exit" ends the process after the last line.

#include "../frame_watch.h"

#include <QGenericPlugin>
#include <QGuiApplication>
#include <QQuickWindow>

#include <cstdio>
#include <cstdlib>

namespace {

class FirstFrameReporter : public QObject
{
public:
    explicit FirstFrameReporter(bool exitAfter) : m_exitAfter(exitAfter) { }

    // The first event a Quick window receives comes before its first frame.
    bool eventFilter(QObject *watched, QEvent *) override
    {
        auto *window = qobject_cast<QQuickWindow *>(watched);
        if (!window || m_window)
            return false;
        m_window = window;
        new Measure::FrameWatch(
            window, m_noClock, [] { return true; },
            [this](qint64) { report("frame", !m_window->findChild<QObject *>(QStringLiteral("frameLoader"))); });
        new Measure::FrameWatch(
            window, m_noClock,
            [this] {
                QObject *loader = m_window->findChild<QObject *>(QStringLiteral("frameLoader"));
                return loader && loader->property("item").value<QObject *>();
            },
            [this](qint64) { report("page", true); });
        return false;
    }

private:
    void report(const char *what, bool last)
    {
        std::printf("%s\n", what);
        std::fflush(stdout);
        if (last && m_exitAfter)
            std::_Exit(0);
    }

    bool m_exitAfter;
    QElapsedTimer m_noClock;
    QQuickWindow *m_window = nullptr;
};

class FirstFramePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "first_frame.json")
public:
    QObject *create(const QString &, const QString &spec) override
    {
        auto *reporter = new FirstFrameReporter(spec == QLatin1String("exit"));
        QCoreApplication::instance()->installEventFilter(reporter);
        return reporter;
    }
};

} // namespace

#include "first_frame_plugin.moc"
