/*
 * Reorders siblings in their parent's child list, ignoring null items, an item paired with itself
 * and items of different parents.
 */
#include "ui/focus_order.h"

#include <QQuickItem>

void FocusOrder::placeBefore(QQuickItem *item, QQuickItem *sibling) const
{
    if (item && sibling && item != sibling && item->parentItem() == sibling->parentItem())
        item->stackBefore(sibling);
}

void FocusOrder::placeAfter(QQuickItem *item, QQuickItem *sibling) const
{
    if (item && sibling && item != sibling && item->parentItem() == sibling->parentItem())
        item->stackAfter(sibling);
}
