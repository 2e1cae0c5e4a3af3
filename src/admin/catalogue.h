#pragma once

#include "store/document_store.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// The documents that make up the catalogue, as the app reads them: the general settings, every
// date of "coins" and every date's notes in "coinNotes". Users, sign-in counts and collections
// are no part of it.
struct CatalogueDocument
{
    QString collection;
    QString id;
    QVariantMap fields;

    QString path() const { return collection + u'/' + id; }
};

class Catalogue
{
public:
    static const QString General;
    static const QString Settings;
    static const QString Coins;
    static const QString CoinNotes;
    // The collections a catalogue consists of, in the order they are read and written.
    static QStringList collections();

    QList<CatalogueDocument> documents; // in collection order, then by id

    // Everything the store holds of the catalogue; on failure nothing, and `error` says why.
    static std::optional<Catalogue> read(DocumentStore &store, QString *error);

    const CatalogueDocument *find(const QString &collection, const QString &id) const;
    void sort();
};
