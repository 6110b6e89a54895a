/*
 * Serves the front desk's today page and booking sheet with a file-local table of texts in three
 * languages and three counted labels chosen by plural(). Callers fill rows with placeholders such
 * as {day}, {time}, {pct} and {n} through the base class's call operator. The counted methods here
 * instead supply a whole phrase for each plural form, so no number is pasted next to a table word.
 */
#include "l10n/tables/desk_strings.h"

#include "l10n/language.h"
#include "l10n/plural.h"
#include "l10n/text_table.h"

using namespace Qt::StringLiterals;

namespace {

// Arabic, French, English.
const TextTable &table()
{
    // Keys must be unique within this table but not across tables. "occupancy", "arrivals_today",
    // "back" and "confirm" also appear in other tables, sometimes with other wording, and each
    // class's texts() returns only its own table. The rows with placeholders are today_line {day},
    // reply_within {time}, discount_pct {pct}, and early_body {day} and {n}. Whatever fills them
    // must use these names as written.
    static const TextTable texts{
        // Today page.
        {u"today_line"_s, {u"اليوم · {day}", u"Aujourd'hui · {day}", u"Today · {day}"}},
        {u"occupancy"_s, {u"نسبة الإشغال", u"Occupation", u"Occupancy"}},
        {u"arrivals"_s, {u"الوصول", u"Arrivées", u"Arrivals"}},
        {u"departures"_s, {u"المغادرة", u"Départs", u"Departures"}},
        {u"copy_number"_s, {u"نسخ الرقم", u"Copier le numéro", u"Copy number"}},
        {u"copied"_s, {u"تم النسخ", u"Copié", u"Copied"}},
        {u"pending_title"_s,
         {u"طلبات حجز بانتظار ردّك", u"Demandes de réservation en attente de votre réponse",
          u"Booking requests awaiting your reply"}},
        {u"pending_none"_s,
         {u"لا توجد طلبات بانتظارك.", u"Aucune demande en attente.",
          u"No requests waiting for you."}},
        {u"via"_s, {u"عبر Quelmar", u"via Quelmar", u"via Quelmar"}},
        {u"pay_on_arrival"_s, {u"الدفع عند الوصول", u"Paiement à l'arrivée", u"Pay on arrival"}},
        {u"reply_within"_s, {u"ردّ خلال {time}", u"Répondre sous {time}", u"Reply within {time}"}},
        {u"reply_over"_s,
         {u"انتهى وقت الرد", u"Le délai de réponse est dépassé", u"Reply time is over"}},
        {u"accept"_s, {u"قبول", u"Accepter", u"Accept"}},
        {u"decline"_s, {u"رفض", u"Refuser", u"Decline"}},
        {u"decline_title"_s, {u"سبب الرفض", u"Motif du refus", u"Reason for declining"}},
        {u"refund_warning"_s,
         {u"سيُعاد العربون كاملاً إلى الضيف.", u"L'acompte sera intégralement remboursé au client.",
          u"The deposit will be fully refunded to the guest."}},
        {u"arrivals_today"_s, {u"الوصول اليوم", u"Arrivées du jour", u"Arrivals today"}},
        {u"arrivals_none"_s,
         {u"لا وصول متوقع اليوم.", u"Aucune arrivée prévue aujourd'hui.",
          u"No arrivals expected today."}},
        {u"departures_today"_s, {u"المغادرة اليوم", u"Départs du jour", u"Departures today"}},
        {u"departures_none"_s,
         {u"لا مغادرة متوقعة اليوم.", u"Aucun départ prévu aujourd'hui.",
          u"No departures expected today."}},
        {u"check_in"_s, {u"تسجيل الدخول", u"Enregistrer l'arrivée", u"Check in"}},
        {u"check_out"_s, {u"تسجيل الخروج", u"Enregistrer le départ", u"Check out"}},
        {u"not_arrived"_s,
         {u"لم يصلوا (فات يوم الوصول)", u"Non arrivés (jour d'arrivée passé)",
          u"Not arrived (arrival day passed)"}},
        {u"no_show"_s, {u"لم يحضر", u"Non présenté", u"No-show"}},
        {u"room_status"_s, {u"حالة الغرف", u"État des chambres", u"Room status"}},
        {u"no_units"_s, {u"لا وحدات بعد.", u"Aucune unité pour l'instant.", u"No units yet."}},
        {u"hk_clean"_s, {u"نظيفة", u"Propre", u"Clean"}},
        {u"hk_cleaning"_s, {u"قيد التنظيف", u"En nettoyage", u"Cleaning"}},
        {u"hk_dirty"_s, {u"متّسخة", u"Sale", u"Dirty"}},
        {u"hk_maintenance"_s, {u"صيانة", u"Maintenance", u"Maintenance"}},
        // Booking sheet, and the page it opens.
        {u"back"_s, {u"رجوع", u"Retour", u"Back"}},
        {u"booking_no"_s, {u"رقم الحجز", u"N° de réservation", u"Booking no."}},
        {u"guest"_s, {u"الضيف", u"Client", u"Guest"}},
        {u"unit"_s, {u"الاسم", u"Nom", u"Name"}},
        {u"dates"_s, {u"التواريخ", u"Dates", u"Dates"}},
        {u"nights"_s, {u"الليالي", u"Nuits", u"Nights"}},
        {u"night_price"_s, {u"سعر الليلة", u"Prix par nuit", u"Price per night"}},
        {u"night_price_avg"_s,
         {u"متوسط سعر الليلة", u"Prix moyen par nuit", u"Average price per night"}},
        {u"guests"_s, {u"الضيوف", u"Invités", u"Guests"}},
        {u"source"_s, {u"المصدر", u"Source", u"Source"}},
        {u"src_request"_s,
         {u"طلب وافقت عليه عبر Quelmar", u"Demande acceptée par vous via Quelmar",
          u"Request you approved via Quelmar"}},
        {u"src_bid"_s,
         {u"عرض: قبل الضيف عرضك", u"Offre : le client a accepté votre proposition",
          u"Bid: the guest accepted your offer"}},
        {u"src_owner"_s,
         {u"حجز من الاستقبال (أدخلته أنت)", u"Réservation de la réception (saisie par vous)",
          u"Front-desk booking (entered by you)"}},
        {u"src_instant"_s,
         {u"حجز فوري عبر Quelmar", u"Réservation instantanée via Quelmar",
          u"Instant booking via Quelmar"}},
        {u"original_price"_s, {u"السعر الأصلي", u"Prix initial", u"Original price"}},
        {u"discount"_s, {u"التخفيض", u"Remise", u"Discount"}},
        {u"discount_pct"_s, {u"التخفيض ({pct}%)", u"Remise ({pct} %)", u"Discount ({pct}%)"}},
        {u"total"_s, {u"المجموع", u"Total", u"Total"}},
        {u"original_out"_s, {u"المغادرة الأصلية", u"Départ initial", u"Original check-out"}},
        {u"original_total"_s, {u"المجموع الأصلي", u"Total initial", u"Original total"}},
        {u"early_kept"_s,
         {u"غرامة الليالي غير المستعملة", u"Pénalité sur les nuits non utilisées",
          u"Penalty on unused nights"}},
        {u"early_waived"_s, {u"غرامة مُعفاة", u"Pénalité annulée", u"Penalty waived"}},
        {u"waive_reason"_s, {u"سبب الإعفاء", u"Motif de l'exonération", u"Waiver reason"}},
        {u"pay_plan"_s, {u"طريقة الدفع", u"Mode de paiement", u"Payment plan"}},
        {u"pay_full"_s, {u"الدفع كاملاً", u"Paiement intégral", u"Pay in full"}},
        {u"pay_nightly"_s, {u"الدفع لكل ليلة", u"Paiement par nuit", u"Pay per night"}},
        {u"fee"_s, {u"عمولة المنصة", u"Frais de plateforme", u"Platform fee"}},
        {u"fee_owner"_s,
         {u"0 · حجز من الاستقبال", u"0 · réservation de la réception", u"0 · front-desk booking"}},
        {u"fee_customer"_s, {u"0 · زبونك", u"0 · votre client", u"0 · your customer"}},
        {u"net"_s, {u"الصافي لك", u"Net pour vous", u"Net to you"}},
        {u"deposit_paid"_s, {u"العربون المدفوع", u"Acompte payé", u"Deposit paid"}},
        {u"deposit_status"_s, {u"حالة العربون", u"État de l'acompte", u"Deposit status"}},
        {u"dep_refunded"_s, {u"أُعيد إلى الضيف", u"Remboursé au client", u"Refunded to the guest"}},
        {u"dep_paid"_s, {u"دفعه الضيف", u"Payé par le client", u"Paid by the guest"}},
        {u"dep_none"_s, {u"بلا عربون", u"Pas d'acompte", u"No deposit"}},
        {u"balance"_s,
         {u"الباقي عند الوصول", u"Reste à payer à l'arrivée", u"Balance due on arrival"}},
        {u"policy"_s, {u"سياسة الإلغاء", u"Politique d'annulation", u"Cancellation policy"}},
        {u"pol_flexible"_s, {u"مرنة", u"Flexible", u"Flexible"}},
        {u"pol_moderate"_s, {u"معتدلة", u"Modérée", u"Moderate"}},
        {u"pol_strict"_s, {u"صارمة", u"Stricte", u"Strict"}},
        {u"note"_s, {u"ملاحظة الضيف", u"Note du client", u"Guest note"}},
        {u"reason_label"_s,
         {u"السبب (حرفان على الأقل)", u"Motif (2 caractères minimum)",
          u"Reason (at least 2 characters)"}},
        {u"cancel_booking"_s, {u"إلغاء الحجز", u"Annuler la réservation", u"Cancel booking"}},
        {u"cancel_title"_s, {u"سبب الإلغاء", u"Motif de l'annulation", u"Reason for cancelling"}},
        {u"early"_s, {u"مغادرة مبكرة", u"Départ anticipé", u"Early departure"}},
        {u"close"_s, {u"إغلاق", u"Fermer", u"Close"}},
        // Confirmations.
        {u"cancel"_s, {u"إلغاء", u"Annuler", u"Cancel"}},
        {u"confirm"_s, {u"تأكيد", u"Confirmer", u"Confirm"}},
        {u"noshow_title"_s,
         {u"تسجيل عدم الحضور؟", u"Enregistrer une non-présentation ?", u"Record a no-show?"}},
        {u"noshow_warning"_s,
         {u"لن يُعاد العربون إلى الضيف. تأكّد أنه لم يحضر فعلاً.",
          u"L'acompte ne sera pas remboursé au client. Vérifiez qu'il ne s'est vraiment pas "
          u"présenté.",
          u"The deposit will not be refunded to the guest. Make sure they really did not show "
          u"up."}},
        {u"early_title"_s,
         {u"تسجيل الخروج قبل التاريخ المحجوز؟", u"Départ avant la date prévue ?",
          u"Check out before the booked date?"}},
        {u"early_body"_s,
         {u"المغادرة المحجوزة {day}. تُحرَّر الليالي الباقية ({n}) للحجز من جديد فوراً، "
          u"والمبلغ يبقى كما هو بقواعد المغادرة المبكرة.",
          u"Départ prévu : {day}. Les nuits restantes ({n}) sont libérées tout de suite pour de "
          u"nouvelles réservations ; le montant reste inchangé selon les règles du départ "
          u"anticipé.",
          u"Booked check-out: {day}. The remaining nights ({n}) are released for new bookings "
          u"right away; the amount stays as it is under the early-departure rules."}},
    };
    // Returns the static that the first call built; the reference stays valid afterwards.
    return texts;
}

} // namespace

// Arabic supplies one, two, few and other forms but no many form; French and English supply one
// and other. The French and English one forms write the digit 1 instead of {n}, and the Arabic one
// and two forms carry no digits. nights(3) gives "3 nights" and "3 nuits".
QString DeskStrings::nights(qint64 n) const
{
    return plural(
        n, {.one = u"ليلة"_s, .two = u"ليلتان"_s, .few = u"{n} ليالٍ"_s, .other = u"{n} ليلة"_s},
        {.one = u"1 nuit"_s, .other = u"{n} nuits"_s},
        {.one = u"1 night"_s, .other = u"{n} nights"_s});
}

// Same pattern for guests: the Arabic one and two forms hold the count in the word itself.
// guests(5) in English gives "5 guests" and in French "5 invités".
QString DeskStrings::guests(qint64 n) const
{
    return plural(
        n, {.one = u"ضيف واحد"_s, .two = u"ضيفان"_s, .few = u"{n} ضيوف"_s, .other = u"{n} ضيفاً"_s},
        {.one = u"1 invité"_s, .other = u"{n} invités"_s},
        {.one = u"1 guest"_s, .other = u"{n} guests"_s});
}

// A full phrase for a count of new bookings whose wording changes with the count: 1 gives "1 new
// booking" and 4 gives "4 new bookings". DeskOverviewStrings::newBookings, by contrast, fills one
// row the same way for every count.
QString DeskStrings::newBookings(qint64 n) const
{
    return plural(n,
                  {.one = u"حجز جديد"_s,
                   .two = u"حجزان جديدان"_s,
                   .few = u"{n} حجوزات جديدة"_s,
                   .other = u"{n} حجزاً جديداً"_s},
                  {.one = u"1 nouvelle réservation"_s, .other = u"{n} nouvelles réservations"_s},
                  {.one = u"1 new booking"_s, .other = u"{n} new bookings"_s});
}

// The base class reads every plain key of this class through this method.
const TextTable &DeskStrings::texts()
{
    return table();
}
