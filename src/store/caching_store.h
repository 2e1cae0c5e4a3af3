#pragma once

#include "store/document_store.h"

#include <QDateTime>
#include <QThreadPool>

#include <functional>
#include <memory>

class OfflineCopy;

// The cloud store with a copy on this machine. Online, every request goes to the network store
// and what it answers is kept in the copy (documents read, whole collections, confirmed writes).
// Offline, reads are answered from the copy alone and writes fail with UNAVAILABLE, so the
// journal of unsaved changes keeps them until the connection returns.
//
// Offline is chosen, never guessed: the app switches when the user asks to work offline and back
// once a reconnect attempt has reached the network store.
class CachingStore : public DocumentStore
{
    Q_OBJECT
public:
    CachingStore(std::unique_ptr<DocumentStore> network, std::unique_ptr<OfflineCopy> copy,
                 QObject *parent = nullptr);
    ~CachingStore() override;

    DocumentStore *network() const { return m_network.get(); }
    // The copy, once every write to it that is still running in the background has ended.
    OfflineCopy *copy() const;
    // Records, after the writes before it, that `userID` had its data loaded whole at `when`.
    void recordSync(const QString &userID, const QDateTime &when);

    bool isOffline() const { return m_offline; }
    void setOffline(bool offline);

    QString location() const override;
    void getDocument(const QString &collection, const QString &id, QObject *context,
                     DocumentCallback done) override;
    void getCollection(const QString &collection, QObject *context, CollectionCallback done) override;
    void commit(const DocumentWrite &write, QObject *context, WriteCallback done) override;

    static QString notAvailableOfflineMessage();

signals:
    void offlineChanged();

private:
    void keepInBackground(std::function<bool(OfflineCopy &)> keep);

    // What the network store answers is written to the copy on this one thread, in order, and off
    // the UI thread (the catalogue is the largest answer the app reads). It ends, waiting for its
    // writes, last.
    mutable QThreadPool m_writer;
    // The writer thread's own connection to the copy; touched only by tasks on that thread.
    std::unique_ptr<OfflineCopy> m_writerCopy;
    // The network store goes first, and with it every answer that would still write to the copy.
    std::unique_ptr<OfflineCopy> m_copy;
    std::unique_ptr<DocumentStore> m_network;
    bool m_offline = false;
};
