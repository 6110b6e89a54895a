/*
 * Holds the texts of the page for accepting payment with rewards, in Arabic, French and English,
 * in one static table that RewardsStrings::texts() exposes. The table covers the on/off switch,
 * the maximum share, the bonus tiers with a worked example, the rewards balance, the monthly
 * totals and the recent operations. Statuses and sections are keyed with an st_ or sec_ prefix
 * before an upper-case code. Placeholders such as {p}, {total}, {rewards}, {got}, {cap} and {b}
 * stay in the texts as written; this file fills none of them.
 */
#include "l10n/tables/rewards_strings.h"

#include "l10n/text_table.h"

namespace {
// The Arabic tier texts hold their percentages between isolate marks, so that "50%" keeps its
// order inside the right-to-left sentence.
const TextTable &table()
{
    // Built once, on the first call, as a function-local static, and kept until the program exits.
    // Columns run Arabic, French, English. The French texts use typographic apostrophes and
    // guillemets with spaces, and the Arabic uses « », so swapping in straight quotes changes what
    // is shown. tierUnder and tierHalf carry a {p} bonus, while tierFull has no placeholder. A new
    // Arabic percentage needs the same isolate marks as the existing ones.
    static const TextTable t{
        {QStringLiteral("title"),
         {u"قبول الدفع بالمكافآت", u"Paiement par récompenses", u"Accept payment with rewards"}},
        {QStringLiteral("subtitle"),
         {u"زبائن Quelmar يدفعون جزءاً من مبلغك بمكافآتهم، وتربح حافزاً فوقها",
          u"Les clients Quelmar paient une partie avec leurs récompenses, et vous gagnez un bonus "
          u"en plus",
          u"Quelmar customers pay part of your amount with their rewards, and you earn a bonus on "
          u"top"}},
        {QStringLiteral("featureOff"),
         {u"الدفع بالمكافآت لم يُفتح بعد في Quelmar. يمكنك ضبطه الآن، ويعمل حين تفتحه الإدارة.",
          u"Le paiement par récompenses n’est pas encore ouvert sur Quelmar. Réglez-le dès "
          u"maintenant : il fonctionnera dès son ouverture.",
          u"Paying with rewards is not open on Quelmar yet. You can set it now; it works once it "
          u"opens."}},
        {QStringLiteral("switch"),
         {u"أقبل الدفع بالمكافآت", u"J’accepte les récompenses", u"I accept rewards"}},
        {QStringLiteral("switchOn"),
         {u"الزبون يرى «يقبل المكافآت حتى {p}» عندك قبل أن يطلب.",
          u"Le client voit « Accepte les récompenses jusqu’à {p} » avant de commander.",
          u"Customers see \"Accepts rewards up to {p}\" before they order."}},
        {QStringLiteral("switchOff"),
         {u"مطفأ: لا يدفع أحد بالمكافآت عندك.",
          u"Désactivé : personne ne paie avec des récompenses chez vous.",
          u"Off: nobody pays with rewards here."}},
        {QStringLiteral("percent"),
         {u"النسبة القصوى من مبلغك", u"Part maximale de votre montant",
          u"Maximum share of your amount"}},
        {QStringLiteral("percentHelp"),
         {u"حتى {p} من مبلغ كل طلب أو رحلة أو حجز، والباقي نقداً.",
          u"Jusqu’à {p} de chaque commande, course ou réservation ; le reste en espèces.",
          u"Up to {p} of each order, trip or booking; the rest in cash."}},
        {QStringLiteral("save"), {u"حفظ", u"Enregistrer", u"Save"}},
        {QStringLiteral("saved"), {u"حُفظ.", u"Enregistré.", u"Saved."}},
        {QStringLiteral("saveFailed"),
         {u"تعذّر الحفظ، حاول مجدداً.", u"Échec de l’enregistrement, réessayez.",
          u"Could not save, try again."}},
        {QStringLiteral("ownerOnly"),
         {u"المالك وحده يغيّر هذا الإعداد.", u"Seul le propriétaire peut modifier ce réglage.",
          u"Only the owner can change this setting."}},
        {QStringLiteral("howTitle"),
         {u"كيف يُحسب حافزك؟", u"Comment est calculé votre bonus ?",
          u"How is your bonus calculated?"}},
        {QStringLiteral("howIntro"),
         {u"ما يدفعه الزبون بمكافآته يصلك عند اكتمال الخدمة، ومعه حافز من Quelmar بحسب حصته من "
          u"مبلغك:",
          u"Ce que le client paie en récompenses vous arrive à la fin du service, avec un bonus "
          u"Quelmar selon sa part de votre montant :",
          u"What the customer pays with rewards reaches you when the service is complete, with a "
          u"Quelmar bonus based on its share of your amount:"}},
        {QStringLiteral("tierUnder"),
         {u"أقل من \u206650%\u2069 من المبلغ: المكافأة + {p}",
          u"Moins de 50 % du montant : récompense + {p}",
          u"Under 50% of the amount: reward + {p}"}},
        {QStringLiteral("tierHalf"),
         {u"من \u206650%\u2069 إلى أقل من \u2066100%\u2069: المكافأة + {p}",
          u"De 50 % à moins de 100 % : récompense + {p}", u"From 50% to under 100%: reward + {p}"}},
        {QStringLiteral("tierFull"),
         {u"\u2066100%\u2069 (المبلغ كله بالمكافآت): ضعف المكافأة",
          u"100 % (tout en récompenses) : le double de la récompense",
          u"100% (all in rewards): double the reward"}},
        {QStringLiteral("example"),
         {u"مثال: طلب {total}، دفع الزبون {rewards} بمكافآته ← يصلك {got}.",
          u"Exemple : commande de {total}, le client paie {rewards} en récompenses → vous recevez "
          u"{got}.",
          u"Example: a {total} order, the customer pays {rewards} in rewards → you get {got}."}},
        {QStringLiteral("rules"),
         {u"لا حافز على مكافأة أهديتها أنت لزبون ثم صرفها عندك. الحافز بعد اكتمال الخدمة فقط، "
          u"والإلغاء يعيد المكافأة للزبون. سقف الحافز هذا الشهر {cap}؛ بعده تُقبل المكافأة بلا "
          u"حافز.",
          u"Pas de bonus sur une récompense que vous avez offerte puis dépensée chez vous. Bonus "
          u"après la fin du service seulement ; une annulation rend la récompense au client. "
          u"Plafond du bonus ce mois : {cap} ; au-delà, la récompense est acceptée sans bonus.",
          u"No bonus on a reward you gifted and that is then spent with you. Bonus only after the "
          u"service is complete; a cancellation returns the reward to the customer. Bonus cap this "
          u"month: {cap}; beyond it, rewards are accepted without bonus."}},
        {QStringLiteral("balanceTitle"),
         {u"رصيد مكافآتك", u"Votre solde de récompenses", u"Your rewards balance"}},
        {QStringLiteral("balanceHelp"),
         {u"تُخصم منه عمولات Quelmar أولاً، ثم من رصيدك. لا يُسحب ولا يُهدى ولا يُحوَّل.",
          u"Les commissions Quelmar y sont prélevées en premier, puis sur votre solde. Il ne se "
          u"retire pas, ne s’offre pas et ne se transfère pas.",
          u"Quelmar commissions are taken from it first, then from your balance. It cannot be "
          u"withdrawn, gifted or transferred."}},
        {QStringLiteral("month"), {u"هذا الشهر", u"Ce mois", u"This month"}},
        {QStringLiteral("monthRewards"),
         {u"استلمت بالمكافآت", u"Reçu en récompenses", u"Received in rewards"}},
        {QStringLiteral("monthBonus"), {u"حافزك", u"Votre bonus", u"Your bonus"}},
        {QStringLiteral("monthCount"), {u"عمليات", u"Opérations", u"Operations"}},
        {QStringLiteral("recent"),
         {u"آخر العمليات", u"Dernières opérations", u"Latest operations"}},
        {QStringLiteral("none"),
         {u"لا عمليات بالمكافآت بعد.", u"Aucune opération en récompenses pour l’instant.",
          u"No rewards payments yet."}},
        {QStringLiteral("st_HELD"),
         {u"بانتظار اكتمال الخدمة", u"En attente de la fin du service",
          u"Waiting for the service to complete"}},
        {QStringLiteral("st_SETTLED"), {u"وصلك", u"Reçu", u"Received"}},
        {QStringLiteral("st_RETURNED"),
         {u"أُلغي، عاد للزبون", u"Annulé, rendu au client", u"Cancelled, returned to the customer"}},
        {QStringLiteral("capped"), {u"بلغ السقف", u"Plafond atteint", u"Cap reached"}},
        {QStringLiteral("sec_FOOD"), {u"طلب", u"Commande", u"Order"}},
        {QStringLiteral("sec_FOOD_DELIVERY"), {u"توصيل", u"Livraison", u"Delivery"}},
        {QStringLiteral("sec_DRIVE"), {u"رحلة", u"Course", u"Trip"}},
        {QStringLiteral("sec_STAY"), {u"حجز", u"Réservation", u"Booking"}},
        {QStringLiteral("bonusPlus"), {u"حافز {b}", u"bonus {b}", u"bonus {b}"}},
        {QStringLiteral("notKind"),
         {u"قبول المكافآت للمطاعم والسائقين والإقامة فقط.",
          u"Réservé aux restaurants, chauffeurs et hébergements.",
          u"For restaurants, drivers and stays only."}},
        {QStringLiteral("loadFailed"),
         {u"تعذّر التحميل.", u"Échec du chargement.", u"Could not load."}},
        {QStringLiteral("retry"), {u"أعد المحاولة", u"Réessayer", u"Retry"}},
    };
    return t;
}
} // namespace

// Forwards to table(), so every RewardsStrings reads the same data; the language of each lookup
// comes from the bound object. Keys such as save, saved, loadFailed and retry also appear in other
// tables, but each table is separate, so they do not collide.
const TextTable &RewardsStrings::texts()
{
    return table();
}
