#include "state/credits_model.h"

#include "core/credits.h"

using namespace Qt::StringLiterals;

CreditsModel::CreditsModel(QObject *parent) : QAbstractListModel(parent)
{ }

int CreditsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(creditEntries().size());
}

QVariant CreditsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CreditEntry &entry = creditEntries().at(index.row());
    switch (role) {
    case IconRole:
        return entry.kind == CreditEntry::Kind::institution ? u"museum"_s : u"person"_s;
    case TitleRole:
    case Qt::DisplayRole:
        return entry.title;
    case DescriptionRole:
        return entry.description;
    case UrlRole:
        return entry.url;
    case LinkTextRole:
        return entry.urlName.isEmpty() ? entry.url : entry.urlName;
    case EmailRole:
        return entry.email;
    case MailtoRole:
        return entry.email.isEmpty() ? QString() : u"mailto:"_s + entry.email;
    default:
        return {};
    }
}

QHash<int, QByteArray> CreditsModel::roleNames() const
{
    return {{IconRole, "iconName"}, {TitleRole, "title"},       {DescriptionRole, "description"},
            {UrlRole, "url"},       {LinkTextRole, "linkText"}, {EmailRole, "email"},
            {MailtoRole, "mailto"}};
}
