#include "state/coinnotes_state.h"

#include "core/coin_static.h"
#include "store/document_store.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

CoinNotesNotifier::CoinNotesNotifier(int year, CatalogueGetter catalogue, QObject *parent)
    : QObject(parent), m_year(year), m_catalogue(std::move(catalogue))
{
}

QStringList CoinNotesNotifier::getCoinInfoList(const QString &variety) const
{
    return m_notes.getCoinInfoList(m_year, variety);
}

QStringList CoinNotesNotifier::getDieStateTextList(const QString &variety) const
{
    return m_notes.getDieStateTextList(m_year, variety);
}

QStringList CoinNotesNotifier::coinInfoTextLines(const QString &variety) const
{
    return m_notes.coinInfoTextLines(m_year, variety);
}

void CoinNotesNotifier::_setCoinNotes(const QVariantMap &document)
{
    static const CoinStaticData kNoCatalogue;
    const CoinStaticData *catalogue = m_catalogue ? m_catalogue() : nullptr;
    const CoinStaticData &data = catalogue ? *catalogue : kNoCatalogue;
    CoinNotes next;
    if (!next.setCoinNotes(document, m_year, data)) {
        next = CoinNotes();
        next.setCoinNotes({}, m_year, data);
    }
    m_notes = std::move(next);
    m_loaded = true;
    emit changed();
}

CoinNotesFamily::CoinNotesFamily(StoreGetter store, CoinNotesNotifier::CatalogueGetter catalogue, QObject *parent)
    : QObject(parent), m_store(std::move(store)), m_catalogue(std::move(catalogue))
{
}

void CoinNotesFamily::refresh()
{
    DocumentStore *store = m_store ? m_store() : nullptr;
    if (!store)
        return;
    for (CoinNotesNotifier *holder : std::as_const(m_holders)) {
        store->getDocument(u"coinNotes"_s, QString::number(holder->year()), holder,
                           [holder](const StoreReply<Document> &reply) {
                               if (reply.ok())
                                   holder->_setCoinNotes(reply.value->fields);
                           });
    }
}

CoinNotesNotifier *CoinNotesFamily::of(int year)
{
    if (CoinNotesNotifier *existing = m_holders.value(year))
        return existing;
    auto *holder = new CoinNotesNotifier(year, m_catalogue, this);
    // Handed to QML by a method call: without this the engine would claim it and collect it.
    QQmlEngine::setObjectOwnership(holder, QQmlEngine::CppOwnership);
    m_holders.insert(year, holder);

    DocumentStore *store = m_store ? m_store() : nullptr;
    if (!store) {
        holder->_setCoinNotes({});
        return holder;
    }
    store->getDocument(u"coinNotes"_s, QString::number(year), holder, [holder](const StoreReply<Document> &reply) {
        // Any failure is silent: the date shows its catalogue lines.
        holder->_setCoinNotes(reply.ok() ? reply.value->fields : QVariantMap());
    });
    return holder;
}
