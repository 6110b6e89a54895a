/*
 * Keeps two fixed type scales, Arabic and Latin, and picks one by the exact language code "ar".
 * qmFont turns the chosen entry into a QFont with size, weight and optional letter spacing but no
 * family. qmFontFamilies supplies the families separately, so the two combine at the window's
 * font.
 */
#include "theme/qm_type_scale.h"

#include <array>

namespace {

using Scale = std::array<QmTextSpec, 14>;

// Entries follow the enum's order because qmTextSpec indexes by the enumerator's value. The
// array's 14 slots match the enum's 14 enumerators, and no Arabic entry sets letter spacing.
const Scale kArabic{{
    {26, 1.5385, 700}, // displayLarge
    {26, 1.5385, 700}, // displayMedium
    {26, 1.5385, 700}, // headlineLarge
    {20, 1.6, 700},    // headlineMedium
    {20, 1.6, 700},    // headlineSmall
    {20, 1.6, 700},    // titleLarge
    {20, 1.6, 700},    // titleMedium
    {13, 1.6923, 500}, // titleSmall
    {16, 1.75, 400},   // bodyLarge
    {16, 1.75, 400},   // bodyMedium
    {13, 1.6923, 500}, // bodySmall
    {15, 1.3333, 600}, // labelLarge
    {13, 1.6923, 500}, // labelMedium
    {13, 1.6923, 500}, // labelSmall
}};

// A fourth field is letter spacing in absolute pixels: -0.5 tightens displayLarge and 0.96 widens
// labelSmall.
const Scale kLatin{{
    {48, 1.0833, 800, -0.5}, // displayLarge
    {36, 1.1667, 700},       // displayMedium
    {28, 1.2857, 700},       // headlineLarge
    {22, 1.3636, 600},       // headlineMedium
    {18, 1.4444, 600},       // headlineSmall
    {22, 1.3636, 600},       // titleLarge
    {18, 1.4444, 600},       // titleMedium
    {14, 1.5714, 400},       // titleSmall
    {16, 1.5, 400},          // bodyLarge
    {14, 1.5714, 400},       // bodyMedium
    {12, 1.5, 500},          // bodySmall
    {15, 1.3333, 600},       // labelLarge
    {12, 1.5, 500},          // labelMedium
    {12, 1.3333, 600, 0.96}, // labelSmall
}};

} // namespace

QmTextSpec qmTextSpec(QmTextStyle style, const QString &language)
{
    // Only exactly "ar" selects the Arabic scale; "ar-EG" or "AR" get the Latin one.
    const Scale &scale = language == QLatin1String("ar") ? kArabic : kLatin;
    return scale[static_cast<std::size_t>(style)];
}

QStringList qmFontFamilies(const QString &language)
{
    if (language == QLatin1String("ar")) {
        return {QStringLiteral("Cairo"), QStringLiteral("Poppins"),
                QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Sans"),
                QStringLiteral("DejaVu Sans")};
    }
    return {QStringLiteral("Poppins"), QStringLiteral("Cairo"), QStringLiteral("Noto Sans"),
            QStringLiteral("Noto Sans Arabic"), QStringLiteral("DejaVu Sans")};
}

QFont qmFont(QmTextStyle style, const QString &language, int weightOverride)
{
    const QmTextSpec spec = qmTextSpec(style, language);
    QFont font;
    font.setPixelSize(spec.size);
    // An override above 0 replaces the scale's weight, while 0 or a negative value keeps it. A
    // headlineMedium set with 800 gives 800 instead of the Latin 600.
    font.setWeight(QFont::Weight(weightOverride > 0 ? weightOverride : spec.weight));
    // Spacing is set only when the entry has one, leaving QFont's default otherwise.
    if (spec.letterSpacing)
        font.setLetterSpacing(QFont::AbsoluteSpacing, *spec.letterSpacing);
    return font;
}
