#pragma once

#include "store/document_store.h"

#include <QDateTime>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

class OfflineCopy;
class OfflineCopyWorker;

// The cloud store with a copy on this machine. Online, every request goes to the network store
// and what it answers is kept in the copy (documents read, whole collections, confirmed writes).
// Offline, reads are answered from the copy alone and writes fail with UNAVAILABLE, so the
// journal of unsaved changes keeps them until the connection returns.
//
// Offline is chosen, never guessed: the app switches when the user asks to work offline and back
// once a reconnect attempt has reached the network store.
//
// The copy lives on a thread of its own (the catalogue is the largest answer the app keeps), and
// this thread never waits for it: every use of the copy is a request queued to that thread, taken
// in the order asked, and answered later on this one.
class CachingStore : public DocumentStore
{
    Q_OBJECT
public:
    // Opens the copy at `copyFile` on its thread; one that cannot open is warned about and keeps
    // nothing, and the store then works as the network store alone.
    CachingStore(std::unique_ptr<DocumentStore> network, const QString &copyFile, QObject *parent = nullptr);
    ~CachingStore() override;

    DocumentStore *network() const { return m_network.get(); }
    // Records, after the writes asked for before it, that `userID` had its data loaded whole at
    // `when`.
    void recordSync(const QString &userID, const QDateTime &when);
    // When `userID` last had its data loaded whole here; none when never. `done` runs later on
    // this thread, unless `context` is gone by then.
    void lastSync(const QString &userID, QObject *context, std::function<void(std::optional<QDateTime>)> done);
    // The collection as the copy holds it, after the writes asked for before it; none when it was
    // never read whole.
    void keptCollection(const QString &collection, QObject *context,
                        std::function<void(std::optional<DocumentList>)> done);

    bool isOffline() const { return m_offline; }
    void setOffline(bool offline);

    QString location() const override;
    void getDocument(const QString &collection, const QString &id, QObject *context, DocumentCallback done) override;
    void getCollection(const QString &collection, QObject *context, CollectionCallback done) override;
    void commit(const DocumentWrite &write, QObject *context, WriteCallback done) override;

    static QString notAvailableOfflineMessage();

signals:
    void offlineChanged();

private:
    // Runs `work` on the copy's thread after everything asked before it.
    void onCopy(std::function<void(OfflineCopy &)> work);
    void keep(std::function<bool(OfflineCopy &)> keep);
    // Runs `query` on the copy's thread and hands what it found to `done` here, unless `context`
    // (when one is given) is gone by then.
    template<typename T>
    void read(std::function<T(OfflineCopy &)> query, QObject *context, std::function<void(T)> done);

    QThread m_copyThread;
    // Lives on m_copyThread; made and used there, deleted here once that thread has ended.
    std::unique_ptr<OfflineCopyWorker> m_copyWorker;
    // The network store goes first, and with it every answer that would still ask to keep.
    std::unique_ptr<DocumentStore> m_network;
    bool m_offline = false;
};
