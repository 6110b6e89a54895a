/*
 * Maps each picker text key to its Arabic, French and English wording, and picks one column per
 * language. `of` turns a language code into a column index, and `t` finds the key in the table and
 * reads that column, so each accessor in the header is one table lookup.
 */
#include "packages/map/map_picker_strings.h"

#include <cstring>

namespace {
struct Entry
{
    const char *key;
    // The column order is the index `m_language` holds, so a new language needs a new column here
    // and a new branch in `of`.
    const char *text[3]; // Arabic, French, English
};

constexpr Entry kEntries[] = {
    {"searchHint",
     {"ابحث عن مكان أو عنوان", "Rechercher un lieu ou une adresse",
      "Search for a place or address"}},
    {"searchEmpty", {"لا نتائج لهذا البحث.", "Aucun résultat.", "No results."}},
    {"searchUnavailable",
     {"البحث عن العنوان غير متاح الآن. ثبّت الدبوس على المكان.",
      "La recherche d'adresse est indisponible. Placez le repère sur l'emplacement.",
      "Address search is unavailable right now. Drop the pin on the spot."}},
    {"myLocation", {"موقعي الحالي", "Ma position", "My location"}},
    {"locationFailed",
     {"تعذّر تحديد موقعك. اسمح بالموقع أو ثبّت الدبوس بيدك.",
      "Position introuvable. Autorisez la localisation ou placez le repère à la main.",
      "Couldn't get your location. Allow location access or place the pin by hand."}},
    {"outsideAlgeria",
     {"هذا الموقع خارج الجزائر. ضع الدبوس على المكان الصحيح.",
      "Cet emplacement est hors d'Algérie. Placez le repère au bon endroit.",
      "This location is outside Algeria. Drop the pin on the right spot."}},
    {"confirm", {"تأكيد الموقع", "Confirmer l'emplacement", "Confirm location"}},
    {"pinText",
     {"موقع محدد على الخريطة", "Position choisie sur la carte", "Location picked on the map"}},
    {"credit",
     {"© OpenStreetMap", "© contributeurs OpenStreetMap", "© OpenStreetMap contributors"}},
    {"streetLabel", {"العنوان من الدبوس", "Adresse du repère", "Address from the pin"}},
    {"addressLabel",
     {"العنوان كما يراه الزبون والسائق", "L'adresse vue par le client et le livreur",
      "The address customers and drivers see"}},
    {"addressHint",
     {"الشارع والحي، وعلامة قريبة إن وُجدت", "Rue et quartier, et un repère proche si possible",
      "Street and area, plus a nearby landmark if any"}},
    {"editAddress", {"تعديل العنوان", "Modifier l'adresse", "Edit address"}},
    {"resolving",
     {"جارٍ قراءة اسم الشارع…", "Lecture du nom de la rue…", "Reading the street name…"}},
    {"pinFirst",
     {"حرّك الخريطة أو اضغط على المكان أو ابحث عنه",
      "Déplacez la carte, touchez l'emplacement ou cherchez-le",
      "Move the map, tap the spot, or search for it"}},
};
} // namespace

MapPickerStrings MapPickerStrings::of(const QString &lang)
{
    // Any other code, the empty string included, gets column 0; "FR" is not "fr", so it also gets
    // Arabic.
    if (lang == QLatin1String("fr"))
        return MapPickerStrings(1);
    if (lang == QLatin1String("en"))
        return MapPickerStrings(2);
    return MapPickerStrings(0);
}

QString MapPickerStrings::t(const char *key) const
{
    // A linear scan with `strcmp` over the fifteen entries; keys are matched by their characters,
    // not by pointer.
    for (const Entry &e : kEntries) {
        if (std::strcmp(e.key, key) == 0) {
            // A null column falls back to the Arabic text in column 0.
            const char *text = e.text[m_language] ? e.text[m_language] : e.text[0];
            return QString::fromUtf8(text);
        }
    }
    // An unknown key comes back as the key itself, so a missing entry shows up on screen instead
    // of as blank text.
    return QString::fromLatin1(key);
}
