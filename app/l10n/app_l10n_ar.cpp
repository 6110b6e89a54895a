#include "l10n/app_l10n_languages.h"
#include "l10n/plural.h"

// Numbers inside the Arabic sentences are wrapped in U+2066 ... U+2069 so they keep their order
// whatever surrounds them.

QString AppL10nAr::appTitle() const
{
    return QStringLiteral("كويلمار للإقامة");
}

QString AppL10nAr::language() const
{
    return QStringLiteral("اللغة");
}

QString AppL10nAr::pickMinNights(qint64 nights) const
{
    const QString phrase = pluralPick(localeName(), nights,
                                      {.one = QStringLiteral("ليلة واحدة"),
                                       .two = QStringLiteral("ليلتان"),
                                       .few = QStringLiteral("{n} ليالٍ"),
                                       .other = QStringLiteral("{n} ليلة")});
    return QStringLiteral("أقل مدة إقامة لهذه الوحدة: ") + phrase + QLatin1Char('.');
}

const AppL10n::StatusNames &AppL10nAr::bookingStatusNames() const
{
    static const StatusNames names{
        QStringLiteral("بانتظار ردّك"), QStringLiteral("مؤكد"),  QStringLiteral("مرفوض"),
        QStringLiteral("انتهت المهلة"), QStringLiteral("ملغى"),  QStringLiteral("مقيم"),
        QStringLiteral("مكتمل"),        QStringLiteral("لم يحضر"),
    };
    return names;
}

const AppL10n::ErrorTable &AppL10nAr::errorMessages() const
{
    static const ErrorTable table{
        {u"NETWORK"_qs, u"تعذّر الاتصال بالخادم. تأكد أنه يعمل."_qs},
        {u"UNIT_EXISTS"_qs, u"يوجد وحدة بهذا الاسم."_qs},
        {u"UNIT_HAS_BOOKINGS"_qs, u"عليها حجوزات مؤكدة قادمة."_qs},
        {u"INVALID_HOUSEKEEPING"_qs, u"عدد المتسخة وقيد التنظيف أكبر من النسخ."_qs},
        {u"VALIDATION"_qs, u"تحقق من الحقول."_qs},
        {u"REQUEST_EXPIRED"_qs, u"انتهت مدة الرد على هذا الطلب."_qs},
        {u"NOT_AVAILABLE"_qs, u"لم تعد الوحدة متاحة في هذه التواريخ."_qs},
        {u"BLOCK_CONFLICT"_qs, u"لا يُقبل الحظر فوق حجز مؤكد."_qs},
        {u"TOO_EARLY"_qs, u"لا يمكن تسجيل الوصول قبل يوم الوصول."_qs},
        {u"TOO_MANY_GUESTS"_qs, u"عدد الضيوف أكبر من سعة الوحدة."_qs},
        {u"MIN_NIGHTS"_qs, u"المدة أقل من الحد الأدنى للّيالي في هذه الوحدة."_qs},
        {u"INVALID_STAY"_qs, u"التواريخ غير صالحة (المغادرة بعد الوصول وبحد أقصى شهر)."_qs},
        {u"STAY_TOO_LONG"_qs, u"أقصى مدة للحجز \u206629\u2069 ليلة. للكراء الشهري استعمل Lodmira."_qs},
        {u"BLOCKED_DATES"_qs, u"هذه التواريخ مغلقة من المالك (صيانة أو إغلاق)."_qs},
        {u"INVALID_DISCOUNT"_qs, u"التخفيض غير صالح: لا يتجاوز سعر الإقامة ولا يجعل الحجز مجانياً."_qs},
        {u"PRESENT_NOT_TODAY"_qs,
         u"الزبون الحاضر يصل اليوم: غيّر تاريخ الوصول إلى اليوم أو اختر «الزبون غائب»."_qs},
        {u"PAY_PLAN_REQUIRES_PRESENT"_qs, u"الدفع عند التسجيل للزبون الحاضر فقط."_qs},
        {u"INVALID_DEPARTURE"_qs,
         u"تاريخ المغادرة يجب أن يقع بعد ليلة الوصول الأولى وقبل نهاية الحجز."_qs},
        {u"EARLY_DEPARTURE_OWNER_ONLY"_qs, u"المغادرة المبكرة لحجوزات الاستقبال فقط."_qs},
        {u"WAIVE_REASON_REQUIRED"_qs, u"اكتب سبب الإعفاء (\u20663\u2069 أحرف على الأقل)."_qs},
        {u"WAIVER_FORBIDDEN"_qs, u"الإعفاء من الغرامة للمالك أو المدير فقط."_qs},
        {u"NOTHING_TO_WAIVE"_qs, u"لا غرامة على هذه المغادرة لتُعفى."_qs},
        {u"INVALID_STATE"_qs, u"لا يصح هذا الإجراء في حالة الحجز الحالية."_qs},
    };
    return table;
}

QString AppL10nAr::errorUnexpected() const
{
    return QStringLiteral("حدث خطأ غير متوقع.");
}
