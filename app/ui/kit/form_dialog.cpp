/*
 * Builds a form dialog: a fixed-width column of fields, an optional error line, Cancel and a
 * busy-capable Save. `formDialog` wires Save to `submitOnce` and then awaits the dialog's result
 * without a nested loop. `submitOnce` marks the dialog as saving and awaits the submit action. It
 * then closes the dialog when the action gives true, and otherwise lets the user edit and try
 * again. A QPointer guards each step after an await, since the dialog may be gone by then.
 */
#include "ui/kit/form_dialog.h"

#include "data/start_step.h"
#include "l10n/tables/ops_strings.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/error_line.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <typeinfo>

namespace {

constexpr int kColumnWidth = 440;

QCoro::Task<> submitOnce(QPointer<FormDialog> dialog, std::function<QCoro::Task<bool>()> submit)
{
    // Saving first disables Cancel and shows Save as busy.
    dialog->setSaving(true);
    bool done = false;
    try {
        done = co_await submit();
    } catch (const std::exception &e) {
        // The submit action reports its own failures; one that escapes is a fault of ours.
        qWarning("[ops] dialog submit failed: %s", typeid(e).name());
    } catch (...) {
        qWarning("[ops] dialog submit failed");
    }
    // The await may outlast the dialog, so nothing is touched once it is deleted.
    if (!dialog)
        co_return;
    if (done)
        dialog->done(QDialog::Accepted);
    else
        dialog->setSaving(false);
}

} // namespace

FormDialog::FormDialog(QWidget *context, const QString &title, const Keys &keys,
                       const QList<QWidget *> &children, std::optional<QString> saveLabel)
    : DialogFrame(context ? context->window() : nullptr)
{
    const OpsStrings t = OpsStrings::of(context);
    setObjectName(keys.dialog);
    setMaximumSize(kMaxWidth, kMaxHeight);

    auto *column = new QWidget;
    column->setFixedWidth(kColumnWidth);
    m_fields = new QVBoxLayout(column);
    m_fields->setContentsMargins(0, 0, 0, 0);
    m_fields->setSpacing(0);
    for (QWidget *child : children)
        m_fields->addWidget(child);

    if (keys.error)
        m_error = new ErrorLine(*keys.error);
    m_cancel = textButton(t(QStringLiteral("cancel")));
    m_cancel->setObjectName(keys.dialog + QStringLiteral("-cancel"));
    m_cancel->setMinimumHeight(kDialogButtonMinHeight);
    m_save = new BusyButton(keys.save);
    m_save->setLabel(saveLabel.value_or(t(QStringLiteral("save"))));
    m_save->setMinimumSize(kDialogButtonMinWidth, kDialogButtonMinHeight);
    setContent(title, column, {m_cancel, m_save}, m_error);

    // Escape is Cancel, and Cancel waits while Save runs.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] {
        // A press while a save runs is dropped, so `submit` never runs twice at once.
        if (!saving())
            Q_EMIT saveClicked();
    });
}

void FormDialog::setError(const std::optional<QString> &text)
{
    if (m_error)
        m_error->setError(text.value_or(QString()));
}

std::optional<QString> FormDialog::error() const
{
    // A hidden error line has no failure to report, whatever text it still holds.
    if (!m_error || m_error->isHidden())
        return std::nullopt;
    return m_error->text();
}

void FormDialog::setSaving(bool saving)
{
    setRequestRunning(saving);
    m_save->setBusy(saving);
    // Cancel is off while saving, so the dialog cannot be rejected before the outcome shows.
    m_cancel->setEnabled(!saving);
}

QCoro::Task<bool> formDialog(QWidget *context, QList<QWidget *> children,
                             std::function<QCoro::Task<bool>()> submit, QString title,
                             std::optional<QString> saveLabel)
{
    auto *dialog = new FormDialog(context, title, {}, children, std::move(saveLabel));
    // The stretch keeps the children at the top of the column.
    dialog->fields()->addStretch();
    QPointer<FormDialog> guard(dialog);
    QObject::connect(dialog, &FormDialog::saveClicked, dialog,
                     [guard, submit] { startStep(submitOnce(guard, submit)); });
    const int result = co_await waitForDialog(dialog);
    // deleteLater rather than delete, since the dialog may still be in its own signal handling.
    if (guard)
        guard->deleteLater();
    co_return result == QDialog::Accepted;
}
