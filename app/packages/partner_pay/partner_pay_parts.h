#pragma once

#include "domain/partner_pay_records.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// What the partner-pay pages and the proof dialog share, so that neither page's header needs
// the other's.

// The four colours the partner-pay pages are handed by their opener.
struct PartnerPayColors
{
    QColor positive; // credit, paid, confirmed, a picked receipt
    QColor negative; // owed, the limit reached, rejected, error lines
    QColor muted;    // secondary text, proofs under review
    QColor warning;  // close to the debt limit
};

namespace partnerpay {
using MoneyFormat = std::function<QString(qint64 minor)>;
// Completes with the picked receipt, or none when the person cancelled or picking failed.
using ReceiptPicker = std::function<QCoro::Task<std::optional<ReceiptFile>>()>;
// Today's date in property time, the days the server judges the transfer date and the
// statement's months by; the system clock unless a test gives another.
using Today = std::function<QDate()>;

// Paints a widget's text in one of the handed colours.
inline void paintText(QWidget *widget, const QColor &colour)
{
    widget->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
}
} // namespace partnerpay
