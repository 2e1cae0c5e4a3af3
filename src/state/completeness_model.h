#pragma once

#include "core/completeness.h"
#include "state/row_list_model.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class CoinStaticInfoNotifier;
class UserCollectionNotifier;

// The bars of the completeness chart: one per date range, or, once a range is opened, one per
// date of that range. Follows the collection and the catalogue as they change.
#ifdef Q_MOC_RUN // the template adds no meta-object: moc and qmllint see the Qt base class
class CompletenessModel : public QAbstractListModel
#else
class CompletenessModel : public RowListModel<Completeness::Bar>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserCollectionNotifier *collection READ collection WRITE setCollection NOTIFY collectionChanged)
    Q_PROPERTY(CoinStaticInfoNotifier *catalogue READ catalogue WRITE setCatalogue NOTIFY catalogueChanged)
    // -1: the ranges; otherwise the index (in the scoring methods' order) of the opened range.
    Q_PROPERTY(int range READ range WRITE setRange NOTIFY rangeChanged)
    Q_PROPERTY(QString title READ title NOTIFY rangeChanged)
    // The largest total shown, which the bars are scaled to.
    Q_PROPERTY(int maxTotal READ maxTotal NOTIFY barsChanged)
public:
    enum Role { LabelRole = Qt::UserRole + 1, YearRole, TotalRole, GradedRole, PercentRole };

    explicit CompletenessModel(QObject *parent = nullptr);

    UserCollectionNotifier *collection() const { return m_collection; }
    void setCollection(UserCollectionNotifier *collection);
    CoinStaticInfoNotifier *catalogue() const { return m_catalogue; }
    void setCatalogue(CoinStaticInfoNotifier *catalogue);
    int range() const { return m_range; }
    void setRange(int range);
    QString title() const;
    int maxTotal() const;

signals:
    void collectionChanged();
    void catalogueChanged();
    void rangeChanged();
    void barsChanged();

private:
    void rebuild();

    QPointer<UserCollectionNotifier> m_collection;
    QPointer<CoinStaticInfoNotifier> m_catalogue;
    int m_range = -1;
};
