#include "core/credits.h"

using namespace Qt::StringLiterals;

const QList<CreditEntry> &creditEntries()
{
    using Kind = CreditEntry::Kind;
    static const QList<CreditEntry> entries = {
        {Kind::person,
         u"Harriet Ashdown"_s,
         u"Copper Cent Society #1043\nFor the die-state and die-pairing notes of the early dates."_s,
         {},
         {},
         {}},
        {Kind::person,
         u"Thomas Wexley"_s,
         u"Copper Cent Society #0877\nFor photographs of the middle dates and many hours at the scales."_s,
         u"https://example.org/wexley-coppers"_s,
         u"The Wexley Copper Archive"_s,
         {}},
        {Kind::person,
         u"Miriam Cole"_s,
         u"Copper Cent Society #1520\nFor photographs of the late dates and their die states."_s,
         u"https://www.example.com/colecents"_s,
         {},
         {}},
        {Kind::institution,
         u"Lindenfield Numismatic Museum"_s,
         u"For photographs from its cabinet of early copper and its open archive."_s,
         u"https://museum.example.org/"_s,
         {},
         {}},
        {Kind::person,
         u"Daniel Okafor"_s,
         u"Copper Cent Society #2211\nFor software work on the DRN tables and the collection tools."_s,
         {},
         {},
         {}},
        {Kind::person,
         u"Priya Raman"_s,
         u"For the development of Coppermark."_s,
         u"https://example.net/coppermark"_s,
         {},
         u"coppermark@example.net"_s},
    };
    return entries;
}
