#pragma once

#include "domain/ops_report_records.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>

class QWidget;
class OpsApi;

// The documents of the operations screens: the printable invoice and period report, the report
// as a table and the guest register. The builders are pure; a required field that is missing
// or of the wrong kind throws FormatError.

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

// Inside a coroutine, name the builder before awaiting these: GCC 12 frees the captures of a
// lambda temporary written inside a co_await twice.

// Builds a page and hands it to the browser to print. A failure to build (the request that
// fetches its data, a missing field) shows its text, a failure to print the generic text, both
// only while `context` is still shown; nothing is thrown. True when the page was handed over.
QCoro::Task<bool> printDocument(QWidget *context, std::function<QCoro::Task<QString>()> build);
QCoro::Task<bool> printDocument(QWidget *context, std::function<QString()> build);

// Builds CSV text and saves it where the user chooses. Failures show as for printing; a
// cancelled save dialog shows nothing. True when the file was written.
QCoro::Task<bool> exportCsv(QWidget *context, QString fileName, std::function<QString()> build);

// The guest register from 30 days before to 30 days after `today` (the property's day,
// "YYYY-MM-DD"), saved as CSV. A failed request is shown by the run helper and ends the export
// before any dialog.
QCoro::Task<> exportGuestRegister(QWidget *context, OpsApi *ops, QString orgId, QString today);
