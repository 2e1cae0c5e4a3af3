#pragma once

#include "state/row_list_model.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class CoinCurrentYearNotifier;
class UserCollectionNotifier;

struct VarietyRow
{
    QString variety;
    QString firstDRN; // "" when the variety has no DRN data
    bool graded = false;
    QString gradeLabel; // the scale's label of the user's grade
    bool operator==(const VarietyRow &) const = default;
};

// The main page's cards: the varieties of the selected date that are shown, in catalogue order.
// Narrowing by DRN picks or filters and hiding remove and insert rows; a new date or catalogue
// resets the model; a grade change updates the rows it touches.
class VarietyListModel : public RowListModel<VarietyRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by MainPageState")
public:
    enum Role { VarietyRole = Qt::UserRole + 1, FirstDRNRole, GradedRole, GradeLabelRole };
    Q_ENUM(Role)

    VarietyListModel(CoinCurrentYearNotifier *current, UserCollectionNotifier *collection, QObject *parent = nullptr);

private:
    VarietyRow rowFor(const QString &variety);
    void reset();
    // Moves the rows to the current list with removals and insertions only.
    void narrow();
    void regrade();

    QPointer<CoinCurrentYearNotifier> m_current;
    QPointer<UserCollectionNotifier> m_collection;
    QHash<QString, int> m_catalogueOrder; // variety -> position in the date's catalogue order
};
