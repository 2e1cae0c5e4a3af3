#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ThemeNotifier;

// The rows of the rarity page: the scale with each label's colour (the colour of the notes'
// rarity link for that rarity), the outlined row of the selected rarity, and the dividers.
class RarityTableModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selectedRarity READ selectedRarity WRITE setSelectedRarity NOTIFY selectedRarityChanged)
    Q_PROPERTY(ThemeNotifier *theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(QColor dividerColor READ dividerColor NOTIFY themeChanged)
public:
    enum Role { RarityRole = Qt::UserRole + 1, SurvivorsRole, ColorRole, SelectedRole, HasDividerRole };
    Q_ENUM(Role)

    explicit RarityTableModel(QObject *parent = nullptr);

    QString selectedRarity() const { return m_selected; }
    void setSelectedRarity(const QString &rarity);
    ThemeNotifier *theme() const { return m_theme; }
    void setTheme(ThemeNotifier *theme);
    QColor dividerColor() const;

    QColor rarityColor(const QString &rarity) const;
    // The rarity colours follow the theme's mode and contrast.
    void recolour();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void selectedRarityChanged();
    void themeChanged();

private:
    QString m_selected;
    int m_selectedRow = -1; // the row outlined for it
    QPointer<ThemeNotifier> m_theme;
};
