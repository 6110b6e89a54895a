#include "ui/ops/ops_strings.h"

#include "l10n/language.h"
#include "l10n/text_table.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Arabic, French, English.
const TextTable &table()
{
    static const TextTable texts{
        {u"today_received"_s, {u"المقبوض اليوم", u"Encaissé aujourd'hui", u"Received today"}},
        {u"owner_cancels"_s,
         {u"حجوزات مؤكدة ألغيتها", u"Réservations confirmées que vous avez annulées",
          u"Confirmed bookings you cancelled"}},
        {u"owner_cancels_line"_s,
         {u"المجموع {total} · آخر 30 يوماً {last30}. لا غرامة، لكن الإدارة تُنبَّه عند كل "
          u"إلغاء.",
          u"Total {total} · 30 derniers jours {last30}. Pas d'amende, mais la direction est "
          u"alertée à chaque annulation.",
          u"Total {total} · last 30 days {last30}. No fine, but management is alerted on every "
          u"cancellation."}},
        {u"gp_unlocked_until"_s,
         {u"فُتح لك هاتف الضيف حتى {time}", u"Téléphone du client ouvert pour vous jusqu'à {time}",
          u"Guest phone opened for you until {time}"}},
        {u"gp_unlocked_booking"_s,
         {u"الحجز {n} · {name}", u"Réservation {n} · {name}", u"Booking {n} · {name}"}},
        {u"gp_unlocked_note"_s,
         {u"فتحته الإدارة لحالة طارئة، ويُخفى من جديد تلقائياً.",
          u"Ouvert par l'administration pour une urgence ; masqué de nouveau automatiquement.",
          u"Opened by the admin for an emergency; hidden again automatically."}},
        {u"gp_hidden_hint"_s,
         {u"يُخفى الرقم بعد 24 ساعة من المغادرة. في حالة طارئة، اطلبه من إدارة Quelmar.",
          u"Le numéro est masqué 24 h après le départ. En cas d'urgence, demandez à "
          u"l'administration Quelmar.",
          u"The number is hidden 24 h after departure. For an emergency, ask Quelmar admin."}},
        {u"bf_open"_s, {u"ملف الحجز", u"Dossier de réservation", u"Booking file"}},
        {u"wi_title"_s, {u"ضيف بلا حجز مسبق", u"Client sans réservation", u"Walk-in guest"}},
        {u"nav_portfolio"_s, {u"كل مؤسساتي", u"Tous mes établissements", u"All my properties"}},
        {u"nav_inbox"_s, {u"رسائل الضيوف", u"Messages des clients", u"Guest messages"}},
        {u"nav_rooms"_s, {u"الغرف والمهام", u"Chambres et tâches", u"Rooms & tasks"}},
        {u"nav_timeline"_s, {u"المخطط الزمني", u"Chronologie", u"Timeline"}},
        {u"nav_audit"_s, {u"تدقيق نهاية اليوم", u"Clôture de la journée", u"End-of-day audit"}},
        {u"nav_guests"_s, {u"الضيوف", u"Clients", u"Guests"}},
        {u"nav_reviews"_s, {u"التقييمات", u"Avis", u"Reviews"}},
        {u"nav_invoices"_s, {u"الفواتير", u"Factures", u"Invoices"}},
        {u"nav_expenses"_s, {u"المصاريف", u"Dépenses", u"Expenses"}},
        {u"nav_channels"_s, {u"القنوات (iCal)", u"Canaux (iCal)", u"Channels (iCal)"}},
        {u"nav_staff"_s, {u"الموظفون", u"Personnel", u"Staff"}},
        {u"photo_cover"_s, {u"الغلاف", u"Couverture", u"Cover"}},
        {u"photo_make_cover"_s, {u"اجعلها الغلاف", u"Mettre en couverture", u"Make cover"}},
        {u"brand_title"_s,
         {u"الشعار وصورة الغلاف", u"Logo et photo de couverture", u"Logo and cover photo"}},
        {u"brand_hint"_s,
         {u"يظهران أعلى صفحة مؤسستك وفي صفحتها العامة. بلا غلاف، تُعرض صور الوحدات.",
          u"Affichés en haut de la page de votre établissement et sur sa page publique. Sans "
          u"couverture, les photos des unités sont affichées.",
          u"Shown at the top of your property page and on its public page. Without a cover, "
          u"unit photos are shown."}},
        {u"brand_logo"_s, {u"الشعار", u"Logo", u"Logo"}},
        {u"brand_cover"_s, {u"الغلاف", u"Couverture", u"Cover"}},
        {u"brand_none"_s, {u"لا صورة", u"Aucune image", u"No image"}},
        {u"brand_upload"_s, {u"اختر صورة", u"Choisir une image", u"Choose an image"}},
        {u"brand_remove"_s, {u"إزالة", u"Supprimer", u"Remove"}},
        {u"brand_saved"_s, {u"حُفظت الصورة.", u"Image enregistrée.", u"Image saved."}},
        {u"brand_failed"_s, {u"تعذّر الحفظ.", u"Échec de l'enregistrement.", u"Could not save."}},
        // Today extras.
        {u"tx_unread"_s,
         {u"رسائل ضيوف غير مقروءة", u"Messages clients non lus", u"Unread guest messages"}},
        {u"tx_checkout_due"_s,
         {u"ضيوف حان موعد خروجهم", u"Clients attendus au départ", u"Guests due to check out"}},
        {u"tx_dirty"_s, {u"غرف تنتظر التنظيف", u"Chambres à nettoyer", u"Rooms to clean"}},
        {u"tx_quick"_s, {u"إجراءات سريعة", u"Actions rapides", u"Quick actions"}},
        {u"tx_expense"_s, {u"إضافة مصروف", u"Ajouter une dépense", u"Add an expense"}},
        {u"tx_in_house"_s, {u"الضيوف المقيمون", u"Clients présents", u"Guests in house"}},
        {u"page_back"_s, {u"رجوع", u"Retour", u"Back"}},
        // Failures.
        {u"err_generic"_s, {u"حدث خطأ ما", u"Une erreur s'est produite", u"Something went wrong"}},
        {u"err_session"_s,
         {u"انتهت الجلسة. سجّل الدخول من جديد.", u"Votre session a pris fin. Reconnectez-vous.",
          u"Your session has ended. Sign in again."}},
        {u"err_forbidden"_s,
         {u"ليست لديك صلاحية لهذا الإجراء.", u"Vous n'avez pas le droit de faire cela.",
          u"You are not allowed to do this."}},
        {u"err_not_found"_s,
         {u"لم يُعثر على هذا العنصر؛ ربما حُذف.",
          u"Élément introuvable ; il a peut-être été "
          u"supprimé.",
          u"This item was not found; it may have been removed."}},
        {u"err_conflict"_s,
         {u"لم يعد ذلك ممكناً: تغيّرت الحالة في الأثناء.",
          u"Ce n'est plus possible : l'état a changé entre-temps.",
          u"Not possible any more: the state changed meanwhile."}},
        {u"err_validation"_s, {u"تحقّق من الحقول.", u"Vérifiez les champs.", u"Check the fields."}},
        {u"err_server"_s,
         {u"الخادم غير متاح الآن. حاول بعد قليل.",
          u"Le serveur est indisponible pour le moment. Réessayez dans un instant.",
          u"The server is unavailable right now. Try again in a moment."}},
    };
    return texts;
}

} // namespace

OpsStrings OpsStrings::of(const QWidget *context)
{
    return forLanguage(uiLang(context));
}

OpsStrings OpsStrings::forLanguage(const QString &code)
{
    if (code == QLatin1String("fr") || code == QLatin1String("en"))
        return OpsStrings(code);
    return OpsStrings(QStringLiteral("ar"));
}

QString OpsStrings::operator()(const QString &key, const QMap<QString, QString> &values) const
{
    return lookupText(table(), textColumn(m_language), key, values);
}
