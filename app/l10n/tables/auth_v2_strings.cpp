/*
 * Holds the sign-in texts as a table that maps each key to an Arabic, a French and an English
 * text, and wraps lookups in accessors. An accessor either fills a placeholder or turns a missing
 * key into an empty optional. Phone and time values pass through ltrPart before they fill
 * "{phone}" or "{t}". Server error codes are mapped by prefixing them with "err." or "pcErr." and
 * asking the private text(). text() checks has() first, so an unknown code gives std::nullopt
 * instead of the key that operator() would echo back. changeError tries the phone-change prefix
 * before it falls back to error().
 */
#include "l10n/tables/auth_v2_strings.h"

#include "l10n/bidi_runs.h"

using namespace Qt::StringLiterals;

// StringTable reaches this through Table::texts() for every lookup and for has(). All views, in
// every language, share this one table and differ only in the column they read.
const TextTable &AuthV2Strings::texts()
{
    // The table is built once, on the first call, as a function-local static. Entries keep the
    // Arabic, French, English order, since the view's language code picks the text by column. A
    // key not listed here makes a plain accessor such as title() show the key itself. Texts with
    // "{phone}" or "{t}" must keep that exact placeholder in all three languages, because the
    // accessors below fill by name and a text without it drops the value. The "err." and "pcErr."
    // keys end in server codes that error() and changeError() match as exact, case-sensitive
    // strings.
    static const TextTable table{
        {u"title"_s,
         {u"أكّد رقمك عبر رسالة SMS", u"Confirmez votre numéro par SMS",
          u"Confirm your number by SMS"}},
        {u"reverseIntro"_s,
         {u"أدخل رقم هاتفك، ثم أرسل منه رسالة SMS جاهزة لتأكيده.",
          u"Saisissez votre numéro de téléphone, puis envoyez depuis ce numéro un "
          u"SMS déjà rédigé pour le confirmer.",
          u"Enter your phone number, then send a ready-made SMS from it to confirm it."}},
        {u"partnerEmergencyNote"_s,
         {u"التحقق متوقف مؤقتاً. يمكنك تسجيل الدخول دون تأكيد رقمك وإعداد حسابك، وسيُفعَّل حسابك عندما "
          u"يتصل بك وكيلك أو Quelmar على هذا الرقم ويوافق عليه.",
          u"La vérification est suspendue. Vous pouvez vous connecter sans confirmer votre numéro "
          u"et configurer votre compte\u00a0; il sera activé lorsque votre agent ou Quelmar vous "
          u"appellera sur ce numéro et le validera.",
          u"Verification is paused. You can sign in without confirming your "
          u"number and set up your account; it is activated when your agent "
          u"or Quelmar calls you on this number and approves it."}},
        {u"emergencyContinue"_s,
         {u"المتابعة دون تأكيد", u"Continuer sans confirmer", u"Continue without confirming"}},
        {u"staffCodeLink"_s,
         {u"لديّ رمز من المسؤول أو من وكيلي", u"J’ai un code de l’administrateur ou de mon agent",
          u"I have a code from the admin or my agent"}},
        {u"staffCodeHelp"_s,
         {u"إذا تعذّر عليك تسجيل الدخول (هاتف جديد أو خروج من الحساب)، فاتصل بوكيلك أو بـ Quelmar: "
          u"سيتصلون بك على رقمك ويُملون عليك رمزاً صالحاً لمدة 10 دقائق. لا تشاركه مع أي أحد.",
          u"Si vous ne pouvez pas vous connecter (nouveau téléphone, session fermée), contactez "
          u"votre agent ou Quelmar\u00a0: ils vous appellent sur votre numéro et vous dictent un "
          u"code valable 10\u00a0minutes. Ne le communiquez jamais.",
          u"If you cannot sign in (new phone, signed out), contact your agent or Quelmar: they "
          u"call "
          u"you on your number and read you a code valid for 10 minutes. Never share it."}},
        {u"staffCodeLabel"_s,
         {u"الرمز (6 أرقام)", u"Le code (6\u00a0chiffres)", u"The code (6 digits)"}},
        {u"staffCodeSubmit"_s,
         {u"تسجيل الدخول بالرمز", u"Se connecter avec le code", u"Sign in with the code"}},
        {u"testEnvBanner"_s,
         {u"نسخة تجريبية: البيانات للاختبار فقط",
          u"Version de test\u00a0: les données servent uniquement aux essais",
          u"Test version: the data is for testing only"}},
        {u"help"_s,
         {u"أرسل الرسالة الجاهزة من هاتفك. لن نرسل إليك أي رسالة، فهي رسالة SMS عادية ضمن باقتك.",
          u"Envoyez le SMS déjà rédigé depuis votre téléphone. Nous ne vous envoyons "
          u"rien\u00a0; c’est un SMS ordinaire, compté dans votre forfait.",
          u"Send the ready-made SMS from your phone. We send you nothing; it is a normal "
          u"SMS on your plan."}},
        {u"simWarn"_s,
         {u"أرسل من الشريحة المسجّلة {phone}. إذا كان هاتفك بشريحتين، فاختر هذه الشريحة "
          u"قبل الإرسال.",
          u"Envoyez depuis la SIM enregistrée {phone}. Sur un téléphone double SIM, "
          u"choisissez cette SIM avant l’envoi.",
          u"Send from the registered SIM {phone}. On a dual-SIM phone, pick this SIM "
          u"before sending."}},
        {u"failover"_s,
         {u"شبكة رقمك غير متاحة مؤقتاً لدينا، لذا أرسل إلى هذا الرقم.",
          u"Le réseau de votre numéro est momentanément indisponible de notre "
          u"côté\u00a0: envoyez donc à ce numéro.",
          u"Your number’s network is temporarily unavailable on our side, so send to this "
          u"number."}},
        {u"senderMismatch"_s,
         {u"وصلتنا رسالتك من رقم آخر. اختر الشريحة {phone} في تطبيق الرسائل وأعد الإرسال.",
          u"Votre SMS est arrivé d’un autre numéro. Choisissez la SIM {phone} "
          u"dans Messages et renvoyez-le.",
          u"Your SMS came from another number. Choose the SIM {phone} in Messages and send "
          u"again."}},
        {u"wrongReceiver"_s,
         {u"وصلت رسالتك إلى رقم آخر. أرسلها إلى الرقم الظاهر هنا.",
          u"Votre SMS est parvenu à un autre numéro. Envoyez-le au numéro affiché ici.",
          u"Your SMS reached another number. Send it to the number shown here."}},
        {u"send"_s, {u"إرسال الرسالة", u"Envoyer le SMS", u"Send the SMS"}},
        {u"scan"_s,
         {u"على الحاسوب: امسح الرمز بكاميرا هاتفك فتُفتح الرسالة جاهزة.",
          u"Sur ordinateur\u00a0: scannez le code avec l’appareil photo de votre téléphone "
          u"et le SMS s’ouvre déjà rédigé.",
          u"On a computer: scan the code with your phone camera and the SMS opens ready."}},
        {u"to"_s, {u"إلى الرقم", u"Au numéro", u"To number"}},
        {u"code"_s, {u"الرمز", u"Code", u"Code"}},
        {u"copy"_s, {u"نسخ", u"Copier", u"Copy"}},
        {u"copied"_s, {u"تم النسخ", u"Copié", u"Copied"}},
        {u"waiting"_s,
         {u"بانتظار رسالتك… يتم التأكيد تلقائياً.",
          u"En attente de votre SMS… la confirmation est automatique.",
          u"Waiting for your SMS… confirmation is automatic."}},
        {u"expiresIn"_s, {u"تنتهي الصلاحية خلال {t}", u"Expire dans {t}", u"Expires in {t}"}},
        {u"notArrived"_s,
         {u"لم تصل؟ اكتب رسالة جديدة إلى الرقم أعلاه تحتوي هذا الرمز كما هو بالضبط.",
          u"Le SMS n’est pas arrivé\u00a0? Écrivez un nouveau SMS au numéro ci-dessus "
          u"avec exactement ce code.",
          u"Didn’t arrive? Write a new SMS to the number above with exactly this code."}},
        {u"otherNetwork"_s,
         {u"شبكتي مختلفة؟", u"Mon opérateur est différent\u00a0?", u"My network is different?"}},
        {u"pickNetwork"_s,
         {u"اختر الشبكة الحالية لرقمك:", u"Choisissez l’opérateur actuel de votre numéro\u00a0:",
          u"Choose your number’s current network:"}},
        {u"verified"_s, {u"تم التأكيد ✓", u"Confirmé ✓", u"Confirmed ✓"}},
        {u"expired"_s, {u"انتهت صلاحية الرمز.", u"Le code a expiré.", u"The code has expired."}},
        {u"locked"_s,
         {u"محاولات خاطئة كثيرة. انتظر قليلاً ثم أعد المحاولة.",
          u"Trop de tentatives erronées. Patientez un peu, puis réessayez.",
          u"Too many wrong attempts. Wait a little, then try again."}},
        {u"retry"_s, {u"رمز جديد", u"Nouveau code", u"New code"}},
        {u"back"_s, {u"رجوع", u"Retour", u"Back"}},
        {u"changePhone"_s,
         {u"تغيير رقم الهاتف", u"Changer de numéro de téléphone", u"Change phone number"}},
        {u"changePhoneHelp"_s,
         {u"أدخل رقمك الجديد ثم أكّده. يجب أن تكون الشريحة الجديدة في هاتفك.",
          u"Saisissez votre nouveau numéro, puis confirmez-le. La nouvelle SIM "
          u"doit être dans votre téléphone.",
          u"Enter your new number, then confirm it. The new SIM must be in your phone."}},
        {u"currentPhone"_s, {u"رقمك الحالي", u"Votre numéro actuel", u"Your current number"}},
        {u"newPhone"_s, {u"الرقم الجديد", u"Nouveau numéro", u"New number"}},
        {u"continueLabel"_s, {u"متابعة", u"Continuer", u"Continue"}},
        {u"codeSentTo"_s,
         {u"أرسلنا رمزاً إلى {phone}", u"Nous avons envoyé un code au {phone}",
          u"We sent a code to {phone}"}},
        {u"codeLabel"_s, {u"الرمز (6 أرقام)", u"Code (6\u00a0chiffres)", u"Code (6 digits)"}},
        {u"confirmNew"_s,
         {u"تأكيد الرقم الجديد", u"Confirmer le nouveau numéro", u"Confirm the new number"}},
        {u"phoneChanged"_s,
         {u"رقمك الآن {phone}. سُجّل الخروج من الأجهزة الأخرى.",
          u"Votre numéro est désormais le {phone}. Les autres appareils ont été déconnectés.",
          u"Your number is now {phone}. Other devices were signed out."}},
        {u"phoneConfirmed"_s,
         {u"تم تأكيد رقمك {phone}. سُجّل الخروج من الأجهزة الأخرى.",
          u"Votre numéro {phone} est confirmé. Les autres appareils ont été déconnectés.",
          u"Your number {phone} is confirmed. Other devices were signed out."}},
        {u"signOutOthers"_s,
         {u"للأمان: بعد التغيير يُسجَّل خروج حسابك من جميع الأجهزة الأخرى.",
          u"Par sécurité\u00a0: après le changement, votre compte est déconnecté "
          u"de tous vos autres appareils.",
          u"For safety: after the change, your account is signed out of all other devices."}},
        {u"done"_s, {u"تم", u"Terminé", u"Done"}},
        {u"confirmNow"_s,
         {u"تأكيد رقمي الآن", u"Confirmer mon numéro maintenant", u"Confirm my number now"}},
        {u"later"_s, {u"لاحقاً", u"Plus tard", u"Later"}},
        {u"reassignedTitle"_s,
         {u"إضافة رقم آخر", u"Ajouter un autre numéro", u"Add another number"}},
        {u"reassignedHelp"_s,
         {u"أكّد صاحب الشريحة الرقم الذي سجّلت به. أضف رقمك الخاص وأكّده، وستبقى "
          u"طلباتك ونقاطك محفوظة.",
          u"Le titulaire de la SIM a confirmé le numéro avec lequel vous vous êtes inscrit. "
          u"Ajoutez "
          u"et confirmez votre propre numéro\u00a0; vos commandes et vos points sont conservés.",
          u"The SIM owner confirmed the number you signed up with. Add and "
          u"confirm your own number; your orders and points are kept."}},
        {u"partnerConfirmTitle"_s,
         {u"أكّد رقمك لتفعيل حسابك", u"Confirmez votre numéro pour activer votre compte",
          u"Confirm your number to activate your account"}},
        {u"partnerConfirmHelp"_s,
         {u"سجّلت أثناء توقف التحقق. لن يُفعَّل حسابك حتى تؤكد رقمك عبر رسالة SMS. بياناتك محفوظة.",
          u"Vous vous êtes inscrit pendant la suspension de la vérification. Votre compte ne sera "
          u"activé qu’après la confirmation de votre numéro par SMS. Vos données sont conservées.",
          u"You signed up while verification was paused. Your account will not be activated until "
          u"you confirm your number by SMS. Your data is kept."}},
        {u"partnerConfirmWaiting"_s,
         {u"التحقق متوقف حالياً. واصل إعداد حسابك وأكّد رقمك عند عودة الخدمة.",
          u"La vérification est suspendue pour le moment. Continuez à configurer votre compte et "
          u"confirmez votre numéro dès le retour du service.",
          u"Verification is paused right now. Keep setting up your account "
          u"and confirm your number when the service is back."}},
        {u"errNetwork"_s,
         {u"تعذّر الاتصال. تحقّق من الإنترنت وأعد المحاولة.",
          u"Connexion impossible. Vérifiez votre accès à Internet et réessayez.",
          u"Could not connect. Check the internet and try again."}},
        {u"errGeneric"_s,
         {u"حدث خطأ ما، أعد المحاولة.", u"Un problème est survenu, réessayez.",
          u"Something went wrong, try again."}},
        {u"err.INVALID_LOGIN_CODE"_s,
         {u"الرمز غير صالح أو منتهي الصلاحية. اطلب رمزاً جديداً من وكيلك أو من المسؤول.",
          u"Code invalide ou expiré. Demandez-en un nouveau à votre agent ou à l’administrateur.",
          u"Invalid or expired code. Ask your agent or the admin for a new one."}},
        {u"err.VERIFICATION_UNAVAILABLE"_s,
         {u"التحقق عبر رسالة SMS غير متاح حالياً، أعد المحاولة بعد قليل.",
          u"La vérification par SMS est indisponible pour le moment, réessayez dans un instant.",
          u"SMS verification is unavailable right now, try again soon."}},
        {u"err.VERIFICATION_NOT_FOUND"_s,
         {u"انتهى طلب التحقق، ابدأ من جديد.",
          u"La demande de vérification a pris fin, recommencez.",
          u"The verification request ended, start again."}},
        {u"err.VERIFICATION_EXPIRED"_s,
         {u"انتهت صلاحية الرمز، اطلب رمزاً جديداً.", u"Le code a expiré, demandez-en un nouveau.",
          u"The code has expired, request a new one."}},
        {u"err.OTP_DISABLED"_s,
         {u"تسجيل الدخول برمز SMS غير متاح؛ استخدم التحقق برسالة ترسلها أنت.",
          u"La connexion par code SMS est indisponible\u00a0; utilisez la "
          u"vérification par l’envoi de votre SMS.",
          u"Sign-in by SMS code is unavailable; use verification by your SMS."}},
        {u"err.GOOGLE_TOKEN_INVALID"_s,
         {u"تعذّر التحقق من حساب Google، أعد المحاولة.",
          u"Impossible de vérifier le compte Google, réessayez.",
          u"Could not verify the Google account, try again."}},
        {u"err.GOOGLE_TICKET_INVALID"_s,
         {u"انتهت صلاحية تسجيل الدخول عبر Google، أعد المحاولة.",
          u"La connexion Google a expiré, réessayez.", u"The Google sign-in expired, try again."}},
        {u"err.PHONE_IN_USE"_s,
         {u"هذا الرقم مرتبط بحساب آخر.", u"Ce numéro est associé à un autre compte.",
          u"This number is linked to another account."}},
        {u"err.PHONE_REQUIRED"_s,
         {u"أكّد رقم هاتفك أولاً.", u"Confirmez d’abord votre numéro de téléphone.",
          u"Confirm your phone number first."}},
        {u"err.EMERGENCY_INACTIVE"_s,
         {u"عاد التحقق: أكّد رقمك عبر رسالة SMS.",
          u"La vérification est rétablie\u00a0: confirmez votre numéro par SMS.",
          u"Verification is back: confirm your number by SMS."}},
        {u"err.PHONE_EXISTS_NEEDS_VERIFICATION"_s,
         {u"هذا الرقم مسجّل من قبل: سجّل الدخول من جهازك المعتاد، أو انتظر عودة التحقق.",
          u"Ce numéro est déjà enregistré\u00a0: connectez-vous depuis votre appareil habituel ou "
          u"attendez le retour de la vérification.",
          u"This number is already registered: sign in from your usual device, or wait for "
          u"verification to come back."}},
        {u"err.UNVERIFIED_LIMIT"_s,
         {u"عدد كبير من الحسابات غير المؤكدة من هذا الجهاز أو هذا الاتصال. انتظر عودة التحقق.",
          u"Trop de comptes non confirmés depuis cet appareil ou cette "
          u"connexion. Attendez le retour de la vérification.",
          u"Too many unconfirmed accounts from this device or connection. "
          u"Wait for verification to come back."}},
        {u"err.PHONE_CONFIRM_REQUIRED"_s,
         {u"أكّد رقمك عبر رسالة SMS قبل طلبك القادم.",
          u"Confirmez votre numéro par SMS avant votre prochaine commande.",
          u"Confirm your number by SMS before your next order."}},
        {u"err.PHONE_REASSIGNED"_s,
         {u"أكّد صاحب الشريحة رقمك على حساب آخر. أضف رقماً آخر، وستبقى طلباتك ونقاطك محفوظة.",
          u"Le titulaire de la SIM a confirmé votre numéro sur un autre compte. Ajoutez un autre "
          u"numéro\u00a0; vos commandes et vos points sont conservés.",
          u"The SIM owner confirmed your number on another account. Add "
          u"another number; your orders and points are kept."}},
        {u"err.UNVERIFIED_ACTIVE_LIMIT"_s,
         {u"رقم غير مؤكد: طلب نشط واحد فقط حتى ينتهي أو تؤكد رقمك.",
          u"Numéro non confirmé\u00a0: une seule commande en cours, jusqu’à ce qu’elle se termine "
          u"ou que vous confirmiez votre numéro.",
          u"Unconfirmed number: one active order only until it ends or you confirm."}},
        {u"err.UNVERIFIED_CASH_CAP"_s,
         {u"رقم غير مؤكد: للدفع نقداً حدّ أقصى لكل طلب. قلّل الطلب أو ادفع من محفظتك.",
          u"Numéro non confirmé\u00a0: le paiement en espèces est plafonné par commande. Réduisez "
          u"la commande ou payez avec votre portefeuille.",
          u"Unconfirmed number: cash payment is capped per order. Reduce "
          u"the order or pay from your wallet."}},
        {u"err.SIM_VERIFICATION_REQUIRED"_s,
         {u"يتطلب هذا الإجراء تأكيد رقمك برسالة SMS من شريحتك.",
          u"Cette action demande que votre numéro soit confirmé "
          u"par un SMS envoyé depuis votre SIM.",
          u"This action needs your number confirmed by SMS from your SIM."}},
        {u"pcErr.INVALID_PHONE"_s,
         {u"رقم الهاتف غير صالح.", u"Numéro de téléphone invalide.", u"Invalid phone number."}},
        {u"pcErr.OTP_INVALID"_s,
         {u"الرمز خاطئ أو منتهي الصلاحية.", u"Code erroné ou expiré.", u"Wrong or expired code."}},
        {u"pcErr.OTP_TOO_SOON"_s,
         {u"انتظر قليلاً قبل طلب رمز جديد.", u"Patientez un peu avant de demander un nouveau code.",
          u"Wait a little before asking for a new code."}},
        {u"pcErr.OTP_TOO_MANY"_s,
         {u"طلبات كثيرة، أعد المحاولة لاحقاً.", u"Trop de demandes, réessayez plus tard.",
          u"Too many requests, try later."}},
        {u"pcErr.OTP_LOCKED"_s,
         {u"محاولات خاطئة كثيرة. أعد المحاولة لاحقاً.",
          u"Trop de tentatives erronées. Réessayez plus tard.",
          u"Too many wrong attempts. Try later."}},
        {u"pcErr.FEATURE_DISABLED"_s,
         {u"هذه الخدمة غير مفعّلة حالياً.", u"Ce service n’est pas activé pour le moment.",
          u"This service is not enabled right now."}},
    };
    // A reference to the static, valid until the program ends, so it may be kept.
    return table;
}

// Gives the looked-up text only for a key the table holds, so that error() and changeError() can
// tell a known code from an unknown one.
std::optional<QString> AuthV2Strings::text(const QString &key) const
{
    // This check comes first because operator() never fails: for a missing key it returns the key
    // itself, which would look like a real text. has() is static and reads the same table whatever
    // the view's language.
    if (!has(key))
        return std::nullopt;
    // The key exists, so the result is the view's language text, or the Arabic one where that
    // language's text is missing. No values are passed here.
    return (*this)(key);
}

// Gives the text that names the number a code was sent to.
QString AuthV2Strings::codeSentTo(const QString &phone) const
{
    // "{phone}" is filled with the phone passed through ltrPart, so the number reads left to right
    // even inside the Arabic sentence. For an "en" view and phone P the result is "We sent a code
    // to " followed by ltrPart(P). Replacement runs in one pass, so a "{...}" inside the phone
    // value itself is not filled again.
    return (*this)(u"codeSentTo"_s, {{u"phone"_s, ltrPart(phone)}});
}

// Gives the text that confirms the current number.
QString AuthV2Strings::phoneConfirmed(const QString &phone) const
{
    // The filling is the same as in codeSentTo, but here the placeholder sits in mid-sentence. For
    // "fr" and phone P the result is "Votre numéro " + ltrPart(P) + " est confirmé." followed by
    // the note about other devices.
    return (*this)(u"phoneConfirmed"_s, {{u"phone"_s, ltrPart(phone)}});
}

// Gives the text shown after a number change.
QString AuthV2Strings::phoneChanged(const QString &phone) const
{
    // The filling is the same as in phoneConfirmed. In every language "{phone}" sits in the first
    // sentence, and the second sentence says that the other devices were signed out.
    return (*this)(u"phoneChanged"_s, {{u"phone"_s, ltrPart(phone)}});
}

// Gives the warning to send from the registered SIM.
QString AuthV2Strings::simWarn(const QString &phone) const
{
    // The registered number is filled in. In all three texts "{phone}" stands in the first
    // sentence, before the advice for dual-SIM phones.
    return (*this)(u"simWarn"_s, {{u"phone"_s, ltrPart(phone)}});
}

// Gives the text that shows the time left before expiry.
QString AuthV2Strings::expiresIn(const QString &time) const
{
    // The placeholder here is "{t}", not "{phone}", so the map key must be "t"; a map keyed any
    // other way would not fill it. For an "en" view and time "04:59" the result is "Expires in " +
    // ltrPart("04:59").
    return (*this)(u"expiresIn"_s, {{u"t"_s, ltrPart(time)}});
}

// Chooses between the two texts for an SMS that reached the server from the wrong number or at the
// wrong number, based on the server's code.
QString AuthV2Strings::mismatch(const QString &code, const QString &phone) const
{
    // Only the exact, case-sensitive "WRONG_RECEIVER" picks wrongReceiver. "wrong_receiver", an
    // empty code or any other value falls through to senderMismatch.
    const QString key =
        code == QLatin1String("WRONG_RECEIVER") ? u"wrongReceiver"_s : u"senderMismatch"_s;
    // The phone value is always passed, but the wrongReceiver texts hold no "{phone}". So only
    // senderMismatch shows the number, in "Choose the SIM {phone} in Messages".
    return (*this)(key, {{u"phone"_s, ltrPart(phone)}});
}

// Gives the "err." text for a server code, if the table holds one.
std::optional<QString> AuthV2Strings::error(const QString &code) const
{
    // The code is prefixed with "err." and handed to text(). "PHONE_IN_USE" becomes
    // "err.PHONE_IN_USE" and gives its text. A code with no such entry, or an empty code, gives
    // std::nullopt and leaves the fallback to the caller.
    return text(u"err."_s + code);
}

// Gives the phone-change text for a code, falling back to the general error text. A code may exist
// under one prefix only: "INVALID_PHONE" is listed only as "pcErr.INVALID_PHONE", so
// error("INVALID_PHONE") gives std::nullopt while changeError("INVALID_PHONE") gives a text.
std::optional<QString> AuthV2Strings::changeError(const QString &code) const
{
    // Phone-change texts take precedence. "OTP_INVALID" finds "pcErr.OTP_INVALID" and returns here
    // without looking at the "err." entries.
    if (auto changed = text(u"pcErr."_s + code))
        return changed;
    // With no "pcErr." entry, the general texts decide. "PHONE_IN_USE" gives "err.PHONE_IN_USE",
    // while a code in neither set gives std::nullopt.
    return error(code);
}
