#include "l10n/app_l10n.h"

#include "l10n/app_l10n_languages.h"

#include <stdexcept>

const AppL10n &AppL10n::forLanguage(const QString &code)
{
    static const AppL10nAr ar;
    static const AppL10nFr fr;
    static const AppL10nEn en;
    if (code == QLatin1String("fr"))
        return fr;
    if (code == QLatin1String("en"))
        return en;
    return ar;
}

std::unique_ptr<AppL10n> lookupAppL10n(const QString &code)
{
    if (code == QLatin1String("ar"))
        return std::make_unique<AppL10nAr>();
    if (code == QLatin1String("fr"))
        return std::make_unique<AppL10nFr>();
    if (code == QLatin1String("en"))
        return std::make_unique<AppL10nEn>();
    throw std::invalid_argument("unsupported locale");
}

QString errorText(const AppL10n &l10n, const QString &code)
{
    for (const auto &[key, message] : l10n.errorMessages()) {
        if (key == code)
            return message;
    }
    return l10n.errorUnexpected();
}

QString statusLabel(const AppL10n &l10n, BookingStatus status)
{
    const auto index = static_cast<std::size_t>(status);
    const AppL10n::StatusNames &names = l10n.bookingStatusNames();
    return index < names.size() ? names[index] : QString();
}
