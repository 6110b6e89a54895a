/*
 * Supplies the texts of the account deletion flow: a static table of Arabic, French and English
 * rows keyed by name, plus a few methods that put values into some of those rows. Plain texts are
 * read through the header's accessors. blocker() joins a server code to the "b." prefix and checks
 * that the key exists before it looks it up. codeSent, sendSms and the three point texts pass each
 * value through ltrPart before it replaces a named placeholder. Every lookup goes through the
 * StringTable base's call operator, which reads the table that texts() returns; that table is
 * built once, on first use.
 */
#include "l10n/tables/deletion_strings.h"

#include "l10n/bidi_runs.h"

// Builds the key from the code unchanged, so case matters. For example, "PARTNER_DEBT" becomes
// "b.PARTNER_DEBT", which the table holds. An unlisted code such as "X" becomes "b.X" and returns
// nullopt.
std::optional<QString> DeletionStrings::blocker(const QString &code) const
{
    const QString key = QStringLiteral("b.") + code;
    // The check comes before the lookup so that an unknown code gives no text at all, rather than
    // whatever the call operator gives for a missing key. The caller can then decide what to show.
    if (!has(key))
        return std::nullopt;
    // A key that is found goes through the same lookup as the plain texts, so the language choice
    // is the base class's.
    return (*this)(key);
}

// Fills {p} in the "codeSent" row; for example "Code sent to {p}." gets the phone in place of {p}.
// The phone is wrapped by ltrPart so that it reads as one left-to-right run inside the
// right-to-left Arabic sentence.
QString DeletionStrings::codeSent(const QString &phone) const
{
    return (*this)(QStringLiteral("codeSent"), {{QStringLiteral("p"), ltrPart(phone)}});
}

// Fills two placeholders of the "sendSms" row: {b} takes the message the user must send and {to}
// takes the number it goes to, each wrapped by ltrPart. The map keys "b" and "to" must match the
// brace names in all three texts of that row.
QString DeletionStrings::sendSms(const QString &smsBody, const QString &to) const
{
    // One pass: a body that itself holds "{to}" stays as it is.
    return (*this)(QStringLiteral("sendSms"),
                   {{QStringLiteral("b"), ltrPart(smsBody)}, {QStringLiteral("to"), ltrPart(to)}});
}

// Shared by forfeit, ackPoints and lossTitle. The key comes from a Latin-1 literal. The points
// become a decimal string with no grouping, so 1500 gives "1500" and a negative count keeps its
// minus sign. ltrPart wraps that string before it replaces {n}.
QString DeletionStrings::withPoints(const char *key, qint64 points) const
{
    return (*this)(QString::fromLatin1(key),
                   {{QStringLiteral("n"), ltrPart(QString::number(points))}});
}

// Trace: forfeit(250) in English gives "You will lose 250 points (points and rewards). They cannot
// be recovered after deletion."
QString DeletionStrings::forfeit(qint64 points) const
{
    return withPoints("forfeit", points);
}

QString DeletionStrings::ackPoints(qint64 points) const
{
    return withPoints("ackPoints", points);
}

// The short heading form of the same count, for example "Vous perdrez 250 points" in French. The
// lossBody and lossConfirm rows that go with it carry no value and are read through plain().
QString DeletionStrings::lossTitle(qint64 points) const
{
    return withPoints("lossTitle", points);
}

// Returns the one table shared by every DeletionStrings object. The function-local static is built
// on the first call, and later calls return that same object.
const TextTable &DeletionStrings::texts()
{
    // Each row is a key followed by three texts in the order Arabic, French, English. The keys
    // must match the literals used by the header's accessors and by the methods above. The "b."
    // rows must match the server's blocker codes exactly, case included, because blocker() joins
    // the code to the prefix without changing it. Rows with braces ({p}, {b}, {to}, {n}) are
    // reached through the methods that supply those values.
    static const TextTable table{
        {QStringLiteral("tile"), {u"حذف الحساب", u"Supprimer mon compte", u"Delete account"}},
        {QStringLiteral("title"),
         {u"حذف حسابك", u"Supprimer votre compte", u"Delete your account"}},
        {QStringLiteral("intro"),
         {u"الحذف نهائي. نؤكد أولاً أن الرقم رقمك.",
          u"La suppression est définitive. Nous vérifions d'abord que le numéro est bien le vôtre.",
          u"Deletion is permanent. We first check that the number is yours."}},
        {QStringLiteral("erased"),
         {u"يُمحى: رقمك، اسمك، بريدك وربط Google، رموز أجهزتك وجلساتك، مفضلتك، عناوينك الدقيقة، "
          u"ووثائقك.",
          u"Effacés : votre numéro, nom, e-mail et liaison Google, jetons d'appareils et sessions, "
          u"favoris, adresses précises et pièces.",
          u"Erased: your number, name, e-mail and Google link, device tokens and sessions, "
          u"favourites, precise addresses and documents."}},
        {QStringLiteral("kept"),
         {u"يبقى دون أي هوية (يفرضه القانون): الطلبات والحجوزات والرحلات ومبالغها، ودفتر الحسابات "
          u"والفواتير.",
          u"Conservés sans aucune identité (obligation légale) : commandes, réservations, trajets "
          u"et montants, grand livre et factures.",
          u"Kept with no identity (required by law): orders, bookings, rides and their amounts, "
          u"the ledger and invoices."}},
        {QStringLiteral("ack"),
         {u"فهمت أن الحذف نهائي ولا يُتراجع عنه.",
          u"Je comprends que la suppression est définitive.",
          u"I understand deletion is permanent."}},
        {QStringLiteral("start"),
         {u"تأكيد رقمي وحذف الحساب", u"Vérifier mon numéro et supprimer",
          u"Verify my number and delete"}},
        {QStringLiteral("codeLabel"),
         {u"الرمز (6 أرقام)", u"Code (6 chiffres)", u"Code (6 digits)"}},
        {QStringLiteral("codeSent"),
         {u"أرسلنا رمزاً إلى {p}.", u"Code envoyé au {p}.", u"Code sent to {p}."}},
        {QStringLiteral("confirm"), {u"احذف حسابي", u"Supprimer mon compte", u"Delete my account"}},
        {QStringLiteral("sendSms"),
         {u"أرسل الرسالة {b} من رقمك إلى {to}. ننتظر وصولها ثم نحذف الحساب.",
          u"Envoyez le message {b} depuis votre numéro au {to}. Dès sa réception, le compte est "
          u"supprimé.",
          u"Send the message {b} from your number to {to}. As soon as it arrives, the account is "
          u"deleted."}},
        {QStringLiteral("openSms"), {u"افتح الرسائل", u"Ouvrir les messages", u"Open messages"}},
        {QStringLiteral("waiting"),
         {u"ننتظر رسالتك…", u"En attente de votre SMS…", u"Waiting for your SMS…"}},
        {QStringLiteral("blockedTitle"),
         {u"لا يمكن حذف الحساب الآن:", u"Le compte ne peut pas être supprimé pour le moment :",
          u"The account cannot be deleted right now:"}},
        {QStringLiteral("b.ACTIVE_ORDERS"),
         {u"لديك طلب أو رحلة أو حجز جارٍ: انتظر انتهاءه أو ألغِه.",
          u"Vous avez une commande, un trajet ou une réservation en cours : attendez la fin ou "
          u"annulez-la.",
          u"You have an order, ride or booking in progress: wait for it to end or cancel it."}},
        {QStringLiteral("b.PENDING_WITHDRAWAL"),
         {u"لديك طلب سحب نقدي قيد المعالجة.", u"Une demande de retrait est en cours de traitement.",
          u"A cash withdrawal request is being processed."}},
        {QStringLiteral("b.PARTNER_DEBT"),
         {u"على نشاطك دين عمولات: سدّده أولاً.",
          u"Votre activité a une dette de commissions : réglez-la d'abord.",
          u"Your business owes commissions: settle them first."}},
        {QStringLiteral("b.CUSTOMER_BALANCE"),
         {u"في محفظتك رصيد مالي: استعمله أو اتصل بالدعم لاسترجاعه.",
          u"Votre portefeuille a un solde : utilisez-le ou contactez le support pour le récupérer.",
          u"Your wallet has a balance: use it or contact support to get it back."}},
        {QStringLiteral("b.PARTNER_BALANCE"),
         {u"لنشاطك رصيد مالي مستحق: اتصل بالدعم لتسويته.",
          u"Votre activité a un solde dû : contactez le support.",
          u"Your business has a balance due: contact support."}},
        {QStringLiteral("b.FLOAT_BALANCE"),
         {u"لديك رصيد وكيل لشحن الزبائن.",
          u"Vous avez un solde d'agent pour recharger les clients.",
          u"You have an agent balance for topping up customers."}},
        {QStringLiteral("b.ACTIVE_PARTNER"),
         {u"أنت صاحب نشاط معتمد: اتصل بالإدارة لتسوية حسابه وإغلاقه أولاً.",
          u"Vous avez une activité partenaire validée : contactez l'administration pour solder et "
          u"fermer son compte d'abord.",
          u"You run an approved partner business: contact the administration to settle and close "
          u"it first."}},
        {QStringLiteral("b.STAFF_ACCOUNT"),
         {u"هذا حساب موظف أو وكيل: يُزال من الفريق أولاً.",
          u"C'est un compte d'employé ou d'agent : il doit d'abord être retiré de l'équipe.",
          u"This is a staff or agent account: it must be removed from the team first."}},
        {QStringLiteral("expired"),
         {u"انتهت صلاحية الطلب، ابدأ من جديد.", u"La demande a expiré, recommencez.",
          u"The request expired, start again."}},
        {QStringLiteral("again"), {u"ابدأ من جديد", u"Recommencer", u"Start again"}},
        {QStringLiteral("deleted"),
         {u"حُذف حسابك. شكراً لاستعمالك Quelmar.",
          u"Votre compte a été supprimé. Merci d'avoir utilisé Quelmar.",
          u"Your account has been deleted. Thank you for using Quelmar."}},
        {QStringLiteral("noPhone"),
         {u"أضف رقم هاتفك وأكّده أولاً، أو اطلب الحذف من الدعم.",
          u"Ajoutez et confirmez d'abord votre numéro, ou demandez la suppression au support.",
          u"Add and confirm your number first, or ask support to delete the account."}},
        {QStringLiteral("errGeneric"),
         {u"تعذّر الاتصال، حاول بعد قليل.", u"Connexion impossible, réessayez dans un instant.",
          u"Could not connect, try again shortly."}},
        {QStringLiteral("errCode"),
         {u"الرمز غير صحيح أو انتهت صلاحيته.", u"Code incorrect ou expiré.",
          u"Wrong or expired code."}},
        {QStringLiteral("forfeit"),
         {u"ستخسر {n} نقطة من نقاطك ومكافآتك. لا تُسترجع بعد الحذف.",
          u"Vous perdrez {n} points (points et récompenses). Ils ne sont pas récupérables après la "
          u"suppression.",
          u"You will lose {n} points (points and rewards). They cannot be recovered after "
          u"deletion."}},
        {QStringLiteral("ackPoints"),
         {u"فهمت أن الحذف نهائي، وأني أخسر {n} نقطة.",
          u"Je comprends que la suppression est définitive et que je perds {n} points.",
          u"I understand deletion is permanent and that I lose {n} points."}},
        {QStringLiteral("cancelApps"),
         {u"سيُلغى طلب الشراكة قيد المراجعة، وتُحذف وثائقه.",
          u"Votre demande de partenariat en attente sera annulée et ses pièces supprimées.",
          u"Your pending partner application will be cancelled and its documents deleted."}},
        {QStringLiteral("lossTitle"),
         {u"ستخسر {n} نقطة", u"Vous perdrez {n} points", u"You will lose {n} points"}},
        {QStringLiteral("lossBody"),
         {u"في حسابك نقاط ومكافآت. تسقط مع الحذف ولا تُسترجع.",
          u"Votre compte a des points et récompenses. Ils sont perdus avec la suppression.",
          u"Your account has points and rewards. They are lost with the deletion."}},
        {QStringLiteral("lossConfirm"),
         {u"نعم، احذف حسابي", u"Oui, supprimer mon compte", u"Yes, delete my account"}},
        {QStringLiteral("googleConfirm"),
         {u"لتأكيد الحذف، أعد الدخول بحساب Google نفسه.",
          u"Pour confirmer, reconnectez-vous avec le même compte Google.",
          u"To confirm, sign in again with the same Google account."}},
        {QStringLiteral("googleUnsupported"),
         {u"أعد الدخول بـ Google من نسخة الويب لتأكيد الحذف، أو اطلب الحذف من الدعم.",
          u"Reconnectez-vous avec Google depuis la version web pour confirmer, ou demandez la "
          u"suppression au support.",
          u"Sign in again with Google from the web version to confirm, or ask support to delete "
          u"the account."}},
        {QStringLiteral("errTooSoon"),
         {u"أرسلنا رمزاً إلى رقمك قبل قليل. انتظر دقيقة ثم أعد المحاولة.",
          u"Un code vient d’être envoyé à votre numéro. Attendez une minute puis réessayez.",
          u"A code was just sent to your number. Wait a minute and try again."}},
        {QStringLiteral("errGoogle"),
         {u"هذا ليس حساب Google الذي دخلت به، أو انتهت مهلة الدخول. أعد المحاولة.",
          u"Ce n'est pas le compte Google utilisé pour la connexion, ou la connexion a expiré. "
          u"Réessayez.",
          u"This is not the Google account you signed in with, or the sign-in expired. Try "
          u"again."}},
        {QStringLiteral("privacy"),
         {u"سياسة الخصوصية", u"Politique de confidentialité", u"Privacy policy"}},
        {QStringLiteral("terms"),
         {u"شروط الاستخدام", u"Conditions d'utilisation", u"Terms of use"}},
        {QStringLiteral("back"), {u"رجوع", u"Retour", u"Back"}},
        {QStringLiteral("done"), {u"تم", u"Terminé", u"Done"}},
    };
    // A reference to the function-local static, so it stays valid for the rest of the program.
    return table;
}
