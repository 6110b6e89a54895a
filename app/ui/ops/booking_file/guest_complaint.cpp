/*
 * Runs the report-a-guest flow. showGuestComplaint first reads the report the server holds: if one
 * is found it only shows a message, otherwise it opens ComplaintDialog and waits for it. The
 * dialog keeps Send, Cancel and the error line in step with m_sending and m_failure through
 * refresh. send hands runWrite a complainOnce action that uses the dialog's WriteOnce key, so
 * every retry of this dialog reuses that key. On success the dialog is accepted and the
 * confirmation appears on its parent.
 */
#include "ui/ops/booking_file/guest_complaint.h"

#include "data/api_exception.h"
#include "data/ruvo_rado_api.h"
#include "data/start_step.h"
#include "data/stay_api.h"
#include "data/write_once.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/error_line.h"
#include "ui/kit/label.h"
#include "ui/kit/run_write.h"

#include <QButtonGroup>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Each code names one radio button, that button's object name and its cx_reason_ string, and is
// the reason sent. valid() asks for details only for OTHER.
const QStringList kReasons{u"DAMAGE"_s,         u"NO_SHOW_NO_NOTICE"_s, u"RULES_VIOLATION"_s,
                           u"UNPAID_BALANCE"_s, u"RUDE_BEHAVIOUR"_s,    u"OTHER"_s};
// The textChanged handler cuts the details to this many characters.
constexpr int kMaxNote = 300;

// Builds the confirmation with the reason in the user's language. It is used both for a report
// found on opening and for one just sent.
QString sentText(const OpsStrings &text, const QString &reason)
{
    return text(u"cx_sent"_s, {{u"reason"_s, text(u"cx_reason_"_s + reason)}});
}

// The refusals the dialog names; anything else is a failed save.
QString failureText(const OpsStrings &text, const std::exception_ptr &failure)
{
    // The stored exception is rethrown only to learn its type.
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &e) {
        const QString key = u"cx_err_"_s + e.code;
        // Only an ApiException with a non-zero status and a code that has a string gets its own
        // text, for example code X giving key cx_err_X. Everything else falls through to
        // brand_failed.
        if (e.status != 0 && OpsStrings::has(key))
            return text(key);
    } catch (...) {
    }
    return text(u"brand_failed"_s);
}

// Sends the report with the dialog's key. After a failure the report the server holds is read:
// its reply may have been lost, or the server refused a repeat it did not know by its key. One
// found there is the outcome, its reason in `filed`; else the failure stands.
QCoro::Task<> complainOnce(RuvoRadoApi *gaps, QString bookingId, QString reason, QString note,
                           std::shared_ptr<WriteOnce> write, std::shared_ptr<QString> filed)
{
    std::exception_ptr failure;
    try {
        // The dialog's key goes with every attempt, so a retry is the same write as before.
        co_await gaps->complain(bookingId, reason, note, write->key());
        write->settle(nullptr);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure is settled before the read-back, and it stands if nothing is found.
    write->settle(failure);
    std::optional<QString> held;
    try {
        // The read is separate: its own failure is swallowed, and the send's failure is the one
        // kept.
        held = (co_await gaps->complaint(bookingId)).filedReason;
    } catch (...) {
        // Not known: the failure stands.
    }
    // With nothing held on the server, the original send failure is rethrown, not the read's.
    if (!held)
        std::rethrow_exception(failure);
    *filed = *held;
    write->settle(nullptr);
}

} // namespace

bool canComplainAboutGuest(const Booking &booking)
{
    // A source of "OWNER" marks a front-desk booking.
    if (booking.source == QLatin1String("OWNER"))
        return false;
    return booking.status == BookingStatus::checkedIn ||
           booking.status == BookingStatus::completed || booking.status == BookingStatus::noShow;
}

QCoro::Task<> showGuestComplaint(QWidget *context, StayController *stay, Booking booking)
{
    if (!context || !stay)
        co_return;
    // The context may be destroyed during the read, so it is checked again through this pointer.
    QPointer<QWidget> shown(context);
    std::optional<QString> filed;
    try {
        const GuestComplaint state = co_await stay->api()->gaps()->complaint(booking.id);
        filed = state.filedReason;
    } catch (...) {
        // Unknown: the dialog opens, and the server refuses a second report itself.
    }
    if (!shown)
        co_return;
    if (filed) {
        showMessage(shown, sentText(OpsStrings::of(shown), *filed));
        co_return;
    }
    // The dialog is a child of the context and deletes itself on close (WA_DeleteOnClose in its
    // constructor).
    auto *dialog = new ComplaintDialog(stay, std::move(booking), shown);
    co_await waitForDialog(dialog);
}

ComplaintDialog::ComplaintDialog(StayController *stay, Booking booking, QWidget *parent)
    : DialogFrame(parent), m_stay(stay), m_booking(std::move(booking)),
      m_reasons(new QButtonGroup(this)), m_note(new QPlainTextEdit), m_error(nullptr),
      m_write(std::make_shared<WriteOnce>())
{
    setObjectName(u"cx-dialog"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    const OpsStrings text = OpsStrings::of(parent);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *hint = label(text(u"cx_hint"_s), QmTextStyle::bodySmall, 0, Wrap::yes);
    hint->setObjectName(u"cx-hint"_s);
    column->addWidget(hint);
    column->addSpacing(8);
    for (const QString &reason : kReasons) {
        auto *choice = new QRadioButton(text(u"cx_reason_"_s + reason));
        choice->setObjectName(u"cx-reason-"_s + reason);
        choice->setProperty("reason", reason);
        m_reasons->addButton(choice);
        column->addWidget(choice);
    }
    m_reasons->setExclusive(true);
    column->addSpacing(8);
    auto *noteBox = new QWidget;
    auto *noteColumn = new QVBoxLayout(noteBox);
    noteColumn->setContentsMargins(0, 0, 0, 0);
    m_note->setObjectName(u"cx-note"_s);
    m_note->setAccessibleName(text(u"cx_note"_s));
    m_note->setTabChangesFocus(true);
    // The details box is sized to two text lines plus 28 pixels.
    m_note->setFixedHeight(2 * QFontMetrics(m_note->font()).lineSpacing() + 28);
    addField(noteColumn, text(u"cx_note"_s), m_note);
    column->addWidget(noteBox);
    m_error = new ErrorLine(u"cx-error"_s);
    column->addSpacing(8);
    column->addWidget(m_error);

    m_cancel = textButton(text(u"cancel"_s));
    m_cancel->setObjectName(u"cx-cancel"_s);
    m_send = new BusyButton(u"cx-send"_s);
    m_send->setLabel(text(u"cx_send"_s));
    m_send->setAccessibleName(text(u"cx_send"_s));
    setContent(text(u"cx_title"_s), body, {m_cancel, m_send});

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_send, &QPushButton::clicked, this,
            [this] { startStep(send(QPointer<ComplaintDialog>(this))); });
    connect(m_reasons, &QButtonGroup::buttonToggled, this, [this] { refresh(); });
    // setPlainText emits textChanged again and re-enters this handler; that second pass is within
    // the limit. moveCursor puts the cursor back at the end. For example, pasting 320 characters
    // keeps the first 300.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = m_note->toPlainText();
        if (t.size() > kMaxNote) {
            m_note->setPlainText(t.left(kMaxNote));
            m_note->moveCursor(QTextCursor::End);
        }
        refresh();
    });
    refresh();
}

bool ComplaintDialog::valid() const
{
    const QAbstractButton *chosen = m_reasons->checkedButton();
    if (!chosen)
        return false;
    if (chosen->property("reason").toString() == QLatin1String("OTHER"))
        return m_note->toPlainText().trimmed().size() >= 3;
    return true;
}

void ComplaintDialog::refresh()
{
    // Neither closed nor sent twice while the report is on its way.
    setRequestRunning(m_sending);
    m_send->setBusy(m_sending);
    m_cancel->setEnabled(!m_sending);
    m_send->setEnabled(!m_sending && valid());
    // With no failure the error line is set to an empty text.
    m_error->setError(m_failure.value_or(QString()));
}

QCoro::Task<> ComplaintDialog::send(QPointer<ComplaintDialog> self)
{
    if (!self || self->m_sending || !self->valid())
        co_return;
    const QString reason = self->m_reasons->checkedButton()->property("reason").toString();
    const QString note = self->m_note->toPlainText();
    const QString bookingId = self->m_booking.id;
    RuvoRadoApi *gaps = self->m_stay->api()->gaps();
    // The parent is taken now because accept closes and deletes the dialog before the message is
    // shown.
    QPointer<QWidget> context(self->parentWidget());
    const OpsStrings text = OpsStrings::of(self);
    std::shared_ptr<WriteOnce> write = self->m_write;
    write->carry(QJsonObject{{u"reason"_s, reason}, {u"note"_s, note.trimmed()}});
    // Starts as the chosen reason. complainOnce overwrites it when the report is recovered from
    // the server.
    auto filed = std::make_shared<QString>(reason);
    const std::function<QCoro::Task<>()> action = [gaps, bookingId, reason, note, write, filed] {
        return complainOnce(gaps, bookingId, reason, note, write, filed);
    };
    const std::function<QString(const std::exception_ptr &)> describe =
        [text](const std::exception_ptr &failure) { return failureText(text, failure); };
    const std::function<void()> refresh = [self] { self->refresh(); };
    // runWrite drives m_sending and m_failure and calls refresh, so the buttons and the error line
    // follow the send.
    co_await runWrite(self, self->m_sending, self->m_failure, action, describe, refresh);
    // A failure keeps the dialog open with its error shown. Only success closes it.
    if (!self || self->m_failure)
        co_return;
    self->accept();
    if (context)
        showMessage(context, sentText(text, *filed));
}
