#pragma once

#include <QRegularExpression>
#include <QTest>

// Call from a suite's init(): fails the running test at any warning of the database layer or of
// an object used from a thread that does not own it. Such a warning is the only trace some
// faults leave (a connection used from a dead thread stops storing, yet every call returns).
inline void failOnStoreWarnings()
{
    static const char *const patterns[] = {
        "QSqlDatabase",
        "QSqlQuery",
        "does not belong to the calling thread",
        "Driver not loaded",
        "Cannot create children for a parent that is in a different thread",
        "Timers cannot be stopped from another thread",
        "Timers cannot be started from another thread",
        "Cannot send events to objects owned by a different thread",
    };
    for (const char *pattern : patterns)
        QTest::failOnWarning(QRegularExpression(QRegularExpression::escape(QString::fromLatin1(pattern))));
}
