/*
 * Supplies the signed-in shell's texts from one static key table. Each entry holds an Arabic, a
 * French and an English text, in that order. HomeStrings::texts hands that table to the
 * StringTable base, and every getter reads its key through the private t, so each answer depends
 * on the language the instance was made for. Two getters take a count: one appends it in
 * parentheses to a fixed text, and the other gives plural its own three-language forms instead of
 * using the table.
 */
#include "l10n/tables/home_strings.h"

#include "l10n/language.h"
#include "l10n/plural.h"
#include "l10n/text_format.h"
#include "l10n/text_table.h"

namespace {
// Builds the table once, on the first call, as a function-local static. C++ runs that
// initialization only once, even when first calls come from several threads at the same moment.
// Every later call returns the same object, so the references handed out stay valid for the rest
// of the program.
const TextTable &table()
{
    // Keys are the strings the getters pass to t. Several differ from their getter's name
    // ("offline" for noConnection, "noDouble" for noDoubleBooking, "policyAction" for setItNow),
    // so renaming a key means changing its getter as well. Every entry keeps the Arabic, French,
    // English order.
    static const TextTable t{
        {QStringLiteral("product"), {u"Quelmar Stay", u"Quelmar Stay", u"Quelmar Stay"}},
        {QStringLiteral("side.calendar"),
         {u"التقويم والحجوزات", u"Calendrier et réservations", u"Calendar & bookings"}},
        {QStringLiteral("side.today"),
         {u"وصول ومغادرة اليوم", u"Arrivées et départs du jour", u"Today's arrivals & departures"}},
        {QStringLiteral("side.bookings"), {u"الحجوزات", u"Réservations", u"Bookings"}},
        {QStringLiteral("side.units"),
         {u"الغرف والشقق", u"Chambres et appartements", u"Rooms & apartments"}},
        {QStringLiteral("side.invite"),
         {u"ادعُ ضيوفك", u"Invitez vos clients", u"Invite your guests"}},
        {QStringLiteral("side.points"), {u"نقاطي", u"Mes points", u"My points"}},
        {QStringLiteral("side.prices"),
         {u"الأسعار والعروض", u"Prix et offres", u"Prices & offers"}},
        {QStringLiteral("side.guests"), {u"الضيوف", u"Clients", u"Guests"}},
        {QStringLiteral("side.invoices"),
         {u"الفواتير والمدفوعات", u"Factures et paiements", u"Invoices & payments"}},
        {QStringLiteral("side.channels"),
         {u"القنوات والمزامنة", u"Canaux et synchronisation", u"Channels & sync"}},
        {QStringLiteral("side.reports"), {u"التقارير", u"Rapports", u"Reports"}},
        {QStringLiteral("side.staff"), {u"الموظفون", u"Personnel", u"Staff"}},
        {QStringLiteral("side.more"), {u"المزيد", u"Plus", u"More"}},
        {QStringLiteral("title.housekeeping"),
         {u"التنظيف والصيانة", u"Ménage et maintenance", u"Housekeeping & maintenance"}},
        {QStringLiteral("title.settings"),
         {u"إعدادات المنشأة", u"Paramètres de l'établissement", u"Property settings"}},
        {QStringLiteral("nav.today"), {u"اليوم", u"Aujourd'hui", u"Today"}},
        {QStringLiteral("nav.calendar"), {u"التقويم", u"Calendrier", u"Calendar"}},
        {QStringLiteral("nav.units"), {u"الغرف", u"Chambres", u"Rooms"}},
        {QStringLiteral("nav.prices"), {u"الأسعار", u"Prix", u"Prices"}},
        {QStringLiteral("notBuilt"),
         {u"هذه الصفحة غير متوفرة بعد في هذا الإصدار.",
          u"Cette page n'est pas encore disponible dans cette version.",
          u"This page is not available in this version yet."}},
        {QStringLiteral("sync.ok"),
         {u"مزامنة التقويم: متصل", u"Synchronisation du calendrier : connecté",
          u"Calendar sync: connected"}},
        {QStringLiteral("offline"),
         {u"لا يوجد اتصال. تتم إعادة المحاولة تلقائياً.",
          u"Pas de connexion. Nouvel essai automatique.",
          u"No connection. Retrying automatically."}},
        {QStringLiteral("loadFailed"),
         {u"تعذّر تحميل آخر البيانات من الخادم. تتم إعادة المحاولة تلقائياً.",
          u"Les dernières données n'ont pas pu être chargées depuis le serveur. Nouvel essai "
          u"automatique.",
          u"The latest data could not be loaded from the server. Retrying automatically."}},
        {QStringLiteral("sessionNotKept"),
         {u"لا يوجد على هذا الحاسوب حفظ آمن متاح: لا يُحفظ دخولك، وستحتاج إلى الدخول من جديد "
          u"بعد إغلاق البرنامج.",
          u"Aucun stockage sécurisé n'est disponible sur cet ordinateur : votre connexion n'est "
          u"pas conservée, vous devrez vous reconnecter après la fermeture du programme.",
          u"No secure storage is available on this computer: your sign-in is not kept, and you "
          u"will have to sign in again once the program closes."}},
        {QStringLiteral("rightsRefused"),
         {u"تعذّرت قراءة صلاحياتك في هذه المنشأة، فلا يُعرض ما يحتاج إليها. تتم إعادة المحاولة "
          u"تلقائياً.",
          u"Vos droits sur cet établissement n'ont pas pu être lus : rien de ce qui les demande "
          u"n'est proposé. Nouvel essai automatique.",
          u"Your rights on this property could not be read, so nothing that needs them is "
          u"offered. Retrying automatically."}},
        {QStringLiteral("noDouble"),
         {u"لا حجز مزدوج: يُحسب التقويم من الحجوزات المؤكدة.",
          u"Pas de double réservation : le calendrier est calculé à partir des réservations "
          u"confirmées.",
          u"No double booking: the calendar is computed from confirmed bookings."}},
        {QStringLiteral("waiting"),
         {u"طلب حجز جديد في الانتظار", u"Nouvelle demande de réservation en attente",
          u"New booking request waiting"}},
        {QStringLiteral("stop"), {u"إيقاف", u"Arrêter", u"Stop"}},
        {QStringLiteral("pin"),
         {u"حدّد موقع منشأتك على الخريطة", u"Placez votre établissement sur la carte",
          u"Pin your property on the map"}},
        {QStringLiteral("pinAction"), {u"تحديد الموقع", u"Placer", u"Pin location"}},
        {QStringLiteral("policy"),
         {u"لم تُحدَّد سياسة الإلغاء بعد: وحداتك مخفية عن الضيوف حتى تحددها.",
          u"Politique non définie : vos logements sont cachés aux clients jusqu'à ce que vous "
          u"la définissiez.",
          u"Policy not set yet: your units are hidden from guests until you set it."}},
        {QStringLiteral("policyAction"), {u"حدّدها الآن", u"La définir", u"Set it now"}},
        {QStringLiteral("enableSound"),
         {u"تفعيل التنبيهات الصوتية", u"Activer les alertes sonores", u"Enable sound alerts"}},
    };
    // Returned by reference; the static object outlives every caller that holds it.
    return t;
}

} // namespace

// Gives the StringTable base its entries; every HomeStrings instance, whatever its language, reads
// this one table.
const TextTable &HomeStrings::texts()
{
    return table();
}

// Turns the ASCII key into a QString with fromLatin1 and looks it up through the base's call
// operator. Every key here is plain ASCII, so the Latin-1 reading keeps it unchanged.
QString HomeStrings::t(const char *key) const
{
    return (*this)(QString::fromLatin1(key));
}

QString HomeStrings::productName() const
{
    return t("product");
}

QString HomeStrings::syncConnected() const
{
    return t("sync.ok");
}

QString HomeStrings::noConnection() const
{
    return t("offline");
}

QString HomeStrings::loadFailed() const
{
    return t("loadFailed");
}

QString HomeStrings::sessionNotKept() const
{
    return t("sessionNotKept");
}

QString HomeStrings::rightsRefused() const
{
    return t("rightsRefused");
}

QString HomeStrings::noDoubleBooking() const
{
    return t("noDouble");
}

QString HomeStrings::newRequestWaiting(qsizetype count) const
{
    // The count follows the text after a space and an opening parenthesis, and ltrIsolate wraps
    // it. For a count of 2 in English the result is "New booking request waiting (2)". The space
    // and parentheses are added here, outside the table, so they are the same in every language.
    return t("waiting") + QStringLiteral(" (") + ltrIsolate(QString::number(count)) +
           QLatin1Char(')');
}

QString HomeStrings::stop() const
{
    return t("stop");
}

QString HomeStrings::pinProperty() const
{
    return t("pin");
}

QString HomeStrings::pinLocation() const
{
    return t("pinAction");
}

QString HomeStrings::policyNotSet() const
{
    return t("policy");
}

QString HomeStrings::setItNow() const
{
    return t("policyAction");
}

QString HomeStrings::enableSoundAlerts() const
{
    return t("enableSound");
}

QString HomeStrings::newRequestsTitle(qsizetype count) const
{
    // The three language forms are given inline, in the same Arabic, French, English order as the
    // table's columns. Only the other forms carry {n}, which stands for the count, so the singular
    // form shows no figure. In English, a count taken as one reads "New booking request", and a
    // count of 4 taken as other reads "4 new booking requests".
    return plural(
        count,
        {.one = QStringLiteral("طلب حجز جديد"), .other = QStringLiteral("{n} طلبات حجز جديدة")},
        {.one = QStringLiteral("Nouvelle demande de réservation"),
         .other = QStringLiteral("{n} nouvelles demandes")},
        {.one = QStringLiteral("New booking request"),
         .other = QStringLiteral("{n} new booking requests")});
}
