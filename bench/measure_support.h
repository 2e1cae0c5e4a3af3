#pragma once

// Waiting helpers shared by the measuring programs: they run the event loop, as the app does,
// rather than sleeping.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace Measure {

inline void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds; false after `timeoutMs`. Checks every `stepMs`.
inline bool waitFor(const std::function<bool()> &done, int timeoutMs, int stepMs = 20)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        spin(stepMs);
    }
    return true;
}

// The middle value; 0 for none.
inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

// Runs this program with `arguments` in a process of its own; its first printed number, or -1.
// Named figures after it ("name=ms") are added to `steps`, their names prefixed with `prefix`.
inline double runChild(const QStringList &arguments, QMap<QString, QList<double>> *steps = nullptr,
                       const QString &prefix = {})
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return -1;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    for (qsizetype f = 1; steps && f < fields.size(); ++f) {
        const QList<QByteArray> kv = fields[f].split('=');
        (*steps)[prefix + QString::fromUtf8(kv.value(0))].append(kv.value(1).toDouble());
    }
    bool ok = false;
    const double value = fields.value(0).toDouble(&ok);
    return ok ? value : -1;
}

// One line: `title`, then the median of every named figure.
inline void printSteps(const char *title, const QMap<QString, QList<double>> &steps)
{
    std::printf("%s:", title);
    for (auto it = steps.begin(); it != steps.end(); ++it)
        std::printf(" %s %.0f;", qPrintable(it.key()), median(it.value()));
    std::printf("\n");
}

} // namespace Measure
