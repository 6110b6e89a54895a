#include "ui/ops/booking_file/booking_file_rules.h"

#include "l10n/money.h"

#include <QRegularExpression>

// For per-night plans it suggests one period's share, rounded up, clamped between zero and what is
// still due. For example a total of 10000 over 3 periods gives 3334, and with 2000 due it suggests
// 2000. Any other plan, or a per-night plan with no periods, suggests the whole amount due.
qint64 suggestedPaymentMinor(const Booking &booking, const Folio &folio)
{
    if (booking.payPlan == QLatin1String("PER_NIGHT") && booking.periods >= 1) {
        const qint64 share = (booking.totalMinor + booking.periods - 1) / booking.periods;
        return std::clamp<qint64>(share, 0, std::max<qint64>(0, folio.dueMinor));
    }
    return folio.dueMinor;
}

QString amountFieldText(qint64 minor)
{
    // The narrow no-break spaces from the formatted amount are removed, so the field holds only
    // characters the member can type.
    return formatDinarAmount(minor).remove(QChar(0x202F));
}

std::optional<GuestEntry> guestFromForm(const QString &fullName, const QString &birthDate,
                                        const QString &nationality, const QString &idType,
                                        const QString &idNumber)
{
    // The date is checked only for the YYYY-MM-DD shape, not as a real day. The id must be 4 to 30
    // letters, digits, spaces or hyphens.
    static const QRegularExpression day(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    static const QRegularExpression number(QStringLiteral("^[A-Za-z0-9 -]{4,30}$"));
    GuestEntry e;
    e.fullName = fullName.trimmed();
    e.birthDate = birthDate.trimmed();
    e.nationality = nationality.trimmed();
    // The id type is the only field kept as given, without trimming.
    e.idType = idType;
    e.idNumber = idNumber.trimmed();
    if (e.fullName.size() < 2 || !day.match(e.birthDate).hasMatch() || e.nationality.size() < 2 ||
        !number.match(e.idNumber).hasMatch())
        return std::nullopt;
    return e;
}

// Only fields that differ from the booking are sent, so an unchanged form gives an empty object. A
// total is read only for "OWNER" bookings with a non-blank amount. An amount that does not parse
// rejects the whole change.
std::optional<QJsonObject> modifyBody(const Booking &booking, const BookingChange &change)
{
    QJsonObject body;
    if (change.checkIn != booking.checkIn)
        body.insert(QStringLiteral("checkIn"), change.checkIn);
    if (change.checkOut != booking.checkOut)
        body.insert(QStringLiteral("checkOut"), change.checkOut);
    if (change.unitId != booking.unitId)
        body.insert(QStringLiteral("unitId"), change.unitId);
    if (booking.source == QLatin1String("OWNER") && !change.totalText.trimmed().isEmpty()) {
        const std::optional<qint64> total = parseDinarToMinor(change.totalText);
        if (!total)
            return std::nullopt;
        body.insert(QStringLiteral("totalMinor"), *total);
    }
    return body;
}

// There are three outcomes. Typed text sets the note. A blank field with no saved note sends
// nothing (nullopt). A blank field over a saved note gives a present but empty value, which means
// clearing the note.
std::optional<std::optional<QString>> noteToSend(const std::optional<QString> &known,
                                                 const QString &fieldText)
{
    const QString text = fieldText.trimmed();
    if (!text.isEmpty())
        return std::optional<QString>(text);
    if (!known || known->trimmed().isEmpty())
        return std::nullopt;
    return std::optional<QString>();
}
