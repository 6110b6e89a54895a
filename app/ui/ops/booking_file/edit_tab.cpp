/*
 * Builds the edit tab of one booking and runs its writes. A confirmed or checked-in booking gets
 * day buttons, a unit picker, an Apply button and, when its source is "OWNER", a total field;
 * every booking gets the note field and its Save button. Each click starts a static coroutine
 * (pick, apply or saveNote) that holds the tab by QPointer and checks it again after every await.
 * apply turns the form into a modify body, sends it, refreshes the StayController and pops the
 * page. saveNote sends only what noteToSend allows, and only a successful save updates
 * m_knownNote.
 */
#include "ui/ops/booking_file/edit_tab.h"

#include "data/ops_api.h"
#include "data/start_step.h"
#include "l10n/language.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_theme.h"
#include "ui/format.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/label.h"
#include "ui/kit/navigator.h"
#include "ui/kit/pick_ymd.h"
#include "ui/kit/run_write.h"
#include "ui/kit/text_field.h"
#include "ui/ops/booking_file/booking_file_rules.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Wraps the modify call as a result-less Task, the shape runWrite's action takes. Its parameters
// are taken by value, so they stay in the coroutine frame while it waits.
QCoro::Task<> modifyRequest(OpsApi *ops, QString org, QString bookingId, QJsonObject body)
{
    co_await ops->modify(org, bookingId, body);
}

QCoro::Task<> noteRequest(OpsApi *ops, QString org, QString bookingId, std::optional<QString> note)
{
    co_await ops->setNote(org, bookingId, note);
}

} // namespace

EditTab::EditTab(StayController *stay, Booking booking, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_booking(std::move(booking)),
      m_changeable(m_booking.status == BookingStatus::confirmed ||
                   m_booking.status == BookingStatus::checkedIn),
      m_checkIn(m_booking.checkIn), m_checkOut(m_booking.checkOut), m_knownNote(m_booking.note)
{
    setObjectName(u"bf-edit"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const bool frontDesk = m_booking.source == QLatin1String("OWNER");
    // Outside these two statuses none of the change widgets is built. Their pointers stay nullptr,
    // and retext tests m_in and m_total for that reason.
    if (m_changeable) {
        // The hint is built only for bookings that are not front-desk. retext reaches it by
        // qobject_cast, which yields null while m_hint is nullptr.
        if (!frontDesk) {
            m_hint = label({}, QmTextStyle::bodySmall, 0, Wrap::yes);
            m_hint->setObjectName(u"ed-hint"_s);
            QmThemeContext::setColorRole(m_hint, "muted");
            column->addWidget(m_hint);
        }
        column->addSpacing(12);
        auto *days = new QHBoxLayout;
        days->setSpacing(8);
        m_in = new QPushButton;
        m_in->setObjectName(u"ed-in"_s);
        m_in->setProperty("qmVariant", u"outlined"_s);
        // Only a front-desk guest who has not arrived yet may arrive on another day.
        m_in->setEnabled(frontDesk && m_booking.status == BookingStatus::confirmed);
        m_out = new QPushButton;
        m_out->setObjectName(u"ed-out"_s);
        m_out->setProperty("qmVariant", u"outlined"_s);
        days->addWidget(m_in, 1);
        days->addWidget(m_out, 1);
        column->addLayout(days);
        // A QPointer goes to the coroutine, so a tab destroyed while the day picker is open ends
        // pick instead of writing into it.
        connect(m_in, &QPushButton::clicked, this,
                [this] { startStep(pick(QPointer<EditTab>(this), true)); });
        connect(m_out, &QPushButton::clicked, this,
                [this] { startStep(pick(QPointer<EditTab>(this), false)); });

        column->addSpacing(12);
        m_unitCaption = label({}, QmTextStyle::labelLarge);
        column->addWidget(m_unitCaption);
        column->addSpacing(6);
        m_unit = new QComboBox;
        m_unit->setObjectName(u"ed-unit"_s);
        const QString lang = uiLang(this);
        bool listed = false;
        // Inactive units are skipped. `listed` records whether the booking's own unit was among
        // the units added.
        for (const StayUnit &u : stay->units()) {
            if (!u.active)
                continue;
            m_unit->addItem(u.nameFor(lang), u.id);
            listed = listed || u.id == m_booking.unitId;
        }
        // A unit taken off sale stays the booking's own until another is chosen.
        if (!listed)
            m_unit->insertItem(0, stay->unitName(m_booking.unitId, m_booking.unitName, lang),
                               m_booking.unitId);
        // Whether it was listed or inserted at index 0, the booking's unit is found here. The
        // picker therefore starts on it, and an untouched picker adds no unit change.
        m_unit->setCurrentIndex(m_unit->findData(m_booking.unitId));
        column->addWidget(m_unit);

        if (frontDesk) {
            column->addSpacing(12);
            m_total = textField(u"ed-total"_s, {}, TextFieldOptions{.type = TextInput::number});
            column->addWidget(m_total);
        }
        column->addSpacing(8);
        m_apply = new BusyButton(u"ed-apply"_s);
        column->addWidget(m_apply, 0, Qt::AlignLeading);
        connect(m_apply, &QPushButton::clicked, this,
                [this] { startStep(apply(QPointer<EditTab>(this))); });
        column->addSpacing(16);
        column->addWidget(divider());
        column->addSpacing(16);
    }
    // The field starts with the note the server gave, so saving never wipes a note unseen.
    m_note = textField(u"ed-note"_s, {},
                       TextFieldOptions{.maxLines = 3, .text = m_knownNote.value_or(QString())});
    column->addWidget(m_note);
    m_saveNote = new BusyButton(u"ed-note-save"_s, nullptr, "outlined");
    column->addWidget(m_saveNote, 0, Qt::AlignLeading);
    connect(m_saveNote, &QPushButton::clicked, this,
            [this] { startStep(saveNote(QPointer<EditTab>(this))); });
    retext();
}

// The day buttons, unit caption, unit picker and Apply are created together, so a non-null m_in
// means all of them exist.
void EditTab::retext()
{
    const OpsStrings text = OpsStrings::of(this);
    if (auto *hint = qobject_cast<QLabel *>(m_hint))
        hint->setText(text(u"ed_hint"_s));
    if (m_in) {
        m_in->setText(text(u"ed_checkin"_s) + u": "_s + shortDayOrText(this, m_checkIn));
        m_in->setAccessibleName(m_in->text());
        m_out->setText(text(u"ed_checkout"_s) + u": "_s + shortDayOrText(this, m_checkOut));
        m_out->setAccessibleName(m_out->text());
        qobject_cast<QLabel *>(m_unitCaption)->setText(text(u"unit"_s));
        m_unit->setAccessibleName(text(u"unit"_s));
        m_apply->setLabel(text(u"apply"_s));
        m_apply->setAccessibleName(text(u"apply"_s));
    }
    if (m_total) {
        m_total->labelWidget()->setText(text(u"ed_total"_s));
        m_total->editor()->setAccessibleName(text(u"ed_total"_s));
    }
    m_note->labelWidget()->setText(text(u"ed_internal"_s));
    m_note->editor()->setAccessibleName(text(u"ed_internal"_s));
    m_saveNote->setLabel(text(u"save"_s));
    m_saveNote->setAccessibleName(text(u"save"_s));
}

// A cancelled picker gives no day and leaves both dates as they were. retext then rewrites the
// button that changed.
QCoro::Task<> EditTab::pick(QPointer<EditTab> self, bool checkIn)
{
    if (!self)
        co_return;
    const QString current = checkIn ? self->m_checkIn : self->m_checkOut;
    const std::optional<QString> day = co_await pickYmd(self, current);
    if (!self || !day)
        co_return;
    (checkIn ? self->m_checkIn : self->m_checkOut) = *day;
    self->retext();
}

QCoro::Task<> EditTab::apply(QPointer<EditTab> self)
{
    // The busy check drops a second press while a change is on its way. No current property also
    // means nothing is sent.
    if (!self || !self->m_stay->current() || self->m_apply->isBusy())
        co_return;
    const BookingChange change{self->m_checkIn, self->m_checkOut,
                               self->m_unit->currentData().toString(),
                               self->m_total ? self->m_total->text() : QString()};
    const std::optional<QJsonObject> body = modifyBody(self->m_booking, change);
    if (!body) {
        // A total that does not read as an amount is not sent at all.
        showMessage(self, OpsStrings::of(self)(u"err_validation"_s));
        co_return;
    }
    // An empty body means nothing differs from the booking, so no request is made.
    if (body->isEmpty())
        co_return;
    // Everything the request needs is copied out first, so the action does not read the tab while
    // it runs.
    StayController *stay = self->m_stay;
    QPointer<StayController> live(stay);
    OpsApi *ops = stay->ops();
    const QString org = stay->current()->id;
    const QString bookingId = self->m_booking.id;
    const QJsonObject sent = *body;
    const std::function<QCoro::Task<>()> action = [ops, org, bookingId, sent] {
        return modifyRequest(ops, org, bookingId, sent);
    };
    self->m_apply->setBusy(true);
    const bool ok = co_await runWrite(self, action, u"saved"_s);
    // On failure the button is freed again, if the tab still exists. On success it stays busy
    // because the page is closed below.
    if (!ok) {
        if (self)
            self->m_apply->setBusy(false);
        co_return;
    }
    // The change is made: a failed refresh only leaves the live state a poll behind.
    if (live) {
        try {
            co_await live->refresh();
        } catch (...) {
            qWarning("[ops] refresh after a booking change failed");
        }
    }
    // The refresh may outlast the tab. Only a tab that still exists pops the page it was pushed
    // in.
    if (!self)
        co_return;
    popPage(pushedPageOf(self));
}

QCoro::Task<> EditTab::saveNote(QPointer<EditTab> self)
{
    if (!self || !self->m_stay->current() || self->m_saveNote->isBusy())
        co_return;
    // An outer none (a blank field and no known note) sends nothing. An inner nullopt is sent and
    // clears the note.
    const auto note = noteToSend(self->m_knownNote, self->m_note->text());
    if (!note)
        co_return;
    OpsApi *ops = self->m_stay->ops();
    const QString org = self->m_stay->current()->id;
    const QString bookingId = self->m_booking.id;
    const std::optional<QString> sent = *note;
    const std::function<QCoro::Task<>()> action = [ops, org, bookingId, sent] {
        return noteRequest(ops, org, bookingId, sent);
    };
    self->m_saveNote->setBusy(true);
    const bool ok = co_await runWrite(self, action, u"saved"_s);
    if (!self)
        co_return;
    // The button is freed whatever the outcome.
    self->m_saveNote->setBusy(false);
    // Only a saved value becomes the known note. For example, after a clear m_knownNote is
    // nullopt, so saving the blank field again sends nothing.
    if (ok)
        self->m_knownNote = sent;
}

// A language or locale change rewrites every text with the current strings before the base class
// handles the event.
void EditTab::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retext();
    QWidget::changeEvent(event);
}
