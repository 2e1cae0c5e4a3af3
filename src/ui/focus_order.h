#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Tab visits an item's children in the order they are kept, which is the order they were made in
// unless changed here (`FocusOrder` in QML).
class FocusOrder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Moves `item` just before (or after) `sibling` among their parent's children; items of
    // different parents are left as they are.
    Q_INVOKABLE void placeBefore(QQuickItem *item, QQuickItem *sibling) const;
    Q_INVOKABLE void placeAfter(QQuickItem *item, QQuickItem *sibling) const;
};
