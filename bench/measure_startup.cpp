// Measures start-up as a user meets it: from the moment a process is started to its first frame,
// for the app and for a bare Qt Quick Controls window (bare_window), each a program of its own.
// Not a test: it prints figures. Usage: measure_startup [runs] (10 when not given).
//
// The clock is read here just before the process is started; the process says when its first
// frame is swapped through the cmfirstframe toolkit plugin (first_frame/), which prints a line
// on stdout from the window's frameSwapped, so neither program carries code for being timed. For
// the app the plugin also tells when the frame loader's page was first drawn behind the splash.
// Every run gets a home, settings, data and cache of its own (a first start; through the XDG
// variables, so on Linux only: elsewhere the runs share the user's folders), the cloud store
// pointed at a closed local port; one unmeasured run of each warms the disk cache, then the two
// alternate. The platform is whatever QT_QPA_PLATFORM says (offscreen when unset and no display).

#include "measure_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// One start of `program`: milliseconds to each line it printed ("frame", "page"); empty when it
// failed or said nothing within 30 s.
QMap<QString, double> startOnce(const QString &program)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    QDir(home.path()).mkdir(u"runtime"_s);
    QFile::setPermissions(home.filePath(u"runtime"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(u"XDG_RUNTIME_DIR"_s, home.filePath(u"runtime"_s));
    env.insert(u"FIRESTORE_EMULATOR_HOST"_s, u"127.0.0.1:9"_s);
    env.insert(u"QT_PLUGIN_PATH"_s, QCoreApplication::applicationDirPath() + u"/plugins"_s);
    env.insert(u"QT_QPA_GENERIC_PLUGINS"_s, u"cmfirstframe:exit"_s);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QMap<QString, double> seen;
    QElapsedTimer clock;
    clock.start();
    child.start(program, {});
    while (child.waitForReadyRead(30000)) {
        const double at = clock.nsecsElapsed() / 1e6;
        while (child.canReadLine())
            seen.insert(QString::fromLatin1(child.readLine().trimmed()), at);
        if (child.state() == QProcess::NotRunning)
            break;
    }
    if (!child.waitForFinished(10000))
        child.kill();
    child.waitForFinished();
    if (!seen.contains(u"frame"_s))
        std::fprintf(stderr, "%s: no first frame (exit %d)\n", qPrintable(program), child.exitCode());
    return seen;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    const int asked = app.arguments().value(1).toInt();
    const int runs = asked > 0 ? asked : 10;
    const QDir here(QCoreApplication::applicationDirPath());
    const QString bare = here.filePath(u"bare_window"_s);
    const QString coppermark = here.filePath(u"../coppermark"_s);
    startOnce(bare);
    startOnce(coppermark);
    QMap<QString, QList<double>> times;
    for (int i = 0; i < runs; ++i) {
        for (const QString &program : {bare, coppermark}) {
            const QMap<QString, double> seen = startOnce(program);
            if (!seen.contains(u"frame"_s))
                return 1;
            const QString who = program == bare ? u"bare"_s : u"app"_s;
            for (auto it = seen.begin(); it != seen.end(); ++it)
                times[who + u' ' + it.key()].append(it.value());
        }
    }
    using Measure::median;
    const double a = median(times.value(u"app frame"_s)), b = median(times.value(u"bare frame"_s));
    std::printf("%s, median of %d alternating runs from process start: first frame of the app %.0f ms "
                "(its page behind the splash %.0f ms), of a bare window %.0f ms; ratio %.2f\n",
                qgetenv("QT_QPA_PLATFORM").constData(), runs, a, median(times.value(u"app page"_s)), b, a / b);
    return 0;
}
