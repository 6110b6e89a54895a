/*
 * Holds the login screen's texts in English, French and Arabic as three constant tables, plus the
 * lookups that choose a table and build texts from it. Each table is filled by position, so the
 * order of its entries must match the order of LoginTexts' members, and the order of its errors
 * must match AuthError. The texts stay as views into the string literals, and a QString is made
 * only when a text is needed.
 */
#include "ui/login_texts.h"

#include <iterator>

namespace {
// The last of the eight error texts is also the fallback for any error outside the table.
constexpr LoginTexts kEn{
    u"Sign in",
    u"Code sent to ",
    u"Enter your phone number and we'll send you a verification code.",
    u"Verification code (6 digits)",
    u"Verify",
    u"Resend code",
    u"Resend in ",
    u"s",
    u"Change number",
    u"Phone number",
    u"Send code",
    u"In development mode the server prints the code in its own window.",
    {u"Enter a valid phone number.", u"The code is 6 digits.",
     u"Cannot reach the server. Make sure it is running.", u"The code is wrong or has expired.",
     u"This account is suspended, contact support.",
     u"Too many attempts, wait a bit and try again.",
     u"Your session expired or the account was cancelled, sign in again.",
     u"An unexpected error occurred."},
};

constexpr LoginTexts kFr{
    u"Connexion",
    u"Code envoyé au ",
    u"Entrez votre numéro de téléphone pour recevoir le code de vérification.",
    u"Code de vérification (6 chiffres)",
    u"Valider",
    u"Renvoyer le code",
    u"Renvoyer dans ",
    u" s",
    u"Changer de numéro",
    u"Numéro de téléphone",
    u"Envoyer le code",
    u"En mode développement, le serveur affiche le code dans sa fenêtre.",
    {u"Entrez un numéro de téléphone valide.", u"Le code contient 6 chiffres.",
     u"Impossible de joindre le serveur. Vérifiez qu'il est démarré.", u"Code incorrect ou expiré.",
     u"Ce compte est suspendu, contactez le support.",
     u"Trop de tentatives, patientez puis réessayez.",
     u"Votre session a expiré ou le compte a été annulé, reconnectez-vous.",
     u"Une erreur inattendue est survenue."},
};

constexpr LoginTexts kAr{
    u"تسجيل الدخول",
    u"أُرسل الرمز إلى ",
    u"أدخل رقم هاتفك لنرسل لك رمز التحقق.",
    u"رمز التحقق (6 أرقام)",
    u"تأكيد",
    u"إعادة إرسال الرمز",
    u"إعادة الإرسال بعد ",
    u" ث",
    u"تغيير الرقم",
    u"رقم الهاتف",
    u"إرسال الرمز",
    u"في وضع التطوير يطبع الخادم الرمز في نافذة تشغيله.",
    {u"أدخل رقم هاتف صحيحاً.", u"الرمز 6 أرقام.", u"تعذّر الاتصال بالخادم. تأكد أنه يعمل.",
     u"الرمز غير صحيح أو منتهي الصلاحية.", u"هذا الحساب موقوف، اتصل بالدعم.",
     u"محاولات كثيرة، انتظر قليلاً ثم أعد المحاولة.",
     u"انتهت جلستك أو أُلغي الحساب، سجّل الدخول من جديد.", u"حدث خطأ غير متوقع."},
};
} // namespace

const LoginTexts &LoginTexts::of(const QString &language)
{
    // The comparison is exact and case-sensitive, so "FR" or "fr-FR" falls through to Arabic.
    if (language == QLatin1String("fr"))
        return kFr;
    if (language == QLatin1String("en"))
        return kEn;
    return kAr;
}

QString LoginTexts::resendIn(int seconds) const
{
    // The number goes between the two parts. For example, 30 gives "Resend in 30s" in English and
    // "Renvoyer dans 30 s" in French, because that language's suffix carries its own space.
    return resendInBefore.toString() + QString::number(seconds) + resendInAfter.toString();
}

QString LoginTexts::error(AuthError error) const
{
    // The enum's value is used directly as the table index, so an unlisted or future value shows
    // the generic text at index 7.
    const auto index = static_cast<std::size_t>(error);
    return (index < std::size(errors) ? errors[index] : errors[7]).toString();
}
