/*
 * Starts the built program as a child process and checks how it ends: a mistaken option must give
 * exit code 2 and one message, while good toolkit options must let it run until a screenshot is
 * written. Both tests go through run(), which prepares the environment, waits for the end and
 * hands back exit code and error text. The children share one temporary home, so what one run
 * saves there can be seen by the next.
 */
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The program itself, started as a terminal starts it: options are read, and mistakes told,
// whether or not there is a display.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void mistakesAreToldWithExitCode2_data();
    void mistakesAreToldWithExitCode2();
    void toolkitOptionsAreNotMistakes();

private:
    struct Run
    {
        // Stays -1 after a timeout or a crash, so neither expected code, 0 or 2, can match by
        // chance.
        int exitCode = -1;
        QString err;
    };
    // Runs the program with `arguments`; `display` false takes away every way to a window system.
    Run run(const QStringList &arguments, bool display);

    QTemporaryDir m_home;
};

TestCommandLine::Run TestCommandLine::run(const QStringList &arguments, bool display)
{
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These go first because the session running the test may have them set; with `display` false
    // nothing is put back.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(name);
    if (display)
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // Settings, cache and data of its own.
    env.insert(u"HOME"_s, m_home.path());
    // The XDG variables win over the defaults below HOME, so a value inherited from the session
    // would lead out of the temporary home.
    env.insert(u"XDG_CONFIG_HOME"_s, m_home.filePath(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, m_home.filePath(u"data"_s));
    env.insert(u"XDG_CACHE_HOME"_s, m_home.filePath(u"cache"_s));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(CM_APP_BINARY), arguments);
    // An option wrongly accepted could leave a window open for good, hence the limit of one
    // minute. The second wait lets the killed process end before its QProcess is destroyed.
    if (!app.waitForFinished(60000)) {
        app.kill();
        app.waitForFinished();
        return {};
    }
    return {app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1,
            QString::fromLocal8Bit(app.readAllStandardError())};
}

void TestCommandLine::mistakesAreToldWithExitCode2_data()
{
    QTest::addColumn<bool>("display");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("told");
    // Six mistakes, each with and without a display, make twelve rows. Text and code must be the
    // same in both.
    for (const bool display : {true, false}) {
        const char *where = display ? "display" : "no display";
        QTest::addRow("unknown option, %s", where)
            << display << QStringList{u"--frobnicate"_s} << u"Unknown option 'frobnicate'."_s;
        QTest::addRow("stray argument, %s", where)
            << display << QStringList{u"--store"_s, u"local"_s, u"stray"_s} << u"Unexpected argument 'stray'."_s;
        QTest::addRow("delay not a number, %s", where)
            << display << QStringList{u"--screenshot-delay"_s, u"abc"_s}
            << u"--screenshot-delay takes a whole number of milliseconds, not 'abc'."_s;
        QTest::addRow("negative delay, %s", where)
            << display << QStringList{u"--screenshot-delay=-5"_s}
            << u"--screenshot-delay takes a whole number of milliseconds, not '-5'."_s;
        QTest::addRow("value missing, %s", where)
            << display << QStringList{u"--store"_s} << u"Missing value after '--store'."_s;
        QTest::addRow("unknown store, %s", where)
            << display << QStringList{u"--store"_s, u"paper"_s} << u"Unknown --store value 'paper'."_s;
    }
}

void TestCommandLine::mistakesAreToldWithExitCode2()
{
    QFETCH(bool, display);
    QFETCH(QStringList, arguments);
    QFETCH(QString, told);
    const Run result = run(arguments, display);
    // trimmed() drops the line ending. The whole of standard error is compared, so one extra
    // warning fails the row.
    QCOMPARE(result.err.trimmed(), told + u" See --help."_s);
    QCOMPARE(result.exitCode, 2);
}

// The toolkit's own options still reach it: the window opens on the platform -platform names,
// laid out right to left, and the program ends after its picture.
void TestCommandLine::toolkitOptionsAreNotMistakes()
{
    const QString shot = m_home.filePath(u"shot.png"_s);
    // With `display` false run() names no platform, so -platform has to do it. The delay of 0 also
    // shows that zero passes as a whole number.
    const Run result =
        run({u"-platform"_s, u"offscreen"_s, u"-reverse"_s, u"--store"_s,
             u"local="_s + m_home.filePath(u"demo.sqlite"_s), u"--screenshot"_s, shot, u"--screenshot-delay"_s, u"0"_s},
            false);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QVERIFY(QFileInfo(shot).size() > 0);
    // A message naming QMutex need not alter the exit code, so the text is searched as well.
    QVERIFY2(!result.err.contains(u"QMutex"_s), qPrintable(result.err));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
