#pragma once

#include "core/user_collection.h"
#include "store/document_store.h"
#include "store/pending_journal.h"
#include "store/retry_backoff.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class DocumentStore;
class QTimer;

// Holder of the signed-in user's collection (userCollectionProvider). Every change replaces the
// held collection at once; the change is recorded in the journal of unsaved changes before
// anything is sent, and the journal is replayed to the user's "collections" document, one field
// path per variety, until the store has confirmed it. A change the journal cannot record is not
// made. Nothing is written before the user's document has been read: a year found under a stray
// field name has to be moved first, and changes made meanwhile are laid over the stored grades,
// variety by variety, once the read lands.
class UserCollectionNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    Q_PROPERTY(QString userID READ userID NOTIFY userIDChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY loadFailedChanged)
    Q_PROPERTY(QString loadErrorText READ loadErrorText NOTIFY loadErrorTextChanged)
    Q_PROPERTY(QList<int> years READ years NOTIFY yearsChanged)
    Q_PROPERTY(int totalGrades READ totalGrades NOTIFY totalGradesChanged)
    Q_PROPERTY(int pendingChanges READ pendingChanges NOTIFY pendingChangesChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString saveStateText READ saveStateText NOTIFY saveStateTextChanged)
    Q_PROPERTY(bool needsAttention READ needsAttention NOTIFY needsAttentionChanged)
    Q_PROPERTY(QString journalNotice READ journalNotice NOTIFY journalNoticeChanged)
    // Whether the save state has something to say: saving, waiting or a problem, the collection not
    // loaded, a journal set aside, and for a moment after a save "All changes saved"; otherwise
    // the pages show nothing.
    Q_PROPERTY(bool saveStateShown READ saveStateShown NOTIFY saveStateShownChanged)
    Q_PROPERTY(QStringList scoreLabels READ scoreLabels CONSTANT)
public:
    using StoreGetter = std::function<DocumentStore *()>;

    // Serves nobody until setUser() names a user.
    UserCollectionNotifier(StoreGetter store, CatalogueRef catalogue, PendingJournal *journal,
                           QObject *parent = nullptr);
    ~UserCollectionNotifier() override;

    // Starts serving `userId` ("" for nobody), reading their stored grades; the same user again
    // changes nothing.
    void setUser(const QString &userId);

    const UserCollection &collection() const { return m_collection; }

    QString userID() const { return m_collection.userID; }
    // The first read for the signed-in user is under way.
    bool loading() const { return m_load == Load::Reading; }
    // The user's document could not be read or understood. The collection shows the changes
    // made on this machine that wait in the journal; they are written once a read succeeds.
    bool loadFailed() const { return m_load == Load::Failed; }
    // "Your collection could not be loaded: <reason>", or "".
    QString loadErrorText() const;
    QList<int> years() const { return m_collection.years(); }
    int totalGrades() const;
    // The signed-in user's changes that the store has not confirmed, one per variety.
    int pendingChanges() const;
    bool saving() const { return m_writeContext != nullptr; }
    QString saveStateText() const;
    // The collection could not be loaded, a change was refused, the journal fails, or changes wait
    // and nothing is being sent: the pages show the notice with its Retry.
    bool needsAttention() const;
    // Names the file the journal set aside because it could not be read; "" when it set none aside.
    QString journalNotice() const;
    bool saveStateShown() const { return m_saveStateShown; }
    // How long "All changes saved" stays after a save (tests shorten or lengthen it).
    static constexpr int DefaultSavedNoticeMs = 3000;
    void setSavedNoticeMs(int ms);
    QStringList scoreLabels() const;

    // Applies a whole set of changes as one, as an import does: recorded in the journal in one
    // transaction (all or none), one new collection for the watchers, one write for them all.
    // When the journal cannot record them nothing changes and `error` says why.
    bool applyChanges(const QList<GradeChange> &changes, QString *error = nullptr);
    // Attempts in a row that failed to store the waiting changes; 0 after one succeeds.
    int failedAttempts() const { return m_backoff.attempts(); }
    // A failed write is to be sent again by itself, after a wait.
    bool willRetry() const;
    // Why the last write failed ("code 14: ..."); "" after one succeeds.
    QString writeError() const { return m_writeError; }

    Q_INVOKABLE void addGrade(int year, const QString &variety, int grade);
    Q_INVOKABLE void removeGrade(int year, const QString &variety);
    Q_INVOKABLE bool hasGrade(int year, const QString &variety) const;
    // 0, which is no grade of the scale, when the variety has none.
    Q_INVOKABLE int getGrade(int year, const QString &variety) const;
    // The scale's label of the variety's grade; "" when it has none or it is off the scale.
    Q_INVOKABLE QString gradeLabel(int year, const QString &variety) const;
    // The year's varieties in the order they were graded, and their count.
    Q_INVOKABLE QStringList gradedVarieties(int year) const;
    Q_INVOKABLE int gradeCount(int year) const;

    // The grade scale, for the picker and the grade lines.
    Q_INVOKABLE int indexToGrade(int index) const;
    Q_INVOKABLE int gradeToIndex(int grade) const;
    Q_INVOKABLE QString gradeToString(int grade) const;

    // The figures of one summary card (index into collectionScoreMethodList): label, totalVarieties,
    // varietiesOwned, totalUserGrades, maxGrades, percentComplete, gradePercent, averageGrade,
    // score, and ok = false when the catalogue's "finest" data cannot be scored.
    Q_INVOKABLE QVariantMap summary(int methodIndex) const;

    // Reads the user's document again, as a change of User ID does.
    Q_INVOKABLE void reload();
    // The Retry of the notices: reads a collection that could not be loaded, or sends waiting
    // changes now instead of at the next scheduled attempt.
    Q_INVOKABLE void retry();

    // Waits between automatic retries (tests shorten them).
    void setRetryRange(int firstMs, int maxMs) { m_backoff.setRange(firstMs, maxMs); }
    // The journal was opened (after the holder was made): what it says is shown.
    void journalOpened() { publish(); }

signals:
    void userIDChanged();
    void loadingChanged();
    void loadFailedChanged();
    void loadErrorTextChanged();
    void yearsChanged();
    void totalGradesChanged();
    void pendingChangesChanged();
    void savingChanged();
    void saveStateTextChanged();
    void needsAttentionChanged();
    void journalNoticeChanged();
    void saveStateShownChanged();
    // Any grade of the held collection changed (set, replaced, cleared, or a new collection).
    void gradesChanged();

private:
    enum class Load { Nobody, Reading, Loaded, Failed };

    void rebuild();
    void startRead();
    void readDone(const StoreReply<Document> &reply);
    void readFailed(const QString &reason, bool transient);
    void change(int year, const QString &variety, std::optional<qint64> grade);
    void replace(UserCollection next);
    // The journal's changes of the user laid over `base`.
    UserCollection withPending(UserCollection base) const;
    // The user's changes in the journal that the store has not confirmed; nothing when the journal
    // cannot be read.
    std::optional<QList<PendingChange>> waiting() const;
    // Why saving stopped or a change was refused, as the pages say it; "" when nothing did.
    QString stoppedText() const;
    void flush();
    void writeDone(const StoreReply<WriteDone> &reply, qint64 upTo, const QList<int> &movedYears, bool guarded);
    void scheduleRetry();
    void dropRequests();
    void publish();
    void updateSaveStateShown();

    StoreGetter m_store;
    CatalogueRef m_catalogue;
    PendingJournal *m_journal;
    UserCollection m_collection;
    QString m_userID; // whom the holder serves; the collection carries it only once loaded
    Load m_load = Load::Nobody;
    QString m_loadError;
    bool m_loadWillRetry = false;
    // Field names of the loaded document that hold a year under another name than "_<year>"
    // ("1796", "_01796"): the year's first write moves it to its proper field.
    QHash<int, QStringList> m_strayFields;
    // The grades as the user's document held them when last read, and that read's update time:
    // a year is moved from these, never from the collection shown, and only while the document
    // is still as read.
    UserCollection m_stored;
    QString m_storedUpdateTime;
    bool m_readBeforeWrite = false; // the document changed, or its time is unknown: read it first
    // Own the request in flight: deleting one drops its late answer.
    QObject *m_readContext = nullptr;
    QObject *m_writeContext = nullptr;
    quint64 m_generation = 0;
    QString m_writeError;
    bool m_writeWillRetry = false;
    QString m_refusal; // why the journal could not record the last change, which was not made
    QString m_confirmError; // why the journal kept changes the store confirmed; nothing is sent then
    RetryBackoff m_backoff;
    QTimer *m_retryTimer;
    QTimer *m_savedNotice;
    bool m_saveTextShown = false; // the save state's text is news (not a settled "All changes saved")
    bool m_saveStateShown = false;

    // What watchers last saw, so each property signals only a real change.
    struct Shown
    {
        QString userID;
        bool loading = false;
        bool loadFailed = false;
        QString loadErrorText;
        QList<int> years;
        int totalGrades = 0;
        int pendingChanges = 0;
        bool saving = false;
        QString saveStateText;
        bool needsAttention = false;
        QString journalNotice;
    };
    Shown m_shown;
};
