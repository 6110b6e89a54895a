/*
 * Provides the texts of the front desk's dialogs: the stay date-range picker, early departure,
 * date blocks and the front-desk booking form, along with generic cancel, confirm and save labels.
 * The texts sit in a file-local table of Arabic, French and English rows, which texts() exposes to
 * the base class for lookups by key. capacity() picks one of several full sentences for a unit's
 * guest limit through plural().
 */
#include "l10n/tables/dialog_strings.h"

#include "l10n/language.h"
#include "l10n/plural.h"
#include "l10n/text_table.h"

using namespace Qt::StringLiterals;

namespace {
// Each strings file defines its own table() inside an anonymous namespace, so these functions do
// not collide when linked.
const TextTable &table()
{
    // Rows are a key followed by the Arabic, French and English texts. Placeholders used here are
    // {day} and {reason} in the picker notices, {name} and {amount} in early departure, {from} and
    // {to} in ob_range, and {count} and {price} in the rate lines. No method in this file fills
    // them, so whoever builds those texts must pass values under exactly these names.
    // "ob_same_line" is the same in all three languages, and "block_day_hint" is a date pattern
    // written per language rather than a sentence.
    static const TextTable texts{
        {u"cancel"_s, {u"إلغاء", u"Annuler", u"Cancel"}},
        {u"confirm"_s, {u"تأكيد", u"Confirmer", u"Confirm"}},
        {u"save"_s, {u"حفظ", u"Enregistrer", u"Save"}},

        // Stay date-range picker.
        {u"pick_title"_s, {u"اختر التواريخ", u"Choisir les dates", u"Choose dates"}},
        {u"pick_legend"_s, {u"محجوز أو مغلق", u"Réservé ou fermé", u"Booked or closed"}},
        {u"pick_arrival"_s,
         {u"اختر يوم الوصول", u"Choisissez le jour d'arrivée", u"Choose the arrival day"}},
        {u"pick_departure"_s,
         {u"اختر يوم المغادرة", u"Choisissez le jour de départ", u"Choose the departure day"}},
        {u"pick_conflict"_s,
         {u"هذه الفترة تتداخل مع حجز أو إغلاق. اختر أياماً أخرى.",
          u"Cette période chevauche une réservation ou une fermeture. Choisissez d'autres jours.",
          u"This period overlaps a booking or a closure. Choose other days."}},
        {u"pick_full_booked"_s,
         {u"{day} محجوز بالكامل: لا يمكن أن يكون يوم وصول، لكن يمكن أن يكون يوم مغادرة.",
          u"{day} est complet : ce ne peut pas être un jour d'arrivée, mais ce peut être un "
          u"jour de départ.",
          u"{day} is fully booked: it cannot be an arrival day, but it can be a departure day."}},
        {u"pick_full_closed"_s,
         {u"{day} مغلق من طرف المالك: لا يمكن أن يكون يوم وصول، لكن يمكن أن يكون يوم مغادرة.",
          u"{day} est fermé par le propriétaire : ce ne peut pas être un jour d'arrivée, mais "
          u"ce peut être un jour de départ.",
          u"{day} is closed by the owner: it cannot be an arrival day, but it can be a "
          u"departure day."}},
        {u"pick_full_closed_reason"_s,
         {u"{day} مغلق من طرف المالك ({reason}): لا يمكن أن يكون يوم وصول، لكن يمكن أن يكون "
          u"يوم مغادرة.",
          u"{day} est fermé par le propriétaire ({reason}) : ce ne peut pas être un jour "
          u"d'arrivée, mais ce peut être un jour de départ.",
          u"{day} is closed by the owner ({reason}): it cannot be an arrival day, but it can "
          u"be a departure day."}},

        // Early departure.
        {u"ed_title"_s, {u"مغادرة مبكرة", u"Départ anticipé", u"Early departure"}},
        {u"ed_departure"_s, {u"تاريخ المغادرة", u"Date de départ", u"Departure date"}},
        {u"ed_change"_s, {u"تغيير التاريخ", u"Changer la date", u"Change date"}},
        {u"ed_consumed_nights"_s, {u"الليالي المستهلكة", u"Nuits consommées", u"Nights used"}},
        {u"ed_released_nights"_s, {u"الليالي المحرَّرة", u"Nuits libérées", u"Nights released"}},
        {u"ed_consumed"_s, {u"قيمة الليالي المستهلكة", u"Valeur consommée", u"Value used"}},
        {u"ed_policy_flexible"_s, {u"مرنة", u"Flexible", u"Flexible"}},
        {u"ed_policy_medium"_s, {u"معتدلة", u"Modérée", u"Moderate"}},
        {u"ed_policy_strict"_s, {u"صارمة", u"Stricte", u"Strict"}},
        {u"ed_policy_refund"_s,
         {u"سياسة الإلغاء ({name}) تسمح بالاسترداد: لا يُحتسب شيء عن الليالي غير المستعملة.",
          u"La politique d'annulation ({name}) permet un remboursement : rien n'est facturé "
          u"pour les nuits non utilisées.",
          u"The cancellation policy ({name}) allows a refund: nothing is charged for the "
          u"unused nights."}},
        {u"ed_policy_penalty"_s,
         {u"سياسة الإلغاء ({name}) لا تسمح بالاسترداد: تبقى الليالي غير المستعملة مستحقة "
          u"(غرامة).",
          u"La politique d'annulation ({name}) ne permet pas de remboursement : les nuits non "
          u"utilisées restent dues (pénalité).",
          u"The cancellation policy ({name}) does not allow a refund: the unused nights remain "
          u"due (penalty)."}},
        {u"ed_retained"_s,
         {u"غرامة الليالي غير المستعملة", u"Pénalité sur les nuits non utilisées",
          u"Penalty on unused nights"}},
        {u"ed_waive"_s,
         {u"الإعفاء من الغرامة ({amount})", u"Annuler la pénalité ({amount})",
          u"Waive the penalty ({amount})"}},
        {u"ed_reason"_s, {u"السبب (إلزامي)", u"Motif (obligatoire)", u"Reason (required)"}},
        {u"ed_new_total"_s,
         {u"المجموع بعد المغادرة", u"Total après le départ", u"Total after departure"}},
        {u"ed_paid"_s, {u"المدفوع", u"Payé", u"Paid"}},
        {u"ed_refund"_s, {u"يُردّ إلى الضيف", u"À rembourser au client", u"Refund to the guest"}},
        {u"ed_due"_s,
         {u"المتبقي على الضيف", u"Reste dû par le client", u"Still due from the guest"}},
        {u"ed_confirm"_s, {u"تأكيد المغادرة", u"Confirmer le départ", u"Confirm departure"}},
        {u"ed_done"_s,
         {u"سُجّلت المغادرة المبكرة", u"Départ anticipé enregistré", u"Early departure recorded"}},

        // Blocks.
        {u"block_title"_s, {u"حجب تواريخ", u"Bloquer des dates", u"Block dates"}},
        {u"unit"_s, {u"الوحدة", u"Unité", u"Unit"}},
        {u"block_from"_s, {u"من (تاريخ الوصول)", u"Du", u"From"}},
        {u"block_to"_s, {u"إلى (يوم المغادرة)", u"Au (jour de départ)", u"To (departure day)"}},
        {u"block_day_hint"_s, {u"YYYY-MM-DD", u"AAAA-MM-JJ", u"YYYY-MM-DD"}},
        {u"block_copies"_s, {u"عدد الوحدات المحظورة", u"Unités à bloquer", u"Units to block"}},
        {u"block_reason"_s, {u"السبب (اختياري)", u"Motif (facultatif)", u"Reason (optional)"}},
        {u"block_existing"_s, {u"الحظر القائم", u"Blocages existants", u"Existing blocks"}},
        {u"block_remove"_s, {u"إزالة الحظر", u"Retirer le blocage", u"Remove block"}},

        // Front-desk booking.
        {u"ob_title"_s,
         {u"حجز جديد (الاستقبال)", u"Nouvelle réservation (réception)",
          u"New booking (front desk)"}},
        {u"ob_note"_s,
         {u"بلا عمولة وبلا عربون. يحسب الخادم السعر من أسعار الوحدة والمواسم؛ يدخل الحجز "
          u"التقويم ويمنع الحجز المزدوج.",
          u"Sans commission ni acompte. Le serveur calcule le prix selon les tarifs de l'unité "
          u"et des saisons ; la réservation entre dans le calendrier et empêche la double "
          u"réservation.",
          u"No commission and no deposit. The server calculates the price from the unit's and "
          u"seasons' rates; the booking enters the calendar and prevents double booking."}},
        {u"ob_dates"_s, {u"تواريخ الإقامة", u"Dates du séjour", u"Stay dates"}},
        {u"ob_dates_empty"_s,
         {u"اختر تاريخَي الوصول والمغادرة", u"Choisissez l'arrivée et le départ",
          u"Choose check-in and check-out"}},
        {u"ob_range"_s, {u"من {from} إلى {to}", u"du {from} au {to}", u"{from} to {to}"}},
        {u"ob_guests"_s, {u"عدد الضيوف", u"Invités", u"Guests"}},
        {u"ob_name"_s, {u"اسم الضيف", u"Nom du client", u"Guest name"}},
        {u"ob_phone"_s,
         {u"هاتف الضيف (اختياري)", u"Téléphone du client (facultatif)", u"Guest phone (optional)"}},
        {u"ob_status"_s, {u"حالة الضيف", u"Statut du client", u"Guest status"}},
        {u"ob_present"_s, {u"الضيف حاضر", u"Client présent", u"Guest present"}},
        {u"ob_absent"_s, {u"الضيف غائب", u"Client absent", u"Guest absent"}},
        {u"ob_present_hint"_s,
         {u"يُسجَّل الوصول الآن، ثم الدفع نقداً للفندق.",
          u"L'arrivée est enregistrée maintenant, puis le paiement en espèces à l'hôtel.",
          u"Arrival is recorded now, then cash payment to the hotel."}},
        {u"ob_absent_hint"_s,
         {u"يُسجَّل الحجز باسمه بلا دفع ولا وصول؛ اضغط «تسجيل الوصول» عند قدومه ثم سجّل "
          u"الدفع.",
          u"La réservation est enregistrée à son nom sans paiement ni arrivée ; touchez « "
          u"Enregistrer l'arrivée » à sa venue, puis enregistrez le paiement.",
          u"The booking is recorded in their name with no payment and no arrival; tap “Check "
          u"in” when they come, then record the payment."}},
        {u"ob_payment"_s,
         {u"الدفع (نقداً للفندق، بلا عمولة)", u"Paiement (espèces à l'hôtel, sans commission)",
          u"Payment (cash to the hotel, no commission)"}},
        {u"ob_pay_full"_s, {u"دفع كامل المبلغ", u"Payer la totalité", u"Pay in full"}},
        {u"ob_pay_night"_s, {u"الدفع لكل ليلة", u"Payer par nuit", u"Pay per night"}},
        {u"ob_pay_later"_s, {u"لا دفع الآن", u"Pas de paiement maintenant", u"No payment now"}},
        {u"ob_discount_title"_s,
         {u"التخفيض (اختياري)", u"Remise (facultative)", u"Discount (optional)"}},
        {u"ob_disc_none"_s, {u"بلا تخفيض", u"Sans remise", u"No discount"}},
        {u"ob_disc_fixed"_s, {u"مبلغ ثابت (دج)", u"Montant fixe (DA)", u"Fixed amount (DZD)"}},
        {u"ob_disc_percent"_s, {u"نسبة %", u"Pourcentage %", u"Percent %"}},
        {u"ob_discount_value"_s, {u"قيمة التخفيض", u"Valeur de la remise", u"Discount value"}},
        {u"ob_percent_hint"_s,
         {u"يُقرَّب التخفيض بالنسبة إلى السنتيم الأدنى.",
          u"Une remise en pourcentage est arrondie au centime inférieur.",
          u"A percentage discount is rounded down to the centime."}},
        {u"ob_percent_range"_s,
         {u"النسبة بين 0 و100.", u"Le pourcentage est compris entre 0 et 100.",
          u"The percentage is between 0 and 100."}},
        {u"ob_full_discount"_s,
         {u"التخفيض الكامل يجعل الحجز مجانياً، وهذا غير مدعوم.",
          u"Une remise totale rendrait la réservation gratuite, ce qui n'est pas pris en charge.",
          u"A full discount would make the booking free, which is not supported."}},
        {u"ob_over_price"_s,
         {u"لا يمكن أن يتجاوز التخفيض سعر الإقامة.",
          u"La remise ne peut pas dépasser le prix du séjour.",
          u"The discount cannot exceed the stay price."}},
        {u"ob_calculating"_s, {u"جارٍ حساب السعر…", u"Calcul du prix…", u"Calculating the price…"}},
        {u"ob_pick_dates"_s,
         {u"اختر التواريخ لحساب السعر.", u"Choisissez les dates pour calculer le prix.",
          u"Pick the dates to calculate the price."}},
        {u"ob_stay_price"_s, {u"سعر الإقامة", u"Prix du séjour", u"Stay price"}},
        {u"ob_discount_amount"_s, {u"مبلغ التخفيض", u"Montant de la remise", u"Discount amount"}},
        {u"ob_total"_s, {u"المجموع", u"Total", u"Total"}},
        {u"ob_paid_now"_s, {u"المدفوع الآن", u"Payé maintenant", u"Paid now"}},
        {u"ob_rates_line"_s,
         {u"{count} × سعر الليلة حسب أسعار الوحدة والمواسم",
          u"{count} × prix par nuit selon les tarifs de l'unité et des saisons",
          u"{count} × nightly price per the unit's and seasons' rates"}},
        {u"ob_same_line"_s, {u"{count} × {price}", u"{count} × {price}", u"{count} × {price}"}},
        {u"ob_average_line"_s,
         {u"{count} · متوسط الليلة {price}", u"{count} · moyenne par nuit {price}",
          u"{count} · average per night {price}"}},
        {u"ob_choose_presence"_s,
         {u"اختر: الضيف حاضر أو غائب.", u"Choisissez : client présent ou absent.",
          u"Choose: guest present or absent."}},
        {u"ob_save"_s, {u"حفظ الحجز", u"Enregistrer la réservation", u"Save booking"}},
        {u"ob_saved"_s,
         {u"حُفظ حجز الاستقبال.", u"Réservation de la réception enregistrée.",
          u"Front-desk booking saved."}},
    };
    // Returned by reference; the function-local static lives until the program ends.
    return texts;
}
} // namespace

// Each Arabic form (one, two, few, other) is a complete sentence, and only few and other contain
// {n}. The French one form keeps {n}, while the English one form writes 1. capacity(4) gives "This
// unit sleeps 4 guests at most" and "Cette unité accueille 4 invités au maximum".
QString DialogStrings::capacity(qint64 maxGuests) const
{
    // The count reaches plural() unchanged; choosing a form for it, including for zero, is left to
    // plural().
    return plural(maxGuests,
                  {.one = QStringLiteral("هذه الوحدة تتسع لضيف واحد كحد أقصى"),
                   .two = QStringLiteral("هذه الوحدة تتسع لضيفين كحد أقصى"),
                   .few = QStringLiteral("هذه الوحدة تتسع لـ {n} ضيوف كحد أقصى"),
                   .other = QStringLiteral("هذه الوحدة تتسع لـ {n} ضيفاً كحد أقصى")},
                  {.one = QStringLiteral("Cette unité accueille {n} invité au maximum"),
                   .other = QStringLiteral("Cette unité accueille {n} invités au maximum")},
                  {.one = QStringLiteral("This unit sleeps 1 guest at most"),
                   .other = QStringLiteral("This unit sleeps {n} guests at most")});
}

// Gives the base class this file's table for every key lookup made through DialogStrings.
const TextTable &DialogStrings::texts()
{
    return table();
}
