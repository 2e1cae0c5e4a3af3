#pragma once

#include "state/row_list_model.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class CoinStaticInfoNotifier;
class UserCollectionNotifier;

struct CollectionVarietyRow
{
    QString variety;
    bool graded = false;
    QString gradeText;  // the bare Sheldon number, or "-"
    QString finestText; // the catalogue's finest known grade, or "?"
    QString spokenName; // "1794 S-45, VF 20" or "1794 S-45, not graded", for a screen reader
    bool operator==(const CollectionVarietyRow &) const = default;
};

// One date of the List and Grid tabs: the date's varieties in catalogue order with the user's
// grades. A grade change updates the rows whose values differ; a new catalogue resets the model.
class CollectionYearModel : public RowListModel<CollectionVarietyRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by CollectionsPageState")
    Q_PROPERTY(int year READ year CONSTANT)
public:
    enum Role { VarietyRole = Qt::UserRole + 1, GradedRole, GradeTextRole, FinestTextRole, SpokenNameRole };
    Q_ENUM(Role)

    CollectionYearModel(int year, CoinStaticInfoNotifier *catalogue, UserCollectionNotifier *collection,
                        QObject *parent = nullptr);

    int year() const { return m_year; }

private:
    QList<CollectionVarietyRow> build() const;

    int m_year;
    QPointer<CoinStaticInfoNotifier> m_catalogue;
    QPointer<UserCollectionNotifier> m_collection;
};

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
