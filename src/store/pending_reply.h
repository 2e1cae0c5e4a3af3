#pragma once

#include "store/document_store.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

// Remembers who asked, so an answer is never handed to a page or holder that has gone away.
// A caller that gives no context gets its answer as long as the store lives.
template<typename T> class PendingReply
{
public:
    using Callback = std::function<void(const StoreReply<T> &)>;

    PendingReply(QObject *context, Callback done)
        : m_context(context), m_guarded(context != nullptr), m_done(std::move(done))
    { }

    // For answers that already arrive on a later event-loop turn (network replies).
    void finish(const StoreReply<T> &reply) const
    {
        if ((m_guarded && !m_context) || !m_done)
            return;
        m_done(reply);
    }

    // For answers known at call time: the callback must still never run inside the call.
    void finishLater(QObject *store, StoreReply<T> reply) const
    {
        QObject *receiver = m_guarded ? m_context.data() : store;
        if (!receiver)
            return;
        QTimer::singleShot(0, receiver, [self = *this, reply = std::move(reply)] { self.finish(reply); });
    }

    void failLater(QObject *store, StoreError error) const
    {
        finishLater(store, StoreReply<T>::failure(std::move(error)));
    }

private:
    QPointer<QObject> m_context;
    bool m_guarded;
    Callback m_done;
};
