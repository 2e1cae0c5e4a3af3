/*
 * Presents a fixed list of credit entries as model rows. The constructor does all the work: it
 * maps each role to an entry's member or to a small function deriving the text, then loads
 * creditEntries() once.
 */
#include "state/credits_model.h"

using namespace Qt::StringLiterals;

CreditsModel::CreditsModel(QObject *parent)
    : RowListModel({field(IconRole, "iconName",
                          [](const CreditEntry &entry) {
                              return entry.kind == CreditEntry::Kind::institution ? u"museum"_s : u"person"_s;
                          }),
                    field(TitleRole, "title", &CreditEntry::title),
                    field(DescriptionRole, "description", &CreditEntry::description),
                    field(UrlRole, "url", &CreditEntry::url),
                    field(LinkTextRole, "linkText",
                          [](const CreditEntry &entry) { return entry.urlName.isEmpty() ? entry.url : entry.urlName; }),
                    field(EmailRole, "email", &CreditEntry::email),
                    field(MailtoRole, "mailto",
                          [](const CreditEntry &entry) {
                              // Without an e-mail the result is an empty string, not a bare
                              // "mailto:", so a view can test it for emptiness.
                              return entry.email.isEmpty() ? QString() : u"mailto:"_s + entry.email;
                          })},
                   parent, TitleRole)
{
    resetRows(creditEntries());
}
