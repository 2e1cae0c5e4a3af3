#pragma once

#include "state/row_list_model.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class CoinStaticInfoNotifier;
class UserCollectionNotifier;

struct SummaryLineRow
{
    QString label;
    QString value;
    bool operator==(const SummaryLineRow &) const = default;
};

// One summary card: the figure lines of the collection under one scoring method. The lines are
// the rows; the method's label and whether its figures could all be computed are properties.
class CollectionSummaryModel : public RowListModel<SummaryLineRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by CollectionsPageState")
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(bool ok READ ok NOTIFY okChanged)
public:
    enum Role { LabelRole = Qt::UserRole + 1, ValueRole };
    Q_ENUM(Role)

    // `methodIndex` is a position in collectionScoreMethodList(). The figures follow the
    // collection and the catalogue.
    CollectionSummaryModel(int methodIndex, CoinStaticInfoNotifier *catalogue, UserCollectionNotifier *collection,
                           QObject *parent = nullptr);

    QString label() const { return m_label; }
    bool ok() const { return m_ok; }

signals:
    void okChanged();

private:
    void refresh();

    int m_method;
    QPointer<UserCollectionNotifier> m_collection;
    QString m_label;
    bool m_ok = true;
};
