/*
 * Builds one unit's card: the export address with copy and rotate, the embedded sync section, a
 * form that imports pasted iCal text, and the list of imports. The constructor lays out the
 * widgets and a loading view whose fetch reads the path and the imports together; the view's
 * builder stores them and calls showState, which draws the address, the last result and the rows.
 * Rotation, import and removal run as coroutine steps that hold only a QPointer to the card and
 * check it again after each await. The two keyed writes go through runWrite with a WriteOnce, and
 * settled is emitted once, after both this card's first load and the section's have ended.
 */
#include "ui/ops/channels/unit_channel.h"

#include "config/env.h"
#include "data/ops_api.h"
#include "data/start_step.h"
#include "data/write_once.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/text_format.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/confirm.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/label.h"
#include "ui/kit/load_view.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"
#include "ui/kit/text_field.h"
#include "ui/ops/channels/channel_parts.h"
#include "ui/ops/channels/ical_logic.h"
#include "ui/ops/channels/ical_sync_section.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Fills the "ch_result" text with e as the event count and s as the skipped count, so an import of
// 12 events with 3 skipped passes e=12 and s=3; used both by each import row and by the last
// result line.
QString resultText(const OpsStrings &t, const IcalImport &import)
{
    return t(QStringLiteral("ch_result"), {{QStringLiteral("e"), QString::number(import.events)},
                                           {QStringLiteral("s"), QString::number(import.skipped)}});
}

// The path and the imports, each caught on its own so that both are always awaited.
QCoro::Task<std::optional<QString>> fetchPath(OpsApi *ops, QString org, QString unitId)
{
    try {
        co_return co_await ops->icalPath(org, unitId);
    } catch (...) {
        // Any failure becomes "not read", which the view's builder takes as a reason to keep the
        // path already shown.
        co_return std::nullopt;
    }
}

// The rotated path is written into `fresh`, which rotateStep reads only once runWrite reports
// success; `key` is the one the action is called with.
QCoro::Task<> rotateNow(OpsApi *ops, QString org, QString unitId, std::shared_ptr<QString> fresh,
                        QString key)
{
    *fresh = co_await ops->icalPath(org, unitId, true, key);
}

// The created import lands in `made`, read by importStep only after a successful write.
QCoro::Task<> importNow(OpsApi *ops, QString org, QString unitId, QString name, QString ics,
                        std::shared_ptr<IcalImport> made, QString key)
{
    *made = co_await ops->importIcal(org, unitId, name, ics, key);
}

QCoro::Task<> removeNow(OpsApi *ops, QString org, QString unitId, QString importId)
{
    co_await ops->removeIcalImport(org, unitId, importId);
}

// A controller already destroyed is skipped, and its refresh failure is swallowed.
QCoro::Task<> refreshLive(QPointer<StayController> stay)
{
    if (!stay)
        co_return;
    try {
        co_await stay->refresh();
    } catch (...) {
        // Not the card's to report: it has reloaded already.
    }
}

// "The old link stops working immediately. Continue?": true only for Confirm.
QCoro::Task<bool> confirmRotation(QWidget *context)
{
    const OpsStrings t = OpsStrings::of(context);
    Question question{.area = QStringLiteral("rotate"),
                      .title = t(QStringLiteral("ch_rotate")),
                      .text = t(QStringLiteral("ch_rotate_warn")),
                      .textKey = QStringLiteral("rotate-text")};
    const bool yes = co_await confirm(context, std::move(question));
    co_return yes;
}

} // namespace

// With no current organisation, m_org stays empty.
UnitChannel::UnitChannel(StayController *stay, const QString &unitId, const QString &unitName,
                         QWidget *parent)
    : QWidget(parent), m_stay(stay), m_ops(stay->ops()),
      m_org(stay->current() ? stay->current()->id : QString()), m_unitId(unitId),
      m_rotateWrite(std::make_shared<WriteOnce>()), m_importWrite(std::make_shared<WriteOnce>()),
      m_removing(new BusyKeys(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_name = label(unitName, QmTextStyle::titleLarge, 800, Wrap::yes);
    m_name->setObjectName(QStringLiteral("channel-name-") + unitId);
    column->addWidget(m_name);
    column->addSpacing(12);
    m_exportTitle = label(QString(), QmTextStyle::titleSmall, 800, Wrap::yes);
    column->addWidget(m_exportTitle);
    column->addSpacing(6);

    const QmColors &qm = QmThemeContext::qm(this);
    m_addressRow = new QWidget;
    auto *addressLine = new QHBoxLayout(m_addressRow);
    setGaps(addressLine, Gap::none, Gap::tight);
    addressLine->setSpacing(8);
    m_address = addressLabel(QStringLiteral("ical-url-") + unitId, QString());
    addressLine->addWidget(m_address, 1);
    m_copy = iconButton(QStringLiteral("ical-copy-") + unitId, QStringLiteral("content_copy"),
                        qm.violet, QString());
    m_rotate = iconButton(QStringLiteral("ical-rotate-") + unitId, QStringLiteral("autorenew"),
                          qm.violet, QString());
    addressLine->addWidget(m_copy);
    addressLine->addWidget(m_rotate);
    m_addressRow->hide(); // until the path has come
    column->addWidget(m_addressRow);
    // Does nothing while there is no address, so a hidden or unread path is never copied.
    connect(m_copy, &QToolButton::clicked, this, [this] {
        if (const std::optional<QString> address = exportAddress()) {
            copyText(*address);
            showMessage(this, OpsStrings::of(this)(QStringLiteral("copied")));
        }
    });
    connect(m_rotate, &QToolButton::clicked, this, [this] {
        setFocusAsideWhileOff(m_rotate);
        // rotateStep turns the button back on along every path where the card still exists.
        m_rotate->setEnabled(false); // one rotation at a time
        startStep(rotateStep(this));
    });

    m_exportHint = label(QString(), QmTextStyle::bodySmall, 0, Wrap::yes);
    QmThemeContext::setColorRole(m_exportHint, "muted");
    setGaps(m_exportHint, Gap::none, Gap::section);
    column->addWidget(m_exportHint);

    // Created without a parent; adding it to the layout makes the card its parent.
    m_section = new IcalSyncSection(stay, unitId);
    m_section->setObjectName(QStringLiteral("ical-sync-") + unitId);
    connect(m_section, &IcalSyncSection::settled, this, &UnitChannel::settleOnce);
    column->addWidget(m_section);
    column->addSpacing(16);

    // The import form and the imports, built once: the loading view shows them once read, and
    // keeps them under the failure of a read again.
    auto *imports = new QWidget;
    // `outer` keeps the card's own column, and `column` is reused for the imports widget; the
    // loading view is added to `outer` below.
    auto *outer = column;
    column = new QVBoxLayout(imports);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const SectionHead importHead = addSectionHead(column);
    m_importTitle = importHead.title;
    m_importHint = importHead.hint;
    m_importName = textField(QStringLiteral("ical-name-") + unitId, QString());
    column->addWidget(m_importName);
    m_ics = textField(QStringLiteral("ical-ics-") + unitId, QString(),
                      TextFieldOptions{.maxLines = 4, .type = TextInput::multiline});
    m_ics->editor()->setLayoutDirection(Qt::LeftToRight); // iCal text reads left to right
    column->addWidget(m_ics);
    m_run = new BusyButton(QStringLiteral("ical-run-") + unitId);
    m_run->setMinimumHeight(44);
    m_run->setCursor(Qt::PointingHandCursor);
    connect(m_run, &QPushButton::clicked, this, &UnitChannel::runImport);
    auto *runRow = new QHBoxLayout;
    runRow->addWidget(m_run);
    runRow->addStretch();
    column->addLayout(runRow);
    m_result = label(QString(), QmTextStyle::bodyMedium, 700, Wrap::yes);
    m_result->setObjectName(QStringLiteral("ical-result-") + unitId);
    QmThemeContext::setColorRole(m_result, "success");
    setGaps(m_result, Gap::small, Gap::none);
    m_result->hide();
    column->addWidget(m_result);

    m_importsBox = new QWidget;
    auto *importsColumn = new QVBoxLayout(m_importsBox);
    setGaps(importsColumn, Gap::field, Gap::none);
    importsColumn->setSpacing(8);
    m_importsTitle = label(QString(), QmTextStyle::titleSmall, 800, Wrap::yes);
    importsColumn->addWidget(m_importsTitle);
    m_importRows = new KeyedRows(nullptr, 8);
    importsColumn->addWidget(m_importRows);
    // Hidden until showState finds at least one import.
    m_importsBox->hide();
    column->addWidget(m_importsBox);

    OpsApi *ops = m_ops;
    const QString org = m_org;
    // The fetch lambda captures copies rather than `this`, and the builder returns the same
    // `imports` widget on every read, so the form keeps its typed text across reloads.
    m_view = new LoadView<Read>(
        nullptr, [ops, org, unitId] { return fetch(ops, org, unitId); },
        [this, imports](QWidget *, const Read &read, const std::function<void()> &) {
            // A path that did not come keeps the one shown.
            if (read.path)
                m_path = *read.path;
            m_imports = read.imports;
            showState();
            if (!m_loaded) {
                m_loaded = true;
                settleOnce();
            }
            return imports;
        });
    m_view->setObjectName(QStringLiteral("imports-load-") + unitId);
    // A failed first load also counts as ended, so settled can still fire when nothing was read.
    connect(m_view, &LoadViewBase::loadFailed, this, [this] {
        if (!m_loaded) {
            m_loaded = true;
            settleOnce();
        }
    });
    outer->addWidget(m_view);

    // retext runs before the first read, and its showState(true) finds no path and no imports, so
    // the address row and the imports box stay hidden.
    retext();
    reload();
}

void UnitChannel::setUnitName(const QString &name)
{
    m_name->setBidiText(name);
}

std::optional<QString> UnitChannel::exportAddress() const
{
    if (!m_path)
        return std::nullopt;
    // A path that could lead elsewhere is neither shown nor copied.
    return icalAddress(Env::apiUrl(), *m_path);
}

void UnitChannel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A style change is included because the icons are recoloured from the theme in retext.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange ||
        event->type() == QEvent::StyleChange)
        retext();
}

void UnitChannel::retext()
{
    const OpsStrings t = OpsStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    m_exportTitle->setBidiText(t(QStringLiteral("ch_export")));
    m_copy->setIcon(materialIcon(QStringLiteral("content_copy"), qm.violet));
    m_copy->setAccessibleName(t(QStringLiteral("copy")));
    m_copy->setToolTip(t(QStringLiteral("copy")));
    m_rotate->setIcon(materialIcon(QStringLiteral("autorenew"), qm.violet));
    m_rotate->setAccessibleName(t(QStringLiteral("ch_rotate")));
    m_rotate->setToolTip(t(QStringLiteral("ch_rotate")));
    m_exportHint->setBidiText(t(QStringLiteral("ch_export_hint")));
    m_importTitle->setBidiText(t(QStringLiteral("ch_import")));
    m_importHint->setBidiText(t(QStringLiteral("ch_import_hint")));
    setFieldLabel(m_importName, t(QStringLiteral("ch_name")));
    setFieldLabel(m_ics, t(QStringLiteral("ch_ics")));
    m_run->setLabel(t(QStringLiteral("ch_run")));
    m_importsTitle->setBidiText(t(QStringLiteral("ch_imports")));
    // The rows are made again so that their counts and delete labels follow the new language.
    showState(true);
}

void UnitChannel::reload()
{
    m_view->reload();
}

QCoro::Task<UnitChannel::Read> UnitChannel::fetch(OpsApi *ops, QString org, QString unitId)
{
    // Both at once; the path's failure alone keeps the one shown.
    QCoro::Task<std::optional<QString>> pathTask = fetchPath(ops, org, unitId);
    // Both requests are in flight before either is awaited. A path failure is already turned into
    // "not read", while an imports failure throws out of fetch and fails the whole read.
    QCoro::Task<QList<IcalImport>> importsTask = ops->icalImports(org, unitId);
    Read read;
    read.path = co_await std::move(pathTask);
    read.imports = co_await std::move(importsTask);
    co_return read;
}

bool UnitChannel::isSettled() const
{
    // Both parts must be done; settleOnce is called from either side, so whichever finishes last
    // emits.
    return m_loaded && m_section->isSettled();
}

void UnitChannel::settleOnce()
{
    // m_settledSent keeps later calls from emitting a second time.
    if (isSettled() && !m_settledSent) {
        m_settledSent = true;
        Q_EMIT settled();
    }
}

void UnitChannel::showState(bool remake)
{
    const std::optional<QString> address = exportAddress();
    // The address is isolated as left-to-right so it reads in order inside right-to-left text.
    m_address->setBidiText(address ? ltrIsolate(*address) : QString());
    m_addressRow->setVisible(address.has_value());
    if (m_lastResult)
        m_result->setBidiText(*m_lastResult);
    m_result->setVisible(m_lastResult.has_value());
    // With `remake`, every row is built again; otherwise rows are matched to imports by id.
    if (remake)
        m_importRows->clear();
    m_importRows->sync<IcalImport>(
        m_imports, [](const IcalImport &i) { return i.id; },
        [this](const IcalImport &i) { return makeImportRow(i); });
    m_importsBox->setVisible(!m_imports.isEmpty());
}

QWidget *UnitChannel::makeImportRow(const IcalImport &import)
{
    const OpsStrings t = OpsStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    QLabel *counts = label(resultText(t, import), QmTextStyle::bodySmall, 0, Wrap::yes);
    counts->setObjectName(QStringLiteral("import-counts-") + import.id);
    QmThemeContext::setColorRole(counts, "muted");
    QToolButton *del =
        iconButton(QStringLiteral("import-del-") + import.id, QStringLiteral("delete_outline"),
                   qm.danger, t(QStringLiteral("delete")) + QStringLiteral(" · ") + import.name);
    const QString id = import.id;
    // Off from the press until a read of the imports no longer holds it.
    m_removing->bind(del, id);
    connect(del, &QToolButton::clicked, this, [this, id, del] {
        setFocusAsideWhileOff(del);
        startStep(removeStep(this, id));
    });
    return linkRow(QStringLiteral("import-") + import.id, import.name, 600, {counts}, {del});
}

QCoro::Task<> UnitChannel::rotateStep(QPointer<UnitChannel> self)
{
    const bool yes = co_await confirmRotation(self);
    // The dialog can outlive the card; nothing more is done once it is gone.
    if (!self)
        co_return;
    if (!yes) {
        self->m_rotate->setEnabled(true);
        co_return;
    }
    OpsApi *ops = self->m_ops;
    const QString org = self->m_org;
    const QString unitId = self->m_unitId;
    std::shared_ptr<WriteOnce> write = self->m_rotateWrite;
    // From the moment it is asked, the old address may be dead: it is not copied meanwhile.
    setFocusAsideWhileOff(self->m_copy);
    self->m_copy->setEnabled(false);
    // With a known last outcome, the path before this rotation is remembered in order to judge a
    // later unknown outcome.
    if (!write->unknown())
        self->m_rotateFrom = self->m_path;
    else {
        // The last rotation's reply did not come: when the address has changed since, that
        // rotation was carried out, and this press asked for nothing more.
        const std::optional<QString> now = co_await fetchPath(ops, org, unitId);
        if (!self)
            co_return;
        // For example, if m_rotateFrom was "/a" and the server now serves "/b", the earlier
        // rotation happened: its key is settled and "/b" is shown without rotating again. If the
        // answer is "/a", or the read failed, the code falls through and retries.
        if (now && *now != self->m_rotateFrom) {
            // Ends the unknown state, so the next press records its own starting path.
            write->settle(nullptr);
            self->m_rotate->setEnabled(true);
            self->m_copy->setEnabled(true);
            self->m_path = *now;
            self->showState();
            co_return;
        }
    }
    auto fresh = std::make_shared<QString>();
    const std::function<QCoro::Task<>(QString)> action = [ops, org, unitId, fresh](QString key) {
        return rotateNow(ops, org, unitId, fresh, key);
    };
    // A failure is shown: whoever rotates after a leak must know the old address still works.
    // The server may have rotated all the same (a lost reply, or a refused repeat of a rotation
    // it did): the address shown (and copied) may be dead, so none is shown until the server
    // has told which one it serves.
    const std::function<void()> forget = [self] {
        if (!self)
            return;
        self->m_path.reset();
        self->showState();
    };
    const bool rotated = co_await runWrite(self, write, action, forget);
    if (!self)
        co_return;
    // Copy comes back on whether or not the rotation went through.
    self->m_copy->setEnabled(true);
    if (rotated) {
        self->m_rotate->setEnabled(true);
        self->m_path = *fresh;
        self->showState();
        co_return;
    }
    // After a failure, the server is asked which path it serves; if this read fails too, m_path is
    // left as it is.
    const std::optional<QString> now = co_await fetchPath(ops, org, unitId);
    if (!self)
        co_return;
    if (now) {
        self->m_path = *now;
        self->showState();
    }
    self->m_rotate->setEnabled(true);
}

void UnitChannel::runImport()
{
    const QString name = m_importName->text().trimmed();
    const QString ics = m_ics->text(); // sent as typed
    // Rejected input shows the validation text and sends nothing.
    if (!importAccepted(name, ics)) {
        showMessage(this, OpsStrings::of(this)(QStringLiteral("err_validation")));
        return;
    }
    // Off while it runs: a double click imports once.
    m_run->setBusy(true);
    startStep(importStep(this, name, ics));
}

QCoro::Task<> UnitChannel::importStep(QPointer<UnitChannel> self, QString name, QString ics)
{
    OpsApi *ops = self->m_ops;
    const QString org = self->m_org;
    const QString unitId = self->m_unitId;
    const QPointer<StayController> stay = self->m_stay;
    auto made = std::make_shared<IcalImport>();
    const std::function<QCoro::Task<>(QString)> action = [ops, org, unitId, name, ics,
                                                          made](QString key) {
        return importNow(ops, org, unitId, name, ics, made, key);
    };
    std::shared_ptr<WriteOnce> write = self->m_importWrite;
    // The name and the text are joined with a NUL, so the name "ab" with the text "c" gives
    // different bytes from the name "a" with "bc".
    write->carry((name + QChar(0) + ics).toUtf8());
    // The imports are read again after a failure: the server may hold this one.
    const std::function<void()> reread = [self] {
        if (self)
            self->reload();
    };
    const bool imported = co_await runWrite(self, write, action, reread);
    if (!self)
        co_return;
    // Busy ends on success and failure alike, so a failed import can be sent again.
    self->m_run->setBusy(false);
    if (!imported)
        co_return; // the fields and the last result stay
    // Only a success sets the result line; the iCal text is cleared but the name stays, and the
    // reload then brings the new import's row.
    self->m_lastResult = resultText(OpsStrings::of(self), *made);
    self->m_ics->setText(QString());
    self->showState();
    self->reload();
    // Runs after the card's own reload, and its failure is not reported here.
    co_await refreshLive(stay);
}

QCoro::Task<> UnitChannel::removeStep(QPointer<UnitChannel> self, QString importId)
{
    // A second press while the same import is being removed sends nothing.
    if (!self || self->m_removing->busy(importId))
        co_return;
    // Kept in a unique_ptr so it can be handed to the view; on failure, or when the card is gone,
    // it is dropped when the step returns.
    auto busy = std::make_unique<BusyKeys::Scope>(*self->m_removing, importId);
    OpsApi *ops = self->m_ops;
    const QString org = self->m_org;
    const QString unitId = self->m_unitId;
    const QPointer<StayController> stay = self->m_stay;
    const std::function<QCoro::Task<>()> action = [ops, org, unitId, importId] {
        return removeNow(ops, org, unitId, importId);
    };
    // Unlike rotation and import, this write goes without a WriteOnce key.
    const bool removed = co_await runWrite(self, action);
    if (!self || !removed)
        co_return;
    // Removed, its row goes with a read that lands: pressed again meanwhile, it would send again.
    self->m_view->holdUntilRead(std::move(busy));
    self->reload();
    co_await refreshLive(stay);
}
