/*
 * Holds the price list page's texts in Arabic, French and English in one static table. The table
 * is built inside PricesTexts::texts() itself on the first call, then shared by every PricesTexts.
 * Most keys are lower-case labels; FLEXIBLE, MEDIUM and STRICT are upper-case policy codes whose
 * texts spell out each cancellation rule.
 */
#include "l10n/tables/prices_texts.h"

const TextTable &PricesTexts::texts()
{
    // A function-local static, built once even when the first calls come at the same time, and
    // kept until the program exits. Columns run Arabic, French, English. The refund windows (24
    // hours, 5 days) are fixed words in each column, so a change to them means editing each text
    // here.
    static const TextTable t{
        {QStringLiteral("title"), {u"الأسعار", u"Tarifs", u"Prices"}},
        {QStringLiteral("price_per_night"), {u"سعر الليلة", u"Prix par nuit", u"Price per night"}},
        {QStringLiteral("save"), {u"حفظ", u"Enregistrer", u"Save"}},
        {QStringLiteral("check_fields"),
         {u"تحقق من الحقول.", u"Vérifiez les champs.", u"Check the fields."}},
        {QStringLiteral("saved"), {u"تم الحفظ.", u"Enregistré.", u"Saved."}},
        {QStringLiteral("policy_heading"),
         {u"سياسة الإلغاء والعربون", u"Politique d'annulation et acompte",
          u"Cancellation policy & deposit"}},
        {QStringLiteral("policy_not_set"),
         {u"لم تضبط سياسة الإلغاء بعد: لا تظهر وحداتك للزبائن قبل ذلك.",
          u"Politique non définie : vos unités ne sont pas visibles avant.",
          u"Policy not set yet: your units are hidden from guests until you set it."}},
        {QStringLiteral("deposit"),
         {u"العربون (% من مجموع الحجز)", u"Acompte (% du total)", u"Deposit (% of total)"}},
        {QStringLiteral("policy_saved"),
         {u"حُفظت السياسة.", u"Politique enregistrée.", u"Policy saved."}},
        {QStringLiteral("FLEXIBLE"),
         {u"مرنة: استرجاع العربون إن ألغى الزبون قبل 24 ساعة من الوصول",
          u"Flexible : acompte remboursé jusqu'à 24 h avant l'arrivée",
          u"Flexible: deposit refunded up to 24h before arrival"}},
        {QStringLiteral("MEDIUM"),
         {u"متوسطة: استرجاع قبل 5 أيام من الوصول", u"Modérée : remboursé jusqu'à 5 jours avant",
          u"Moderate: refunded up to 5 days before"}},
        {QStringLiteral("STRICT"),
         {u"صارمة: لا استرجاع بعد التأكيد", u"Stricte : aucun remboursement après confirmation",
          u"Strict: no refund after confirmation"}},
    };
    return t;
}
