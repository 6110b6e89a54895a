/*
 * Lists the property's guests, one card each, with per-guest counts and spending, and lets a tap
 * edit a guest's private note. A LoadView under a fixed key loads through loadDirectory and hands
 * each result to build. build reuses the DirectoryList from the last build and syncs its LazyRows
 * by guest key, making cards with card. editNote opens a one-field dialog, saves through runWrite,
 * and reloads the view after a save. The register button exports through runRegisterExport, and it
 * is shown only while the member holds "guests.reveal", checked again on each revised signal.
 */
#include "ui/ops/guests/guest_directory_tab.h"

#include "data/ops_api.h"
#include "data/start_step.h"
#include "domain/format_error.h"
#include "l10n/documents.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/text_format.h"
#include "state/stay_controller.h"
#include "theme/outline_pill.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/format.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/form_dialog.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/load_view.h"
#include "ui/kit/run_write.h"
#include "ui/kit/text_field.h"
#include "ui/ops/print_export.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString orgOf(const StayController *stay)
{
    // The id is empty when the controller is gone or no property is selected.
    return stay && stay->current() ? stay->current()->id : QString();
}

QCoro::Task<QList<DirectoryEntry>> loadDirectory(OpsApi *ops, QString orgId)
{
    // Reached when the tab or the controller is gone; the load then fails instead of sending a
    // request.
    if (!ops)
        throw FormatError(QStringLiteral("no live state"));
    co_return co_await ops->directory(orgId);
}

// The card's title: the name, else the phone laid out left to right, else nothing.
QString titleOf(const DirectoryEntry &e)
{
    if (e.name)
        return *e.name;
    // titleOf gives both the card's title and its accessible name.
    return maskedPhoneLtr(e.phone.value_or(QString()));
}

// The list under the register button: "No guests yet", or one card per guest.
class DirectoryList : public QWidget
{
public:
    // Both children stay for the list's whole life: build only toggles the "none" line and syncs
    // the rows.
    DirectoryList()
        : m_none(label(OpsStrings::of(this)(QStringLiteral("gd_none")))), m_rows(new LazyRows)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_none->setObjectName(QStringLiteral("gd-none"));
        QmThemeContext::setColorRole(m_none, "muted");
        column->addWidget(m_none);
        column->addWidget(m_rows);
    }

    QLabel *m_none;
    LazyRows *m_rows;
};
// The register export, with its button waiting until it has ended.
QCoro::Task<> runRegisterExport(QPointer<QWidget> tab, QPointer<BusyButton> button, OpsApi *ops,
                                QString orgId, QString today)
{
    // The button is busy for the whole export and is set back only if it still exists afterwards.
    button->setBusy(true);
    co_await exportGuestRegister(tab, ops, orgId, today);
    if (button)
        button->setBusy(false);
}
} // namespace

GuestDirectoryTab::GuestDirectoryTab(StayController *stay, QWidget *parent)
    : QWidget(parent), m_stay(stay),
      m_register(new BusyButton(QStringLiteral("register-export"), nullptr, "outlined"))
{
    const OpsStrings t = OpsStrings::of(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *registerRow = new QHBoxLayout;
    m_register->setLabel(t(QStringLiteral("nav_register")));
    m_register->setIcon(materialIcon(QStringLiteral("download"), QmThemeContext::qm(this).ink, 20));
    registerRow->addWidget(m_register);
    registerRow->addStretch();
    column->addLayout(registerRow);
    column->addSpacing(12);
    connect(m_register, &QPushButton::clicked, this, &GuestDirectoryTab::exportRegister);
    // Only a member allowed to see guests' identities exports them.
    auto followRights = [this] {
        // Hidden when the controller is gone.
        m_register->setVisible(m_stay && m_stay->me().can(QStringLiteral("guests.reveal")));
    };
    // Applied once now, then again on every revised signal.
    followRights();
    connect(stay, &StayController::revised, this, followRights);

    // The stored lambdas hold a QPointer, so they stay harmless once the tab is gone: the load
    // gets no API and throws, and the build returns current unchanged.
    QPointer<GuestDirectoryTab> self(this);
    m_view = new LoadView<QList<DirectoryEntry>>(
        stay,
        [self]() -> QCoro::Task<QList<DirectoryEntry>> {
            StayController *s = self ? self->m_stay.data() : nullptr;
            return loadDirectory(s ? s->ops() : nullptr, orgOf(s));
        },
        [self](QWidget *current, const QList<DirectoryEntry> &entries, const auto &) {
            return self ? self->build(current, entries) : current;
        });
    // One fixed key, so a reload refreshes the same view.
    m_view->setKey(QStringLiteral("directory"));
    column->addWidget(m_view);
}

QWidget *GuestDirectoryTab::build(QWidget *current, const QList<DirectoryEntry> &entries)
{
    // The cast relies on current being a DirectoryList that this build returned before.
    auto *list = current ? static_cast<DirectoryList *>(current) : new DirectoryList;
    list->m_none->setVisible(entries.isEmpty());
    // Cards are matched by guest key; card makes any that are needed.
    list->m_rows->sync<DirectoryEntry>(
        entries, [](const DirectoryEntry &e) { return e.guestKey; },
        [this](const DirectoryEntry &e) { return card(e); });
    return list;
}

QWidget *GuestDirectoryTab::card(const DirectoryEntry &e)
{
    const OpsStrings t = OpsStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *flow = new QHBoxLayout;
    flow->setSpacing(8);
    QLabel *title = label(titleOf(e), QmTextStyle::titleSmall, 700);
    // A phone shown as the title is laid out left to right, so its digits keep their order in a
    // right-to-left layout.
    if (!e.name)
        title->setLayoutDirection(Qt::LeftToRight);
    flow->addWidget(title);
    if (e.returning)
        flow->addWidget(
            new OutlinePill(t(QStringLiteral("gd_returning")), qm.success, Qt::transparent));
    if (e.viaInvite)
        flow->addWidget(
            new OutlinePill(t(QStringLiteral("gd_via_invite")), qm.violet, Qt::transparent));
    flow->addStretch();
    column->addLayout(flow);

    // The template fills s with stays, n with nights and m with money spent.
    QLabel *stats = label(t(QStringLiteral("gd_stats"), {{"s", QString::number(e.stays)},
                                                         {"n", QString::number(e.nights)},
                                                         {"m", money(this, e.spentMinor)}}),
                          QmTextStyle::bodySmall, 0, Wrap::yes);
    QmThemeContext::setColorRole(stats, "muted");
    column->addWidget(stats);
    if (e.note) {
        QLabel *note = label(*e.note, QmTextStyle::bodyMedium, 0, Wrap::yes);
        note->setObjectName(QStringLiteral("guest-note-") + e.guestKey);
        column->addWidget(note);
    }

    QPointer<GuestDirectoryTab> self(this);
    QmCardOptions options;
    // The entry is copied into the tap handler, so the dialog opens with the note as it was when
    // the card was made.
    options.onTap = [self, e] {
        if (self)
            startStep(editNote(self, e));
    };
    auto *card = new QmCard(content, options);
    card->setObjectName(QStringLiteral("guest-") + e.guestKey);
    card->setAccessibleName(titleOf(e));
    return card;
}

QCoro::Task<> GuestDirectoryTab::editNote(QPointer<GuestDirectoryTab> self, DirectoryEntry entry)
{
    // The tab or its controller may be gone before the step starts.
    if (!self || !self->m_stay)
        co_return;
    const OpsStrings t = OpsStrings::of(self);
    OpsApi *ops = self->m_stay->ops();
    const QString org = orgOf(self->m_stay);
    TextFieldOptions options;
    options.maxLines = 3;
    // The field starts with the current note, or empty when there is none.
    options.text = entry.note.value_or(QString());
    TextField *field = textField(QStringLiteral("gd-note"), t(QStringLiteral("gd_note")), options);
    QPointer<QWidget> context(self.data());
    const std::function<QCoro::Task<bool>()> submit = [context, field, ops, org,
                                                       key = entry.guestKey] {
        const QString text = field->text().trimmed();
        // A blank note clears it.
        const std::optional<QString> note =
            text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        const std::function<QCoro::Task<>()> action = [ops, org, key, note] {
            return ops->setGuestNote(org, key, note);
        };
        return runWrite(context, action);
    };
    // The dialog's title is the name, else the stored phone itself (not the masked form the card
    // shows), else empty.
    const QString title = entry.name.value_or(entry.phone.value_or(QString()));
    const QList<QWidget *> fields{field};
    const bool saved = co_await formDialog(self, fields, submit, title);
    // The reload shows the saved note on the guest's card.
    if (saved && self)
        self->m_view->reload();
}

void GuestDirectoryTab::exportRegister()
{
    // Nothing happens once the controller is gone. The organisation and today are read at the
    // press.
    if (m_stay)
        startStep(runRegisterExport(this, m_register, m_stay->ops(), orgOf(m_stay),
                                    m_stay->propertyToday()));
}
