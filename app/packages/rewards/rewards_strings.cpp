/*
 * Holds the rewards texts in one table, built on first use, where each key has its Arabic, French
 * and English wording. RewardsStrings::texts hands that table out.
 */
#include "packages/rewards/rewards_strings.h"

#include "l10n/text_table.h"

namespace {
const TextTable &table()
{
    static const TextTable t{
        {QStringLiteral("title"),
         {u"قبول الدفع بالمكافآت", u"Paiement par récompenses", u"Accept payment with rewards"}},
    };
    return t;
}
} // namespace

const TextTable &RewardsStrings::texts()
{
    return table();
}
