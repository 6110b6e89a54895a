/*
 * Shows a form dialog for the organisation's rules, explained by a short muted note and edited
 * through a checklist, and saves them through the controller. The checklist writes each change
 * into a shared list that the Save slot captures. Each Save click starts saveRules with a snapshot
 * of that list. saveRules marks the dialog busy, awaits the controller, then either accepts the
 * dialog and shows a message on the window, or shows the error and lets the user retry. QPointers
 * are checked before each object is used after an await.
 */
#include "ui/ops/units/org_rules_dialog.h"

#include "data/start_step.h"
#include "l10n/app_l10n.h"
#include "l10n/tables/units_texts.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_theme.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/form_dialog.h"
#include "ui/kit/label.h"
#include "ui/ops/units/trait_checklists.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

QCoro::Task<> saveRules(QPointer<FormDialog> dialog, QPointer<StayController> stay,
                        QPointer<QWidget> window, QList<RuleSel> rules)
{
    // This returns early if the dialog or controller is gone, or if a save is already running, so
    // repeated clicks send only one request.
    if (!dialog || !stay || dialog->saving())
        co_return;
    dialog->setSaving(true);
    dialog->setError(std::nullopt);
    const ActionCode code = co_await stay->saveOrgRules(rules);
    // During the await the dialog may have been deleted or closed. In that case nothing more is
    // touched.
    if (!dialog || !dialog->isVisible())
        co_return;
    // An empty code means the save succeeded.
    if (!code) {
        const QString saved = unitsText(dialog, "saved");
        dialog->accept();
        if (window)
            showMessage(window, saved);
        co_return;
    }
    // On failure Save is enabled again and the code's localized text is shown, so the user can
    // retry with the same form.
    dialog->setSaving(false);
    dialog->setError(errorText(AppL10n::of(dialog), *code));
}

} // namespace

QCoro::Task<> showOrgRules(QWidget *context, StayController *stay)
{
    if (!context || !stay)
        co_return;
    QPointer<QWidget> window(context->window());
    QPointer<StayController> controller(stay);
    const QString title = unitsText(context, "org_rules");
    auto *dialog = new FormDialog(context, title,
                                  {.dialog = QStringLiteral("org-rules-dialog"),
                                   .save = QStringLiteral("org-rules-save"),
                                   .error = QStringLiteral("org-rules-error")},
                                  {}, unitsText(context, "save"));
    QPointer<FormDialog> guard(dialog);

    QLabel *explain =
        label(unitsText(context, "org_rules_explain"), QmTextStyle::bodySmall, 0, Wrap::yes);
    QmThemeContext::setColorRole(explain, "muted");
    explain->setObjectName(QStringLiteral("org-rules-explain"));
    dialog->fields()->addWidget(explain);
    // The form's list: the controller's until the checklist reports a change.
    auto rules = std::make_shared<QList<RuleSel>>(stay->rules());
    dialog->fields()->addWidget(new RuleChecklist(
        stay->catalog().rules, *rules, [rules](const QList<RuleSel> &next) { *rules = next; },
        dialog));
    dialog->fields()->addStretch(1);
    QObject::connect(dialog, &FormDialog::saveClicked, dialog, [guard, controller, window, rules] {
        // The list is copied at click time, so edits made while a save is in flight do not change
        // that request.
        startStep(saveRules(guard, controller, window, *rules));
    });

    co_await waitForDialog(dialog);
    // After the dialog finishes, it is deleted later, and only if it still exists.
    if (guard)
        guard->deleteLater();
}
