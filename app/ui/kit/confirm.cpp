/*
 * Builds a yes/no dialog on a DialogFrame over the context's window, with the question's optional
 * text above a stretch and Cancel then Confirm as its buttons, waits for it, and gives true only
 * when it ends accepted. This coroutine deletes the dialog later unless it was destroyed while
 * waiting.
 */
#include "ui/kit/confirm.h"

#include "l10n/tables/ops_strings.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/label.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTextMinWidth = 320;
constexpr int kMaxWidth = 520;
} // namespace

QCoro::Task<bool> confirm(QWidget *context, Question question)
{
    const OpsStrings t = OpsStrings::of(context);
    // A null context gives a dialog with no parent.
    auto *dialog = new DialogFrame(context ? context->window() : nullptr);
    dialog->setObjectName(question.area + QStringLiteral("-dialog"));
    dialog->setMaximumWidth(kMaxWidth);
    auto *body = new QWidget;
    body->setMinimumWidth(kTextMinWidth);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    if (!question.text.isEmpty()) {
        QLabel *text = label(question.text, QmTextStyle::bodyMedium, 0, Wrap::yes);
        text->setObjectName(question.textKey);
        column->addWidget(text);
    }
    column->addStretch(1);
    QPushButton *cancel = textButton(t(QStringLiteral("cancel")));
    cancel->setObjectName(question.area + QStringLiteral("-cancel"));
    cancel->setMinimumHeight(kDialogButtonMinHeight);
    auto *yes = new QPushButton(t(QStringLiteral("confirm")));
    yes->setObjectName(question.area + QStringLiteral("-confirm"));
    yes->setMinimumSize(kDialogButtonMinWidth, kDialogButtonMinHeight);
    // Confirm is passed last, so setContent makes it the main button that Enter from a field
    // presses.
    dialog->setContent(question.title, body, {cancel, yes});
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    // Nothing to fill: the keyboard starts on Cancel, marked as a Tab marks it, so that an Enter
    // pressed at once changes nothing. Tab reaches Confirm.
    focusMarked(cancel);

    // The dialog can be destroyed while the coroutine waits (its window closed); the guard then
    // reads null, the answer counts as not confirmed and nothing is deleted twice.
    QPointer<DialogFrame> guard(dialog);
    const int answer = co_await waitForDialog(dialog);
    const bool confirmed = guard && answer == QDialog::Accepted;
    if (guard)
        guard->deleteLater();
    co_return confirmed;
}
