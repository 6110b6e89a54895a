/*
 * Holds the texts of the front desk's overview pages in a table private to this file, plus three
 * methods that build counted or suffixed labels from them. texts() hands that table to the base
 * class, which serves every plain lookup by key. newBookings fills {n} in one row. lastDays picks
 * a form per language through plural(). requestsTab appends a bracketed count to a tab label. The
 * table is built on first use and then shared.
 */
#include "l10n/tables/desk_overview_strings.h"

#include "l10n/language.h"
#include "l10n/plural.h"
#include "l10n/text_table.h"

namespace {
// Kept in an anonymous namespace so that this file's table() does not clash with the functions of
// the same name in the other string-table files.
const TextTable &table()
{
    // Rows are a key followed by the Arabic, French and English texts. "new_count" is the only row
    // here with a placeholder, and newBookings fills it.
    static const TextTable t{
        // Calendar.
        {QStringLiteral("cal_title"),
         {u"التقويم والحجوزات", u"Calendrier et réservations", u"Calendar & bookings"}},
        {QStringLiteral("new_owner_booking"),
         {u"حجز جديد (الاستقبال)", u"Nouvelle réservation (réception)",
          u"New booking (front desk)"}},
        {QStringLiteral("block_dates"), {u"حجب تواريخ", u"Bloquer des dates", u"Block dates"}},
        {QStringLiteral("occupancy"), {u"نسبة الإشغال", u"Occupation", u"Occupancy"}},
        {QStringLiteral("arrivals_today"),
         {u"الوصول اليوم", u"Arrivées du jour", u"Arrivals today"}},
        {QStringLiteral("departures_today"),
         {u"المغادرة اليوم", u"Départs du jour", u"Departures today"}},
        {QStringLiteral("month_revenue"),
         {u"إيرادات الشهر (المدفوعة)", u"Revenu du mois (payé)", u"Month revenue (paid)"}},
        {QStringLiteral("month_cash"),
         {u"المقبوض هذا الشهر", u"Encaissé ce mois-ci", u"Received this month"}},
        {QStringLiteral("from_marketplace"),
         {u"حجوزات من Quelmar", u"Réservations via Quelmar", u"Bookings from Quelmar"}},
        {QStringLiteral("new_count"), {u"{n} جديدة", u"{n} nouvelles", u"{n} new"}},
        {QStringLiteral("room"), {u"الغرفة", u"Chambre", u"Room"}},
        {QStringLiteral("today"), {u"اليوم", u"Aujourd'hui", u"Today"}},
        {QStringLiteral("blocked"), {u"محجوب", u"Bloqué", u"Blocked"}},
        {QStringLiteral("hk_status"), {u"حالة التنظيف", u"État du ménage", u"Housekeeping status"}},
        {QStringLiteral("maintenance"), {u"صيانة", u"Maintenance", u"Maintenance"}},
        {QStringLiteral("legend"), {u"دليل الألوان", u"Légende", u"Legend"}},
        {QStringLiteral("legend_marketplace"), {u"من Quelmar", u"Via Quelmar", u"From Quelmar"}},
        {QStringLiteral("legend_desk"),
         {u"الاستقبال/الهاتف", u"Réception/téléphone", u"Front desk/phone"}},
        // Bookings.
        {QStringLiteral("bookings_title"), {u"الحجوزات", u"Réservations", u"Bookings"}},
        {QStringLiteral("search_hint"),
         {u"ابحث باسم الضيف أو رقم الحجز أو الهاتف",
          u"Rechercher par nom du client, numéro de réservation ou téléphone",
          u"Search by guest name, booking number or phone"}},
        {QStringLiteral("tab_requests"), {u"الطلبات", u"Demandes", u"Requests"}},
        {QStringLiteral("tab_upcoming"), {u"القادمة", u"À venir", u"Upcoming"}},
        {QStringLiteral("tab_inside"), {u"المقيمون", u"Sur place", u"In house"}},
        {QStringLiteral("tab_past"), {u"السابقة", u"Passées", u"Past"}},
        {QStringLiteral("search_all"),
         {u"نتائج من كل حجوزات هذا العقار",
          u"Résultats parmi toutes les réservations de cet établissement",
          u"Results from all bookings of this property"}},
        {QStringLiteral("no_bookings"),
         {u"لا حجوزات هنا.", u"Aucune réservation ici.", u"No bookings here."}},
        {QStringLiteral("show_older"), {u"عرض الأقدم", u"Afficher plus ancien", u"Show older"}},
        // Housekeeping.
        {QStringLiteral("hk_title"),
         {u"التنظيف والصيانة", u"Ménage et maintenance", u"Housekeeping & maintenance"}},
        {QStringLiteral("hk_explain"),
         {u"حدّث حالة كل غرفة بلمسة واحدة. النظيفة = الباقي؛ والصيانة تأتي من الحجب في "
          u"التقويم.",
          u"Mettez à jour l'état de chaque chambre d'un geste. Propres = le reste ; la "
          u"maintenance vient des blocages du calendrier.",
          u"Update each room's status with one tap. Clean = the rest; maintenance comes from "
          u"calendar blocks."}},
        {QStringLiteral("hk_no_units"),
         {u"لا وحدات مفعّلة بعد.", u"Aucune unité active pour l'instant.", u"No active units yet."}},
        {QStringLiteral("clean"), {u"نظيفة", u"Propre", u"Clean"}},
        {QStringLiteral("being_cleaned"), {u"قيد التنظيف", u"En nettoyage", u"Being cleaned"}},
        {QStringLiteral("dirty"), {u"متسخة", u"Sale", u"Dirty"}},
        {QStringLiteral("maintenance_today"),
         {u"صيانة اليوم", u"Maintenance aujourd'hui", u"Maintenance today"}},
        {QStringLiteral("hk_start"), {u"بدء التنظيف", u"Commencer le ménage", u"Start cleaning"}},
        {QStringLiteral("hk_done"), {u"انتهى التنظيف", u"Ménage terminé", u"Cleaning done"}},
        {QStringLiteral("hk_dirty"), {u"صارت متسخة", u"Désormais sale", u"Now dirty"}},
        {QStringLiteral("hk_all"), {u"الكل نظيف", u"Tout est propre", u"All clean"}},
    };
    return t;
}
} // namespace

// Puts the plain decimal count into {n} of "new_count": 3 gives "3 new" in English and "3
// nouvelles" in French. The same wording serves every count, with no plural choice and no ltrPart
// wrapping.
QString DeskOverviewStrings::newBookings(qint64 count) const
{
    return (*this)(QStringLiteral("new_count"), {{QStringLiteral("n"), QString::number(count)}});
}

// Arabic gets five forms; French and English get two each. The Arabic one and two forms and the
// French and English one forms carry no {n}, so a count that selects them reads "Last day" with no
// figure. A count of 30 gives "Last 30 days" and "30 derniers jours".
QString DeskOverviewStrings::lastDays(qint64 days) const
{
    return plural(
        days,
        {.one = QStringLiteral(u"آخر يوم"),
         .two = QStringLiteral(u"آخر يومين"),
         .few = QStringLiteral(u"آخر {n} أيام"),
         .many = QStringLiteral(u"آخر {n} يومًا"),
         .other = QStringLiteral(u"آخر {n} يوم")},
        {.one = QStringLiteral(u"Dernier jour"), .other = QStringLiteral(u"{n} derniers jours")},
        {.one = QStringLiteral(u"Last day"), .other = QStringLiteral(u"Last {n} days")});
}

// Example: pending 2 in English gives "Requests (2)". Zero or any negative count gives "Requests"
// alone.
QString DeskOverviewStrings::requestsTab(qint64 pending) const
{
    const QString label = (*this)(QStringLiteral("tab_requests"));
    // A count of zero or below means nothing waits, so no bracket is added.
    if (pending <= 0)
        return label;
    // Built by concatenation rather than through a table placeholder, so the space and brackets
    // are the same in all three languages.
    return label + QStringLiteral(" (") + QString::number(pending) + QLatin1Char(')');
}

// Returns the file-local table; the base class looks every key up there.
const TextTable &DeskOverviewStrings::texts()
{
    return table();
}
