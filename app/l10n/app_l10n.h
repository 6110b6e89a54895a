#pragma once

#include "domain/property_records.h"

#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <utility>

class QWidget;

// The application's texts in one language. Each language is one subclass (app_l10n_ar.cpp,
// app_l10n_fr.cpp, app_l10n_en.cpp); a screen adds a pure virtual member here and its text in
// each of them, so a missing translation does not compile.
class AppL10n
{
public:
    // Error messages in the order they are looked up: (code, message).
    using ErrorTable = QList<std::pair<QString, QString>>;
    static constexpr int kBookingStatusCount = static_cast<int>(BookingStatus::noShow) + 1;
    using StatusNames = std::array<QString, kBookingStatusCount>;

    virtual ~AppL10n() = default;

    // The instance for the language of a view (Arabic outside a localised root). Defined beside
    // the widgets, in ui_language.cpp.
    static const AppL10n &of(const QWidget *context);
    // The shared instance for a language code; any unsupported code gives the Arabic one.
    static const AppL10n &forLanguage(const QString &code);

    // "ar", "fr" or "en"; the plural rules follow it.
    virtual QString localeName() const = 0;

    // The window title.
    virtual QString appTitle() const = 0;
    // "Language": the language chooser's tooltip and heading.
    virtual QString languageLabel() const = 0;

    // "Minimum stay for this unit: 3 nights."
    virtual QString pickMinNights(qint64 nights) const = 0;

    // Booking status names in the order of BookingStatus.
    virtual const StatusNames &bookingStatusNames() const = 0;

    virtual const ErrorTable &errorMessages() const = 0;
    virtual QString errorUnexpected() const = 0;
};

// A new table for a language code; throws std::invalid_argument for an unsupported one.
std::unique_ptr<AppL10n> lookupAppL10n(const QString &code);

// The message for an error code (compared exactly); the generic message for any other code.
QString errorText(const AppL10n &l10n, const QString &code);

// The name of a booking status, given as the booking-state enumeration (in its index order).
template <typename Status> QString statusLabel(const AppL10n &l10n, Status status)
{
    static_assert(std::is_enum_v<Status>, "statusLabel takes the booking-state enumeration");
    const auto index = static_cast<std::size_t>(status);
    const AppL10n::StatusNames &names = l10n.bookingStatusNames();
    return index < names.size() ? names[index] : QString();
}
