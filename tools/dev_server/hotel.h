#pragma once

#include <QJsonObject>
#include <QString>

namespace devserver {

class Market;

// A hotel room as the unit form creates it.
QJsonObject hotelRoom(const QString &name);

// The demo property grown to a hotel's: `units` units, then `stays` stays back to back on each
// unit (one to three nights, a night free now and then) from three weeks ago; the past ones
// completed, those running today checked in, a few past arrivals left waiting ("not arrived"),
// the rest confirmed. One of today's arrivals is named `longName` when it is not empty.
struct HotelSize
{
    int units = 300;
    int stays = 3200;
    QString longName;
};

// The market's clock must add `shiftDays` days to the time it gives: a stay begun before today
// is made on its first day, as it would have been. `shiftDays` is 0 again when this returns.
void growToHotel(Market &m, qint64 &shiftDays, const HotelSize &size);

} // namespace devserver
