#pragma once

#include "domain/ops_report_records.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// The documents of the operations screens: the printable invoice and period report, the report
// as a table and the guest register. The builders are pure (no widgets; ui/ops/print_export
// prints and saves them); a required field that is missing or of the wrong kind throws
// FormatError.

// The invoice object of one booking as a printable page in the language `lang`.
QString invoiceHtml(const QJsonObject &invoice, const QString &lang);
// The period report as a printable page titled with the property's name.
QString reportHtml(const StayReport &report, const QString &lang, const QString &propertyName);
// The period report as CSV text, every cell quoted (the byte-order mark is not included).
QString reportCsv(const StayReport &report);
// The guest register as CSV text: a bare header line, then one quoted line per entry.
QString registerCsv(const QList<QJsonObject> &entries, const QString &lang);

namespace documents {
// One CSV cell: the value's text form quoted, inner quotes doubled. Text that a spreadsheet
// would run as a formula (beginning with "=", "+", "-", "@", a tab or a carriage return) gets a
// leading apostrophe; numbers are written as they are.
QString csvCell(const QJsonValue &value);
// A CSV file's bytes: the UTF-8 byte-order mark, then the text in UTF-8.
QByteArray csvBytes(const QString &text);
// The suggested file name of the report's table: "stay-report-" and its first day.
QString reportCsvName(const StayReport &report);
inline constexpr char kRegisterFileName[] = "guest-register.csv";
} // namespace documents
