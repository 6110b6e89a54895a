#pragma once

#include "domain/ops_records.h"
#include "domain/property_records.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The booking file's rules that need no widget: the amount a payment starts with, the checks of
// the add-guest form, the body of a change and what saving the internal note sends.

// One night's share of a per-night booking (the total over the nights, rounded up, at most what
// is due); for any other booking the whole due amount.
qint64 suggestedPaymentMinor(const Booking &booking, const Folio &folio);
// An amount as the amount field starts with it: formatDinarAmount without its narrow spaces.
QString amountFieldText(qint64 minor);

// The add-guest form's entry with its values trimmed, or none when one of them fails its check.
std::optional<GuestEntry> guestFromForm(const QString &fullName, const QString &birthDate,
                                        const QString &nationality, const QString &idType,
                                        const QString &idNumber);

// What the edit tab holds.
struct BookingChange
{
    QString checkIn;
    QString checkOut;
    QString unitId;
    QString totalText; // a front-desk booking's new total as typed; blank keeps the total
};

// The modify body: only the keys that differ from the booking, and the new total of a front-desk
// booking. None when the total is typed but is not an amount: the form refuses it.
std::optional<QJsonObject> modifyBody(const Booking &booking, const BookingChange &change);

// What saving the internal note sends: the trimmed text, null (std::nullopt inside) to clear a
// note the page knows of, or nothing at all (outer none) for a blank field when the page knows
// of no note, so a note it never showed is not wiped.
std::optional<std::optional<QString>> noteToSend(const std::optional<QString> &known,
                                                 const QString &fieldText);
