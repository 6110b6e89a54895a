/*
 * Builds a modal form dialog around the given widgets and runs the caller's submit step when Save
 * is pressed, keeping the dialog busy until that step ends. A true result accepts the dialog; a
 * false result or an exception re-enables it for another try. The outer task waits for the dialog
 * to finish and reports whether it was accepted.
 */
#include "ui/kit/ops_dialog.h"

#include "data/start_step.h"
#include "l10n/tables/ops_strings.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <typeinfo>

namespace {

// Holds the two buttons so that submitOnce can switch them while a submit runs.
class FormDialog : public KitDialog
{
public:
    explicit FormDialog(QWidget *parent) : KitDialog(parent) {}

    // Escape is Cancel, and Cancel waits while Save runs.
    void setBusy(bool busy)
    {
        setRequestRunning(busy);
        save->setBusy(busy);
        cancel->setEnabled(!busy);
    }
    bool busy() const { return requestRunning(); }

    BusyButton *save = nullptr;
    QPushButton *cancel = nullptr;
};

QCoro::Task<> submitOnce(QPointer<FormDialog> dialog, std::function<QCoro::Task<bool>()> submit)
{
    // Busy is set before the first await, so a second Save press during the submit fails the busy
    // check in the click handler.
    dialog->setBusy(true);
    bool done = false;
    try {
        // An exception counts as a failure: it is logged by type name and the dialog stays open.
        done = co_await submit();
    } catch (const std::exception &e) {
        // The submit action reports its own failures; one that escapes is a fault of ours.
        qWarning("[ops] dialog submit failed: %s", typeid(e).name());
    } catch (...) {
        qWarning("[ops] dialog submit failed");
    }
    // The dialog may have been closed and deleted while the submit was awaited.
    if (!dialog)
        co_return;
    if (done)
        dialog->done(QDialog::Accepted);
    else
        dialog->setBusy(false);
}

} // namespace

QCoro::Task<bool> opsDialog(QWidget *context, QList<QWidget *> children,
                            std::function<QCoro::Task<bool>()> submit, QString title,
                            std::optional<QString> saveLabel)
{
    const OpsStrings t = OpsStrings::of(context);
    // The dialog is parented to the context's window, or has no parent when there is no context.
    auto *dialog = new FormDialog(context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("ops-dialog"));
    auto *column = new QWidget;
    column->setFixedWidth(440);
    auto *box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    for (QWidget *child : children)
        box->addWidget(child);
    box->addStretch();

    dialog->cancel = textButton(t(QStringLiteral("cancel")));
    dialog->cancel->setObjectName(QStringLiteral("ops-dialog-cancel"));
    dialog->save = new BusyButton(QStringLiteral("ops-dialog-save"));
    dialog->save->setLabel(saveLabel.value_or(t(QStringLiteral("save"))));
    dialog->save->setDefault(true);
    buildDialogFrame(dialog, title, column, {dialog->cancel, dialog->save});

    QPointer<FormDialog> guard(dialog);
    QObject::connect(dialog->cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(dialog->save, &QPushButton::clicked, dialog, [guard, submit] {
        if (guard && !guard->busy())
            startStep(submitOnce(guard, submit));
    });
    // Cancel rejects the dialog; submitOnce accepts it after a submit that gives true.
    const int result = co_await waitForDialog(dialog);
    // Deleted later, and only if it still exists, since it may already be gone when the wait ends.
    if (guard)
        guard->deleteLater();
    co_return result == QDialog::Accepted;
}
