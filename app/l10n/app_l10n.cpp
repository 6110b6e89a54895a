/*
 * Maps message keys to texts in three languages and builds the sentences that need counts or
 * lookups. texts() holds the table, and every accessor reads it through the call operator with a
 * key. Keys starting "err." serve errorText and keys starting "status." serve bookingStatusName.
 * lookupAppL10n makes a separately owned view for a code it accepts, and refuses any other code
 * instead of falling back.
 */
#include "l10n/app_l10n.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

// Numbers inside the Arabic sentences are wrapped in U+2066 ... U+2069 so they keep their order
// whatever surrounds them.
const TextTable &AppL10n::texts()
{
    // Built once, on the first call, and kept for the life of the program. Each entry lists the
    // Arabic, French and English texts in that order. A key added to this table is found by has()
    // and by the call operator without any other change.
    static const TextTable table{
        {u"appTitle"_s, {u"كويلمار للإقامة", u"QUELMAR Stay", u"QUELMAR Stay"}},
        {u"languageLabel"_s, {u"اللغة", u"Langue", u"Language"}},
        {u"pickMinNights"_s,
         {u"أقل مدة إقامة لهذه الوحدة: {nights}.", u"Séjour minimum pour cette unité : {nights}.",
          u"Minimum stay for this unit: {nights}."}},
        {u"errorUnexpected"_s,
         {u"حدث خطأ غير متوقع.", u"Une erreur inattendue est survenue.",
          u"An unexpected error occurred."}},
        // Error codes, compared exactly.
        {u"err.NETWORK"_s,
         {u"تعذّر الاتصال بالخادم. تأكد أنه يعمل.",
          u"Impossible de joindre le serveur. Vérifiez qu'il est démarré.",
          u"Cannot reach the server. Make sure it is running."}},
        {u"err.UNIT_EXISTS"_s,
         {u"يوجد وحدة بهذا الاسم.", u"Une unité porte déjà ce nom.",
          u"A unit with this name already exists."}},
        {u"err.UNIT_HAS_BOOKINGS"_s,
         {u"عليها حجوزات مؤكدة قادمة.", u"Des réservations confirmées sont à venir.",
          u"It has upcoming confirmed bookings."}},
        {u"err.INVALID_HOUSEKEEPING"_s,
         {u"عدد المتسخة وقيد التنظيف أكبر من النسخ.", u"Trop de chambres sales / en ménage.",
          u"Dirty + cleaning exceeds the unit count."}},
        {u"err.VALIDATION"_s, {u"تحقق من الحقول.", u"Vérifiez les champs.", u"Check the fields."}},
        {u"err.REQUEST_EXPIRED"_s,
         {u"انتهت مدة الرد على هذا الطلب.", u"Le délai de réponse est dépassé.",
          u"The reply time for this request is over."}},
        {u"err.NOT_AVAILABLE"_s,
         {u"لم تعد الوحدة متاحة في هذه التواريخ.", u"L'unité n'est plus disponible.",
          u"The unit is no longer available."}},
        {u"err.BLOCK_CONFLICT"_s,
         {u"لا يُقبل الحظر فوق حجز مؤكد.", u"Blocage impossible sur une réservation confirmée.",
          u"Cannot block over a confirmed booking."}},
        {u"err.TOO_EARLY"_s,
         {u"لا يمكن تسجيل الوصول قبل يوم الوصول.", u"Impossible avant le jour d'arrivée.",
          u"Not possible before the arrival day."}},
        {u"err.TOO_MANY_GUESTS"_s,
         {u"عدد الضيوف أكبر من سعة الوحدة.", u"Le nombre d'invités dépasse la capacité de l'unité.",
          u"The number of guests exceeds the unit's capacity."}},
        {u"err.MIN_NIGHTS"_s,
         {u"المدة أقل من الحد الأدنى للّيالي في هذه الوحدة.",
          u"La durée est inférieure au minimum de nuits de cette unité.",
          u"The stay is shorter than this unit's minimum nights."}},
        {u"err.INVALID_STAY"_s,
         {u"التواريخ غير صالحة (المغادرة بعد الوصول وبحد أقصى شهر).",
          u"Dates invalides (départ après l'arrivée, un mois maximum).",
          u"Invalid dates (departure after arrival, one month at most)."}},
        {u"err.STAY_TOO_LONG"_s,
         {u"أقصى مدة للحجز \u206629\u2069 ليلة. للكراء الشهري استعمل Lodmira.",
          u"Séjour de 29 nuits maximum. Pour la location au mois, utilisez Lodmira.",
          u"Maximum stay is 29 nights. For monthly rentals, use Lodmira."}},
        {u"err.BLOCKED_DATES"_s,
         {u"هذه التواريخ مغلقة من المالك (صيانة أو إغلاق).",
          u"Ces dates sont bloquées par le propriétaire (maintenance ou fermeture).",
          u"These dates are blocked by the owner (maintenance or closure)."}},
        {u"err.INVALID_DISCOUNT"_s,
         {u"التخفيض غير صالح: لا يتجاوز سعر الإقامة ولا يجعل الحجز مجانياً.",
          u"Remise invalide : elle ne dépasse pas le prix du séjour et ne "
          u"rend pas la réservation gratuite.",
          u"Invalid discount: it cannot exceed the stay price or make the booking free."}},
        {u"err.PRESENT_NOT_TODAY"_s,
         {u"الزبون الحاضر يصل اليوم: غيّر تاريخ الوصول إلى اليوم أو اختر «الزبون غائب».",
          u"Un client présent arrive aujourd'hui : mettez la date "
          u"d'arrivée à aujourd'hui ou choisissez « Client absent ».",
          u"A guest who is present arrives today: set the arrival date "
          u"to today or choose \u201cGuest absent\u201d."}},
        {u"err.PAY_PLAN_REQUIRES_PRESENT"_s,
         {u"الدفع عند التسجيل للزبون الحاضر فقط.",
          u"Le paiement à l'enregistrement concerne uniquement le client présent.",
          u"Payment at registration is for a present guest only."}},
        {u"err.INVALID_DEPARTURE"_s,
         {u"تاريخ المغادرة يجب أن يقع بعد ليلة الوصول الأولى وقبل نهاية الحجز.",
          u"La date de départ doit se situer après la première nuit et "
          u"avant la fin de la réservation.",
          u"The departure date must fall after the first night and before "
          u"the end of the booking."}},
        {u"err.EARLY_DEPARTURE_OWNER_ONLY"_s,
         {u"المغادرة المبكرة لحجوزات الاستقبال فقط.",
          u"Le départ anticipé concerne uniquement les réservations de la réception.",
          u"Early departure applies to reception bookings only."}},
        {u"err.WAIVE_REASON_REQUIRED"_s,
         {u"اكتب سبب الإعفاء (\u20663\u2069 أحرف على الأقل).",
          u"Indiquez le motif (3 caractères minimum).",
          u"Enter the waiver reason (3 characters minimum)."}},
        {u"err.WAIVER_FORBIDDEN"_s,
         {u"الإعفاء من الغرامة للمالك أو المدير فقط.",
          u"Seuls le propriétaire ou le gérant peuvent annuler la pénalité.",
          u"Only the owner or a manager can waive the penalty."}},
        {u"err.NOTHING_TO_WAIVE"_s,
         {u"لا غرامة على هذه المغادرة لتُعفى.", u"Aucune pénalité à annuler pour ce départ.",
          u"There is no penalty to waive for this departure."}},
        {u"err.INVALID_STATE"_s,
         {u"لا يصح هذا الإجراء في حالة الحجز الحالية.", u"Action impossible dans cet état.",
          u"Not allowed in the current booking state."}},
        {u"status.requested"_s, {u"بانتظار ردّك", u"En attente", u"Awaiting reply"}},
        {u"status.confirmed"_s, {u"مؤكد", u"Confirmée", u"Confirmed"}},
        {u"status.declined"_s, {u"مرفوض", u"Refusée", u"Declined"}},
        {u"status.expired"_s, {u"انتهت المهلة", u"Expirée", u"Expired"}},
        {u"status.cancelled"_s, {u"ملغى", u"Annulée", u"Cancelled"}},
        {u"status.checkedIn"_s, {u"مقيم", u"Sur place", u"Checked in"}},
        {u"status.completed"_s, {u"مكتمل", u"Terminée", u"Completed"}},
        {u"status.noShow"_s, {u"لم يحضر", u"Absent", u"No-show"}},
    };
    // A reference to the static table, so callers may hold it past this call.
    return table;
}

QString AppL10n::pickMinNights(qint64 nights) const
{
    // Each language gets its own set of plural forms: Arabic has forms for one, two, few and
    // other, while French and English have only one and other. The phrase chosen for the count is
    // the text that fills the sentence.
    const QString phrase = plural(
        nights,
        {.one = u"ليلة واحدة"_s, .two = u"ليلتان"_s, .few = u"{n} ليالٍ"_s, .other = u"{n} ليلة"_s},
        {.one = u"1 nuit"_s, .other = u"{n} nuits"_s},
        {.one = u"1 night"_s, .other = u"{n} nights"_s});
    // The phrase goes in under the name "nights", which must match the {nights} placeholder in the
    // table entry.
    return (*this)(u"pickMinNights"_s, {{u"nights"_s, phrase}});
}

// The status enum's underlying value indexes the keys array. Reordering either the enum or the
// array shifts every label.
QString AppL10n::bookingStatusName(BookingStatus status) const
{
    // In the order of BookingStatus.
    static const char *const keys[] = {"requested", "confirmed", "declined",  "expired",
                                       "cancelled", "checkedIn", "completed", "noShow"};
    // Example: a status whose underlying value is 5 picks "checkedIn", which gives the key
    // "status.checkedIn".
    const auto index = static_cast<std::size_t>(status);
    // A value outside the eight known statuses gives an empty string instead of reading past the
    // array.
    if (index >= std::size(keys))
        return {};
    return (*this)(u"status."_s + QLatin1String(keys[index]));
}

std::unique_ptr<AppL10n> lookupAppL10n(const QString &code)
{
    // Only the exact lowercase codes are accepted. "AR" or "en-GB" throw here, whereas forLanguage
    // gives the Arabic view for them.
    if (code != QLatin1String("ar") && code != QLatin1String("fr") && code != QLatin1String("en"))
        throw std::invalid_argument("unsupported locale");
    // The caller owns the returned view, which is separate from the shared view that forLanguage
    // returns.
    return std::make_unique<AppL10n>(AppL10n::StringTable::forLanguage(code));
}

QString errorText(const AppL10n &l10n, const QString &code)
{
    // Example: "NETWORK" becomes "err.NETWORK". "network" matches no key, so it gets the generic
    // message.
    const QString key = u"err."_s + code;
    // has() checks the key against the table before the lookup, so an unknown code never reaches
    // the call operator and shows the generic text instead.
    return AppL10n::has(key) ? l10n(key) : l10n.errorUnexpected();
}

QString statusLabel(const AppL10n &l10n, BookingStatus status)
{
    // A free function over bookingStatusName, so an out-of-range status also yields an empty
    // string here.
    return l10n.bookingStatusName(status);
}
