#pragma once

#include <QString>

#include <array>

// One of Algeria's 58 wilayas: two-digit code, Arabic name, Latin name (French and English).
struct Wilaya
{
    const char *code;
    const char *arabic;
    const char *latin;

    // The Arabic name for "ar", the Latin name for any other language code.
    QString name(const QString &lang) const;
};

// The 58 wilayas in the order of their codes.
extern const std::array<Wilaya, 58> wilayas;

// The name of the wilaya whose code equals `code` exactly, in `lang`; the code itself otherwise.
QString wilayaName(const QString &code, const QString &lang);
