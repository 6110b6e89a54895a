/*
 * A latitude/longitude box check and the address-text shortening the picker's rules rely on.
 */
#include "packages/map/picker_rules.h"

namespace picker_rules {

bool insideAlgeria(tile_math::LatLng point)
{
    return point.lat >= 18.9 && point.lat <= 37.2 && point.lng >= -8.7 && point.lng <= 12.0;
}

QString cutText(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text;
    int end = limit;
    // Size is counted in UTF-16 units; a cut that would split a surrogate pair drops its high half
    // and returns limit−1 units.
    if (end > 0 && text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate())
        --end;
    return text.left(end);
}

QString confirmedText(const QString &candidate, const QString &resolved, const QString &pinText)
{
    QString text = candidate.trimmed();
    // Typed text under 3 characters after trimming gives way to the resolved street, and then to
    // `pinText`.
    if (text.size() < 3)
        text = resolved.trimmed();
    if (text.size() < 3)
        text = pinText;
    return cutText(text, kMaxAddressLength);
}

} // namespace picker_rules
