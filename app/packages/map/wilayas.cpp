/*
 * Holds the fixed table of wilayas and looks their names up by code. Each entry keeps its names as
 * UTF-8 byte strings, which Wilaya::name turns into a QString only when asked. wilayaName walks
 * the table in order, returns the name of the first entry whose code matches, and falls back to
 * the code it was given.
 */
#include "packages/map/wilayas.h"

// The codes are two-digit strings with a leading zero, so a lookup with "1" instead of "01"
// matches no entry.
const std::array<Wilaya, 58> wilayas = {{
    {"01", "أدرار", "Adrar"},
    {"02", "الشلف", "Chlef"},
    {"03", "الأغواط", "Laghouat"},
    {"04", "أم البواقي", "Oum El Bouaghi"},
    {"05", "باتنة", "Batna"},
    {"06", "بجاية", "Béjaïa"},
    {"07", "بسكرة", "Biskra"},
    {"08", "بشار", "Béchar"},
    {"09", "البليدة", "Blida"},
    {"10", "البويرة", "Bouira"},
    {"11", "تمنراست", "Tamanrasset"},
    {"12", "تبسة", "Tébessa"},
    {"13", "تلمسان", "Tlemcen"},
    {"14", "تيارت", "Tiaret"},
    {"15", "تيزي وزو", "Tizi Ouzou"},
    {"16", "الجزائر", "Alger"},
    {"17", "الجلفة", "Djelfa"},
    {"18", "جيجل", "Jijel"},
    {"19", "سطيف", "Sétif"},
    {"20", "سعيدة", "Saïda"},
    {"21", "سكيكدة", "Skikda"},
    {"22", "سيدي بلعباس", "Sidi Bel Abbès"},
    {"23", "عنابة", "Annaba"},
    {"24", "قالمة", "Guelma"},
    {"25", "قسنطينة", "Constantine"},
    {"26", "المدية", "Médéa"},
    {"27", "مستغانم", "Mostaganem"},
    {"28", "المسيلة", "M'Sila"},
    {"29", "معسكر", "Mascara"},
    {"30", "ورقلة", "Ouargla"},
    {"31", "وهران", "Oran"},
    {"32", "البيض", "El Bayadh"},
    {"33", "إليزي", "Illizi"},
    {"34", "برج بوعريريج", "Bordj Bou Arréridj"},
    {"35", "بومرداس", "Boumerdès"},
    {"36", "الطارف", "El Tarf"},
    {"37", "تندوف", "Tindouf"},
    {"38", "تيسمسيلت", "Tissemsilt"},
    {"39", "الوادي", "El Oued"},
    {"40", "خنشلة", "Khenchela"},
    {"41", "سوق أهراس", "Souk Ahras"},
    {"42", "تيبازة", "Tipaza"},
    {"43", "ميلة", "Mila"},
    {"44", "عين الدفلى", "Aïn Defla"},
    {"45", "النعامة", "Naâma"},
    {"46", "عين تموشنت", "Aïn Témouchent"},
    {"47", "غرداية", "Ghardaïa"},
    {"48", "غليزان", "Relizane"},
    {"49", "تيميمون", "Timimoun"},
    {"50", "برج باجي مختار", "Bordj Badji Mokhtar"},
    {"51", "أولاد جلال", "Ouled Djellal"},
    {"52", "بني عباس", "Béni Abbès"},
    {"53", "عين صالح", "In Salah"},
    {"54", "عين قزام", "In Guezzam"},
    {"55", "تقرت", "Touggourt"},
    {"56", "جانت", "Djanet"},
    {"57", "المغير", "El M'Ghair"},
    {"58", "المنيعة", "El Meniaa"},
}};

QString Wilaya::name(const QString &lang) const
{
    // Only the exact code "ar" selects the Arabic name; every other language code gets the Latin
    // one.
    return QString::fromUtf8(lang == QLatin1String("ar") ? arabic : latin);
}

QString wilayaName(const QString &code, const QString &lang)
{
    // A linear scan over the 58 entries; the comparison is exact, with no trimming or case
    // folding.
    for (const Wilaya &w : wilayas) {
        if (code == QLatin1String(w.code))
            return w.name(lang);
    }
    // An unknown code comes back unchanged, so a caller can still show something for it.
    return code;
}
