/*
 * Holds the Arabic, French and English texts of the More page, the agent help page, the support
 * card and the photo views in one static table, and maps a photo error code to one of its
 * messages. table() builds the table once, on its first call. MoreStrings::texts() hands that
 * table to the StringTable base, which reads a key's text for the language the object is bound to.
 * photoErrorText reads through such a bound MoreStrings object, so its message follows that
 * object's language.
 */
#include "l10n/tables/more_strings.h"

#include "l10n/language.h"
#include "l10n/text_table.h"

namespace {
// Builds and returns the one table shared by every MoreStrings. The function-local static is built
// once, on the first call, even when several threads call at the same time, and it lives until the
// program exits, so the returned reference stays valid.
const TextTable &table()
{
    // Each entry is a key followed by its three texts, in the column order Arabic, French,
    // English. The topic_ keys join that prefix to an upper-case code (MENU, DOCUMENTS, ACCOUNT,
    // BALANCE, ORDERS, OTHER). The limits named in the photo texts (5 MB, JPEG/PNG/WEBP) are fixed
    // words, so changing one means editing all three columns here.
    static const TextTable t{
        // The More page.
        {QStringLiteral("more_title"), {u"المزيد", u"Plus", u"More"}},
        {QStringLiteral("bookings"), {u"الحجوزات", u"Réservations", u"Bookings"}},
        {QStringLiteral("housekeeping"),
         {u"التنظيف والصيانة", u"Ménage et maintenance", u"Housekeeping & maintenance"}},
        {QStringLiteral("settings"),
         {u"إعدادات المنشأة", u"Paramètres de l'établissement", u"Property settings"}},
        {QStringLiteral("reports"), {u"التقارير", u"Rapports", u"Reports"}},
        {QStringLiteral("invite"), {u"ادعُ ضيوفك", u"Invitez vos clients", u"Invite your guests"}},
        {QStringLiteral("points"), {u"نقاطي", u"Mes points", u"My points"}},
        {QStringLiteral("agent_help"),
         {u"اطلب المساعدة من وكيلي", u"Demander de l'aide à mon agent", u"Ask my agent for help"}},
        {QStringLiteral("test_sound"), {u"تجربة الصوت", u"Tester le son", u"Test sound"}},
        {QStringLiteral("switch_property"),
         {u"تبديل المنشأة", u"Changer d'établissement", u"Switch property"}},
        {QStringLiteral("language"), {u"اللغة", u"Langue", u"Language"}},
        {QStringLiteral("sign_out"), {u"تسجيل الخروج", u"Se déconnecter", u"Sign out"}},

        // The agent help page and the support card.
        {QStringLiteral("help_note"),
         {u"يصل طلبك إلى وكيلك في Quelmar (أو إلى الإدارة إن لم يكن لك وكيل). سيصلك إشعار "
          u"عند معالجته.",
          u"Votre demande est envoyée à votre agent Quelmar (ou à l'administration si vous "
          u"n'avez pas d'agent). Vous êtes averti quand elle est traitée.",
          u"Your request goes to your Quelmar agent (or to admin if you have no agent). You are "
          u"notified when it is handled."}},
        {QStringLiteral("your_agent"), {u"وكيلك: ", u"Votre agent : ", u"Your agent: "}},
        {QStringLiteral("no_agent"),
         {u"لا وكيل لك: يصل طلبك إلى إدارة Quelmar.",
          u"Pas d'agent : votre demande va à l'administration Quelmar.",
          u"No agent: your request goes to Quelmar admin."}},
        {QStringLiteral("platform_support"),
         {u"ليس لك وكيل. دعم Quelmar:", u"Vous n'avez pas d'agent. Support Quelmar :",
          u"You have no agent. Quelmar support:"}},
        {QStringLiteral("agent_note"),
         {u"وكيلك يساعدك: اتصل به، أو راسله على واتساب، أو أرسل طلبك من هنا.",
          u"Votre agent vous aide : appelez-le, écrivez-lui sur WhatsApp ou envoyez votre "
          u"demande ici.",
          u"Your agent helps you: call them, message them on WhatsApp, or send your request "
          u"here."}},
        {QStringLiteral("call_agent"),
         {u"اتصل بوكيلك", u"Appeler votre agent", u"Call your agent"}},
        {QStringLiteral("call_support"),
         {u"اتصل بدعم Quelmar", u"Appeler le support Quelmar", u"Call Quelmar support"}},
        {QStringLiteral("whatsapp"), {u"واتساب", u"WhatsApp", u"WhatsApp"}},
        {QStringLiteral("topic"), {u"الموضوع", u"Sujet", u"Topic"}},
        {QStringLiteral("topic_MENU"),
         {u"قائمة الخدمات والعناصر", u"Menu et articles", u"Menu and items"}},
        {QStringLiteral("topic_DOCUMENTS"), {u"الوثائق", u"Documents", u"Documents"}},
        {QStringLiteral("topic_ACCOUNT"),
         {u"الحساب والتفعيل", u"Compte et activation", u"Account and activation"}},
        {QStringLiteral("topic_BALANCE"),
         {u"الرصيد والتعبئة", u"Solde et rechargement", u"Balance and top-up"}},
        {QStringLiteral("topic_ORDERS"),
         {u"الطلبات والزبائن", u"Commandes et clients", u"Orders and customers"}},
        {QStringLiteral("topic_OTHER"), {u"أخرى", u"Autre", u"Other"}},
        {QStringLiteral("describe"),
         {u"صف ما تحتاجه", u"Décrivez votre besoin", u"Describe what you need"}},
        {QStringLiteral("send"), {u"إرسال الطلب", u"Envoyer la demande", u"Send request"}},
        {QStringLiteral("no_requests"),
         {u"لا طلبات بعد.", u"Aucune demande pour l'instant.", u"No requests yet."}},
        {QStringLiteral("waiting"), {u"في الانتظار", u"En attente", u"Waiting"}},
        {QStringLiteral("handled"), {u"تمت المعالجة", u"Traitée", u"Handled"}},
        {QStringLiteral("sent"), {u"تم إرسال الطلب.", u"Demande envoyée.", u"Request sent."}},
        {QStringLiteral("too_many_open"),
         {u"طلبات مفتوحة كثيرة. انتظر حتى تتم معالجتها.",
          u"Trop de demandes ouvertes. Attendez qu'elles soient traitées.",
          u"Too many open requests. Wait until they are handled."}},
        {QStringLiteral("send_failed"),
         {u"تعذّر الإرسال. حاول مرة أخرى.", u"Envoi impossible. Réessayez.",
          u"Could not send. Try again."}},

        // The photo views.
        {QStringLiteral("remove_photo"), {u"حذف الصورة", u"Supprimer la photo", u"Remove photo"}},
        {QStringLiteral("add_photo"), {u"إضافة صورة", u"Ajouter une photo", u"Add a photo"}},
        {QStringLiteral("photo_err_format"),
         {u"الصيغ المقبولة: JPEG أو PNG أو WEBP.", u"Formats acceptés : JPEG, PNG ou WEBP.",
          u"Accepted formats: JPEG, PNG or WEBP."}},
        {QStringLiteral("photo_err_size"),
         {u"حجم الصورة أكبر من 5 ميغابايت.", u"L'image dépasse 5 Mo.",
          u"The image is larger than 5 MB."}},
        {QStringLiteral("photo_err_count"),
         {u"بلغت الحد الأقصى للصور؛ احذف بعضها.", u"Limite de photos atteinte ; supprimez-en.",
          u"Photo limit reached; delete some."}},
        {QStringLiteral("photo_err_network"),
         {u"تعذّر الاتصال بالخادم. تأكد أنه يعمل.",
          u"Impossible de joindre le serveur. Vérifiez qu'il est démarré.",
          u"Cannot reach the server. Make sure it is running."}},
        {QStringLiteral("brand_removed"),
         {u"تم حذف الصورة.", u"Image supprimée.", u"Image removed."}},
        {QStringLiteral("brand_remove_failed"),
         {u"تعذّر حذف الصورة. حاول مرة أخرى.", u"Suppression de l'image impossible. Réessayez.",
          u"Couldn't remove the image. Try again."}},
        {QStringLiteral("photo_err_generic"),
         {u"تعذّر رفع الصورة. حاول مرة أخرى.", u"Échec de l'envoi de la photo. Réessayez.",
          u"Couldn't upload the photo. Try again."}},
    };
    return t;
}
} // namespace

// Picks a message key by comparing the code exactly and case-sensitively, then reads that key
// through strings, so the text comes out in that object's language. No code matches two branches.
// Any code not listed, an empty one included, falls through to the generic upload message. For
// example, "HTTP_413" gives photo_err_size and "TIMEOUT" gives photo_err_generic. The
// brand_removed and brand_remove_failed keys are never returned from here.
QString photoErrorText(const MoreStrings &strings, const QString &code)
{
    if (code == QLatin1String("UNSUPPORTED_FILE"))
        return strings(QStringLiteral("photo_err_format"));
    // Three codes mean the same thing to the user: a refusal of the file, a refusal of the body
    // size, or a bare HTTP 413 (Payload Too Large) status. All three show the 5 MB message.
    if (code == QLatin1String("FILE_TOO_LARGE") || code == QLatin1String("PAYLOAD_TOO_LARGE") ||
        code == QLatin1String("HTTP_413"))
        return strings(QStringLiteral("photo_err_size"));
    if (code == QLatin1String("TOO_MANY_IMAGES"))
        return strings(QStringLiteral("photo_err_count"));
    // NETWORK gets its own message, which asks the user to check that the server is running,
    // instead of the generic retry text.
    if (code == QLatin1String("NETWORK"))
        return strings(QStringLiteral("photo_err_network"));
    // The default for every other code, so that no code ends up without a chosen key.
    return strings(QStringLiteral("photo_err_generic"));
}

// The hook the StringTable base calls to get its table. It only forwards to table(), so every
// MoreStrings reads the same static data, whatever language it is bound to.
const TextTable &MoreStrings::texts()
{
    return table();
}
