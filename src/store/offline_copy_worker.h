#pragma once

#include "store/offline_copy.h"

#include <QObject>
#include <QString>

// The owner of the offline copy's database connection. It lives on a thread of its own and does
// everything there, in the order it is asked: opening, keeping answers, reading, closing. A
// connection serves only the thread that opened it, and one thread taking requests in turn makes
// a read asked after a write see that write, with nothing locked.
class OfflineCopyWorker : public QObject
{
    Q_OBJECT
public:
    explicit OfflineCopyWorker(QString filePath);
    ~OfflineCopyWorker() override;

    // On the worker's thread only, like every member below.
    OfflineCopy &copy() { return m_copy; }
    // A copy that cannot open keeps nothing and answers as empty; the reason is told once.
    void open();
    void close();

private:
    QString m_path;
    OfflineCopy m_copy;
};
