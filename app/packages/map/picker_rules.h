#pragma once

#include "packages/map/tile_math.h"

#include <QString>

// The rules the picker applies when the user confirms a place.
namespace picker_rules {

inline constexpr int kMaxAddressLength = 300;

// Algeria's latitude and longitude bounds, both ends included.
bool insideAlgeria(tile_math::LatLng point);

// The text to return: the typed or resolved candidate, else the resolved text, else `pinText`
// (each needs 3 characters after trimming), cut to the address limit.
QString confirmedText(const QString &candidate, const QString &resolved, const QString &pinText);

// The first `limit` UTF-16 units of `text`, one less when the cut would split a surrogate pair.
QString cutText(const QString &text, int limit);

} // namespace picker_rules
