#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The entries of the contributors page, ready to lay out: which icon, what the link button says,
// and the address its e-mail button opens.
class CreditsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
public:
    enum Role { IconRole = Qt::UserRole + 1, TitleRole, DescriptionRole, UrlRole, LinkTextRole, EmailRole, MailtoRole };
    Q_ENUM(Role)

    explicit CreditsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
