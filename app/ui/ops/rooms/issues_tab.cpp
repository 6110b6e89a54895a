/*
 * Builds the maintenance reports tab: a card per report with its priority, status details, photos
 * and, until it is resolved, buttons that change its status, plus a form that reports a new issue
 * with photos. The add button runs reportStep, which loads the units, builds the form and awaits
 * formDialog. The dialog's save calls submitReport, which waits in photosSettled for every photo
 * still on its way, then posts through sendForm and reportNow. One ReportForm per opening is
 * shared by the attach button, each attachPhoto coroutine and the save lambda; it holds the photo
 * addresses, the count of photos on their way and the write keys. Status buttons run updateStep,
 * which asks for a resolution note when resolving and hands the write to changeStep.
 */
#include "ui/ops/rooms/issues_tab.h"

#include "data/ops_api.h"
#include "data/shared_future.h"
#include "data/start_step.h"
#include "data/write_once.h"
#include "domain/localized_name.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/outline_pill.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/error_line.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/form_dialog.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/load_view.h"
#include "ui/kit/net_photo.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_field.h"
#include "ui/ops/rooms/rooms_common.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <stdexcept>

namespace {

// Permission names read by needs and showRights: kReport hides the add button from members who
// lack it, kManage hides each card's status buttons.
const QString kReport = QStringLiteral("maintenance.report");
const QString kManage = QStringLiteral("maintenance.manage");
// The size given to every NetPhoto, both in the report form and on the cards.
constexpr int kThumb = 56;

// Throws when the controller is gone or no property is selected, so the failure reaches
// changeStep's runWrite like any other failed write.
QCoro::Task<> updateNow(QPointer<StayController> stay, QString reportId, QJsonObject body)
{
    if (!stay || !stay->current())
        throw std::runtime_error("no property selected");
    co_await stay->ops()->updateIssue(stay->current()->id, reportId, body);
}

// `key` is the form's WriteOnce key handed in by sendForm, so a resend of the same report carries
// the same key.
QCoro::Task<> reportNow(QPointer<StayController> stay, QJsonObject body, QString key)
{
    if (!stay || !stay->current())
        throw std::runtime_error("no property selected");
    co_await stay->ops()->reportIssue(stay->current()->id, body, key);
}

// The form's FindRecord list: reads the current property's reports as (id, title) pairs, so that a
// report sent with an unknown outcome can be looked for by title.
QCoro::Task<QList<std::pair<QString, QString>>> reportTitles(QPointer<StayController> stay)
{
    if (!stay || !stay->current())
        throw std::runtime_error("no property selected");
    const QList<MaintenanceReport> reports = co_await stay->ops()->maintenance(stay->current()->id);
    QList<std::pair<QString, QString>> out;
    for (const MaintenanceReport &r : reports)
        out.append({r.id, r.title});
    co_return out;
}

// Writes the field's text into the string updateStep reads once the dialog has returned; a field
// already deleted leaves it empty.
QCoro::Task<bool> keepNote(QPointer<TextField> field, std::shared_ptr<QString> note)
{
    // Save closes the note dialog at once, whatever it holds.
    *note = field ? field->text() : QString();
    co_return true;
}

// What one opening of the report form holds besides its fields.
struct ReportForm
{
    // Read by attachPhoto at each pick; a controller gone or without a property drops the pick.
    QPointer<StayController> stay;
    // A copy of the tab's picker, so a pick still runs with it after the tab has gone.
    IssuesTab::ImagePicker picker;
    QPointer<QWidget> photoRow; // gone once the form has closed
    QStringList photos;         // the addresses attached, in the order their uploads ended
    int pending = 0;            // picks and uploads on their way
    // The picks and uploads on their way, by number: each ends true unless it lost its photo.
    QList<std::pair<int, SharedFuture<bool>>> attaching;
    // The last number handed out, counting up from 1; each number marks one attachPhoto's entry in
    // `attaching`.
    int attaches = 0;
    // The report's one key, and each photo's: a resend after an unknown outcome is the same
    // write for the server.
    std::shared_ptr<WriteOnce> write = std::make_shared<WriteOnce>();
    // Set by reportStep to list the property's reports; sendForm uses it to look for the report
    // after an unknown outcome.
    FindRecord find;
    // attachPhoto calls take with a photo's bytes before its upload and settle with the same bytes
    // and key afterwards, failed or not.
    UploadKeys photoKeys;

    // Completes and removes the entry with this number. A number no longer listed is ignored, so
    // each future is set at most once.
    void attached(int number, bool kept)
    {
        for (qsizetype i = 0; i < attaching.size(); ++i) {
            if (attaching.at(i).first == number) {
                SharedFuture<bool> done = attaching.takeAt(i).second;
                done.set(kept);
                return;
            }
        }
    }
};

// Waits for every pick and upload on its way, those started meanwhile included. False when one
// of them failed: its error has been shown and the report is not sent without its photo.
QCoro::Task<bool> photosSettled(std::shared_ptr<ReportForm> form)
{
    // Example: uploads 1 and 2 on their way, 1 fails. settled turns false and the loop still waits
    // for 2 before returning false.
    bool settled = true;
    // The list is read again on each pass, so an attach begun while an earlier one is awaited is
    // waited for as well.
    while (!form->attaching.isEmpty()) {
        // Number and future are copied before the await, because attached removes the entry during
        // the suspension and a reference into the list would dangle.
        const int number = form->attaching.first().first;
        const SharedFuture<bool> done = form->attaching.first().second;
        if (!co_await done)
            settled = false;
        // attached has normally taken the entry out already; removing by number covers the case
        // where it has not, and cannot touch any other entry.
        form->attaching.removeIf([number](const auto &a) { return a.first == number; });
    }
    co_return settled;
}

QCoro::Task<> attachPhoto(std::shared_ptr<ReportForm> form);

// Lays out the attached photos and, while the photos attached and on their way are fewer than
// five, the attach button.
void showPhotos(const std::shared_ptr<ReportForm> &form)
{
    QWidget *row = form->photoRow;
    if (!row)
        return;
    // The row's layout is always the FlowLayout that reportStep made for it.
    auto *flow = static_cast<FlowLayout *>(row->layout());
    // The button may be the sender of the click being handled: hidden now, deleted later.
    while (QLayoutItem *item = flow->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // The thumbnails are rebuilt from `photos` on every call and named by their index.
    for (qsizetype i = 0; i < form->photos.size(); ++i) {
        auto *photo = new NetPhoto(form->photos.at(i), kThumb, row);
        photo->setObjectName(QStringLiteral("mt-thumb-") + QString::number(i));
        flow->addWidget(photo);
    }
    // Example: 3 photos attached and 2 on their way, against a limit of 5, give 5, which is not
    // less than 5, so no button is added.
    if (form->photos.size() + form->pending < kMostIssuePhotos) {
        const OpsStrings t = OpsStrings::of(row);
        auto *attach = new QPushButton(t(QStringLiteral("mt_photo")), row);
        attach->setObjectName(QStringLiteral("mt-photo"));
        attach->setProperty("qmVariant", QStringLiteral("outlined"));
        attach->setIcon(materialIcon(QStringLiteral("add_a_photo"), QmThemeContext::qm(row).ink));
        attach->setMinimumHeight(44);
        attach->setCursor(Qt::PointingHandCursor);
        // The row is the connection's context, so clicks stop reaching the lambda once the row is
        // deleted; the lambda holds the form alive while the button exists.
        QObject::connect(attach, &QPushButton::clicked, row,
                         [form] { startStep(attachPhoto(form)); });
        flow->addWidget(attach);
    }
    // Widgets added to a row that is already visible stay hidden until they are shown explicitly.
    for (int i = 0; i < flow->count(); ++i)
        flow->itemAt(i)->widget()->show();
}

QCoro::Task<> attachPhoto(std::shared_ptr<ReportForm> form)
{
    // A photo on its way holds its place: a report never carries more than five.
    if (!form->photoRow || form->photos.size() + form->pending >= kMostIssuePhotos)
        co_return;
    // pending rises before the picker opens, so the showPhotos call just below drops the button at
    // the limit and a second click cannot go past it.
    ++form->pending;
    const int number = ++form->attaches;
    // The entry is listed before the first suspension, so a save pressed while the picker is open
    // waits for this photo.
    form->attaching.append({number, SharedFuture<bool>()});
    showPhotos(form);
    std::optional<PickedImage> picked;
    // A picker that throws counts as nothing picked.
    try {
        picked = co_await form->picker();
    } catch (...) {
        picked.reset();
    }
    // A cancelled pick, a closed form, or a controller that is gone or has no property drops the
    // pick without uploading it.
    if (!picked || !form->photoRow || !form->stay || !form->stay->current()) {
        --form->pending;
        showPhotos(form);
        form->attached(number, true); // nothing picked, nothing lost
        co_return;
    }
    const OpsStrings t = OpsStrings::of(form->photoRow);
    const QString org = form->stay->current()->id;
    std::exception_ptr failure;
    QString address;
    // A key for these bytes, returned to photoKeys by settle once the upload has ended.
    const QString key = form->photoKeys.take(picked->bytes);
    OpsApi *ops = form->stay->ops();
    const QByteArray bytes = picked->bytes;
    // The lambda captures the API pointer, property id and bytes by value, so the upload does not
    // read the form again.
    const std::function<QCoro::Task<QString>(QString, QString)> upload =
        [ops, org, bytes](QString name, QString writeKey) {
            return ops->uploadImage(org, bytes, name, writeKey);
        };
    try {
        address = co_await uploadOrCopy(upload, picked->name, key);
    } catch (...) {
        failure = std::current_exception();
    }
    form->photoKeys.settle(picked->bytes, key, failure);
    // The slot is given back whether the upload worked or not, so the attach button can return.
    --form->pending;
    // A repeat the server answered with an earlier upload's address is not attached twice.
    if (!failure && !form->photos.contains(address))
        form->photos.append(address);
    // A save waiting on this upload goes on (or stops) whatever became of the form.
    form->attached(number, !failure);
    // After the form has closed the address stays in `photos`, but nothing is shown and no message
    // is raised.
    if (!form->photoRow)
        co_return;
    if (failure)
        showMessage(form->photoRow->window(), opsErrorText(t, failure));
    showPhotos(form);
}

// Sends the report once the photos on their way have arrived, so that none is left out.
QCoro::Task<bool> submitReport(QPointer<StayController> stay, std::shared_ptr<ReportForm> form,
                               QPointer<TextField> titleField, QPointer<TextField> descriptionField,
                               QPointer<QComboBox> priorityChoice, QPointer<QComboBox> unitField,
                               QPointer<ErrorLine> errorLine, std::function<void()> reread)
{
    // A false return keeps the dialog open with its fields as they were (true closes it), so the
    // member can attach again and save again.
    if (!co_await photosSettled(form))
        co_return false;
    // A combo box already deleted falls back to NORMAL.
    const QString priorityValue =
        priorityChoice ? priorityChoice->currentData().toString() : QStringLiteral("NORMAL");
    // issueBody returns none when the trimmed title is shorter than two characters; sendForm then
    // shows the validation error and sends nothing.
    const std::optional<QJsonObject> body =
        issueBody(titleField ? titleField->text() : QString(),
                  descriptionField ? descriptionField->text() : QString(), priorityValue,
                  chosenUnit(unitField), form->photos);
    // The task is made apart and awaited by name: GCC 12 destroys the temporaries of a
    // co_await expression twice (here a lambda holding the live state's pointer).
    QCoro::Task<bool> sending = sendForm(
        QPointer<QWidget>(titleField.data()), errorLine, body, form->write,
        [stay](QJsonObject sent, QString key) { return reportNow(stay, sent, key); }, reread,
        form->find);
    co_return co_await std::move(sending);
}

} // namespace

// Built once on first use. The values are also the suffixes of the "pri_" string keys that card
// and reportStep look up.
const QStringList &IssuesTab::priorities()
{
    static const QStringList list{QStringLiteral("LOW"), QStringLiteral("NORMAL"),
                                  QStringLiteral("HIGH"), QStringLiteral("URGENT")};
    return list;
}

IssuesTab::IssuesTab(StayController *stay, ImagePicker picker, QWidget *parent)
    : RecordsTab(stay, parent), m_picker(std::move(picker))
{
    // With no picker supplied, the system's image picker is used.
    if (!m_picker)
        m_picker = [] { return pickImage(); };
    const OpsStrings t = OpsStrings::of(parent);
    Spec<MaintenanceReport> spec;
    spec.name = QStringLiteral("issues");
    spec.addKey = QStringLiteral("mt-new");
    spec.addText = t(QStringLiteral("mt_report"));
    spec.addIcon = QStringLiteral("build");
    spec.addPermission = kReport;
    spec.noneTextKey = QStringLiteral("mt_none");
    // The records are fetched for whichever property is current when the list loads.
    spec.fetch = [](OpsApi *ops, QString orgId) { return ops->maintenance(orgId); };
    spec.card = [this](const MaintenanceReport &report) { return card(report); };
    // setUp makes the add button busy before this runs; unitsForAdd, inside reportStep, makes it
    // usable again.
    setUp(spec, [this] { startStep(reportStep(this, m_stay)); });
}

QWidget *IssuesTab::card(const MaintenanceReport &report)
{
    const OpsStrings t = OpsStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    const bool resolved = report.status == QLatin1String("RESOLVED");
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel *title = label(report.title, QmTextStyle::bodyLarge, 800, Wrap::yes);
    title->setObjectName(QStringLiteral("issue-title-") + report.id);
    head->addWidget(title, 1);
    // URGENT takes the danger colour and HIGH the warning colour; LOW, NORMAL and any other value
    // take muted.
    const QColor pillColour = report.priority == QLatin1String("URGENT") ? qm.danger
                              : report.priority == QLatin1String("HIGH") ? qm.warning
                                                                         : qm.muted;
    auto *priority =
        new OutlinePill(t(QStringLiteral("pri_") + report.priority), pillColour, Qt::transparent);
    priority->setObjectName(QStringLiteral("issue-priority-") + report.id);
    head->addWidget(priority, 0, Qt::AlignTop);
    column->addLayout(head);

    // The details line reads "status · unit · reporter", each part present only when known; the
    // status text comes from the "mt_s_" key for the raw status.
    QStringList parts{t(QStringLiteral("mt_s_") + report.status)};
    if (const auto unit = unitFor(report.unitName, report.unitNameI18n, t.language()))
        parts << *unit;
    if (report.reportedBy)
        parts << *report.reportedBy;
    QLabel *details =
        label(parts.join(QStringLiteral(" · ")), QmTextStyle::bodySmall, 0, Wrap::yes);
    details->setObjectName(QStringLiteral("issue-details-") + report.id);
    QmThemeContext::setColorRole(details, "muted");
    column->addWidget(details);

    if (report.description) {
        QLabel *description = label(*report.description, QmTextStyle::bodyMedium, 0, Wrap::yes);
        description->setObjectName(QStringLiteral("issue-desc-") + report.id);
        column->addWidget(description);
    }

    if (!report.photos.isEmpty()) {
        auto *photos = new QWidget;
        auto *flow = new FlowLayout(photos, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &address : report.photos)
            flow->addWidget(new NetPhoto(address, kThumb, photos));
        photos->setObjectName(QStringLiteral("issue-photos-") + report.id);
        column->addWidget(photos);
    }

    // A resolved report offers no action at all.
    if (!resolved) {
        auto *buttons = new QWidget;
        buttons->setObjectName(QStringLiteral("issue-actions-") + report.id);
        auto *flow = new FlowLayout(buttons, 8);
        setGaps(flow, Gap::tight, Gap::none);
        // Each button's key is `key` followed by the report id, and its accessible name adds the
        // report's title so screen readers tell the cards' buttons apart.
        const auto add = [&](const QString &key, const char *text, const char *variant,
                             const QString &status) {
            auto *button = new BusyButton(key + report.id, buttons, variant);
            button->setLabel(t(QLatin1String(text)));
            button->setAccessibleName(button->label() + QStringLiteral(" · ") + report.title);
            button->setMinimumHeight(44);
            // The id is copied because the lambda outlives the report reference.
            const QString id = report.id;
            connect(button, &QPushButton::clicked, this, [this, id, status, button] {
                button->setBusy(true);
                startStep(updateStep(this, m_stay, id, status, button));
            });
            flow->addWidget(button);
        };
        // An OPEN report offers both Start work and Resolve; any other unresolved status offers
        // Resolve only.
        if (report.status == QLatin1String("OPEN"))
            add(QStringLiteral("issue-progress-"), "mt_progress", "outlined",
                QStringLiteral("IN_PROGRESS"));
        add(QStringLiteral("issue-resolve-"), "mt_resolve", nullptr, QStringLiteral("RESOLVED"));
        // showRights hides the whole button row from members without kManage.
        needs(buttons, kManage);
        column->addWidget(buttons);
    }

    QmCardOptions options;
    options.padding = padding(Pad::listCard);
    // An urgent report is framed in red until it is resolved.
    if (report.priority == QLatin1String("URGENT") && !resolved)
        options.borderName = QStringLiteral("danger");
    auto *card = new QmCard(content, options);
    card->setObjectName(QStringLiteral("issue-") + report.id);
    return card;
}

QCoro::Task<> IssuesTab::updateStep(QPointer<IssuesTab> self, QPointer<StayController> stay,
                                    QString reportId, QString status, QPointer<BusyButton> button)
{
    QString note;
    // Only resolving asks for a note; starting work is sent at once.
    if (status == QLatin1String("RESOLVED")) {
        const OpsStrings t = OpsStrings::of(self);
        TextField *field =
            textField(QStringLiteral("mt-resolution"), t(QStringLiteral("mt_resolution")));
        auto kept = std::make_shared<QString>();
        QPointer<TextField> noteField(field);
        const std::function<QCoro::Task<bool>()> submit = [noteField, kept] {
            return keepNote(noteField, kept);
        };
        const QList<QWidget *> children{field};
        const bool given =
            co_await formDialog(self, children, submit, t(QStringLiteral("mt_resolve")));
        // The tab was deleted while the dialog was open: nothing is sent.
        if (!self)
            co_return;
        if (!given) {
            // Cancelled: nothing is sent.
            if (button)
                button->setBusy(false);
            co_return;
        }
        // An empty or blank note is left out of the body by issueChangeBody.
        note = *kept;
    }
    // Example: resolving with the note "new fuse" gives {"status":"RESOLVED","resolutionNote":"new
    // fuse"}.
    const QJsonObject body = issueChangeBody(status, note);
    const std::function<QCoro::Task<>()> action = [stay, reportId, body] {
        return updateNow(stay, reportId, body);
    };
    co_await changeStep(self.data(), action, reportId, button);
}

QCoro::Task<> IssuesTab::reportStep(QPointer<IssuesTab> self, QPointer<StayController> stay)
{
    // unitsForAdd has already shown any failure as a message; none means there is no form to open.
    const std::optional<QList<Room>> units = co_await unitsForAdd(self.data());
    if (!self || !units)
        co_return;
    const OpsStrings t = OpsStrings::of(self);

    TextField *title = textField(QStringLiteral("mt-title"), t(QStringLiteral("mt_title")));
    TextField *description =
        textField(QStringLiteral("mt-desc"), t(QStringLiteral("mt_desc")),
                  TextFieldOptions{.maxLines = 3, .type = TextInput::multiline});

    auto *priority = new QComboBox;
    priority->setObjectName(QStringLiteral("mt-priority"));
    priority->setMinimumHeight(44);
    priority->setAccessibleName(t(QStringLiteral("mt_priority")));
    // Each item shows the translated name and keeps the raw priority as its data, which
    // submitReport sends.
    for (const QString &p : priorities())
        priority->addItem(t(QStringLiteral("pri_") + p), p);
    // NORMAL is selected by default, at index 1 of the list.
    priority->setCurrentIndex(priorities().indexOf(QStringLiteral("NORMAL")));
    QWidget *priorityBox = captioned(t(QStringLiteral("mt_priority")), priority);

    QComboBox *unit = unitChoice(QStringLiteral("mt-unit"), *units, t(QStringLiteral("unit")), stay,
                                 t.language());
    QWidget *unitBox = captioned(t(QStringLiteral("unit")), unit);

    // A fresh form on each opening, so photos, keys and the count of photos on their way never
    // carry over from an earlier opening.
    auto form = std::make_shared<ReportForm>();
    form->stay = stay;
    form->find.list = [stay] { return reportTitles(stay); };
    form->picker = self->m_picker;
    auto *photoRow = new QWidget;
    photoRow->setObjectName(QStringLiteral("mt-photos"));
    auto *photoFlow = new FlowLayout(photoRow, 8);
    setGaps(photoFlow, Gap::none, Gap::field);
    form->photoRow = photoRow;
    // With no photos yet, this first call lays out only the attach button.
    showPhotos(form);

    auto *error = new ErrorLine(QStringLiteral("mt-error"));

    QPointer<TextField> titleField(title);
    QPointer<TextField> descriptionField(description);
    QPointer<QComboBox> priorityChoice(priority);
    QPointer<QComboBox> unitField(unit);
    QPointer<ErrorLine> errorLine(error);
    const std::function<void()> reread = [self] {
        if (self)
            self->reloadList();
    };
    // The lambda holds the form by shared pointer, so the form outlives this coroutine for as long
    // as the dialog can call save.
    const std::function<QCoro::Task<bool>()> submit =
        [stay, form, titleField, descriptionField, priorityChoice, unitField, errorLine, reread] {
            return submitReport(stay, form, titleField, descriptionField, priorityChoice, unitField,
                                errorLine, reread);
        };
    const QList<QWidget *> children{title, description, priorityBox, unitBox, photoRow, error};
    const bool saved = co_await formDialog(self, children, submit, t(QStringLiteral("mt_report")));
    // After a successful save the list is read again, if the tab still exists.
    if (saved && self)
        self->reloadList();
}
