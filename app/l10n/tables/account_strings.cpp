/*
 * Holds the texts of the property registration screen and of the update bar as one table that maps
 * each key to an Arabic, a French and an English text. The table is built once and handed to
 * StringTable through texts(). A view made by forLanguage, of or shared calls operator() with a
 * key, and that lookup reads this table in the view's own column. updateAvailable is the only
 * method here that adds a value: it appends the version after the text it looks up.
 */
#include "l10n/tables/account_strings.h"

#include "l10n/bidi_runs.h"

// Gives the update bar's lead-in text in the view's language with the version attached at its end.
QString AccountStrings::updateAvailable(const QString &version) const
{
    // The lookup passes no values, so no "{name}" is filled; the version is appended after the
    // lookup instead. Every language's text ends in a colon and a space for the version to follow.
    // For an "fr" view the result is "Nouvelle version de Quelmar Stay disponible : " followed by
    // ltrPart(version), and for "en" it is "A new Quelmar Stay version is available: " followed by
    // the same.
    return (*this)(QStringLiteral("updateAvailable")) + ltrPart(version);
}

// StringTable's operator() and has() reach this through Table::texts(). Every view reads this same
// table, whatever its language, and takes only its own column.
const TextTable &AccountStrings::texts()
{
    // The table is a function-local static, so it is built on the first call, once, with
    // initialisation that C++ makes thread-safe, and is then shared. Each entry is a key followed
    // by its Arabic, French and English texts in that order. The order matters because the view's
    // language code selects the text by column: French second, English third, Arabic for anything
    // else. A key missing from this table makes a lookup return the key itself. So if a key is
    // renamed here, it must also be renamed where it is looked up, such as "updateAvailable" in
    // updateAvailable().
    static const TextTable table{
        // Property registration.
        {QStringLiteral("regTitle"),
         {u"سجّل منشأتك", u"Enregistrez votre établissement", u"Register your property"}},
        {QStringLiteral("regIntro"),
         {u"أدخل معلومات منشأتك وحدّد مكانها على الخريطة. يراجعها فريق الإدارة قبل أن يراها "
          u"الزبائن.",
          u"Saisissez les informations de votre établissement et placez-le sur la carte. "
          u"L'équipe d'administration le vérifie avant que les clients puissent le voir.",
          u"Enter your property details and pin it on the map. The admin team reviews it before "
          u"customers can see it."}},
        {QStringLiteral("regName"), {u"اسم المنشأة", u"Nom de l'établissement", u"Property name"}},
        {QStringLiteral("regWilaya"), {u"الولاية", u"Wilaya", u"Wilaya"}},
        {QStringLiteral("regLocation"),
         {u"موقع المنشأة", u"Emplacement de l'établissement", u"Property location"}},
        {QStringLiteral("regPick"),
         {u"حدّد الموقع على الخريطة", u"Placez l'emplacement sur la carte",
          u"Pick the location on the map"}},
        {QStringLiteral("regChange"),
         {u"تغيير الموقع", u"Changer l'emplacement", u"Change location"}},
        {QStringLiteral("regSubmit"),
         {u"أرسل للمراجعة", u"Envoyer pour vérification", u"Send for review"}},
        {QStringLiteral("regCancel"), {u"إلغاء", u"Annuler", u"Cancel"}},
        {QStringLiteral("regAnother"),
         {u"سجّل منشأة أخرى", u"Enregistrer un autre établissement", u"Register another property"}},
        {QStringLiteral("regLogout"), {u"تسجيل الخروج", u"Se déconnecter", u"Sign out"}},
        {QStringLiteral("regOffline"),
         {u"تعذّر الاتصال بالخادم. تأكد أنه يعمل.",
          u"Impossible de joindre le serveur. Vérifiez qu'il est démarré.",
          u"Cannot reach the server. Make sure it is running."}},
        {QStringLiteral("regRetry"), {u"أعد المحاولة", u"Réessayer", u"Retry"}},
        {QStringLiteral("regUnreadable"),
         {u"لم يُبيّن ردّ الخادم منشآتك. تحقّق من عنوان الخادم ثم أعد المحاولة.",
          u"La réponse du serveur n'indique pas vos établissements. Vérifiez l'adresse du "
          u"serveur puis réessayez.",
          u"The server's answer did not tell which properties you have. Check the server "
          u"address and try again."}},
        {QStringLiteral("regRefusedUrl"),
         {u"لم يُستعمل عنوان الخادم الوارد في config.json: لا يُقبل http غير المشفّر إلا لهذا "
          u"الحاسوب. استعمل عنواناً يبدأ بـ https://.",
          u"L'adresse du serveur de config.json n'a pas été utilisée : http sans chiffrement "
          u"n'est accepté que vers cet ordinateur. Utilisez une adresse en https://.",
          u"The server address in config.json was not used: plain http is accepted only to this "
          u"computer. Use an address that begins with https://."}},
        {QStringLiteral("regErrName"),
         {u"أدخل اسم المنشأة (حرفان على الأقل)",
          u"Saisissez le nom de l'établissement (2 caractères minimum)",
          u"Enter the property name (2 characters minimum)"}},
        {QStringLiteral("regErrWilaya"),
         {u"اختر الولاية", u"Choisissez la wilaya", u"Choose the wilaya"}},
        {QStringLiteral("regErrPlace"),
         {u"حدّد مكان المنشأة على الخريطة", u"Placez l'établissement sur la carte",
          u"Pin the property on the map"}},
        {QStringLiteral("regErrTooMany"),
         {u"لديك طلبات كثيرة قيد المراجعة. انتظر ردّ فريق الإدارة.",
          u"Vous avez trop de demandes en cours de vérification. Attendez la réponse de l'équipe "
          u"d'administration.",
          u"You have too many requests under review. Wait for the admin team's reply."}},
        {QStringLiteral("regErrSend"),
         {u"تعذّر إرسال الطلب. أعد المحاولة.", u"Impossible d'envoyer la demande. Réessayez.",
          u"Couldn't send the request. Try again."}},
        {QStringLiteral("regRejectedTitle"),
         {u"رُفض الطلب", u"Demande refusée", u"Request rejected"}},
        {QStringLiteral("regRejectedText"),
         {u"لم يوافق فريق الإدارة على هذا الطلب. اتصل بهم أو سجّل منشأة بمعلومات صحيحة.",
          u"L'équipe d'administration n'a pas approuvé cette demande. Contactez-la ou "
          u"enregistrez un établissement avec des informations correctes.",
          u"The admin team did not approve this request. Contact them or register a property "
          u"with correct details."}},
        {QStringLiteral("regSuspendedTitle"),
         {u"المنشأة موقوفة", u"Établissement suspendu", u"Property suspended"}},
        {QStringLiteral("regSuspendedText"),
         {u"أوقف فريق الإدارة هذه المنشأة مؤقتاً. اتصل بهم لمعرفة السبب.",
          u"L'équipe d'administration a suspendu temporairement cet établissement. Contactez-la "
          u"pour en connaître la raison.",
          u"The admin team has temporarily suspended this property. Contact them to find out "
          u"why."}},
        {QStringLiteral("regReviewTitle"),
         {u"طلبك قيد المراجعة", u"Votre demande est en cours de vérification",
          u"Your request is under review"}},
        {QStringLiteral("regReviewText"),
         {u"سيراجع فريق الإدارة منشأتك قريباً. يُفتح التطبيق تلقائياً بعد الموافقة.",
          u"L'équipe d'administration vérifiera bientôt votre établissement. L'application "
          u"s'ouvre automatiquement dès son approbation.",
          u"The admin team will review your property soon. The app opens automatically once it "
          u"is approved."}},
        // The update bar.
        {QStringLiteral("updateAvailable"),
         {u"إصدار جديد من Quelmar Stay متاح: ", u"Nouvelle version de Quelmar Stay disponible : ",
          u"A new Quelmar Stay version is available: "}},
        {QStringLiteral("updateLater"), {u"لاحقاً", u"Plus tard", u"Later"}},
        {QStringLiteral("updateDownload"), {u"تحميل", u"Télécharger", u"Download"}},
    };
    // Returns a reference to the static, which lives until the program ends, so callers may keep
    // it.
    return table;
}
