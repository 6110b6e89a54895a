#include "ui/ops/rooms/tasks_tab.h"

#include "data/ops_api.h"
#include "data/start_step.h"
#include "data/write_once.h"
#include "domain/localized_name.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/error_line.h"
#include "ui/kit/form_dialog.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/load_view.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_field.h"
#include "ui/ops/rooms/rooms_common.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// These permissions are read by showRights on the controls marked with needs: work for Start and
// Finish, manage for adding.
const QString kWork = QStringLiteral("housekeeping.work");
const QString kManage = QStringLiteral("tasks.manage");

// Sends only the new status, which is one of the two that card chooses.
QCoro::Task<> changeNow(QPointer<StayController> stay, QString taskId, QString status)
{
    if (!stay || !stay->current())
        throw std::runtime_error("no property selected");
    const QJsonObject body{{QStringLiteral("status"), status}};
    co_await stay->ops()->updateTask(stay->current()->id, taskId, body);
}

// The key comes from the form's WriteOnce, so each sending of the same form carries the same key.
QCoro::Task<> createNow(QPointer<StayController> stay, QJsonObject body, QString key)
{
    if (!stay || !stay->current())
        throw std::runtime_error("no property selected");
    co_await stay->ops()->createTask(stay->current()->id, body, key);
}

// Reduces the task list to (id, title) pairs for FindRecord; sendForm uses them to recognise a
// task created by a sending whose outcome was unknown.
QCoro::Task<QList<std::pair<QString, QString>>> taskTitles(QPointer<StayController> stay)
{
    if (!stay || !stay->current())
        throw std::runtime_error("no property selected");
    const QList<StayTask> tasks = co_await stay->ops()->tasks(stay->current()->id);
    QList<std::pair<QString, QString>> out;
    for (const StayTask &t : tasks)
        out.append({t.id, t.title});
    co_return out;
}

} // namespace

// Built once, on the first call; the first entry is also the fallback kind in submit when the kind
// drop-down is gone.
const QStringList &TasksTab::kinds()
{
    static const QStringList list{QStringLiteral("CLEANING"), QStringLiteral("INSPECTION"),
                                  QStringLiteral("LAUNDRY"), QStringLiteral("OTHER")};
    return list;
}

TasksTab::TasksTab(StayController *stay, QWidget *parent) : RecordsTab(stay, parent)
{
    const OpsStrings t = OpsStrings::of(parent);
    Spec<StayTask> spec;
    spec.name = QStringLiteral("tasks");
    spec.addKey = QStringLiteral("tk-new");
    spec.addText = t(QStringLiteral("tk_add"));
    spec.addIcon = QStringLiteral("add");
    spec.addPermission = kManage;
    spec.noneTextKey = QStringLiteral("tk_none");
    spec.fetch = [](OpsApi *ops, QString orgId) { return ops->tasks(orgId); };
    spec.card = [this](const StayTask &task) { return card(task); };
    // The add button's action runs as its own step, so the constructor does not wait for the units
    // or the form.
    setUp(spec, [this] { startStep(newTaskStep(this, m_stay)); });
}

QWidget *TasksTab::card(const StayTask &task)
{
    const OpsStrings t = OpsStrings::of(this);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    QLabel *title = label(task.title, QmTextStyle::bodyLarge, 800, Wrap::yes);
    title->setObjectName(QStringLiteral("task-title-") + task.id);
    text->addWidget(title);
    QStringList parts{t(QStringLiteral("tk_k_") + task.kind)};
    if (const auto unit = unitFor(task.unitName, task.unitNameI18n, t.language()))
        parts << *unit;
    parts << t(QStringLiteral("tk_s_") + task.status);
    if (task.assigneeName)
        parts << *task.assigneeName;
    if (task.autoCreated)
        parts << t(QStringLiteral("tk_auto"));
    QLabel *details =
        label(parts.join(QStringLiteral(" · ")), QmTextStyle::bodySmall, 0, Wrap::yes);
    details->setObjectName(QStringLiteral("task-details-") + task.id);
    QmThemeContext::setColorRole(details, "muted");
    text->addWidget(details);
    row->addLayout(text, 1);

    std::optional<QString> next;
    BusyButton *button = nullptr;
    if (task.status == QLatin1String("TODO")) {
        button = new BusyButton(QStringLiteral("task-start-") + task.id);
        button->setLabel(t(QStringLiteral("tk_start")));
        next = QStringLiteral("DOING");
    } else if (task.status == QLatin1String("DOING")) {
        button = new BusyButton(QStringLiteral("task-finish-") + task.id);
        button->setLabel(t(QStringLiteral("tk_finish")));
        next = QStringLiteral("DONE");
    }
    if (button) {
        button->setAccessibleName(button->label() + QStringLiteral(" · ") + task.title);
        button->setMinimumHeight(44);
        needs(button, kWork);
        // The id and status are copied, so the click handler does not depend on the task passed
        // in.
        const QString id = task.id;
        const QString status = *next;
        connect(button, &QPushButton::clicked, this, [this, id, status, button] {
            // Busy until the answer: a double press changes the task once.
            button->setBusy(true);
            // Held as a QPointer, so changeNow sees a deleted controller and throws instead of
            // using it.
            const QPointer<StayController> stay(m_stay);
            startStep(changeStep(
                this, [stay, id, status] { return changeNow(stay, id, status); }, id, button));
        });
        row->addWidget(button, 0, Qt::AlignVCenter);
    }

    QmCardOptions options;
    options.padding = padding(Pad::listCard);
    auto *card = new QmCard(content, options);
    card->setObjectName(QStringLiteral("task-") + task.id);
    return card;
}

QCoro::Task<> TasksTab::newTaskStep(QPointer<TasksTab> self, QPointer<StayController> stay)
{
    // No form opens when the units are not given or the tab is gone meanwhile.
    const std::optional<QList<Room>> units = co_await unitsForAdd(self.data());
    if (!self || !units)
        co_return;
    const OpsStrings t = OpsStrings::of(self);

    TextField *title = textField(QStringLiteral("tk-title"), t(QStringLiteral("tk_title")));

    auto *kind = new QComboBox;
    kind->setObjectName(QStringLiteral("tk-kind"));
    kind->setMinimumHeight(44);
    for (const QString &k : kinds())
        kind->addItem(t(QStringLiteral("tk_k_") + k), k);
    kind->setAccessibleName(kind->currentText());
    // The kind's caption is the text of the kind now chosen.
    QLabel *kindCaption = nullptr;
    QWidget *kindBox = captioned(kind->currentText(), kind, &kindCaption);
    // The caption is the connection's context, so the update stops once the caption is destroyed.
    QObject::connect(kind, &QComboBox::currentIndexChanged, kindCaption, [kind, kindCaption](int) {
        kindCaption->setText(kind->currentText());
        kind->setAccessibleName(kind->currentText());
    });

    QComboBox *unit = unitChoice(QStringLiteral("tk-unit"), *units, t(QStringLiteral("unit")), stay,
                                 t.language());
    QWidget *unitBox = captioned(t(QStringLiteral("unit")), unit);

    auto *error = new ErrorLine(QStringLiteral("tk-error"));

    // Guarded pointers let submit run after the form's widgets are gone; a gone title field gives
    // an empty title, which makes no body.
    QPointer<TextField> titleField(title);
    QPointer<QComboBox> kindChoice(kind);
    QPointer<QComboBox> unitField(unit);
    QPointer<ErrorLine> errorLine(error);
    // One key for the form's task; the list is read again after a failure.
    const auto write = std::make_shared<WriteOnce>();
    FindRecord find;
    find.list = [stay] { return taskTitles(stay); };
    const std::function<void()> reread = [self] {
        if (self)
            self->reloadList();
    };
    // Each submit builds the body afresh from the fields; when newTaskBody gives none for a blank
    // title, sendForm shows it on the error line and sends nothing.
    const std::function<QCoro::Task<bool>()> submit = [stay, titleField, kindChoice, unitField,
                                                       errorLine, write, reread, find] {
        const QString kindValue =
            kindChoice ? kindChoice->currentData().toString() : kinds().first();
        const std::optional<QJsonObject> body = newTaskBody(
            kindValue, titleField ? titleField->text() : QString(), chosenUnit(unitField));
        return sendForm(
            QPointer<QWidget>(titleField.data()), errorLine, body, write,
            [stay](QJsonObject sent, QString key) { return createNow(stay, sent, key); }, reread,
            find);
    };
    const QList<QWidget *> children{title, kindBox, unitBox, error};
    // The list is read again only when the dialog reports a save and the tab still exists.
    const bool saved = co_await formDialog(self, children, submit, t(QStringLiteral("tk_add")));
    if (saved && self)
        self->reloadList();
}
