#include "core/save_state.h"

using namespace Qt::StringLiterals;

QString saveStateText(const SaveStatus &status)
{
    if (!status.signedIn)
        return {};
    if (!status.stopped.isEmpty())
        return status.stopped;
    if (status.waiting == 0)
        return u"All changes saved"_s;
    if (status.sending)
        return u"Saving..."_s;
    const QString waiting = status.waiting == 1 ? u"1 change waiting to be saved"_s
                                                : u"%1 changes waiting to be saved"_s.arg(status.waiting);
    // The journal outlives the run, and the collector may close the window at any time.
    QString kept;
    if (status.kept) {
        kept = status.waiting == 1 ? u" It is kept for the next start if you quit."_s
                                   : u" They are kept for the next start if you quit."_s;
    }
    if (status.problem.isEmpty())
        return waiting + u"."_s + kept;
    if (status.willRetry)
        return u"%1 — will retry (%2).%3"_s.arg(waiting, status.problem, kept);
    return u"%1 — not retried (%2); press Retry to try again.%3"_s.arg(waiting, status.problem, kept);
}

QString failureText(int code, const QString &message)
{
    const QString trimmed = message.trimmed();
    return trimmed.isEmpty() ? u"code %1"_s.arg(code) : u"code %1: %2"_s.arg(code).arg(trimmed);
}
