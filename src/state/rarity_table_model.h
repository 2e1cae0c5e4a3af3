#pragma once

#include "core/rarity_table.h"
#include "state/row_list_model.h"

#include <QtQml/qqmlregistration.h>

// The rows of the rarity page: the scale, the outlined row of the selected rarity, and where the
// dividers go.
#ifdef Q_MOC_RUN // the template adds no meta-object: moc and qmllint see the Qt base class
class RarityTableModel : public QAbstractListModel
#else
class RarityTableModel : public RowListModel<RarityScaleEntry>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selectedRarity READ selectedRarity WRITE setSelectedRarity NOTIFY selectedRarityChanged)
public:
    enum Role { RarityRole = Qt::UserRole + 1, SurvivorsRole, SelectedRole, HasDividerRole };
    Q_ENUM(Role)

    explicit RarityTableModel(QObject *parent = nullptr);

    QString selectedRarity() const { return m_selected; }
    void setSelectedRarity(const QString &rarity);

signals:
    void selectedRarityChanged();

private:
    QString m_selected;
    QString m_outlined; // the scale's label of the row outlined for it
};
