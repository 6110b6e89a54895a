/*
 * Checks the operations string table through its three entry points: the lookup callable from
 * forLanguage or of, the has test and the full key list. Lookup rows cover the fallbacks: any
 * language other than fr or en reads Arabic, and an unknown key comes back as itself. Whole-table
 * tests walk keys() in each of kLanguages and hold every row to the same rules: unique well-formed
 * keys, non-empty texts, and an identical placeholder set in all three languages, taken only from
 * kPlaceholders. placeholdersOf is the one parser of brace names, used both to check the raw texts
 * and to prove that filling leaves none behind.
 */
#include "l10n/tables/ops_strings.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The languages every whole-table test walks, in this order; Arabic comes first, so its
// placeholder set is the reference the French and English texts are compared against in everyRow.
const QStringList kLanguages{u"ar"_s, u"fr"_s, u"en"_s};

// The placeholder names a text of the table may hold.
const QSet<QString> kPlaceholders{u"n"_s,      u"m"_s,     u"a"_s,      u"b"_s,    u"c"_s,
                                  u"e"_s,      u"s"_s,     u"t"_s,      u"time"_s, u"name"_s,
                                  u"reason"_s, u"total"_s, u"last30"_s, u"ago"_s};

// The template variables that the server fills; the hint shows them as written.
const QString kTemplateVariables =
    u"{guest} {unit} {property} {checkin} {checkout} {nights} {number}"_s;

// Collects the distinct names written between single braces, where a name is ASCII letters, digits
// and underscores only. For example, "{n} of {m} and {n}" gives {n, m}, while "{ n }" or "{n-1}"
// give nothing, so such spellings escape both the placeholder checks and the filled-text check.
QSet<QString> placeholdersOf(const QString &text)
{
    // Static so the pattern is compiled once and reused across all 388 keys times three languages.
    static const QRegularExpression braces(u"\\{([A-Za-z0-9_]+)\\}"_s);
    QSet<QString> names;
    for (const QRegularExpressionMatch &m : braces.globalMatch(text))
        names.insert(m.captured(1));
    return names;
}

} // namespace

// The operations string table: its rows, its families and its lookup rule.
class TestOpsStringsTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows pin the lookup rule: fr and en read their own column, any other language code,
    // including an empty one, reads Arabic, and a key the table lacks is returned unchanged rather
    // than as an empty string.
    void lookup_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << u"en"_s << u"bf_open"_s << u"Booking file"_s;
        QTest::newRow("fr") << u"fr"_s << u"bf_open"_s << u"Dossier de réservation"_s;
        QTest::newRow("ar") << u"ar"_s << u"bf_open"_s << u"ملف الحجز"_s;
        QTest::newRow("another language reads Arabic")
            << u"de"_s << u"err_generic"_s << u"حدث خطأ، حاول مجدداً"_s;
        QTest::newRow("empty language reads Arabic") << QString() << u"close"_s << u"إغلاق"_s;
        QTest::newRow("unknown key") << u"en"_s << u"no_such_key"_s << u"no_such_key"_s;
        // A family prefix joined to a value the table does not hold falls back to the raw joined
        // key, just like any other unknown key.
        QTest::newRow("method the table lacks")
            << u"fr"_s << u"pay_m_CRYPTO"_s << u"pay_m_CRYPTO"_s;
        QTest::newRow("source the table lacks")
            << u"ar"_s << u"rp_src_AGENT"_s << u"rp_src_AGENT"_s;
        // Lookup is exact, so "SAVE" misses the "save" row and comes back as typed.
        QTest::newRow("keys are case sensitive") << u"en"_s << u"SAVE"_s << u"SAVE"_s;
    }

    void lookup()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // forLanguage yields a callable; calling it with only a key gives the unfilled text, which
        // is how placeholders such as "{n}" stay visible in fullRows.
        QCOMPARE(OpsStrings::forLanguage(language)(key), text);
    }

    // The view of a screen follows the locale the widget is shown in.
    void viewOfWidget()
    {
        // Each widget gets its own locale, so the test shows that of() reads the widget's locale
        // rather than the application default.
        QWidget french;
        french.setLocale(QLocale(QLocale::French, QLocale::France));
        QCOMPARE(OpsStrings::of(&french)(u"cancel"_s), u"Annuler"_s);
        QWidget english;
        english.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        QCOMPARE(OpsStrings::of(&english)(u"cancel"_s), u"Cancel"_s);
        QWidget arabic;
        // An Arabic locale with a country other than a generic one (here Algeria) still maps to
        // the Arabic column.
        arabic.setLocale(QLocale(QLocale::Arabic, QLocale::Algeria));
        QCOMPARE(OpsStrings::of(&arabic)(u"cancel"_s), u"إلغاء"_s);
    }

    // The rows given in full are held exactly, apostrophes included.
    void fullRows_data()
    {
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QString>("fr");
        QTest::addColumn<QString>("en");
        // The data tag of each row is the table key itself, because fullRows reads the key back
        // from currentDataTag.
        QTest::newRow("save") << u"حفظ"_s << u"Enregistrer"_s << u"Save"_s;
        QTest::newRow("cancel") << u"إلغاء"_s << u"Annuler"_s << u"Cancel"_s;
        QTest::newRow("add") << u"إضافة"_s << u"Ajouter"_s << u"Add"_s;
        QTest::newRow("delete") << u"حذف"_s << u"Supprimer"_s << u"Delete"_s;
        QTest::newRow("close") << u"إغلاق"_s << u"Fermer"_s << u"Close"_s;
        QTest::newRow("confirm") << u"تأكيد"_s << u"Confirmer"_s << u"Confirm"_s;
        QTest::newRow("apply") << u"تطبيق"_s << u"Appliquer"_s << u"Apply"_s;
        QTest::newRow("copy") << u"نسخ"_s << u"Copier"_s << u"Copy"_s;
        QTest::newRow("copied") << u"تم النسخ"_s << u"Copié"_s << u"Copied"_s;
        QTest::newRow("saved") << u"تم الحفظ"_s << u"Enregistré"_s << u"Saved"_s;
        QTest::newRow("retry") << u"أعد المحاولة"_s << u"Réessayer"_s << u"Retry"_s;
        QTest::newRow("load_error")
            << u"تعذّر التحميل"_s << u"Chargement impossible"_s << u"Could not load"_s;
        QTest::newRow("amount_dzd") << u"المبلغ (دج)"_s << u"Montant (DA)"_s << u"Amount (DZD)"_s;
        QTest::newRow("note") << u"ملاحظة"_s << u"Note"_s << u"Note"_s;
        QTest::newRow("optional") << u"اختياري"_s << u"optionnel"_s << u"optional"_s;
        QTest::newRow("name") << u"الاسم"_s << u"Nom"_s << u"Name"_s;
        QTest::newRow("phone") << u"الهاتف"_s << u"Téléphone"_s << u"Phone"_s;
        QTest::newRow("date") << u"التاريخ"_s << u"Date"_s << u"Date"_s;
        QTest::newRow("from") << u"من"_s << u"Du"_s << u"From"_s;
        QTest::newRow("to") << u"إلى"_s << u"Au"_s << u"To"_s;
        QTest::newRow("unit") << u"الوحدة"_s << u"Unité"_s << u"Unit"_s;
        // The Arabic, French and English texts all carry the same "{n}", matching the rule
        // everyRow enforces for every key.
        QTest::newRow("nights_n") << u"{n} ليالٍ"_s << u"{n} nuits"_s << u"{n} nights"_s;
        QTest::newRow("alerts") << u"تنبيهات"_s << u"Alertes"_s << u"Alerts"_s;
        QTest::newRow("err_validation") << u"راجع الحقول المطلوبة"_s << u"Vérifiez les champs"_s
                                        << u"Check the required fields"_s;
        QTest::newRow("err_forbidden")
            << u"ليست لديك صلاحية لهذا العمل"_s << u"Action non autorisée"_s
            << u"You are not allowed to do this"_s;
        QTest::newRow("err_conflict")
            << u"لا يمكن تنفيذ ذلك بحالة الحجز أو التوفر الحالية"_s
            << u"Impossible dans l'état actuel"_s << u"Not possible in the current state"_s;
        QTest::newRow("err_generic") << u"حدث خطأ، حاول مجدداً"_s << u"Une erreur est survenue"_s
                                     << u"Something went wrong"_s;
        QTest::newRow("err_overpaid")
            << u"المبلغ أكبر من المتبقي على الحجز"_s << u"Montant supérieur au solde"_s
            << u"Amount exceeds the balance"_s;
        QTest::newRow("err_not_available")
            << u"الوحدة غير متاحة في هذه التواريخ"_s << u"Unité indisponible à ces dates"_s
            << u"The unit is not available on these dates"_s;
        QTest::newRow("err_guest_duplicate")
            << u"هذا النزيل مسجّل في الحجز من قبل"_s
            << u"Ce voyageur est déjà enregistré dans la réservation"_s
            << u"This guest is already registered on the booking"_s;
        QTest::newRow("brand_failed")
            << u"تعذّر الحفظ."_s << u"Échec de l'enregistrement."_s << u"Could not save."_s;
        // The French text uses a typographic apostrophe while other French rows use a straight
        // one; the comparison is exact, so the two must not be swapped.
        QTest::newRow("gp_hidden_hint")
            << u"يُخفى الرقم بعد 24 ساعة من المغادرة. لأمر طارئ اطلب من إدارة Quelmar."_s
            << u"Le numéro est masqué 24 h après le départ. En cas d’urgence, demandez à l’administration Quelmar."_s
            << u"The number is hidden 24 h after departure. For an emergency, ask Quelmar admin."_s;
    }

    void fullRows()
    {
        QFETCH(QString, ar);
        QFETCH(QString, fr);
        QFETCH(QString, en);
        // The key comes from the row name, so renaming a row in fullRows_data looks up a different
        // key; an unknown name would then fail by returning itself.
        const QString key = QString::fromLatin1(QTest::currentDataTag());
        QCOMPARE(OpsStrings::forLanguage(u"ar"_s)(key), ar);
        QCOMPARE(OpsStrings::forLanguage(u"fr"_s)(key), fr);
        QCOMPARE(OpsStrings::forLanguage(u"en"_s)(key), en);
    }

    // Every value a screen joins to a family prefix has its row.
    void valueFamilies_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("en");
        // Each row is a family prefix joined to one value the screens use; the tag repeats the key
        // only for readable failure output.
        QTest::newRow("pay_m_CASH") << u"pay_m_CASH"_s << u"Cash"_s;
        QTest::newRow("pay_m_CARD_ON_SITE") << u"pay_m_CARD_ON_SITE"_s << u"Card on site"_s;
        QTest::newRow("pay_m_TRANSFER") << u"pay_m_TRANSFER"_s << u"Transfer"_s;
        QTest::newRow("pay_m_OTHER") << u"pay_m_OTHER"_s << u"Other"_s;
        QTest::newRow("id_NATIONAL_ID") << u"id_NATIONAL_ID"_s << u"National ID"_s;
        QTest::newRow("id_PASSPORT") << u"id_PASSPORT"_s << u"Passport"_s;
        QTest::newRow("id_DRIVING_LICENSE") << u"id_DRIVING_LICENSE"_s << u"Driving licence"_s;
        QTest::newRow("id_RESIDENCE_PERMIT") << u"id_RESIDENCE_PERMIT"_s << u"Residence permit"_s;
        QTest::newRow("cx_reason_DAMAGE") << u"cx_reason_DAMAGE"_s << u"Damage to the room"_s;
        QTest::newRow("cx_reason_NO_SHOW_NO_NOTICE")
            << u"cx_reason_NO_SHOW_NO_NOTICE"_s << u"No-show or late without notice"_s;
        QTest::newRow("cx_reason_RULES_VIOLATION")
            << u"cx_reason_RULES_VIOLATION"_s << u"Broke the property rules"_s;
        QTest::newRow("cx_reason_UNPAID_BALANCE")
            << u"cx_reason_UNPAID_BALANCE"_s << u"Did not pay the balance"_s;
        QTest::newRow("cx_reason_RUDE_BEHAVIOUR")
            << u"cx_reason_RUDE_BEHAVIOUR"_s << u"Rude behaviour"_s;
        QTest::newRow("cx_reason_OTHER") << u"cx_reason_OTHER"_s << u"Other"_s;
        QTest::newRow("cx_err_COMPLAINT_NOT_OPEN")
            << u"cx_err_COMPLAINT_NOT_OPEN"_s << u"You can report the guest only after check-in."_s;
        QTest::newRow("cx_err_COMPLAINT_WINDOW_CLOSED")
            << u"cx_err_COMPLAINT_WINDOW_CLOSED"_s << u"More than 7 days after check-out."_s;
        QTest::newRow("cx_err_ALREADY_COMPLAINED")
            << u"cx_err_ALREADY_COMPLAINED"_s << u"Already reported for this booking."_s;
        QTest::newRow("cx_err_NOTE_REQUIRED")
            << u"cx_err_NOTE_REQUIRED"_s << u"Write the details."_s;
        QTest::newRow("role_OWNER") << u"role_OWNER"_s << u"Owner"_s;
        QTest::newRow("role_MANAGER") << u"role_MANAGER"_s << u"Manager"_s;
        QTest::newRow("role_RECEPTION") << u"role_RECEPTION"_s << u"Reception"_s;
        QTest::newRow("role_HOUSEKEEPING") << u"role_HOUSEKEEPING"_s << u"Housekeeping"_s;
        QTest::newRow("lg_REQUESTED") << u"lg_REQUESTED"_s << u"Request"_s;
        QTest::newRow("lg_CONFIRMED") << u"lg_CONFIRMED"_s << u"Confirmed"_s;
        QTest::newRow("lg_CHECKED_IN") << u"lg_CHECKED_IN"_s << u"In house"_s;
        QTest::newRow("lg_COMPLETED") << u"lg_COMPLETED"_s << u"Completed"_s;
        QTest::newRow("lg_BLOCKED") << u"lg_BLOCKED"_s << u"Blocked"_s;
        QTest::newRow("lg_ICAL") << u"lg_ICAL"_s << u"Other platform"_s;
        QTest::newRow("ex_cat_UTILITIES") << u"ex_cat_UTILITIES"_s << u"Utilities"_s;
        QTest::newRow("ex_cat_CLEANING") << u"ex_cat_CLEANING"_s << u"Cleaning"_s;
        QTest::newRow("ex_cat_MAINTENANCE") << u"ex_cat_MAINTENANCE"_s << u"Maintenance"_s;
        QTest::newRow("ex_cat_SUPPLIES") << u"ex_cat_SUPPLIES"_s << u"Supplies"_s;
        QTest::newRow("ex_cat_SALARIES") << u"ex_cat_SALARIES"_s << u"Salaries"_s;
        QTest::newRow("ex_cat_TAXES") << u"ex_cat_TAXES"_s << u"Taxes"_s;
        QTest::newRow("ex_cat_MARKETING") << u"ex_cat_MARKETING"_s << u"Marketing"_s;
        QTest::newRow("ex_cat_OTHER") << u"ex_cat_OTHER"_s << u"Other"_s;
        QTest::newRow("pf_sort_name") << u"pf_sort_name"_s << u"Name"_s;
        QTest::newRow("pf_sort_occupancy") << u"pf_sort_occupancy"_s << u"Occupancy"_s;
        QTest::newRow("pf_sort_revenue") << u"pf_sort_revenue"_s << u"Revenue"_s;
        QTest::newRow("pf_sort_adr") << u"pf_sort_adr"_s << u"Nightly rate"_s;
        QTest::newRow("pf_sort_alerts") << u"pf_sort_alerts"_s << u"Alerts"_s;
        QTest::newRow("rp_src_INSTANT") << u"rp_src_INSTANT"_s << u"Platform (instant)"_s;
        QTest::newRow("rp_src_REQUEST") << u"rp_src_REQUEST"_s << u"Platform (request)"_s;
        QTest::newRow("rp_src_BID") << u"rp_src_BID"_s << u"Platform (bid)"_s;
        QTest::newRow("rp_src_OWNER") << u"rp_src_OWNER"_s << u"Front desk / phone"_s;
        QTest::newRow("ic_pf_BOOKING") << u"ic_pf_BOOKING"_s << u"Booking"_s;
        QTest::newRow("ic_pf_AIRBNB") << u"ic_pf_AIRBNB"_s << u"Airbnb"_s;
        QTest::newRow("ic_pf_EXPEDIA") << u"ic_pf_EXPEDIA"_s << u"Expedia"_s;
        QTest::newRow("ic_pf_VRBO") << u"ic_pf_VRBO"_s << u"Vrbo"_s;
        QTest::newRow("ic_pf_GOOGLE") << u"ic_pf_GOOGLE"_s << u"Google"_s;
        QTest::newRow("ic_pf_OTHER") << u"ic_pf_OTHER"_s << u"Other"_s;
        QTest::newRow("pr_k_WEEKEND") << u"pr_k_WEEKEND"_s << u"Weekend"_s;
        QTest::newRow("pr_k_SEASON") << u"pr_k_SEASON"_s << u"Season"_s;
        QTest::newRow("pr_k_SPECIAL") << u"pr_k_SPECIAL"_s << u"Special date"_s;
        QTest::newRow("tk_k_CLEANING") << u"tk_k_CLEANING"_s << u"Cleaning"_s;
        QTest::newRow("tk_k_INSPECTION") << u"tk_k_INSPECTION"_s << u"Inspection"_s;
        QTest::newRow("tk_k_LAUNDRY") << u"tk_k_LAUNDRY"_s << u"Laundry"_s;
        QTest::newRow("tk_k_OTHER") << u"tk_k_OTHER"_s << u"Other"_s;
        QTest::newRow("tk_s_TODO") << u"tk_s_TODO"_s << u"To do"_s;
        QTest::newRow("tk_s_DOING") << u"tk_s_DOING"_s << u"In progress"_s;
        QTest::newRow("tk_s_DONE") << u"tk_s_DONE"_s << u"Done"_s;
        QTest::newRow("mt_s_OPEN") << u"mt_s_OPEN"_s << u"Open"_s;
        QTest::newRow("mt_s_IN_PROGRESS") << u"mt_s_IN_PROGRESS"_s << u"In progress"_s;
        QTest::newRow("mt_s_RESOLVED") << u"mt_s_RESOLVED"_s << u"Resolved"_s;
        QTest::newRow("pri_LOW") << u"pri_LOW"_s << u"Low"_s;
        QTest::newRow("pri_NORMAL") << u"pri_NORMAL"_s << u"Normal"_s;
        QTest::newRow("pri_HIGH") << u"pri_HIGH"_s << u"High"_s;
        QTest::newRow("pri_URGENT") << u"pri_URGENT"_s << u"Urgent"_s;
    }

    void valueFamilies()
    {
        QFETCH(QString, key);
        QFETCH(QString, en);
        // has is checked first, so a missing row fails here instead of comparing the returned key
        // text against the English word.
        QVERIFY(OpsStrings::has(key));
        QCOMPARE(OpsStrings::forLanguage(u"en"_s)(key), en);
    }

    // Each key once; three texts, none empty, none with isolate marks;
    // the same placeholders in every language, all of them names the callers fill.
    void everyRow()
    {
        const QStringList keys = OpsStrings::keys();
        // The exact row count; adding or removing a table row means updating this number.
        QCOMPARE(keys.size(), 388);
        // Building a set drops duplicates, so equal sizes prove each key appears once in keys().
        QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
        // A key starts with a lowercase letter, then runs of lowercase letters and digits, then
        // underscore-led segments that may be uppercase. "pay_m_CARD_ON_SITE" matches; "cx_err_"
        // fails because its last segment is empty, and "Save" fails on its capital first letter.
        static const QRegularExpression keyShape(u"^[a-z][a-z0-9]*(_[A-Za-z0-9]+)*$"_s);
        for (const QString &key : keys) {
            QVERIFY2(keyShape.match(key).hasMatch(), qPrintable(key));
            QVERIFY2(OpsStrings::has(key), qPrintable(key));
            // Stays empty until the first language fills it; later languages must then produce
            // exactly the same set.
            std::optional<QSet<QString>> shared;
            for (const QString &language : kLanguages) {
                const QString text = OpsStrings::forLanguage(language)(key);
                const QString where = key + u" "_s + language;
                // Trimming first means a text of spaces alone also counts as empty.
                QVERIFY2(!text.trimmed().isEmpty(), qPrintable(where));
                // U+2066 to U+2069 are the Unicode directional isolate marks; no stored text may
                // contain one.
                for (QChar mark : {QChar(0x2066), QChar(0x2067), QChar(0x2068), QChar(0x2069)})
                    QVERIFY2(!text.contains(mark), qPrintable(where));
                QSet<QString> names = placeholdersOf(text);
                // ms_vars_hint must show the server's template variables literally, so they are
                // removed from its names before the placeholder-name check, which they would
                // otherwise fail.
                if (key == u"ms_vars_hint"_s) {
                    QVERIFY2(text.contains(kTemplateVariables), qPrintable(where));
                    names -= placeholdersOf(kTemplateVariables);
                }
                for (const QString &name : names)
                    QVERIFY2(kPlaceholders.contains(name), qPrintable(where + u" {"_s + name));
                // Assigns the first language's set, so the comparison below passes trivially for
                // Arabic and checks fr and en against it.
                if (!shared)
                    shared = names;
                QVERIFY2(*shared == names, qPrintable(where));
            }
        }
    }

    // Filled with values for the names it holds, no text keeps a placeholder of its own.
    void everyPlaceholderFilled()
    {
        // Every allowed name maps to "7", so filling should replace every placeholder a text
        // holds; a name left in braces afterwards is one the filler did not substitute.
        QMap<QString, QString> values;
        for (const QString &name : kPlaceholders)
            values.insert(name, u"7"_s);
        for (const QString &key : OpsStrings::keys()) {
            for (const QString &language : kLanguages) {
                QString text = OpsStrings::forLanguage(language)(key, values);
                if (key == u"ms_vars_hint"_s)
                    text.remove(kTemplateVariables);
                QVERIFY2(placeholdersOf(text).isEmpty(), qPrintable(key + u" "_s + language));
            }
        }
    }

    void has_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("held");
        QTest::newRow("plain word") << u"save"_s << true;
        QTest::newRow("family value") << u"cx_err_ALREADY_COMPLAINED"_s << true;
        QTest::newRow("error moved between the register rows") << u"err_guest_duplicate"_s << true;
        QTest::newRow("family value the table lacks") << u"cx_err_RATE_LIMITED"_s << false;
        // has matches whole keys only; a bare family prefix is not a key.
        QTest::newRow("prefix alone") << u"cx_err_"_s << false;
        QTest::newRow("empty") << QString() << false;
        // An English text is not a key, so has is not a reverse lookup over texts.
        QTest::newRow("a text, not a key") << u"Save"_s << false;
    }

    void has()
    {
        QFETCH(QString, key);
        QFETCH(bool, held);
        QCOMPARE(OpsStrings::has(key), held);
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        // Name and value pairs are flattened into one list, because the test data columns hold
        // only registered types.
        QTest::addColumn<QStringList>("values"); // name, value, name, value, ...
        QTest::addColumn<QString>("text");
        QTest::newRow("filled") << u"en"_s << u"nights_n"_s << QStringList{u"n"_s, u"3"_s}
                                << u"3 nights"_s;
        QTest::newRow("no values") << u"en"_s << u"nights_n"_s << QStringList{} << u"{n} nights"_s;
        // A value for a name the text lacks is ignored, and the text comes back unchanged,
        // placeholder included.
        QTest::newRow("a name the text lacks changes nothing")
            << u"fr"_s << u"nights_n"_s << QStringList{u"m"_s, u"3"_s} << u"{n} nuits"_s;
        QTest::newRow("two names")
            << u"en"_s << u"gu_expected"_s << QStringList{u"n"_s, u"1"_s, u"m"_s, u"4"_s}
            << u"1 of 4 guests registered"_s;
        // Names without a value stay in braces: only "{m}" becomes "4" and "{n}" remains.
        QTest::newRow("one of two filled")
            << u"en"_s << u"gu_expected"_s << QStringList{u"m"_s, u"4"_s}
            << u"{n} of 4 guests registered"_s;
        // "{n} and {n}" is not a table key, so lookup returns it as its own text, and filling then
        // replaces both occurrences; filling applies to fallback keys as well.
        QTest::newRow("every occurrence")
            << u"en"_s << u"{n} and {n}"_s << QStringList{u"n"_s, u"2"_s} << u"2 and 2"_s;
        // Substitution is a single pass: "c" becomes "{n}" and that inserted "{n}" is not filled
        // again, even though no value for n is supplied here either.
        QTest::newRow("value holding braces stays as given")
            << u"en"_s << u"inv_number"_s << QStringList{u"c"_s, u"{n}"_s} << u"Invoice {n}"_s;
        QTest::newRow("template variables stay")
            << u"en"_s << u"ms_vars_hint"_s << QStringList{u"n"_s, u"3"_s}
            << u"Variables: {guest} {unit} {property} {checkin} {checkout} {nights} {number}"_s;
        // Multi-letter names such as total and last30 are replaced whole, without touching the
        // rest of the text.
        QTest::newRow("named values") << u"en"_s << u"owner_cancels_line"_s
                                      << QStringList{u"total"_s, u"3"_s, u"last30"_s, u"1"_s}
                                      << u"Total 3 · last 30 days 1. No fine, but management "
                                         u"is alerted on every cancellation."_s;
        QTest::newRow("Arabic") << u"ar"_s << u"al_dirty"_s << QStringList{u"n"_s, u"5"_s}
                                << u"5 غرف متسخة بانتظار التنظيف"_s;
    }

    void placeholders()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QStringList, values);
        QFETCH(QString, text);
        QMap<QString, QString> map;
        // Stops at i + 1 < size, so a trailing name without a value is dropped instead of read
        // past the end.
        for (qsizetype i = 0; i + 1 < values.size(); i += 2)
            map.insert(values.at(i), values.at(i + 1));
        QCOMPARE(OpsStrings::forLanguage(language)(key, map), text);
    }

    void templateVariablesInEveryLanguage()
    {
        // Confirms the literal template variable string, in this exact order and spacing, appears
        // in each language's ms_vars_hint, the same string everyRow and everyPlaceholderFilled
        // strip.
        for (const QString &language : kLanguages)
            QVERIFY(
                OpsStrings::forLanguage(language)(u"ms_vars_hint"_s).contains(kTemplateVariables));
    }

    void brandWordInEveryLanguage()
    {
        // The brand word is kept untranslated in each language of gp_hidden_hint.
        for (const QString &language : kLanguages)
            QVERIFY(OpsStrings::forLanguage(language)(u"gp_hidden_hint"_s).contains(u"Quelmar"_s));
    }

    // Money in the labels: "DZD" in English, "DA" in French, the Arabic sign in Arabic.
    void currencyWords_data()
    {
        QTest::addColumn<QString>("key");
        // Each key becomes its own row tag, so a failing currency label is named in the output.
        for (const char *key :
             {"amount_dzd", "wi_total", "ed_total", "pr_price", "pr_extra_fee", "pr_tax"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }

    void currencyWords()
    {
        QFETCH(QString, key);
        QVERIFY(OpsStrings::forLanguage(u"en"_s)(key).contains(u"DZD"_s));
        QVERIFY(OpsStrings::forLanguage(u"fr"_s)(key).contains(u"DA"_s));
        // Checks that French labels do not use "DZD"; "DA" alone would not catch this, since the
        // English code does not contain "DA".
        QVERIFY(!OpsStrings::forLanguage(u"fr"_s)(key).contains(u"DZD"_s));
        // The Arabic currency sign must appear in the Arabic text of each money label.
        QVERIFY(OpsStrings::forLanguage(u"ar"_s)(key).contains(u"دج"_s));
    }
};

// QTEST_MAIN supplies main and, with widgets linked, an application object, which viewOfWidget
// needs before it can create QWidget instances.
QTEST_MAIN(TestOpsStringsTable)
#include "tst_ops_strings.moc"
