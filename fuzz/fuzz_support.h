#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Shared by the fuzz targets: quiet logging (the readers warn about every document they leave
// out, which would drown the fuzzer's own output), the input as bytes, text or JSON, and a check
// that stops the run when a property of the code under test is broken.

namespace FuzzSupport {

inline void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(bytes(data, size));
}

inline QJsonDocument json(const uint8_t *data, size_t size)
{
    return QJsonDocument::fromJson(bytes(data, size));
}

[[noreturn]] inline void broken(const char *what)
{
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char *what)
{
    if (!holds)
        broken(what);
}

} // namespace FuzzSupport

#define CM_FUZZ_INIT                                                                                                   \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                                               \
    {                                                                                                                  \
        qInstallMessageHandler(FuzzSupport::quietMessages);                                                            \
        return 0;                                                                                                      \
    }
