#pragma once

#include "l10n/string_table.h"

#include <QString>

class QWidget;

// The texts of the calendar, bookings and housekeeping pages in one language ("fr", "en";
// Arabic for any other code). A key missing in that language falls back to Arabic, then to the
// key itself.
class FrontdeskStrings : public StringTable<FrontdeskStrings>
{
public:
    static const TextTable &texts();

    // "3 new": the figure of the marketplace bookings card.
    QString newBookings(qint64 count) const;
    // "Last 90 days": how far back the closed bookings reach.
    QString lastDays(qint64 days) const;
    // "Requests", and " (2)" after it while requests wait.
    QString requestsTab(qint64 pending) const;
};
