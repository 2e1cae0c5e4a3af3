#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

// One running app per data folder. Two apps over the same journal and offline copy would each
// send the changes they hold, and a slow answer to one could land after the other's newer grade;
// so a second start finds the folder taken, asks the running app to show its window, and ends.
//
// The lock is a file in the folder, held for the app's whole run; a lock left by an app that
// crashed (its process is gone) is taken over. The running app listens on a local socket named
// after the folder, where a later start knocks.
class InstanceLock : public QObject
{
    Q_OBJECT
public:
    enum class Result { Acquired, HeldByAnother, Failed };

    explicit InstanceLock(const QString &dataDir, QObject *parent = nullptr);
    ~InstanceLock() override;

    // Takes the folder without waiting for it.
    Result acquire();
    QString errorString() const { return m_error; }
    QString dataDir() const { return m_dataDir; }

    // The holder: takes the knocks of later starts (activationRequested). False, with the
    // reason, when it cannot listen; the lock still holds.
    bool listen();
    // A later start: asks the holder to bring its window forward. Blocks for at most `timeoutMs`;
    // false when the holder did not take the knock.
    bool knock(int timeoutMs = 3000) const;

    static QString alreadyRunningMessage(const QString &dataDir);

signals:
    void activationRequested();

private:
    QString socketName() const;

    QString m_dataDir;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
    QString m_error;
};
