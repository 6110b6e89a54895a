/*
 * Keeps the texts of the points screen, its convert, gift and withdraw dialog, the invitation page
 * and the points error messages in one static table. Every entry holds Arabic, French and English
 * texts, in that order. MoneyStrings::texts exposes that table to the StringTable base, and the
 * two free functions build on it. pointsErrorText turns an error code into a message: it prefixes
 * the code with "perr_" and falls back to a generic entry when that key is missing. pointsText
 * joins a formatted amount with a points unit chosen by language, and that unit is not stored in
 * the table.
 */
#include "l10n/tables/money_strings.h"

#include "l10n/money.h"
#include "l10n/text_format.h"
#include "l10n/text_table.h"

namespace {
// Built once, at the first call, as a function-local static. C++ runs its initialization only
// once, even under concurrent first calls, and every later call returns a reference to the same
// object.
const TextTable &table()
{
    // Each key starts with a prefix for its screen: perr_ for error codes, pts_ for the points
    // screen, ptd_ for the dialog and inv_ for invitations. The perr_ suffixes must be spelled
    // exactly like the codes pointsErrorText receives; a code with no matching entry shows the
    // generic text. The ptd_confirm_* texts hold {p} and, for the gift, {phone} placeholders to be
    // filled in. pts_customers, pts_customers_active and pts_customers_end read as pieces that
    // carry their own spaces and parentheses, so figures can be joined between them.
    static const TextTable t{
        // Points errors.
        {QStringLiteral("perr_NETWORK"),
         {u"تعذّر الاتصال بالخادم. تأكد أنه يعمل.",
          u"Impossible de joindre le serveur. Vérifiez qu'il est démarré.",
          u"Cannot reach the server. Make sure it is running."}},
        {QStringLiteral("perr_INSUFFICIENT_BALANCE"),
         {u"الرصيد غير كافٍ لهذه العملية.", u"Solde insuffisant pour cette opération.",
          u"Insufficient balance for this operation."}},
        {QStringLiteral("perr_RECIPIENT_NOT_FOUND"),
         {u"لا يوجد حساب نشط بهذا الرقم.", u"Aucun compte actif avec ce numéro.",
          u"No active account with this number."}},
        {QStringLiteral("perr_INVALID_PHONE"),
         {u"أدخل رقم هاتف صحيحاً.", u"Saisissez un numéro de téléphone valide.",
          u"Enter a valid phone number."}},
        {QStringLiteral("perr_ORGANIZATION_NOT_APPROVED"),
         {u"المؤسسة غير معتمدة أو غير نشطة.", u"Établissement non approuvé ou inactif.",
          u"The business is not approved or not active."}},
        {QStringLiteral("perr_ORGANIZATION_NOT_ACTIVE"),
         {u"المؤسسة غير معتمدة أو غير نشطة.", u"Établissement non approuvé ou inactif.",
          u"The business is not approved or not active."}},
        {QStringLiteral("perr_WITHDRAWAL_DISABLED"),
         {u"السحب النقدي غير مفتوح لحسابك.",
          u"Le retrait en espèces n’est pas ouvert pour votre compte.",
          u"Cash withdrawal is not open for your account."}},
        {QStringLiteral("perr_WITHDRAWAL_LIMIT"),
         {u"المبلغ يتجاوز الحد المسموح بسحبه.",
          u"Le montant dépasse la limite de retrait autorisée.",
          u"The amount exceeds the allowed withdrawal limit."}},
        {QStringLiteral("perr_WITHDRAWAL_PENDING"),
         {u"لديك طلب سحب قيد الانتظار.", u"Vous avez déjà une demande de retrait en attente.",
          u"You already have a pending withdrawal request."}},
        {QStringLiteral("perr_VALIDATION"),
         {u"أدخل مبلغاً صحيحاً أكبر من صفر.", u"Saisissez un montant valide supérieur à zéro.",
          u"Enter a valid amount above zero."}},
        {QStringLiteral("perr_other"),
         {u"حدث خطأ غير متوقع.", u"Une erreur inattendue est survenue.",
          u"An unexpected error occurred."}},
        // Points screen.
        {QStringLiteral("pts_title"), {u"نقاطي", u"Mes points", u"My points"}},
        {QStringLiteral("pts_load_failed"),
         {u"تعذّر تحميل النقاط.", u"Impossible de charger les points.", u"Could not load points."}},
        {QStringLiteral("pts_retry"), {u"إعادة المحاولة", u"Réessayer", u"Retry"}},
        {QStringLiteral("pts_history"),
         {u"سجل العمليات", u"Historique des opérations", u"Transaction history"}},
        {QStringLiteral("pts_credited"),
         {u"النقاط المحتسبة", u"Points acquis", u"Credited points"}},
        {QStringLiteral("pts_pending"),
         {u"النقاط المعلّقة", u"Points en attente", u"Pending points"}},
        {QStringLiteral("pts_pending_what"),
         {u"ما معنى المعلّق؟", u"Que veut dire « en attente » ?", u"What does “pending” mean?"}},
        {QStringLiteral("pts_pending_body"),
         {u"تكسب نقاطاً من كل طلب يجلبه زبونك: 10% من عمولة المنصة، ونقطة = 1 دج. تبقى نقاط "
          u"الطلب «معلّقة» حتى تستلم المنصة عمولة ذلك الطلب من المتعامل الذي نفّذه، ثم تصير "
          u"«محتسبة» فتستطيع استعمالها. لا تضيع النقاط المعلّقة. وطلبات زبائنك من مطعمك أنت بلا "
          u"عمولة، فلا نقاط عليها.",
          u"Vous gagnez des points sur chaque commande d’un client que vous avez amené : 10 % de "
          u"la commission de la plateforme, 1 point = 1 DA. Les points d’une commande restent "
          u"« en attente » tant que la plateforme n’a pas reçu sa commission du professionnel "
          u"qui l’a réalisée ; ils deviennent alors « acquis » et utilisables. Les points en "
          u"attente ne sont pas perdus. Les commandes de vos propres clients chez vous sont sans "
          u"commission, donc sans points.",
          u"You earn points on every order from a customer you brought: 10% of the platform’s "
          u"commission, 1 point = 1 DZD. An order’s points stay “pending” until the platform "
          u"receives its commission for that order from the business that fulfilled it; they "
          u"then become “credited” and usable. Pending points are never lost. Orders from your "
          u"own customers at your place carry no commission, so no points."}},
        {QStringLiteral("pts_fraction_note"),
         {u"الكسر الأقل من نقطة يُحفظ ويظهر كما هو، ويكتمل مع النقاط التالية.",
          u"La fraction inférieure à un point est conservée et affichée telle quelle ; elle se "
          u"complète avec les points suivants.",
          u"A fraction below one point is kept and shown as is; it completes with later "
          u"points."}},
        {QStringLiteral("pts_customers"),
         {u"زبائنك المنسوبون: ", u"Vos clients rattachés : ", u"Your attributed customers: "}},
        {QStringLiteral("pts_customers_active"), {u" (نشطون: ", u" (actifs : ", u" (active: "}},
        {QStringLiteral("pts_customers_end"), {u")", u")", u")"}},
        {QStringLiteral("pts_redeem"),
         {u"حوّلها لرصيد العمولات", u"Convertir en solde de commissions",
          u"Convert to commission balance"}},
        {QStringLiteral("pts_redeem_note"),
         {u"تُضاف النقاط المحتسبة إلى رصيد عمولاتك، وتسدّد ما عليك من دين إن وُجد.",
          u"Les points acquis sont ajoutés à votre solde de commissions et remboursent d’abord "
          u"votre dette éventuelle.",
          u"Credited points are added to your commission balance and pay off any debt first."}},
        {QStringLiteral("pts_gift"), {u"أهدِ زبوناً", u"Offrir à un client", u"Gift a customer"}},
        {QStringLiteral("pts_gift_note"),
         {u"يصل الزبون رصيد مكافآت من نقاطك فوراً.",
          u"Le client reçoit aussitôt un solde de récompenses depuis vos points.",
          u"The customer instantly receives a rewards balance from your points."}},
        {QStringLiteral("pts_withdraw_title"),
         {u"السحب النقدي", u"Retrait en espèces", u"Cash withdrawal"}},
        {QStringLiteral("pts_withdraw_open"),
         {u"السحب النقدي مفتوح لحسابك.", u"Le retrait en espèces est ouvert pour votre compte.",
          u"Cash withdrawal is open for your account."}},
        {QStringLiteral("pts_no_limit"), {u"بلا حد.", u"Sans limite.", u"No limit."}},
        {QStringLiteral("pts_limit"),
         {u"الحد الباقي للسحب: ", u"Limite de retrait restante : ",
          u"Remaining withdrawal limit: "}},
        {QStringLiteral("pts_withdraw"),
         {u"اطلب سحباً نقدياً", u"Demander un retrait", u"Request a cash withdrawal"}},
        {QStringLiteral("pts_requests"),
         {u"طلبات السحب", u"Demandes de retrait", u"Withdrawal requests"}},
        {QStringLiteral("pts_paid"), {u"مدفوع", u"Payé", u"Paid"}},
        {QStringLiteral("pts_rejected"), {u"مرفوض", u"Refusé", u"Rejected"}},
        {QStringLiteral("pts_awaiting"),
         {u"بانتظار المالية", u"En attente de la finance", u"Awaiting finance"}},
        {QStringLiteral("pts_history_empty"),
         {u"لا عمليات بعد. تظهر هنا النقاط التي تكسبها وما تحوّله أو تُهديه.",
          u"Aucune opération pour l’instant. Les points gagnés et ce que vous convertissez ou "
          u"offrez apparaîtront ici.",
          u"No transactions yet. Points you earn and what you convert or gift will appear "
          u"here."}},
        {QStringLiteral("pts_from"), {u"نقاط من ", u"Points de : ", u"Points from: "}},
        {QStringLiteral("pts_svc_order"), {u"طلب طعام", u"commande de repas", u"food order"}},
        {QStringLiteral("pts_svc_delivery"),
         {u"توصيل طلب", u"livraison de commande", u"order delivery"}},
        {QStringLiteral("pts_svc_trip"), {u"رحلة", u"course", u"trip"}},
        {QStringLiteral("pts_svc_stay"), {u"حجز إقامة", u"réservation de séjour", u"stay booking"}},
        {QStringLiteral("pts_svc_unknown"), {u"خدمة", u"service", u"service"}},
        {QStringLiteral("pts_kind_redeem"),
         {u"تحويل لرصيد العمولات", u"Conversion en solde de commissions",
          u"Converted to commission balance"}},
        {QStringLiteral("pts_kind_gift"),
         {u"هدية لزبون", u"Cadeau à un client", u"Gift to a customer"}},
        {QStringLiteral("pts_kind_payout"),
         {u"سحب نقدي", u"Retrait en espèces", u"Cash withdrawal"}},
        {QStringLiteral("pts_kind_reversal"),
         {u"تصحيح (قيد عكسي)", u"Correction (écriture inverse)", u"Correction (reversal)"}},
        {QStringLiteral("pts_kind_other"), {u"عملية", u"Opération", u"Transaction"}},
        // Points dialog.
        {QStringLiteral("ptd_title_redeem"),
         {u"تحويل النقاط لرصيد العمولات", u"Convertir les points en solde de commissions",
          u"Convert points to commission balance"}},
        {QStringLiteral("ptd_title_gift"),
         {u"إهداء نقاط لزبون", u"Offrir des points à un client", u"Gift points to a customer"}},
        {QStringLiteral("ptd_title_withdraw"),
         {u"اطلب سحباً نقدياً", u"Demander un retrait", u"Request a cash withdrawal"}},
        {QStringLiteral("ptd_confirm_redeem"),
         {u"ستُحوَّل {p} إلى رصيد عمولاتك.", u"{p} seront ajoutés à votre solde de commissions.",
          u"{p} will be added to your commission balance."}},
        {QStringLiteral("ptd_confirm_gift"),
         {u"ستُرسل {p} إلى الرقم {phone}. يصل الزبون الرصيد فوراً ولا يُسترد.",
          u"{p} seront envoyés au {phone}. Le client les reçoit aussitôt, sans retour possible.",
          u"{p} will be sent to {phone}. The customer receives it immediately and it cannot be "
          u"taken back."}},
        {QStringLiteral("ptd_confirm_withdraw"),
         {u"سيُرسل طلب سحب {p} إلى المالية، وتعالجه يدوياً.",
          u"Une demande de retrait de {p} sera envoyée à la finance, qui la traite manuellement.",
          u"A withdrawal request for {p} will be sent to finance, who process it manually."}},
        {QStringLiteral("ptd_phone"),
         {u"رقم هاتف الزبون", u"Téléphone du client", u"Customer phone"}},
        {QStringLiteral("ptd_amount"), {u"المبلغ (نقطة)", u"Montant (points)", u"Amount (points)"}},
        {QStringLiteral("ptd_cancel"), {u"إلغاء", u"Annuler", u"Cancel"}},
        {QStringLiteral("ptd_back"), {u"رجوع", u"Retour", u"Back"}},
        {QStringLiteral("ptd_continue"), {u"متابعة", u"Continuer", u"Continue"}},
        {QStringLiteral("ptd_send"), {u"تأكيد الإرسال", u"Confirmer l’envoi", u"Confirm and send"}},
        {QStringLiteral("ptd_over_max"),
         {u"المبلغ أكبر من نقاطك المحتسبة.", u"Le montant dépasse vos points acquis.",
          u"The amount is more than your credited points."}},
        {QStringLiteral("ptd_done_withdraw"),
         {u"أُرسل طلب السحب إلى المالية", u"Demande de retrait envoyée à la finance",
          u"Withdrawal request sent to finance"}},
        {QStringLiteral("ptd_done_gift"), {u"أُرسلت الهدية", u"Cadeau envoyé", u"Gift sent"}},
        {QStringLiteral("ptd_done_redeem"),
         {u"تم تحويل النقاط لرصيد العمولات", u"Points convertis en solde de commissions",
          u"Points converted to commission balance"}},
        // Invitations.
        {QStringLiteral("inv_title"),
         {u"ادعُ زبائنك", u"Inviter vos clients", u"Invite your guests"}},
        {QStringLiteral("inv_intro"),
         {u"كل ضيف يسجّل عبر رابطك أو رمزك يصير زبونك: حجزه عندك بلا عمولة.",
          u"Chaque hôte inscrit via votre lien ou code devient votre client : sa réservation "
          u"chez vous est sans commission.",
          u"Every guest who signs up through your link or code becomes your customer: their "
          u"booking with you is commission-free."}},
        {QStringLiteral("inv_forbidden"),
         {u"ليست لديك صلاحية عرض دعوة هذه المنشأة.",
          u"Vous n'avez pas le droit de voir l'invitation de cet établissement.",
          u"You don't have permission to see this property's invitation."}},
        {QStringLiteral("inv_failed"),
         {u"تعذّر تحميل الدعوة. تحقق من الاتصال وأعد المحاولة.",
          u"Impossible de charger l'invitation. Vérifiez la connexion et réessayez.",
          u"Couldn't load the invitation. Check the connection and try again."}},
        {QStringLiteral("inv_retry"), {u"إعادة المحاولة", u"Réessayer", u"Try again"}},
        {QStringLiteral("inv_code"),
         {u"رمز منشأتك", u"Le code de votre établissement", u"Your property code"}},
        {QStringLiteral("inv_copy"), {u"نسخ الرابط", u"Copier le lien", u"Copy link"}},
        {QStringLiteral("inv_share"), {u"مشاركة", u"Partager", u"Share"}},
        {QStringLiteral("inv_download"),
         {u"تنزيل الرمز", u"Télécharger le code", u"Download code"}},
        {QStringLiteral("inv_registered"),
         {u"سجّلوا عبر رابطك", u"Inscrits via votre lien", u"Signed up via your link"}},
        {QStringLiteral("inv_scanned"),
         {u"مسحوا الرمز", u"Ont scanné le code", u"Scanned the code"}},
        {QStringLiteral("inv_welcome"),
         {u"رسالة الترحيب", u"Message d'accueil", u"Welcome message"}},
        {QStringLiteral("inv_welcome_note"),
         {u"تصل هذه الرسالة لكل زبون جديد يسجّل عبر رابطك.",
          u"Ce message est envoyé à chaque nouveau client inscrit via votre lien.",
          u"This message reaches every new customer who signs up through your link."}},
        {QStringLiteral("inv_footer"),
         {u"الزبون المسجّل عبر رابط منشأتك لا تُخصم منه عمولة عند حجزه عندك. حجوزات الاستقبال "
          u"بلا عمولة أيضاً.",
          u"Un client inscrit via le lien de votre établissement ne paie aucune commission en "
          u"réservant chez vous. Les réservations réception sont aussi sans commission.",
          u"A customer who signed up through your property link pays no commission when "
          u"booking with you. Front-desk bookings are commission-free too."}},
        {QStringLiteral("inv_copied"), {u"نُسخ الرابط", u"Lien copié", u"Link copied"}},
        {QStringLiteral("inv_download_failed"),
         {u"تعذّر التنزيل.", u"Échec du téléchargement.", u"Download failed."}},
        {QStringLiteral("inv_download_web"),
         {u"التنزيل متاح في نسخة الويب فقط حالياً.",
          u"Le téléchargement n’est disponible que sur la version web pour le moment.",
          u"Downloads are only available in the web version for now."}},
        {QStringLiteral("inv_share_text"),
         {u"احجز عندنا عبر Quelmar: ", u"Réservez chez nous sur Quelmar : ",
          u"Book with us on Quelmar: "}},
    };
    // Returned by reference; the static object outlives every caller that holds it.
    return t;
}
} // namespace

// Returns the one table built by table(), so every MoneyStrings instance, whatever its language,
// reads from the same entries.
const TextTable &MoneyStrings::texts()
{
    return table();
}

// Takes a language code and an error code such as "WITHDRAWAL_LIMIT", and returns the matching
// message in that language. It builds its own MoneyStrings on each call, so callers need nothing
// but the two strings.
QString pointsErrorText(const QString &language, const QString &code)
{
    // forLanguage gives an instance bound to the given language, and that binding decides which of
    // an entry's three texts the call below returns.
    const MoneyStrings t = MoneyStrings::forLanguage(language);
    // The code is appended unchanged after the prefix: "WITHDRAWAL_LIMIT" gives
    // "perr_WITHDRAWAL_LIMIT". An empty code gives just "perr_", which has no entry.
    const QString key = QStringLiteral("perr_") + code;
    // has checks the table before the lookup, so an unknown or empty code, such as "TIMEOUT",
    // yields the perr_other text, which in English reads "An unexpected error occurred."
    // ORGANIZATION_NOT_APPROVED and ORGANIZATION_NOT_ACTIVE have separate entries with the same
    // texts, so both codes read alike to the user.
    return t(MoneyStrings::has(key) ? key : QStringLiteral("perr_other"));
}

// Builds one ready string for a points amount given as the integer minor. formatDinarAmount
// formats the amount, and a unit is appended. Nothing here reads the table, so the unit texts are
// written in this function rather than in an entry.
QString pointsText(const QString &language, qint64 minor)
{
    // When textColumn gives column 0, the unit is " نقطة"; any other column gets " pts". Both
    // units begin with a space, so the join below adds none.
    const QString unit =
        textColumn(language) == 0 ? QStringLiteral(" نقطة") : QStringLiteral(" pts");
    // ltrIsolate wraps the formatted amount before the unit is appended. The amount comes first in
    // the string and the unit second, whatever the language, and the caller needs no extra
    // spacing.
    return ltrIsolate(formatDinarAmount(minor)) + unit;
}
