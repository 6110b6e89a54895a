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

RewardsStrings RewardsStrings::of(const QString &language)
{
    return RewardsStrings(textColumn(language));
}

QString RewardsStrings::operator()(const QString &key, const QMap<QString, QString> &values) const
{
    return lookupText(table(), m_column, key, values);
}
