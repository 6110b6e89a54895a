/*
 * Arabic texts, each returned by its own method as a fixed string or a static table. Error
 * messages are keyed by the bare code, without any prefix. Status names form one list whose
 * positions stand for the statuses. Only pickMinNights builds text at run time: it picks a plural
 * form by the locale name and the count, then joins it into a sentence.
 */
#include "l10n/app_l10n_languages.h"
#include "l10n/plural.h"

using namespace Qt::StringLiterals;

// Numbers inside the Arabic sentences are wrapped in U+2066 ... U+2069 so they keep their order
// whatever surrounds them.

QString AppL10nAr::appTitle() const
{
    return QStringLiteral("كويلمار للإقامة");
}

QString AppL10nAr::languageLabel() const
{
    return QStringLiteral("اللغة");
}

QString AppL10nAr::pickMinNights(qint64 nights) const
{
    // The form is chosen by localeName() and the count; Arabic distinguishes one, two, few and
    // other.
    const QString phrase = pluralPick(localeName(), nights,
                                      {.one = QStringLiteral("ليلة واحدة"),
                                       .two = QStringLiteral("ليلتان"),
                                       .few = QStringLiteral("{n} ليالٍ"),
                                       .other = QStringLiteral("{n} ليلة")});
    // Built by concatenation with a closing period, so the phrase always follows the colon.
    return QStringLiteral("أقل مدة إقامة لهذه الوحدة: ") + phrase + QLatin1Char('.');
}

const AppL10n::StatusNames &AppL10nAr::bookingStatusNames() const
{
    // Eight names matched by position, in the same order as the status keys in bookingStatusName.
    // Inserting or reordering one shifts every label after it.
    static const StatusNames names{
        QStringLiteral("بانتظار ردّك"),  QStringLiteral("مؤكد"),    QStringLiteral("مرفوض"),
        QStringLiteral("انتهت المهلة"), QStringLiteral("ملغى"),    QStringLiteral("مقيم"),
        QStringLiteral("مكتمل"),        QStringLiteral("لم يحضر"),
    };
    return names;
}

const AppL10n::ErrorTable &AppL10nAr::errorMessages() const
{
    // Built once on first use. Keys are the server's codes compared exactly, with no "err."
    // prefix.
    static const ErrorTable table{
        {u"NETWORK"_s, u"تعذّر الاتصال بالخادم. تأكد أنه يعمل."_s},
        {u"UNIT_EXISTS"_s, u"يوجد وحدة بهذا الاسم."_s},
        {u"UNIT_HAS_BOOKINGS"_s, u"عليها حجوزات مؤكدة قادمة."_s},
        {u"INVALID_HOUSEKEEPING"_s, u"عدد المتسخة وقيد التنظيف أكبر من النسخ."_s},
        {u"VALIDATION"_s, u"تحقق من الحقول."_s},
        {u"REQUEST_EXPIRED"_s, u"انتهت مدة الرد على هذا الطلب."_s},
        {u"NOT_AVAILABLE"_s, u"لم تعد الوحدة متاحة في هذه التواريخ."_s},
        {u"BLOCK_CONFLICT"_s, u"لا يُقبل الحظر فوق حجز مؤكد."_s},
        {u"TOO_EARLY"_s, u"لا يمكن تسجيل الوصول قبل يوم الوصول."_s},
        {u"TOO_MANY_GUESTS"_s, u"عدد الضيوف أكبر من سعة الوحدة."_s},
        {u"MIN_NIGHTS"_s, u"المدة أقل من الحد الأدنى للّيالي في هذه الوحدة."_s},
        {u"INVALID_STAY"_s, u"التواريخ غير صالحة (المغادرة بعد الوصول وبحد أقصى شهر)."_s},
        {u"STAY_TOO_LONG"_s,
         u"أقصى مدة للحجز \u206629\u2069 ليلة. للكراء الشهري استعمل Lodmira."_s},
        {u"BLOCKED_DATES"_s, u"هذه التواريخ مغلقة من المالك (صيانة أو إغلاق)."_s},
        {u"INVALID_DISCOUNT"_s,
         u"التخفيض غير صالح: لا يتجاوز سعر الإقامة ولا يجعل الحجز مجانياً."_s},
        {u"PRESENT_NOT_TODAY"_s,
         u"الزبون الحاضر يصل اليوم: غيّر تاريخ الوصول إلى اليوم أو اختر «الزبون غائب»."_s},
        {u"PAY_PLAN_REQUIRES_PRESENT"_s, u"الدفع عند التسجيل للزبون الحاضر فقط."_s},
        {u"INVALID_DEPARTURE"_s,
         u"تاريخ المغادرة يجب أن يقع بعد ليلة الوصول الأولى وقبل نهاية الحجز."_s},
        {u"EARLY_DEPARTURE_OWNER_ONLY"_s, u"المغادرة المبكرة لحجوزات الاستقبال فقط."_s},
        {u"WAIVE_REASON_REQUIRED"_s, u"اكتب سبب الإعفاء (\u20663\u2069 أحرف على الأقل)."_s},
        {u"WAIVER_FORBIDDEN"_s, u"الإعفاء من الغرامة للمالك أو المدير فقط."_s},
        {u"NOTHING_TO_WAIVE"_s, u"لا غرامة على هذه المغادرة لتُعفى."_s},
        {u"INVALID_STATE"_s, u"لا يصح هذا الإجراء في حالة الحجز الحالية."_s},
    };
    return table;
}

QString AppL10nAr::errorUnexpected() const
{
    // The text for any code the table above lacks.
    return QStringLiteral("حدث خطأ غير متوقع.");
}
