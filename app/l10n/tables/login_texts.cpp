/*
 * Holds the login screen's texts, one entry per key with Arabic, French and English texts in that
 * order. It also builds the two texts that need a value: a countdown filled into a placeholder,
 * and an error message chosen from an AuthError.
 */
#include "l10n/tables/login_texts.h"

using namespace Qt::StringLiterals;

const TextTable &LoginTexts::texts()
{
    static const TextTable table{
        {u"heading"_s, {u"تسجيل الدخول", u"Connexion", u"Sign in"}},
        {u"codeSentTo"_s, {u"أُرسل الرمز إلى ", u"Code envoyé au ", u"Code sent to "}},
        {u"phoneIntro"_s,
         {u"أدخل رقم هاتفك لنرسل لك رمز التحقق.",
          u"Entrez votre numéro de téléphone pour recevoir le code de vérification.",
          u"Enter your phone number and we'll send you a verification code."}},
        {u"codeLabel"_s,
         {u"رمز التحقق (6 أرقام)", u"Code de vérification (6 chiffres)",
          u"Verification code (6 digits)"}},
        {u"verify"_s, {u"تأكيد", u"Valider", u"Verify"}},
        {u"resend"_s, {u"إعادة إرسال الرمز", u"Renvoyer le code", u"Resend code"}},
        // The seconds, in ASCII digits, go in place of {s}.
        {u"resendIn"_s, {u"إعادة الإرسال بعد {s} ث", u"Renvoyer dans {s} s", u"Resend in {s}s"}},
        {u"changeNumber"_s, {u"تغيير الرقم", u"Changer de numéro", u"Change number"}},
        {u"phoneLabel"_s, {u"رقم الهاتف", u"Numéro de téléphone", u"Phone number"}},
        {u"sendCode"_s, {u"إرسال الرمز", u"Envoyer le code", u"Send code"}},
        {u"devHint"_s,
         {u"في وضع التطوير يطبع الخادم الرمز في نافذة تشغيله.",
          u"En mode développement, le serveur affiche le code dans sa fenêtre.",
          u"In development mode the server prints the code in its own window."}},
        {u"error.PhoneInvalid"_s,
         {u"أدخل رقم هاتف صحيحاً.", u"Entrez un numéro de téléphone valide.",
          u"Enter a valid phone number."}},
        {u"error.CodeInvalid"_s,
         {u"الرمز 6 أرقام.", u"Le code contient 6 chiffres.", u"The code is 6 digits."}},
        {u"error.Network"_s,
         {u"تعذّر الاتصال بالخادم. تأكد أنه يعمل.",
          u"Impossible de joindre le serveur. Vérifiez qu'il est démarré.",
          u"Cannot reach the server. Make sure it is running."}},
        {u"error.OtpInvalid"_s,
         {u"الرمز غير صحيح أو منتهي الصلاحية.", u"Code incorrect ou expiré.",
          u"The code is wrong or has expired."}},
        {u"error.Suspended"_s,
         {u"هذا الحساب موقوف، اتصل بالدعم.", u"Ce compte est suspendu, contactez le support.",
          u"This account is suspended, contact support."}},
        {u"error.TooMany"_s,
         {u"محاولات كثيرة، انتظر قليلاً ثم أعد المحاولة.",
          u"Trop de tentatives, patientez puis réessayez.",
          u"Too many attempts, wait a bit and try again."}},
        {u"error.SessionExpired"_s,
         {u"انتهت جلستك أو أُلغي الحساب، سجّل الدخول من جديد.",
          u"Votre session a expiré ou le compte a été annulé, reconnectez-vous.",
          u"Your session expired or the account was cancelled, sign in again."}},
        {u"error.Generic"_s,
         {u"حدث خطأ غير متوقع.", u"Une erreur inattendue est survenue.",
          u"An unexpected error occurred."}},
    };
    return table;
}

QString LoginTexts::resendIn(int seconds) const
{
    // Passes the seconds as the value for the {s} placeholder. QString::number writes plain ASCII
    // digits, as the table's own comment asks. For 42 seconds the English text reads "Resend in
    // 42s".
    return (*this)(u"resendIn"_s, {{u"s"_s, QString::number(seconds)}});
}

QString LoginTexts::error(AuthError error) const
{
    // In the order of AuthError.
    static const char *const keys[] = {"PhoneInvalid",   "CodeInvalid", "Network",
                                       "OtpInvalid",     "Suspended",   "TooMany",
                                       "SessionExpired", "Generic"};
    // The array follows AuthError's order, so the enum's numeric value indexes it directly: a
    // value of 2 selects "Network" and so the key "error.Network". Adding or reordering an
    // AuthError value means updating this array and the table's error.* entries together.
    const auto index = static_cast<std::size_t>(error);
    // Any index past the eight names falls back to "Generic", including a negative value, which
    // the cast to size_t turns into a huge number. So every AuthError yields one of the table's
    // error texts.
    return (*this)(u"error."_s + QLatin1String(index < std::size(keys) ? keys[index] : "Generic"));
}
