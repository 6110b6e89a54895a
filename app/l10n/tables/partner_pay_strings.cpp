/*
 * Holds the partner account screens' texts in Arabic, French and English, and adds small helpers
 * for those screens. The texts cover the balance, the debt limit, payment proofs sent by transfer,
 * server error messages and the monthly statement. table() builds the static table once.
 * PartnerPayStrings::texts() hands it to the StringTable base. error() turns a server error code
 * into an "err."-prefixed key of that table and falls back to err.GENERIC. payLtr and
 * parseDinarsToMinor forward to the shared text_format and money helpers, and paymentMethodLabel
 * names a transfer method from its code.
 */
#include "l10n/tables/partner_pay_strings.h"

#include "l10n/money.h"
#include "l10n/text_format.h"
#include "l10n/text_table.h"

namespace {
// Built once, on the first call, as a function-local static that every PartnerPayStrings shares;
// the returned reference stays valid for the life of the program.
const TextTable &table()
{
    // Columns run Arabic, French, English. Placeholders in braces, such as {methods}, {reason},
    // {number} and {amount}, are kept as written, and nothing in this file replaces them. After
    // the "err." prefix, each key must match the server's code exactly, because error() builds the
    // key by plain concatenation. The limits written into the texts (90 days, 5 MB, 5 pending
    // proofs, 500 lines) are fixed words in each column.
    static const TextTable t{
        {QStringLiteral("title"),
         {u"حسابي مع Quelmar", u"Mon compte avec Quelmar", u"My account with Quelmar"}},
        {QStringLiteral("intro"),
         {u"رصيدك مع Quelmar من الدفتر: تُخصم منه العمولات وتُضاف إليه دفعاتك.",
          u"Votre solde avec Quelmar, selon le grand livre : les commissions en sont déduites et "
          u"vos paiements y sont ajoutés.",
          u"Your balance with Quelmar, from the ledger: commissions are deducted from it, and "
          u"your payments are added to it."}},
        {QStringLiteral("balanceOwe"),
         {u"الرصيد الحالي (عليك)", u"Solde actuel (vous devez)", u"Current balance (you owe)"}},
        {QStringLiteral("balanceCredit"),
         {u"الرصيد الحالي (لصالحك)", u"Solde actuel (en votre faveur)",
          u"Current balance (in your favour)"}},
        {QStringLiteral("debtLimit"), {u"سقف الدين", u"Plafond de dette", u"Debt limit"}},
        {QStringLiteral("statusLow"),
         {u"اقتربت من سقف الدين. سدّد قبل أن تتوقف الطلبات الجديدة.",
          u"Vous approchez du plafond de dette. Réglez avant l'arrêt des nouvelles demandes.",
          u"You are close to the debt limit. Pay before new requests stop."}},
        {QStringLiteral("statusBlocked"),
         {u"بلغت سقف الدين: لا طلبات جديدة حتى تسدّد.",
          u"Plafond de dette atteint : plus de nouvelles demandes avant votre règlement.",
          u"Debt limit reached: no new requests until you pay."}},
        {QStringLiteral("loadFailed"),
         {u"تعذّر التحميل.", u"Échec du chargement.", u"Could not load."}},
        {QStringLiteral("retry"), {u"حاول مرة أخرى", u"Réessayer", u"Try again"}},
        {QStringLiteral("payTitle"),
         {u"سدّد ما عليك", u"Régler ce que vous devez", u"Pay what you owe"}},
        {QStringLiteral("payAgentOnly"),
         {u"سدّد عند وكيلك.", u"Réglez chez votre agent.", u"Pay at your agent."}},
        {QStringLiteral("payHow"),
         {u"سدّد عند وكيلك، أو بحوالة {methods} إلى حساب Quelmar:",
          u"Réglez chez votre agent, ou par virement {methods} sur le compte Quelmar :",
          u"Pay at your agent, or by {methods} transfer to the Quelmar account:"}},
        {QStringLiteral("payAccount"), {u"رقم الحساب", u"Numéro de compte", u"Account number"}},
        {QStringLiteral("payHolder"), {u"صاحب الحساب", u"Titulaire", u"Holder"}},
        {QStringLiteral("payCopy"), {u"نسخ الرقم", u"Copier le numéro", u"Copy number"}},
        {QStringLiteral("payCopied"),
         {u"نُسخ رقم الحساب.", u"Numéro de compte copié.", u"Account number copied."}},
        {QStringLiteral("paySent"),
         {u"أرسلت المبلغ", u"J'ai envoyé le montant", u"I sent the amount"}},
        {QStringLiteral("payFormTitle"),
         {u"أرسلت المبلغ بحوالة", u"J'ai envoyé le montant par virement",
          u"I sent the amount by transfer"}},
        {QStringLiteral("payMethod"), {u"الطريقة", u"Moyen", u"Method"}},
        {QStringLiteral("payAmount"), {u"المبلغ (دج)", u"Montant (DA)", u"Amount (DZD)"}},
        {QStringLiteral("payDate"), {u"تاريخ الحوالة", u"Date du virement", u"Transfer date"}},
        {QStringLiteral("payNote"),
         {u"ملاحظة (اختيارية)", u"Note (facultative)", u"Note (optional)"}},
        {QStringLiteral("payReceiptPick"),
         {u"اختر صورة الوصل", u"Choisir la photo du reçu", u"Choose the receipt photo"}},
        {QStringLiteral("payReceiptCant"),
         {u"اختيار صورة غير متاح على هذا الجهاز بعد. أرسل الإثبات من حاسوب أو سدّد عند وكيلك.",
          u"Le choix d'une image n'est pas encore disponible sur cet appareil. Envoyez la preuve "
          u"depuis un ordinateur ou réglez chez votre agent.",
          u"Picking an image is not available on this device yet. Send the proof from a "
          u"computer or pay at your agent."}},
        {QStringLiteral("paySubmit"), {u"إرسال", u"Envoyer", u"Send"}},
        {QStringLiteral("payCancel"), {u"إلغاء", u"Annuler", u"Cancel"}},
        {QStringLiteral("payDone"),
         {u"استلمنا الإثبات. سنراجعه ونشحن رصيدك.",
          u"Preuve reçue. Nous la vérifierons et créditerons votre solde.",
          u"Proof received. We will check it and top up your balance."}},
        {QStringLiteral("payHistory"), {u"إثباتاتي", u"Mes preuves", u"My proofs"}},
        {QStringLiteral("payPending"), {u"قيد المراجعة", u"En vérification", u"Under review"}},
        {QStringLiteral("payConfirmed"), {u"مؤكَّد", u"Confirmé", u"Confirmed"}},
        {QStringLiteral("payRejected"),
         {u"رُفض: {reason}", u"Refusé : {reason}", u"Rejected: {reason}"}},
        {QStringLiteral("payErrAmount"),
         {u"أدخل المبلغ بالدينار.", u"Saisissez le montant en dinars.",
          u"Enter the amount in dinars."}},
        {QStringLiteral("payErrReceipt"),
         {u"اختر صورة الوصل.", u"Choisissez la photo du reçu.", u"Choose the receipt photo."}},
        {QStringLiteral("err.PAYMENT_ACCOUNT_NOT_SET"),
         {u"السداد بحوالة غير متاح الآن. سدّد عند وكيلك.",
          u"Le virement n'est pas disponible. Réglez chez votre agent.",
          u"Transfers are not available now. Pay at your agent."}},
        {QStringLiteral("err.PAYMENT_METHOD_DISABLED"),
         {u"هذه الطريقة غير مقبولة الآن.", u"Ce moyen n'est pas accepté pour le moment.",
          u"This method is not accepted now."}},
        {QStringLiteral("err.PAID_ON_FUTURE"),
         {u"تاريخ الحوالة في المستقبل.", u"La date du virement est dans le futur.",
          u"The transfer date is in the future."}},
        {QStringLiteral("err.PAID_ON_TOO_OLD"),
         {u"الحوالة أقدم من 90 يوماً. تواصل مع الدعم.",
          u"Virement de plus de 90 jours. Contactez le support.",
          u"Transfer older than 90 days. Contact support."}},
        {QStringLiteral("err.FILE_TOO_LARGE"),
         {u"الصورة كبيرة (5 ميغا على الأكثر).", u"Image trop grande (5 Mo au plus).",
          u"Image too large (5 MB max)."}},
        {QStringLiteral("err.UNSUPPORTED_FILE"),
         {u"الملف ليس صورة مقبولة.", u"Le fichier n'est pas une image acceptée.",
          u"The file is not an accepted image."}},
        {QStringLiteral("err.TOO_MANY_PENDING"),
         {u"لك 5 إثباتات قيد المراجعة. انتظر الرد عليها.",
          u"Vous avez 5 preuves en vérification. Attendez la réponse.",
          u"You have 5 proofs under review. Wait for the answer."}},
        {QStringLiteral("err.ORGANIZATION_NOT_APPROVED"),
         {u"السداد بعد اعتماد حسابك.",
          u"Le règlement est possible après la validation de votre compte.",
          u"You can pay once your account is approved."}},
        {QStringLiteral("err.GENERIC"),
         {u"تعذّر الإرسال. حاول مرة أخرى.", u"Échec de l'envoi. Réessayez.",
          u"Could not send. Try again."}},
        {QStringLiteral("stOpen"),
         {u"كشف مفصّل سطراً بسطر", u"Relevé ligne par ligne", u"Line-by-line statement"}},
        {QStringLiteral("stTitle"), {u"كشف الحساب", u"Relevé de compte", u"Account statement"}},
        {QStringLiteral("stIntro"),
         {u"العمولة على كل حجز مكتمل من الدفتر، ثم المستحق والمدفوع ورصيدك.",
          u"La commission de chaque réservation terminée, selon le grand livre, puis le montant "
          u"dû, le payé et votre solde.",
          u"Commission on each completed booking, from the ledger, then amount due, paid and "
          u"your balance."}},
        {QStringLiteral("stPrev"), {u"الشهر السابق", u"Mois précédent", u"Previous month"}},
        {QStringLiteral("stNext"), {u"الشهر التالي", u"Mois suivant", u"Next month"}},
        {QStringLiteral("stEmpty"),
         {u"لا عمولات هذا الشهر.", u"Aucune commission ce mois-ci.",
          u"No commissions this month."}},
        {QStringLiteral("stLine"),
         {u"حجز #{number}", u"Réservation #{number}", u"Booking #{number}"}},
        {QStringLiteral("stLineAmount"),
         {u"المبلغ {amount}", u"Montant {amount}", u"Amount {amount}"}},
        {QStringLiteral("stTruncated"),
         {u"تظهر أول 500 سطر فقط.", u"Seules les 500 premières lignes sont affichées.",
          u"Only the first 500 lines are shown."}},
        {QStringLiteral("stDue"),
         {u"المستحق للمنصة", u"Dû à la plateforme", u"Due to the platform"}},
        {QStringLiteral("stPaid"),
         {u"المدفوع للمنصة", u"Payé à la plateforme", u"Paid to the platform"}},
        {QStringLiteral("stGift"),
         {u"المخصوم من الهدية", u"Pris sur le cadeau", u"Taken from the gift"}},
        {QStringLiteral("stBalance"),
         {u"رصيدك الآن", u"Votre solde maintenant", u"Your balance now"}},
    };
    return t;
}
} // namespace

// Forwards to table(), so every instance reads the same data whatever its language.
const TextTable &PartnerPayStrings::texts()
{
    return table();
}

QString PartnerPayStrings::error(const QString &code) const
{
    // Plain, case-sensitive concatenation with no normalising: "paid_on_future" builds a key the
    // table lacks and ends at the generic message.
    const QString key = QStringLiteral("err.") + code;
    const auto it = texts().constFind(key);
    // The generic message is chosen in two cases: the key is absent, or its entry has no text in
    // the column that textColumn picks for this object's language (a null text tests false).
    // Because the column is checked here, an entry with a gap in that column shows err.GENERIC
    // rather than whatever the base lookup would give for that key.
    if (it == texts().constEnd() || !(*it)[textColumn(language())])
        return (*this)(QStringLiteral("err.GENERIC"));
    // Reached only when the key exists and has text in this language's column, so the base lookup
    // returns that text.
    return (*this)(key);
}

// Forwards to ltrIsolate. A left-to-right isolate keeps a run such as digits in its own order when
// it is placed inside a right-to-left sentence.
QString payLtr(const QString &text)
{
    return ltrIsolate(text);
}

// Tests against one code, exactly and case-sensitively. Every other value gets the second label,
// including an empty string and a lower-case "baridimob". Both labels are the same in every
// language, so no table lookup is needed.
QString paymentMethodLabel(const QString &code)
{
    return code == QLatin1String("BARIDIMOB") ? QStringLiteral("BaridiMob") : QStringLiteral("CCP");
}

// Forwards to parseDinarToMinor from the money helpers without adding any rule, so the accepted
// input and the empty result are exactly those of that helper.
std::optional<qint64> parseDinarsToMinor(const QString &text)
{
    return parseDinarToMinor(text);
}
