#pragma once

#include "state/row_list_model.h"

#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class CoinStaticInfoNotifier;
class FoldedDates;
class UserCollectionNotifier;

struct CollectionLineRow
{
    int kind = 0;
    int position = 0; // List: the first date of the line's cards; Grid: the line's date
    int count = 0; // List: the cards side by side; Grid: the cells on the line
    int from = 0; // List: the variety row the line shows of each card; Grid: its first variety
    bool first = false; // Grid: the date's first line, which carries its header
    bool gapAfter = false; // the last line of a date (Grid) or of a line of cards (List)
    bool operator==(const CollectionLineRow &) const = default;
};

// The List and Grid tabs of My Collection as lines a list view draws one by one, so that what is
// built follows the screen rather than the catalogue.
// List: the date cards stand side by side, `perLine` to a line of cards; each line of cards is
// cut across into a Header line (the dates) and one Varieties line per variety row, where a card
// that has ended shows its foot and then nothing.
// Grid: one date after another; a date's cells fill lines of `perLine`, its header on the first.
// The rows hold only the layout; each line's `cells` are read from the catalogue and the
// collection when a view asks, so a grade change rebuilds no line and only the lines on screen
// are asked again.
class CollectionLinesModel : public RowListModel<CollectionLineRow>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Layout layout READ layout WRITE setLayout NOTIFY layoutChanged)
    Q_PROPERTY(int perLine READ perLine WRITE setPerLine NOTIFY perLineChanged)
    Q_PROPERTY(CoinStaticInfoNotifier *catalogue READ catalogue WRITE setCatalogue NOTIFY catalogueChanged)
    Q_PROPERTY(UserCollectionNotifier *collection READ collection WRITE setCollection NOTIFY collectionChanged)
    Q_PROPERTY(FoldedDates *expansion READ expansion WRITE setExpansion NOTIFY expansionChanged)
public:
    // List: the date cards side by side; Grid: the dates one under another.
    enum Layout { DateCards, DateLines };
    Q_ENUM(Layout)
    enum Kind { Header, Varieties, Cells };
    Q_ENUM(Kind)
    // What a column of a List Varieties line shows of its card.
    enum Part { Nothing, VarietyRow, Foot };
    Q_ENUM(Part)
    enum Role {
        KindRole = Qt::UserRole + 1,
        PositionRole,
        CountRole,
        FromRole,
        FirstRole,
        GapAfterRole,
        YearRole,
        CellsRole
    };
    Q_ENUM(Role)

    explicit CollectionLinesModel(QObject *parent = nullptr);

    Layout layout() const { return m_layout; }
    void setLayout(Layout layout);
    int perLine() const { return m_perLine; }
    void setPerLine(int perLine);
    CoinStaticInfoNotifier *catalogue() const { return m_catalogue; }
    void setCatalogue(CoinStaticInfoNotifier *catalogue);
    UserCollectionNotifier *collection() const { return m_collection; }
    void setCollection(UserCollectionNotifier *collection);
    FoldedDates *expansion() const { return m_expansion; }
    void setExpansion(FoldedDates *expansion);

    // How many cells a Grid line has; 0 for a line out of range.
    Q_INVOKABLE int cellCount(int line) const;

signals:
    void layoutChanged();
    void perLineChanged();
    void catalogueChanged();
    void collectionChanged();
    void expansionChanged();

private:
    QList<CollectionLineRow> build() const;
    QVariantList cells(const CollectionLineRow &line) const;
    // Takes the new lines, then has the views read every line's cells again.
    void relayout();
    void refreshCells();

    Layout m_layout = DateCards;
    int m_perLine = 1;
    QPointer<CoinStaticInfoNotifier> m_catalogue;
    QPointer<UserCollectionNotifier> m_collection;
    QPointer<FoldedDates> m_expansion;
};
