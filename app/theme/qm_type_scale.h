#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

enum class QmTextStyle {
    displayLarge,
    displayMedium,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

// One style of the type scale: pixel size, line height as a factor of the size, weight 100-900.
struct QmTextSpec
{
    int size = 0;
    qreal lineHeight = 1;
    int weight = 400;
    std::optional<qreal> letterSpacing = {};
};

// Arabic has its own, calmer scale; every other language the Latin one.
QmTextSpec qmTextSpec(QmTextStyle style, const QString &language);

// Font families in order of preference: Cairo then Poppins for Arabic, the reverse otherwise,
// followed by the Debian fonts that stand in when neither is installed.
QStringList qmFontFamilies(const QString &language);

// Only size, weight and spacing are set, so the family comes from the window's font.
QFont qmFont(QmTextStyle style, const QString &language, int weightOverride = 0);
