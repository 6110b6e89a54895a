/*
 * Holds the settings page's texts in one static table, where each key maps to its Arabic, French
 * and English text in that order. The only way out is settingsText, which turns a Latin-1 key into
 * a QString and looks it up in the given language through SettingsTexts::forLanguage. The table
 * class sits in an anonymous namespace, so nothing outside this file can name it. The table is
 * built on the first lookup and is then shared by every later call.
 */
#include "l10n/tables/settings_texts.h"

#include "l10n/language.h"
#include "l10n/string_table.h"

namespace {

// StringTable gets this class as its own template parameter and reaches the table through the
// static texts(). settingsText calls forLanguage on the class itself, with no object.
class SettingsTexts : public StringTable<SettingsTexts>
{
public:
    // Returns the one table built below. Each row's three texts are in the order textColumn
    // numbers them: 0 Arabic, 1 French, 2 English.
    static const TextTable &texts();
};

const TextTable &SettingsTexts::texts()
{
    // A function-local static is built once, on the first call, and lives until the program exits,
    // so the reference returned stays valid for every caller. Long texts are split over several
    // adjacent u"..." literals, which the compiler joins into one string. Keys are case-sensitive:
    // "FLEXIBLE", "MEDIUM" and "STRICT" are matched in upper case only, and "status" and
    // "status_live" are separate rows. The "rejected" text ends with a colon and a space in all
    // three languages.
    static const TextTable t{
        {QStringLiteral("title"),
         {u"إعدادات المنشأة", u"Paramètres de l'établissement", u"Property settings"}},
        {QStringLiteral("wilaya"), {u"الولاية", u"Wilaya", u"Wilaya"}},
        {QStringLiteral("status"),
         {u"حالة المنشأة", u"État de l'établissement", u"Property status"}},
        {QStringLiteral("status_live"),
         {u"معتمدة وتعمل", u"Approuvé et actif", u"Approved and live"}},
        {QStringLiteral("location"),
         {u"موقع المنشأة على الخريطة", u"Emplacement sur la carte", u"Location on the map"}},
        {QStringLiteral("location_missing"),
         {u"لم تثبّت موقع منشأتك بعد. يحتاجه الزبائن لمعرفة الاتجاهات.",
          u"Vous n'avez pas encore placé votre établissement. Les clients en ont besoin pour "
          u"l'itinéraire.",
          u"You haven't pinned your property yet. Guests need it for directions."}},
        {QStringLiteral("pin_location"),
         {u"تثبيت الموقع", u"Placer sur la carte", u"Pin location"}},
        {QStringLiteral("change_location"),
         {u"تغيير الموقع", u"Changer l'emplacement", u"Change location"}},
        {QStringLiteral("location_saved"),
         {u"تم حفظ الموقع.", u"Emplacement enregistré.", u"Location saved."}},
        {QStringLiteral("policy"),
         {u"سياسة الإلغاء والعربون", u"Politique d'annulation et acompte",
          u"Cancellation policy & deposit"}},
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
        {QStringLiteral("policy_not_set"),
         {u"لم تضبط سياسة الإلغاء بعد: لا تظهر وحداتك للزبائن قبل ذلك.",
          u"Politique non définie : vos unités ne sont pas visibles avant.",
          u"Policy not set yet: your units are hidden from guests until you set it."}},
        {QStringLiteral("deposit"), {u"العربون المدفوع", u"Acompte payé", u"Deposit paid"}},
        {QStringLiteral("policy_link"),
         {u"تعديل من صفحة الأسعار", u"Modifier depuis la page Tarifs",
          u"Edit from the Prices page"}},
        {QStringLiteral("alerts"), {u"التنبيهات", u"Alertes", u"Alerts"}},
        {QStringLiteral("sound_on"),
         {u"التنبيهات الصوتية مفعّلة", u"Alertes sonores activées", u"Sound alerts are on"}},
        {QStringLiteral("sound_off"),
         {u"تفعيل التنبيهات الصوتية", u"Activer les alertes sonores", u"Enable sound alerts"}},
        {QStringLiteral("test_sound"), {u"تجربة الصوت", u"Tester le son", u"Test sound"}},
        {QStringLiteral("names"),
         {u"اسم المنشأة بالفرنسية والإنجليزية", u"Nom de l'établissement en français et en anglais",
          u"Property name in French and English"}},
        {QStringLiteral("in_french"), {u"بالفرنسية", u"En français", u"In French"}},
        {QStringLiteral("in_english"), {u"بالإنجليزية", u"En anglais", u"In English"}},
        {QStringLiteral("not_set"), {u"غير مكتوب", u"Non renseigné", u"Not set"}},
        {QStringLiteral("rejected"),
         {u"رُفض الطلب السابق: ", u"Demande précédente refusée : ", u"Previous request rejected: "}},
        {QStringLiteral("request_change"),
         {u"طلب تعديل الاسم", u"Demander une modification", u"Request a change"}},
        {QStringLiteral("under_review"),
         {u"طلبك قيد مراجعة الإدارة", u"Votre demande est en cours de vérification",
          u"Your request is under review"}},
        {QStringLiteral("cancel_request"),
         {u"إلغاء الطلب", u"Annuler la demande", u"Cancel request"}},
        {QStringLiteral("names_note"),
         {u"الاسم العربي هو الاسم الرسمي. الترجمة تظهر للزبائن بلغتهم بعد موافقة الإدارة. اترك "
          u"الحقل فارغاً لحذف الترجمة.",
          u"Le nom arabe est le nom officiel. La traduction s'affiche aux clients dans leur "
          u"langue après validation par l'administration. Laissez vide pour supprimer la "
          u"traduction.",
          u"The Arabic name is the official name. Translations are shown to guests in their "
          u"language once approved by the admin team. Leave a field empty to remove its "
          u"translation."}},
        {QStringLiteral("close"), {u"إغلاق", u"Fermer", u"Close"}},
        {QStringLiteral("send"),
         {u"إرسال للمراجعة", u"Envoyer pour validation", u"Send for review"}},
        {QStringLiteral("request_sent"),
         {u"أُرسل الطلب. ستراجعه الإدارة.", u"Demande envoyée. L'administration va la vérifier.",
          u"Request sent. The admin team will review it."}},
    };
    // The same table object is returned on every call; it is never rebuilt or changed after
    // construction.
    return t;
}

} // namespace

// The public lookup for this file. The language may be any code; the table column is chosen from
// it by the string-table machinery.
QString settingsText(const QString &lang, const char *key)
{
    // fromLatin1 reads each byte of the key as one character. The keys here are plain ASCII, so a
    // key written as a C string literal matches its row exactly. forLanguage returns a callable,
    // which is then applied to the key.
    return SettingsTexts::forLanguage(lang)(QString::fromLatin1(key));
}
