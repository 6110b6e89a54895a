#pragma once

#include "domain/property_records.h"
#include "l10n/string_table.h"

#include <QString>

#include <memory>

class QWidget;

// The application's texts, in Arabic, French and English.
class AppL10n : public StringTable<AppL10n>
{
public:
    static const TextTable &texts();

    // The view for the language of a widget (Arabic outside a localised root). Defined beside
    // the widgets, in ui_language.cpp.
    static const AppL10n &of(const QWidget *context);
    // The shared view for a language code; any unsupported code gives the Arabic one.
    static const AppL10n &forLanguage(const QString &code) { return shared(code); }

    // "ar", "fr" or "en"; the plural rules follow it.
    QString localeName() const { return language(); }

    // The window title.
    QString appTitle() const { return (*this)(QStringLiteral("appTitle")); }
    // "Language": the language chooser's tooltip and heading.
    QString languageLabel() const { return (*this)(QStringLiteral("languageLabel")); }

    // "Minimum stay for this unit: 3 nights."
    QString pickMinNights(qint64 nights) const;

    QString bookingStatusName(BookingStatus status) const;
    // The generic message of an error code without one of its own.
    QString errorUnexpected() const { return (*this)(QStringLiteral("errorUnexpected")); }
};

// A new view for a language code; throws std::invalid_argument for an unsupported one.
std::unique_ptr<AppL10n> lookupAppL10n(const QString &code);

// The message for an error code (compared exactly); the generic message for any other code.
QString errorText(const AppL10n &l10n, const QString &code);

// The name of a booking status.
QString statusLabel(const AppL10n &l10n, BookingStatus status);
