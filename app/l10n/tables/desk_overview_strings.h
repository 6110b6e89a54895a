#pragma once

#include "l10n/string_table.h"

#include <QString>

class QWidget;

// The texts of the front desk's overview pages (calendar and its chart, bookings list,
// housekeeping board) in one language ("fr", "en"; Arabic for any other code). A key missing in
// that language falls back to Arabic, then to the key itself. The today page and the booking
// sheet have their own table (DeskStrings): a key may be in both with other texts ("hk_dirty").
class DeskOverviewStrings : public StringTable<DeskOverviewStrings>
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
