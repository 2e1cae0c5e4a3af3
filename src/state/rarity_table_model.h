#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The rows of the rarity page: the scale, the outlined row of the selected rarity, and where the
// dividers go.
class RarityTableModel : public QAbstractListModel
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

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void selectedRarityChanged();

private:
    QString m_selected;
    int m_selectedRow = -1; // the row outlined for it
};
