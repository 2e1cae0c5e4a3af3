#pragma once

#include "core/collection_page.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The dates folded on the List and Grid tabs, keyed by position in the catalogue's year list.
// Every new map announces changed(), also one equal to the last.
class FoldedDates : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by CollectionsPageState")
    Q_PROPERTY(QList<int> foldedPositions READ foldedPositions NOTIFY changed)
public:
    explicit FoldedDates(QObject *parent = nullptr) : QObject(parent) { }
    const CollectionPage::ExpansionMap &map() const { return m_map; }
    void setMap(const CollectionPage::ExpansionMap &map)
    {
        m_map = map;
        emit changed();
    }
    Q_INVOKABLE bool isExpanded(int position) const { return CollectionPage::isExpanded(m_map, position); }
    QList<int> foldedPositions() const
    {
        QList<int> folded;
        for (auto it = m_map.cbegin(); it != m_map.cend(); ++it)
            if (!it.value())
                folded.append(it.key());
        return folded;
    }

signals:
    void changed();

private:
    CollectionPage::ExpansionMap m_map;
};
