/*
 * Fetches and keeps the notes of each date that is shown, one holder per date. show() finds or
 * makes the holder, fetch() asks the store, and the reply ends in setNotes(), which builds the
 * notes from the document and the catalogue. Holders are children of the family and stay in its
 * hash, so a date shown again reuses its notes.
 */
#include "state/coinnotes_state.h"

#include "core/coin_static.h"
#include "store/document_store.h"

using namespace Qt::StringLiterals;

CoinNotesNotifier::CoinNotesNotifier(int year, CatalogueGetter catalogue, QObject *parent)
    : QObject(parent), m_year(year), m_catalogue(std::move(catalogue))
{ }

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

void CoinNotesNotifier::setNotes(const QVariantMap &document)
{
    static const CoinStaticData kNoCatalogue;
    const CoinStaticData *catalogue = m_catalogue ? m_catalogue() : nullptr;
    const CoinStaticData &data = catalogue ? *catalogue : kNoCatalogue;
    CoinNotes next;
    // A failed attempt may have left something in next, so it is thrown away and the notes are
    // built again from an empty document. m_notes is replaced only once the result is ready.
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
{ }

void CoinNotesFamily::refresh()
{
    for (CoinNotesNotifier *holder : std::as_const(m_holders))
        fetch(holder);
}

CoinNotesNotifier *CoinNotesFamily::show(int year)
{
    CoinNotesNotifier *holder = m_holders.value(year);
    if (holder) {
        // The date is shown again: notes that could not be fetched are asked for once more.
        if (holder->fetchFailed())
            fetch(holder);
    } else {
        holder = new CoinNotesNotifier(year, m_catalogue, this);
        m_holders.insert(year, holder);
        // With no store there will be no reply, so the holder is filled at once from the
        // catalogue. fetchFailed() stays false here, so showing the date again does not ask again;
        // refresh() does.
        if (!fetch(holder))
            holder->setNotes({});
    }
    if (holder != m_current) {
        m_current = holder;
        emit currentChanged();
    }
    return holder;
}

bool CoinNotesFamily::fetch(CoinNotesNotifier *holder)
{
    DocumentStore *store = m_store ? m_store() : nullptr;
    if (!store)
        return false;
    // One request per date at a time, however many cards ask.
    if (holder->m_fetching)
        return true;
    // Set before the request, since a reply delivered during the call would clear it first and
    // leave it stuck at true.
    holder->m_fetching = true;
    store->getDocument(u"coinNotes"_s, QString::number(holder->year()), holder,
                       [holder](const StoreReply<Document> &reply) {
                           // Cleared on success and failure alike, otherwise the date could not be
                           // fetched again.
                           holder->m_fetching = false;
                           // A date without a notes document has none to fetch again.
                           holder->m_fetchFailed = !reply.ok() && reply.error.code != GrpcCode::NotFound;
                           if (reply.ok())
                               holder->setNotes(reply.value->fields);
                           else if (!holder->loaded())
                               // Until then the date shows its catalogue lines.
                               holder->setNotes({});
                       });
    return true;
}
