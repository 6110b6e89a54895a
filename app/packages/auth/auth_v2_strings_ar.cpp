/*
 * Holds the Arabic sign-in rows and turns them, once, into the Table that AuthV2Strings::of()
 * indexes for "ar" and for any code other than "fr" or "en". Lookups for the other languages fall
 * back here before falling back to the raw key, so a key that exists only in this table still
 * shows, in Arabic, on their screens. The rows are compile-time data; the QString table is built
 * on the first call and shared by reference afterwards.
 */
#include "packages/auth/auth_v2_strings.h"

#include <iterator>

// The sign-in texts in Arabic; the stand-in for a key another table lacks.
const AuthV2Strings::Table &authV2TableAr()
{
    // This local row type has the same two members as AuthV2Row. The lambda below does by hand the
    // same conversion that authV2Table() does for the other languages.
    struct Row
    {
        // Keys are read with QString::fromLatin1, so they must stay Latin-1. They must also be
        // spelled exactly as the accessors and the "err." and "pcErr." lookups ask for them.
        const char *key;
        // The text is a null-terminated UTF-16 literal, read with QString::fromUtf16.
        const char16_t *text;
    };
    // Placeholder names must match what the code passes: "{phone}" in simWarn, senderMismatch,
    // codeSentTo, phoneChanged and phoneConfirmed, and "{t}" in expiresIn. A misspelt name raises
    // no error; fillPlaceholders leaves it in the text as written. Rows prefixed "err." answer
    // error(code) for a server code, and rows prefixed "pcErr." are tried first by
    // changeError(code). This table is the last resort before the key itself, so a key removed
    // here and absent from the table asked for shows on screen as its raw name.
    static constexpr Row kRows[] = {
        {"title", u"أكّد رقمك عبر رسالة SMS"},
        {"reverseIntro", u"أدخل رقم هاتفك، ثم أرسل منه رسالة SMS جاهزة لتأكيده."},
        {"partnerEmergencyNote",
         u"التحقق متوقف مؤقتاً. يمكنك تسجيل الدخول دون تأكيد رقمك وإعداد حسابك، وسيُفعَّل حسابك عندما "
         u"يتصل بك وكيلك أو Quelmar على هذا الرقم ويوافق عليه."},
        {"emergencyContinue", u"المتابعة دون تأكيد"},
        {"staffCodeLink", u"لديّ رمز من المسؤول أو من وكيلي"},
        {"staffCodeHelp",
         u"إذا تعذّر عليك تسجيل الدخول (هاتف جديد أو خروج من الحساب)، فاتصل بوكيلك أو بـ Quelmar: "
         u"سيتصلون بك على رقمك ويُملون عليك رمزاً صالحاً لمدة 10 دقائق. لا تشاركه مع أي أحد."},
        {"staffCodeLabel", u"الرمز (6 أرقام)"},
        {"staffCodeSubmit", u"تسجيل الدخول بالرمز"},
        {"testEnvBanner", u"نسخة تجريبية: البيانات للاختبار فقط"},
        {"help",
         u"أرسل الرسالة الجاهزة من هاتفك. لن نرسل إليك أي رسالة، فهي رسالة SMS عادية ضمن باقتك."},
        {"simWarn", u"أرسل من الشريحة المسجّلة {phone}. إذا كان هاتفك بشريحتين، فاختر هذه الشريحة "
                    u"قبل الإرسال."},
        {"failover", u"شبكة رقمك غير متاحة مؤقتاً لدينا، لذا أرسل إلى هذا الرقم."},
        {"senderMismatch",
         u"وصلتنا رسالتك من رقم آخر. اختر الشريحة {phone} في تطبيق الرسائل وأعد الإرسال."},
        {"wrongReceiver", u"وصلت رسالتك إلى رقم آخر. أرسلها إلى الرقم الظاهر هنا."},
        {"send", u"إرسال الرسالة"},
        {"scan", u"على الحاسوب: امسح الرمز بكاميرا هاتفك فتُفتح الرسالة جاهزة."},
        {"to", u"إلى الرقم"},
        {"code", u"الرمز"},
        {"copy", u"نسخ"},
        {"copied", u"تم النسخ"},
        {"waiting", u"بانتظار رسالتك… يتم التأكيد تلقائياً."},
        {"expiresIn", u"تنتهي الصلاحية خلال {t}"},
        {"notArrived", u"لم تصل؟ اكتب رسالة جديدة إلى الرقم أعلاه تحتوي هذا الرمز كما هو بالضبط."},
        {"otherNetwork", u"شبكتي مختلفة؟"},
        {"pickNetwork", u"اختر الشبكة الحالية لرقمك:"},
        {"verified", u"تم التأكيد ✓"},
        {"expired", u"انتهت صلاحية الرمز."},
        {"locked", u"محاولات خاطئة كثيرة. انتظر قليلاً ثم أعد المحاولة."},
        {"retry", u"رمز جديد"},
        {"back", u"رجوع"},
        {"changePhone", u"تغيير رقم الهاتف"},
        {"changePhoneHelp", u"أدخل رقمك الجديد ثم أكّده. يجب أن تكون الشريحة الجديدة في هاتفك."},
        {"currentPhone", u"رقمك الحالي"},
        {"newPhone", u"الرقم الجديد"},
        {"continueLabel", u"متابعة"},
        {"codeSentTo", u"أرسلنا رمزاً إلى {phone}"},
        {"codeLabel", u"الرمز (6 أرقام)"},
        {"confirmNew", u"تأكيد الرقم الجديد"},
        {"phoneChanged", u"رقمك الآن {phone}. سُجّل الخروج من الأجهزة الأخرى."},
        {"phoneConfirmed", u"تم تأكيد رقمك {phone}. سُجّل الخروج من الأجهزة الأخرى."},
        {"signOutOthers", u"للأمان: بعد التغيير يُسجَّل خروج حسابك من جميع الأجهزة الأخرى."},
        {"done", u"تم"},
        {"confirmNow", u"تأكيد رقمي الآن"},
        {"later", u"لاحقاً"},
        {"reassignedTitle", u"إضافة رقم آخر"},
        {"reassignedHelp", u"أكّد صاحب الشريحة الرقم الذي سجّلت به. أضف رقمك الخاص وأكّده، وستبقى "
                           u"طلباتك ونقاطك محفوظة."},
        {"partnerConfirmTitle", u"أكّد رقمك لتفعيل حسابك"},
        {"partnerConfirmHelp",
         u"سجّلت أثناء توقف التحقق. لن يُفعَّل حسابك حتى تؤكد رقمك عبر رسالة SMS. بياناتك محفوظة."},
        {"partnerConfirmWaiting",
         u"التحقق متوقف حالياً. واصل إعداد حسابك وأكّد رقمك عند عودة الخدمة."},
        {"errNetwork", u"تعذّر الاتصال. تحقّق من الإنترنت وأعد المحاولة."},
        {"errGeneric", u"حدث خطأ ما، أعد المحاولة."},
        {"err.INVALID_LOGIN_CODE",
         u"الرمز غير صالح أو منتهي الصلاحية. اطلب رمزاً جديداً من وكيلك أو من المسؤول."},
        {"err.VERIFICATION_UNAVAILABLE",
         u"التحقق عبر رسالة SMS غير متاح حالياً، أعد المحاولة بعد قليل."},
        {"err.VERIFICATION_NOT_FOUND", u"انتهى طلب التحقق، ابدأ من جديد."},
        {"err.VERIFICATION_EXPIRED", u"انتهت صلاحية الرمز، اطلب رمزاً جديداً."},
        {"err.OTP_DISABLED", u"تسجيل الدخول برمز SMS غير متاح؛ استخدم التحقق برسالة ترسلها أنت."},
        {"err.GOOGLE_TOKEN_INVALID", u"تعذّر التحقق من حساب Google، أعد المحاولة."},
        {"err.GOOGLE_TICKET_INVALID", u"انتهت صلاحية تسجيل الدخول عبر Google، أعد المحاولة."},
        {"err.PHONE_IN_USE", u"هذا الرقم مرتبط بحساب آخر."},
        {"err.PHONE_REQUIRED", u"أكّد رقم هاتفك أولاً."},
        {"err.EMERGENCY_INACTIVE", u"عاد التحقق: أكّد رقمك عبر رسالة SMS."},
        {"err.PHONE_EXISTS_NEEDS_VERIFICATION",
         u"هذا الرقم مسجّل من قبل: سجّل الدخول من جهازك المعتاد، أو انتظر عودة التحقق."},
        {"err.UNVERIFIED_LIMIT",
         u"عدد كبير من الحسابات غير المؤكدة من هذا الجهاز أو هذا الاتصال. انتظر عودة التحقق."},
        {"err.PHONE_CONFIRM_REQUIRED", u"أكّد رقمك عبر رسالة SMS قبل طلبك القادم."},
        {"err.PHONE_REASSIGNED",
         u"أكّد صاحب الشريحة رقمك على حساب آخر. أضف رقماً آخر، وستبقى طلباتك ونقاطك محفوظة."},
        {"err.UNVERIFIED_ACTIVE_LIMIT", u"رقم غير مؤكد: طلب نشط واحد فقط حتى ينتهي أو تؤكد رقمك."},
        {"err.UNVERIFIED_CASH_CAP",
         u"رقم غير مؤكد: للدفع نقداً حدّ أقصى لكل طلب. قلّل الطلب أو ادفع من محفظتك."},
        {"err.SIM_VERIFICATION_REQUIRED", u"يتطلب هذا الإجراء تأكيد رقمك برسالة SMS من شريحتك."},
        {"pcErr.INVALID_PHONE", u"رقم الهاتف غير صالح."},
        {"pcErr.OTP_INVALID", u"الرمز خاطئ أو منتهي الصلاحية."},
        {"pcErr.OTP_TOO_SOON", u"انتظر قليلاً قبل طلب رمز جديد."},
        {"pcErr.OTP_TOO_MANY", u"طلبات كثيرة، أعد المحاولة لاحقاً."},
        {"pcErr.OTP_LOCKED", u"محاولات خاطئة كثيرة. أعد المحاولة لاحقاً."},
        {"pcErr.FEATURE_DISABLED", u"هذه الخدمة غير مفعّلة حالياً."},
    };
    // The static is initialised once, on the first call, and C++ makes that initialisation
    // thread-safe. The returned reference stays valid after this function returns, which
    // AuthV2Strings relies on because it keeps only a pointer to the table.
    static const AuthV2Strings::Table table = [] {
        AuthV2Strings::Table rows;
        // A single reservation covers all rows, since their count is known at compile time.
        rows.reserve(qsizetype(std::size(kRows)));
        // Rows keep their array order, which is the order table() reports.
        for (const Row &row : kRows)
            rows.append({QString::fromLatin1(row.key), QString::fromUtf16(row.text)});
        // The lambda's result initialises the static exactly once.
        return rows;
    }();
    // Later calls return this same object without rebuilding it.
    return table;
}
