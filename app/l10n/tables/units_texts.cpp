/*
 * Holds the texts of the units page, the unit form and the rule and catalogue dialogs in one
 * static table, where each key maps to its Arabic, French and English text. unitsText passes a key
 * straight through. The label functions prefix a code with "trait_", "cat_", "mode_" or
 * "mode_short_", ask UnitsTexts::has whether that row exists, and each chooses its own answer for
 * an unknown code. ruleCountText handles zero itself and leaves one versus many to pluralPick.
 * Every read goes through the local lookup helper and UnitsTexts::forLanguage.
 */
#include "l10n/tables/units_texts.h"

#include "l10n/language.h"
#include "l10n/plural.h"
#include "l10n/string_table.h"

namespace {

// The table type. Only code in this file can name it, because it sits in the anonymous namespace.
class UnitsTexts : public StringTable<UnitsTexts>
{
public:
    static const TextTable &texts();
};

const TextTable &UnitsTexts::texts()
{
    // Built once, on the first call, and kept until exit. The rows "lang_ar", "lang_fr",
    // "lang_en", "in_fr" and "in_en" hold the same text in all three columns, so each language
    // name shows in its own script whatever the interface language. "rules_other" keeps its {n}
    // placeholder, because lookup passes no values. Category, mode and trait codes are part of the
    // keys, so they must match the case used here.
    static const TextTable t{
        // The page.
        {QStringLiteral("title"),
         {u"الغرف والشقق", u"Chambres et appartements", u"Rooms & apartments"}},
        {QStringLiteral("add_unit"), {u"إضافة وحدة", u"Ajouter une unité", u"Add unit"}},
        {QStringLiteral("org_rules"),
         {u"شروط المنشأة", u"Règles de l’établissement", u"Property rules"}},
        {QStringLiteral("rules_none"), {u"لا شروط", u"Aucune règle", u"No rules"}},
        {QStringLiteral("rules_one"), {u"شرط واحد", u"1 règle", u"1 rule"}},
        {QStringLiteral("rules_other"), {u"{n} شروط", u"{n} règles", u"{n} rules"}},
        {QStringLiteral("units_none"),
         {u"لم تضف أي وحدة بعد.", u"Aucune unité pour l'instant.", u"No units yet."}},
        {QStringLiteral("bookable"), {u"ظاهرة للحجز", u"Réservable", u"Bookable"}},
        {QStringLiteral("per_night"), {u"لليلة", u"par nuit", u"per night"}},
        {QStringLiteral("cat_HOTEL"), {u"فندق (غرفة)", u"Hôtel (chambre)", u"Hotel (room)"}},
        {QStringLiteral("cat_APARTMENT"), {u"شقة", u"Appartement", u"Apartment"}},
        {QStringLiteral("cat_TOURIST"),
         {u"إقامة سياحية", u"Hébergement touristique", u"Tourist stay"}},
        {QStringLiteral("mode_INSTANT"), {u"فوري (يتأكد عند الطلب)", u"Instantané", u"Instant"}},
        {QStringLiteral("mode_REQUEST"),
         {u"بموافقتي (أردّ خلال المهلة)", u"Sur demande", u"On request (I reply in time)"}},
        {QStringLiteral("mode_short_INSTANT"), {u"فوري", u"Instantané", u"Instant"}},
        {QStringLiteral("mode_short_REQUEST"), {u"بموافقتي", u"Sur demande", u"On request"}},

        // The unit form.
        {QStringLiteral("edit_unit"), {u"تعديل الوحدة", u"Modifier l'unité", u"Edit unit"}},
        {QStringLiteral("name"), {u"الاسم", u"Nom", u"Name"}},
        {QStringLiteral("in_fr"), {u" · Français", u" · Français", u" · Français"}},
        {QStringLiteral("in_en"), {u" · English", u" · English", u" · English"}},
        {QStringLiteral("type"), {u"النوع", u"Type", u"Type"}},
        {QStringLiteral("description"), {u"الوصف", u"Description", u"Description"}},
        {QStringLiteral("lang_ar"), {u"العربية", u"العربية", u"العربية"}},
        {QStringLiteral("lang_fr"), {u"Français", u"Français", u"Français"}},
        {QStringLiteral("lang_en"), {u"English", u"English", u"English"}},
        {QStringLiteral("address"), {u"العنوان", u"Adresse", u"Address"}},
        {QStringLiteral("price"),
         {u"سعر الليلة (دج)", u"Prix par nuit (DA)", u"Price per night (DA)"}},
        {QStringLiteral("min_nights"), {u"أقل عدد ليالٍ", u"Nuits minimum", u"Minimum nights"}},
        {QStringLiteral("max_guests"), {u"أقصى عدد ضيوف", u"Nombre max d'invités", u"Max guests"}},
        {QStringLiteral("quantity"),
         {u"عدد النسخ المتطابقة", u"Nombre d'unités identiques", u"Identical units"}},
        {QStringLiteral("mode"), {u"نمط الحجز", u"Mode de réservation", u"Booking mode"}},
        {QStringLiteral("photos"),
         {u"صور الوحدة (حتى 10، الأولى هي الرئيسية)",
          u"Photos de l'unité (10 max, la première est la principale)",
          u"Unit photos (up to 10, the first is the main one)"}},
        {QStringLiteral("amenities"), {u"الخصائص", u"Équipements", u"Amenities"}},
        {QStringLiteral("unit_rules"),
         {u"شروط هذه الوحدة", u"Règles de cette unité", u"Rules for this unit"}},
        {QStringLiteral("housekeeping"), {u"حالة التنظيف", u"État du ménage", u"Housekeeping"}},
        {QStringLiteral("being_cleaned"), {u"قيد التنظيف", u"En ménage", u"Being cleaned"}},
        {QStringLiteral("dirty"), {u"متسخة", u"Sales", u"Dirty"}},
        {QStringLiteral("decrease"), {u"إنقاص", u"Diminuer", u"Decrease"}},
        {QStringLiteral("increase"), {u"زيادة", u"Augmenter", u"Increase"}},
        {QStringLiteral("cancel"), {u"إلغاء", u"Annuler", u"Cancel"}},
        {QStringLiteral("save"), {u"حفظ", u"Enregistrer", u"Save"}},
        {QStringLiteral("check_fields"),
         {u"تحقق من الحقول.", u"Vérifiez les champs.", u"Check the fields."}},
        {QStringLiteral("saved"), {u"تم الحفظ.", u"Enregistré.", u"Saved."}},

        // The checklists and the property rules dialog.
        {QStringLiteral("value"), {u"القيمة", u"Valeur", u"Value"}},
        {QStringLiteral("org_rules_explain"),
         {u"تسري على كل وحدات المنشأة، وشرط الوحدة يغلب شرط المنشأة. تُعرض للزبون ولا تُفرض آلياً.",
          u"Elles s’appliquent à toutes les unités, la règle d’une unité l’emporte. Affichées aux "
          u"clients, non imposées automatiquement.",
          u"They apply to all units; a unit rule overrides a property rule. Shown to customers, "
          u"not enforced automatically."}},
        {QStringLiteral("trait_COMFORT"), {u"الراحة", u"Confort", u"Comfort"}},
        {QStringLiteral("trait_WELLNESS"),
         {u"العافية والترفيه", u"Bien-être et loisirs", u"Wellness and leisure"}},
        {QStringLiteral("trait_LOCATION"), {u"الموقع", u"Emplacement", u"Location"}},
        {QStringLiteral("trait_SERVICES"), {u"الخدمات", u"Services", u"Services"}},
        {QStringLiteral("trait_SUITABILITY"), {u"الملاءمة", u"Adaptation", u"Suitability"}},
        {QStringLiteral("trait_GUESTS"), {u"نوع النزلاء", u"Type de clients", u"Guest type"}},
        {QStringLiteral("trait_PROHIBITED"), {u"ممنوعات", u"Interdictions", u"Prohibited"}},
        {QStringLiteral("trait_POLICY"), {u"تنظيمية", u"Organisation", u"Organisation"}},
    };
    return t;
}

// The single place the table is read. Every public function below goes through it with the
// caller's language code unchanged.
QString lookup(const QString &lang, const QString &key)
{
    return UnitsTexts::forLanguage(lang)(key);
}

} // namespace

QString unitsText(const QString &lang, const QString &key)
{
    return lookup(lang, key);
}

// The has check keeps the prefixed key from ever being returned. For example, "COMFORT" becomes
// "trait_COMFORT", which is found, so the translated label is returned. "SPA" becomes "trait_SPA",
// which is not found, so the function returns "SPA" rather than "trait_SPA".
QString traitCategoryLabel(const QString &lang, const QString &category)
{
    const QString key = QStringLiteral("trait_") + category;
    return UnitsTexts::has(key) ? lookup(lang, key) : category;
}

// Unlike the other labels, an unknown code falls back to the "cat_TOURIST" row instead of the code
// itself. An empty code gives "cat_", and a lower-case "hotel" gives "cat_hotel"; neither is
// found, so both show the tourist-stay label.
QString unitCategoryLabel(const QString &lang, const QString &category)
{
    const QString key = QStringLiteral("cat_") + category;
    return lookup(lang, UnitsTexts::has(key) ? key : QStringLiteral("cat_TOURIST"));
}

// Same pattern as traitCategoryLabel: a mode with no "mode_" row is shown as its raw code.
QString bookingModeLabel(const QString &lang, const QString &mode)
{
    const QString key = QStringLiteral("mode_") + mode;
    return UnitsTexts::has(key) ? lookup(lang, key) : mode;
}

// "mode_short_" is a separate prefix, so a mode can have a long label without a short one. In that
// case the card shows the raw code.
QString bookingModeShort(const QString &lang, const QString &mode)
{
    const QString key = QStringLiteral("mode_short_") + mode;
    return UnitsTexts::has(key) ? lookup(lang, key) : mode;
}

QString ruleCountText(const QString &lang, qint64 count)
{
    // Zero is answered before pluralPick, because only the one and other forms are passed to it.
    if (count == 0)
        return lookup(lang, QStringLiteral("rules_none"));
    // Arabic says "شرط واحد" for one and "{n} شروط" for every other count.
    const QString language = textColumn(lang) == 0 ? QStringLiteral("ar") : lang;
    // textColumn gives 0 for every code except "fr" and "en", so pluralPick receives "ar" for
    // those codes. This matches the Arabic column. For example, "de" gives column 0 and the
    // language "ar". Negative counts are passed to pluralPick unchanged.
    return pluralPick(language, count,
                      {.one = lookup(lang, QStringLiteral("rules_one")),
                       .other = lookup(lang, QStringLiteral("rules_other"))});
}
