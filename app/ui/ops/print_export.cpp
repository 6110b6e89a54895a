/*
 * Runs the print and CSV-save flows of the operations screens. A document builder is awaited, any
 * exception from it is caught and turned into a message on the asking widget, and the built text
 * goes to the platform's print or download service. The synchronous printDocument wraps its
 * builder in an already-finished task, so both overloads share one path. exportGuestRegister first
 * loads the register through the write-run helper into a shared list, then hands exportCsv a
 * builder that reads that list.
 */
#include "ui/ops/print_export.h"

#include "data/ops_api.h"
#include "l10n/documents.h"
#include "l10n/language.h"
#include "l10n/tables/ops_strings.h"
#include "platform/file_services.h"
#include "theme/message_bar.h"
#include "ui/kit/run_write.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Turns a synchronous builder into a task. A throw from `build` is rethrown at the caller's
// co_await, where printDocument catches it.
QCoro::Task<QString> ready(std::function<QString()> build)
{
    co_return build();
}

// Writes the fetched entries into the shared list rather than returning them, because runWrite
// takes a task without a result.
QCoro::Task<> loadRegister(OpsApi *ops, QString org, QString from, QString to,
                           std::shared_ptr<QList<QJsonObject>> into)
{
    *into = co_await ops->guestRegister(org, from, to);
}

// Shows a failure of a document while the screen that asked for it is still shown.
void showFailure(const QPointer<QWidget> &context, const QString &text)
{
    if (context && context->isVisible())
        showMessage(context, text);
}

} // namespace

QCoro::Task<bool> printDocument(QWidget *context, std::function<QCoro::Task<QString>()> build)
{
    // The widget may be destroyed during the awaits. The guard then turns null and showFailure
    // skips the message.
    const QPointer<QWidget> guard(context);
    const OpsStrings t = OpsStrings::of(context);
    QString html;
    std::exception_ptr failure;
    try {
        // Any exception from the builder is caught, whether from a failed request or a missing
        // field, so printDocument itself never throws.
        html = co_await build();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        showFailure(guard, opsErrorText(t, failure));
        co_return false;
    }
    const bool printed = co_await printHtml(html);
    // A build failure has already returned above, so this generic text covers only the print step.
    if (!printed)
        showFailure(guard, t(u"err_generic"_s));
    co_return printed;
}

QCoro::Task<bool> printDocument(QWidget *context, std::function<QString()> build)
{
    return printDocument(context, [build = std::move(build)] { return ready(build); });
}

QCoro::Task<bool> exportCsv(QWidget *context, QString fileName, std::function<QString()> build)
{
    const QPointer<QWidget> guard(context);
    const OpsStrings t = OpsStrings::of(context);
    QByteArray bytes;
    try {
        // A throw from the builder or from the CSV encoding ends the export before any save dialog
        // opens.
        bytes = documents::csvBytes(build());
    } catch (...) {
        showFailure(guard, opsErrorText(t, std::current_exception()));
        co_return false;
    }
    const SaveOutcome outcome = co_await downloadBytes(fileName, bytes);
    // Any outcome other than failed, such as a cancelled dialog, shows nothing. Only saved returns
    // true.
    if (outcome == SaveOutcome::failed)
        showFailure(guard, t(u"err_generic"_s));
    co_return outcome == SaveOutcome::saved;
}

QCoro::Task<> exportGuestRegister(QWidget *context, OpsApi *ops, QString orgId, QString today)
{
    if (!context || !ops)
        co_return;
    const QPointer<QWidget> guard(context);
    const QString lang = uiLang(context);
    // An unparsable `today` gives an invalid QDate, and both bounds then become empty strings.
    const QDate day = QDate::fromString(today, Qt::ISODate);
    const QString from = day.addDays(-30).toString(u"yyyy-MM-dd"_s);
    const QString to = day.addDays(30).toString(u"yyyy-MM-dd"_s);
    // Named before the awaits: GCC 12 destroys a temporary std::function made inside a co_await
    // expression twice.
    auto entries = std::make_shared<QList<QJsonObject>>();
    const std::function<QCoro::Task<>()> load = [ops, orgId, from, to, entries] {
        return loadRegister(ops, orgId, from, to, entries);
    };
    const bool loaded = co_await runWrite(context, load);
    // runWrite has already shown a failed load. A context destroyed during the request also ends
    // the export here, before the dialog.
    if (!loaded || !guard)
        co_return;
    const std::function<QString()> build = [entries, lang] { return registerCsv(*entries, lang); };
    const QString fileName = QString::fromLatin1(documents::kRegisterFileName);
    co_await exportCsv(guard, fileName, build);
}
