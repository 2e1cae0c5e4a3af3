#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class QSqlDatabase;

// One grade change that the document store has not confirmed yet.
struct PendingChange
{
    qint64 seq = 0; // order of making; later changes have larger numbers
    QString userID;
    int year = 0;
    QString variety;
    std::optional<qint64> grade; // nothing: the grade was cleared
};

// A grade to record: the variety's new grade, or nothing to clear it.
struct GradeChange
{
    int year = 0;
    QString variety;
    std::optional<qint64> grade;
};

// The durable list of grade changes on their way to the document store, in an SQLite file of its
// own. A change is written (and synced to disk) before its request leaves, and taken out only
// once the store has confirmed it, so a crash or a kill at any moment loses nothing the user saw
// set. Until a file is opened the journal lives in memory.
//
// A file that cannot be opened (not a database, damaged, from a newer version) is set aside under
// a dated name, never deleted, and a new one is made in its place. When no file can be made at
// all the journal is not usable: it records nothing, and says why.
class PendingJournal
{
public:
    static constexpr int SchemaVersion = 1;

    PendingJournal();
    ~PendingJournal();
    PendingJournal(const PendingJournal &) = delete;
    PendingJournal &operator=(const PendingJournal &) = delete;

    // Creates the file when missing and brings its schema up to date. A file that cannot be
    // opened is set aside (setAsidePath()) and a new one made; false when not even that works,
    // and the journal is then not usable.
    bool open(const QString &filePath);
    QString filePath() const { return m_filePath; }
    QString errorString() const { return m_error; }
    // False once a file was asked for and none could be made: nothing can be recorded.
    bool isUsable() const { return m_usable; }
    // Whether what is recorded outlives the run (a file is open).
    bool isDurable() const { return !m_filePath.isEmpty(); }
    // Where the unreadable file found by open() was moved to; "" when none was.
    QString setAsidePath() const { return m_setAsidePath; }

    // Records a change; its sequence number, or nothing when it could not be recorded.
    std::optional<qint64> append(const QString &userID, int year, const QString &variety, std::optional<qint64> grade);
    // Records every change or none (one transaction, one sync to disk), in the given order. False
    // when none could be recorded (errorString() says why).
    bool appendAll(const QString &userID, const QList<GradeChange> &changes);
    // The user's waiting changes, oldest first. When they cannot be read, `ok` (if given) is set
    // to false, errorString() says why, and the list is empty.
    QList<PendingChange> pending(const QString &userID, bool *ok = nullptr) const;
    // Whether the last read of pending() failed; asking costs no read.
    bool lastReadFailed() const { return m_readFailed; }
    // The store confirmed every change of the user up to and including `seq`: those are no longer
    // waiting, even when their rows cannot be taken out (false, errorString() says why), so they
    // are never sent twice.
    bool confirm(const QString &userID, qint64 seq);
    // Tries again to take out the rows of what the store confirmed.
    bool takeOutConfirmed(const QString &userID);
    // How many varieties of the user have a change waiting. Read once per user, then kept as
    // changes are recorded and confirmed, so asking after every change costs nothing.
    int waitingVarieties(const QString &userID) const;

private:
    using VarietyKey = std::pair<int, QString>;

    void noteRecorded(const QString &userID, const VarietyKey &key, qint64 seq);
    void noteConfirmed(const QString &userID, qint64 seq);

    bool openConnection(const QString &databaseName);
    bool setAside(const QString &filePath);
    QSqlDatabase database() const;
    void close();

    QString m_connection;
    QString m_filePath;
    mutable QString m_error;
    QString m_setAsidePath;
    bool m_usable = true;
    mutable bool m_readFailed = false;
    // Per user asked about: the newest waiting change of each variety.
    mutable QHash<QString, QHash<VarietyKey, qint64>> m_waiting;
    // Per user: the newest change the store confirmed. Rows up to it are not waiting, whether or
    // not they could be taken out.
    QHash<QString, qint64> m_confirmed;
};
