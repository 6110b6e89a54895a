/*
 * Supplies the partner-pay text table, built once on the first call and shared by every later
 * call.
 */
#include "packages/partner_pay/partner_pay_strings.h"

#include "l10n/text_table.h"

namespace {
const TextTable &table()
{
    static const TextTable t{
        {QStringLiteral("title"),
         {u"حسابي مع Quelmar", u"Mon compte avec Quelmar", u"My account with Quelmar"}},
    };
    return t;
}
} // namespace

const TextTable &PartnerPayStrings::texts()
{
    return table();
}
