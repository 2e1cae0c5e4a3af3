#pragma once

#include "core/coin_notes.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class CoinStaticData;
class DocumentStore;

// The notes of one date (one holder of coinNotesProvider). It starts empty and is replaced when the
// date's notes document, or the first failure to get it, arrives.
class CoinNotesNotifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by coinNotesProvider")
    Q_PROPERTY(int year READ year CONSTANT)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
public:
    using CatalogueGetter = std::function<const CoinStaticData *()>;

    CoinNotesNotifier(int year, CatalogueGetter catalogue, QObject *parent = nullptr);

    int year() const { return m_year; }
    bool loaded() const { return m_loaded; }
    const CoinNotes &notes() const { return m_notes; }
    // The last fetch of the notes document failed for a reason other than its absence.
    bool fetchFailed() const { return m_fetchFailed; }

    Q_INVOKABLE QStringList getCoinInfoList(const QString &variety) const;
    Q_INVOKABLE QStringList getDieStateTextList(const QString &variety) const;
    // The lines the notes control shows; empty while the notes have not arrived.
    Q_INVOKABLE QStringList coinInfoTextLines(const QString &variety) const;

    // Builds the notes of the date from the document's fields and makes them the held state; a
    // document that cannot be read as notes leaves the catalogue lines only.
    void setNotes(const QVariantMap &document);

signals:
    void changed();

private:
    int m_year;
    CatalogueGetter m_catalogue;
    CoinNotes m_notes;
    bool m_loaded = false;
    bool m_fetching = false;
    bool m_fetchFailed = false;
    friend class CoinNotesFamily;
};

// coinNotesProvider: the notes of the date shown, and of every date shown before. A date's
// notes document is requested when the date is first shown; the notes live for the run, so each
// date's document is fetched once, and a fetch that failed is tried again when the date is shown
// again.
class CoinNotesFamily : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AppState")
    // Null before a date is shown.
    Q_PROPERTY(CoinNotesNotifier *current READ current NOTIFY currentChanged)
public:
    using StoreGetter = std::function<DocumentStore *()>;

    CoinNotesFamily(StoreGetter store, CoinNotesNotifier::CatalogueGetter catalogue, QObject *parent = nullptr);

    CoinNotesNotifier *current() const { return m_current; }
    // Makes `year` the date shown, fetching its notes unless they are in or on their way.
    CoinNotesNotifier *show(int year);
    // Fetches every date's notes again (after working offline); a holder keeps its lines until
    // the new document arrives, and keeps them when the fetch fails.
    void refresh();

signals:
    void currentChanged();

private:
    // False when there is no store to ask.
    bool fetch(CoinNotesNotifier *holder);

    StoreGetter m_store;
    CoinNotesNotifier::CatalogueGetter m_catalogue;
    QHash<int, CoinNotesNotifier *> m_holders;
    CoinNotesNotifier *m_current = nullptr;
};
