#pragma once

#include <QString>

// Where the collector's changes stand on their way to the cloud, as the pages say it.
struct SaveStatus
{
    bool signedIn = false; // changes of nobody are never saved, so nothing is said
    int waiting = 0; // changes not yet confirmed by the store
    bool sending = false; // a write is out
    QString problem; // why the waiting changes have not gone: the last failure, "" for none
    bool willRetry = false; // the problem is passing, and a retry is scheduled
    bool kept = true; // the waiting changes are on disk and outlive the run
    // A fault of this machine's record of changes that stops saving or refused a change, said as
    // a whole sentence instead of anything else ("All changes saved" above all).
    QString stopped;
};

QString saveStateText(const SaveStatus &status);

// "code 14: <message>", the form in which failures are shown to the collector.
QString failureText(int code, const QString &message);
