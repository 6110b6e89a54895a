#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

class QWidget;
class OpsApi;

// Printing the operations screens' documents and saving their tables: the browser, the save
// dialog and the messages of a failure. The documents themselves are built in l10n/documents.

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
