#pragma once

#include "core/credits.h"
#include "state/row_list_model.h"

#include <QtQml/qqmlregistration.h>

// The entries of the contributors page, ready to lay out: which icon, what the link button says,
// and the address its e-mail button opens.
#ifdef Q_MOC_RUN // the template adds no meta-object: moc and qmllint see the Qt base class
class CreditsModel : public QAbstractListModel
#else
class CreditsModel : public RowListModel<CreditEntry>
#endif
{
    Q_OBJECT
    QML_ELEMENT
public:
    enum Role { IconRole = Qt::UserRole + 1, TitleRole, DescriptionRole, UrlRole, LinkTextRole, EmailRole, MailtoRole };
    Q_ENUM(Role)

    explicit CreditsModel(QObject *parent = nullptr);
};
