#include "l10n/app_l10n_languages.h"
#include "l10n/plural.h"

QString AppL10nEn::appTitle() const
{
    return QStringLiteral("QUELMAR Stay");
}

QString AppL10nEn::language() const
{
    return QStringLiteral("Language");
}

QString AppL10nEn::pickMinNights(qint64 nights) const
{
    const QString phrase = pluralPick(localeName(), nights,
                                      {.one = QStringLiteral("1 night"),
                                       .other = QStringLiteral("{n} nights")});
    return QStringLiteral("Minimum stay for this unit: ") + phrase + QLatin1Char('.');
}

const AppL10n::StatusNames &AppL10nEn::bookingStatusNames() const
{
    static const StatusNames names{
        QStringLiteral("Awaiting reply"), QStringLiteral("Confirmed"),  QStringLiteral("Declined"),
        QStringLiteral("Expired"),        QStringLiteral("Cancelled"),  QStringLiteral("Checked in"),
        QStringLiteral("Completed"),      QStringLiteral("No-show"),
    };
    return names;
}

const AppL10n::ErrorTable &AppL10nEn::errorMessages() const
{
    static const ErrorTable table{
        {u"NETWORK"_qs, u"Cannot reach the server. Make sure it is running."_qs},
        {u"UNIT_EXISTS"_qs, u"A unit with this name already exists."_qs},
        {u"UNIT_HAS_BOOKINGS"_qs, u"It has upcoming confirmed bookings."_qs},
        {u"INVALID_HOUSEKEEPING"_qs, u"Dirty + cleaning exceeds the unit count."_qs},
        {u"VALIDATION"_qs, u"Check the fields."_qs},
        {u"REQUEST_EXPIRED"_qs, u"The reply time for this request is over."_qs},
        {u"NOT_AVAILABLE"_qs, u"The unit is no longer available."_qs},
        {u"BLOCK_CONFLICT"_qs, u"Cannot block over a confirmed booking."_qs},
        {u"TOO_EARLY"_qs, u"Not possible before the arrival day."_qs},
        {u"TOO_MANY_GUESTS"_qs, u"The number of guests exceeds the unit's capacity."_qs},
        {u"MIN_NIGHTS"_qs, u"The stay is shorter than this unit's minimum nights."_qs},
        {u"INVALID_STAY"_qs, u"Invalid dates (departure after arrival, one month at most)."_qs},
        {u"STAY_TOO_LONG"_qs, u"Maximum stay is 29 nights. For monthly rentals, use Lodmira."_qs},
        {u"BLOCKED_DATES"_qs, u"These dates are blocked by the owner (maintenance or closure)."_qs},
        {u"INVALID_DISCOUNT"_qs,
         u"Invalid discount: it cannot exceed the stay price or make the booking free."_qs},
        {u"PRESENT_NOT_TODAY"_qs, u"A guest who is present arrives today: set the arrival date "
                                  u"to today or choose \u201cGuest absent\u201d."_qs},
        {u"PAY_PLAN_REQUIRES_PRESENT"_qs, u"Payment at registration is for a present guest only."_qs},
        {u"INVALID_DEPARTURE"_qs, u"The departure date must fall after the first night and before "
                                  u"the end of the booking."_qs},
        {u"EARLY_DEPARTURE_OWNER_ONLY"_qs, u"Early departure applies to reception bookings only."_qs},
        {u"WAIVE_REASON_REQUIRED"_qs, u"Enter the waiver reason (3 characters minimum)."_qs},
        {u"WAIVER_FORBIDDEN"_qs, u"Only the owner or a manager can waive the penalty."_qs},
        {u"NOTHING_TO_WAIVE"_qs, u"There is no penalty to waive for this departure."_qs},
        {u"INVALID_STATE"_qs, u"Not allowed in the current booking state."_qs},
    };
    return table;
}

QString AppL10nEn::errorUnexpected() const
{
    return QStringLiteral("An unexpected error occurred.");
}
