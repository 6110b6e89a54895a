/*
 * English texts as fixed strings and static tables. Status names are matched by position and error
 * messages are keyed by the bare server code. pickMinNights chooses between two plural forms by
 * the locale name and the count.
 */
#include "l10n/app_l10n_languages.h"
#include "l10n/plural.h"

using namespace Qt::StringLiterals;

QString AppL10nEn::appTitle() const
{
    return QStringLiteral("QUELMAR Stay");
}

QString AppL10nEn::languageLabel() const
{
    return QStringLiteral("Language");
}

QString AppL10nEn::pickMinNights(qint64 nights) const
{
    // English has only the one and other forms, and the other form carries {n} for the count.
    const QString phrase =
        pluralPick(localeName(), nights,
                   {.one = QStringLiteral("1 night"), .other = QStringLiteral("{n} nights")});
    // The chosen phrase is appended after the colon and closed with a period.
    return QStringLiteral("Minimum stay for this unit: ") + phrase + QLatin1Char('.');
}

const AppL10n::StatusNames &AppL10nEn::bookingStatusNames() const
{
    // Eight names in the same positional order as the Arabic list and the status keys. The order
    // must move together with the status enum.
    static const StatusNames names{
        QStringLiteral("Awaiting reply"), QStringLiteral("Confirmed"), QStringLiteral("Declined"),
        QStringLiteral("Expired"),        QStringLiteral("Cancelled"), QStringLiteral("Checked in"),
        QStringLiteral("Completed"),      QStringLiteral("No-show"),
    };
    return names;
}

const AppL10n::ErrorTable &AppL10nEn::errorMessages() const
{
    // Built once on first use and keyed by the exact server code, without an "err." prefix. A code
    // missing here gets errorUnexpected's text.
    static const ErrorTable table{
        {u"NETWORK"_s, u"Cannot reach the server. Make sure it is running."_s},
        {u"UNIT_EXISTS"_s, u"A unit with this name already exists."_s},
        {u"UNIT_HAS_BOOKINGS"_s, u"It has upcoming confirmed bookings."_s},
        {u"INVALID_HOUSEKEEPING"_s, u"Dirty + cleaning exceeds the unit count."_s},
        {u"VALIDATION"_s, u"Check the fields."_s},
        {u"REQUEST_EXPIRED"_s, u"The reply time for this request is over."_s},
        {u"NOT_AVAILABLE"_s, u"The unit is no longer available."_s},
        {u"BLOCK_CONFLICT"_s, u"Cannot block over a confirmed booking."_s},
        {u"TOO_EARLY"_s, u"Not possible before the arrival day."_s},
        {u"TOO_MANY_GUESTS"_s, u"The number of guests exceeds the unit's capacity."_s},
        {u"MIN_NIGHTS"_s, u"The stay is shorter than this unit's minimum nights."_s},
        {u"INVALID_STAY"_s, u"Invalid dates (departure after arrival, one month at most)."_s},
        {u"STAY_TOO_LONG"_s, u"Maximum stay is 29 nights. For monthly rentals, use Lodmira."_s},
        {u"BLOCKED_DATES"_s, u"These dates are blocked by the owner (maintenance or closure)."_s},
        {u"INVALID_DISCOUNT"_s,
         u"Invalid discount: it cannot exceed the stay price or make the booking free."_s},
        {u"PRESENT_NOT_TODAY"_s, u"A guest who is present arrives today: set the arrival date "
                                 u"to today or choose \u201cGuest absent\u201d."_s},
        {u"PAY_PLAN_REQUIRES_PRESENT"_s, u"Payment at registration is for a present guest only."_s},
        {u"INVALID_DEPARTURE"_s, u"The departure date must fall after the first night and before "
                                 u"the end of the booking."_s},
        {u"EARLY_DEPARTURE_OWNER_ONLY"_s, u"Early departure applies to reception bookings only."_s},
        {u"WAIVE_REASON_REQUIRED"_s, u"Enter the waiver reason (3 characters minimum)."_s},
        {u"WAIVER_FORBIDDEN"_s, u"Only the owner or a manager can waive the penalty."_s},
        {u"NOTHING_TO_WAIVE"_s, u"There is no penalty to waive for this departure."_s},
        {u"INVALID_STATE"_s, u"Not allowed in the current booking state."_s},
    };
    return table;
}

QString AppL10nEn::errorUnexpected() const
{
    // The fallback for any error code that the table lacks.
    return QStringLiteral("An unexpected error occurred.");
}
