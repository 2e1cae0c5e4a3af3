/*
 * Reads the catalogue's documents from the store into one flat list and keeps that list in a fixed
 * order. Reading is all or nothing: the first failure discards what was gathered, except that
 * missing settings are accepted.
 */
#include "admin/catalogue.h"

#include "admin/store_wait.h"

#include <algorithm>

using namespace Qt::StringLiterals;

const QString Catalogue::General = u"general"_s;
const QString Catalogue::Settings = u"settings"_s;
const QString Catalogue::Coins = u"coins"_s;
const QString Catalogue::CoinNotes = u"coinNotes"_s;

QStringList Catalogue::collections()
{
    return {General, Coins, CoinNotes};
}

std::optional<Catalogue> Catalogue::read(DocumentStore &store, QString *error)
{
    Catalogue catalogue;
    const auto settings = StoreWait::getDocument(store, General, Settings);
    if (settings.ok()) {
        // A store without settings gives a catalogue without that document; any other error ends
        // the read.
        catalogue.documents.append({General, Settings, settings.value->fields});
    } else if (settings.error.code != GrpcCode::NotFound) {
        *error = u"general/settings: %1"_s.arg(settings.error.message);
        return std::nullopt;
    }
    // The app reads the dates with one query, so there is no point in handling more than it sees.
    for (const QString &collection : {Coins, CoinNotes}) {
        const auto documents = StoreWait::getCollection(store, collection);
        if (!documents.ok()) {
            *error = u"%1: %2"_s.arg(collection, documents.error.message);
            return std::nullopt;
        }
        for (const Document &document : *documents.value)
            catalogue.documents.append({collection, document.id, document.fields});
    }
    catalogue.sort();
    return catalogue;
}

// Searches linearly and returns null when there is no match. The pointer leads into the documents
// list, so it must not be kept across a change to that list.
const CatalogueDocument *Catalogue::find(const QString &collection, const QString &id) const
{
    const auto it = std::find_if(documents.begin(), documents.end(), [&](const CatalogueDocument &document) {
        return document.collection == collection && document.id == id;
    });
    return it == documents.end() ? nullptr : &*it;
}

void Catalogue::sort()
{
    const QStringList order = collections();
    std::stable_sort(documents.begin(), documents.end(), [&](const CatalogueDocument &a, const CatalogueDocument &b) {
        // The position in collections() decides first, then the id as text: coins/1795 comes
        // before coinNotes/1794.
        const qsizetype ca = order.indexOf(a.collection), cb = order.indexOf(b.collection);
        return ca != cb ? ca < cb : a.id < b.id;
    });
}
