/*
 * Provides a dialog that records a guest leaving before the booked check-out. load() asks the
 * server for a preview of the charges for the chosen departure day and waiver, and redraw() shows
 * its nights, amounts and policy. DayChooser offers the days between the day after arrival and the
 * day before check-out, and pickDate() reloads the preview for the day picked. confirm() sends the
 * departure, taking the preview's day first, with the waiver reason when a waiver is on. Each load
 * carries a sequence number so that only the newest answer is shown, and m_closed stops work after
 * the dialog closes.
 */
#include "ui/desk/dialogs/early_departure_dialog.h"

#include "data/start_step.h"
#include "domain/stay_days.h"
#include "l10n/app_l10n.h"
#include "l10n/tables/dialog_strings.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_theme.h"
#include "ui/desk/dialogs/stay_phrases.h"
#include "ui/format.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/error_line.h"
#include "ui/kit/label.h"
#include "ui/kit/spinner.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The day chooser between two days, starting the week as the month grids do.
class DayChooser : public DialogFrame
{
public:
    // A calendar limited to [first, last], both included, with `initial` selected. Arabic
    // interfaces start the week on Saturday, the others on Monday.
    DayChooser(const QDate &first, const QDate &last, const QDate &initial, QWidget *parent)
        : DialogFrame(parent)
    {
        setObjectName(QStringLiteral("ed-date-picker"));
        const DialogStrings s = DialogStrings::of(parent);
        const bool arabic = ::isRightToLeft(s.language());
        m_calendar = new QCalendarWidget;
        m_calendar->setObjectName(QStringLiteral("ed-calendar"));
        // Algerian Arabic keeps ASCII digits.
        m_calendar->setLocale(arabic ? QLocale(QLocale::Arabic, QLocale::Algeria)
                                     : QLocale(s.language()));
        m_calendar->setFirstDayOfWeek(arabic ? Qt::Saturday : Qt::Monday);
        m_calendar->setDateRange(first, last);
        m_calendar->setSelectedDate(initial);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        auto *column = new QWidget;
        auto *box = new QVBoxLayout(column);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(m_calendar);
        QPushButton *cancel = textButton(s("cancel"));
        auto *ok = new QPushButton(s("confirm"));
        ok->setObjectName(QStringLiteral("ed-date-ok"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        // Activating a day (double-click or Enter) accepts just as OK does.
        connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
        setContent(s("ed_departure"), column, {cancel, ok});
    }

    QDate day() const { return m_calendar->selectedDate(); }

private:
    QCalendarWidget *m_calendar;
};

class EarlyDepartureDialog : public DialogFrame
{
public:
    EarlyDepartureDialog(StayController *stay, Booking booking, QWidget *parent)
        : DialogFrame(parent), m_stay(stay), m_booking(std::move(booking)),
          m_s(DialogStrings::of(parent))
    {
        setObjectName(QStringLiteral("early-departure-dialog"));
        // Days that do not read leave the departure to the server's preview, and no other day
        // can be chosen.
        const std::optional<qint64> arrival = calendarDayNumber(m_booking.checkIn);
        m_daysRead = arrival && calendarDayNumber(m_booking.checkOut);
        // The default departure is the day after arrival, compared with today and check-out as
        // text.
        const QString next = arrival ? ymdOf(*arrival + 1) : QString();
        const QString today = stay->propertyToday();
        // For example, with arrival on day n, check-out on n+3 and today n, the next day n+1 lies
        // between the two, so it is preset. Otherwise the departure stays unset and the server's
        // preview picks the day.
        if (m_daysRead && today < next && next < m_booking.checkOut)
            m_departure = next;
        const QString role = stay->me().role;
        // Only the OWNER and MANAGER roles see the waiver.
        m_canWaive = role == QLatin1String("OWNER") || role == QLatin1String("MANAGER");

        auto *column = new QWidget;
        column->setFixedWidth(440);
        auto *box = new QVBoxLayout(column);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(6);
        m_errorLine = new ErrorLine(QStringLiteral("ed-error"));
        box->addWidget(m_errorLine);

        auto *dateRow = new QHBoxLayout;
        m_date = label(QString(), Wrap::yes);
        m_date->setObjectName(QStringLiteral("ed-date"));
        m_date->setStyleSheet(QStringLiteral("font-weight: 700;"));
        dateRow->addWidget(m_date, 1);
        m_change = textButton(m_s("ed_change"));
        m_change->setObjectName(QStringLiteral("ed-change-date"));
        // A one-period stay has no other day to pick, and unread days offer no range.
        m_change->setVisible(m_booking.periods > 1 && m_daysRead);
        connect(m_change, &QPushButton::clicked, this, [this] { startStep(pickDate()); });
        dateRow->addWidget(m_change);
        box->addLayout(dateRow);

        m_progress = new Spinner(20);
        m_progress->setObjectName(QStringLiteral("ed-loading"));
        box->addWidget(m_progress, 0, Qt::AlignHCenter);

        m_figures = new QWidget;
        auto *rows = new QVBoxLayout(m_figures);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        rows->addWidget(divider());
        m_consumedNights =
            addAmountRow(rows, m_s("ed_consumed_nights"), QStringLiteral("ed-consumed-nights"));
        m_releasedNights =
            addAmountRow(rows, m_s("ed_released_nights"), QStringLiteral("ed-released-nights"));
        m_consumed = addAmountRow(rows, m_s("ed_consumed"), QStringLiteral("ed-consumed"));
        m_policy = label(QString(), QmTextStyle::bodySmall, 700, Wrap::yes);
        m_policy->setObjectName(QStringLiteral("ed-policy"));
        rows->addWidget(m_policy);
        m_retained =
            addAmountRow(rows, m_s("ed_retained"), QStringLiteral("ed-retained"), &m_retainedRow);
        m_waiveBox = new QCheckBox;
        m_waiveBox->setObjectName(QStringLiteral("ed-waive"));
        m_waiveBox->setStyleSheet(QStringLiteral("font-weight: 700;"));
        connect(m_waiveBox, &QCheckBox::toggled, this, [this](bool on) {
            // An unchanged state starts no reload; each real toggle asks for a preview with or
            // without the waiver.
            if (on == m_waive)
                return;
            m_waive = on;
            startStep(load());
        });
        rows->addWidget(m_waiveBox);
        m_reason = new QLineEdit;
        m_reason->setObjectName(QStringLiteral("ed-waive-reason"));
        m_reason->setMaxLength(300);
        m_reasonField = new QWidget;
        auto *reasonBox = new QVBoxLayout(m_reasonField);
        reasonBox->setContentsMargins(0, 0, 0, 0);
        addField(reasonBox, m_s("ed_reason"), m_reason);
        rows->addWidget(m_reasonField);
        rows->addWidget(divider());
        m_newTotal = addAmountRow(rows, m_s("ed_new_total"), QStringLiteral("ed-new-total"));
        m_newTotal->setStyleSheet(QStringLiteral("font-weight: 800;"));
        m_paid = addAmountRow(rows, m_s("ed_paid"), QStringLiteral("ed-paid"));
        const QmColors &qm = QmThemeContext::qm(parent);
        m_refund = addAmountRow(rows, m_s("ed_refund"), QStringLiteral("ed-refund"), &m_refundRow);
        m_refund->setStyleSheet(
            QStringLiteral("font-weight: 800; color: %1;").arg(qm.danger.name()));
        m_due = addAmountRow(rows, m_s("ed_due"), QStringLiteral("ed-due"), &m_dueRow);
        m_due->setStyleSheet(QStringLiteral("font-weight: 800; color: %1;").arg(qm.warning.name()));
        box->addWidget(m_figures);
        box->addStretch(1);

        m_cancel = textButton(m_s("cancel"));
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
        m_confirm = new QPushButton(m_s("ed_confirm"));
        m_confirm->setObjectName(QStringLiteral("ed-confirm"));
        m_confirm->setMinimumSize(120, 44);
        connect(m_confirm, &QPushButton::clicked, this, [this] { startStep(confirm()); });
        setContent(m_s("ed_title"), column, {m_cancel, m_confirm});
        // m_loading starts true, so this first draw shows the spinner and hides the figures.
        redraw();
        // The first preview is asked once the dialog has been drawn.
        QTimer::singleShot(0, this, [this] { startStep(load()); });
    }

    bool recorded() const { return m_recorded; }

    void done(int result) override
    {
        // Coroutines that resume later find the dialog closed and leave it alone.
        m_closed = true;
        QDialog::done(result);
    }

private:
    QCoro::Task<> load()
    {
        QPointer<EarlyDepartureDialog> self(this);
        QPointer<StayController> stay = m_stay;
        // Each load takes the next number; an answer that returns after a newer load has started
        // is dropped.
        const int sequence = ++m_sequence;
        m_loading = true;
        // The previous error is cleared while the new preview is on its way.
        m_error.reset();
        redraw();
        if (!stay)
            co_return;
        ActionResult<EarlyDeparturePreview> answer =
            co_await stay->earlyDeparturePreview(m_booking, m_departure, m_waive);
        if (!self || m_closed || sequence != m_sequence)
            co_return;
        m_loading = false;
        if (answer.value) {
            // Its day is shown and offered again: a preview without a real day did not read.
            if (!calendarDayNumber(answer.value->departure)) {
                answer.value.reset();
                answer.error = QString::fromLatin1(StayController::kBadReply);
            }
        }
        // A failed answer clears the preview, which hides the figures and disables Confirm.
        m_preview = answer.value;
        m_error = answer.error;
        redraw();
    }

    // Lets the user pick a departure between the day after arrival and the day before check-out,
    // then reloads the preview for it.
    QCoro::Task<> pickDate()
    {
        const std::optional<qint64> arrival = calendarDayNumber(m_booking.checkIn);
        const std::optional<qint64> out = calendarDayNumber(m_booking.checkOut);
        if (!arrival || !out)
            co_return;
        const qint64 first = *arrival + 1;
        const qint64 last = *out - 1;
        // For a two-night stay with arrival on day n, first and last are both n+1, so only one day
        // can be picked. One night leaves none, and the chooser is not opened.
        if (last < first)
            co_return;
        const QString start =
            m_preview ? m_preview->departure : m_departure.value_or(m_booking.checkIn);
        // The chooser opens on the preview's day, else the chosen day, else the arrival day,
        // clamped into the range.
        const qint64 initial = std::clamp(calendarDayNumber(start).value_or(first), first, last);
        QPointer<EarlyDepartureDialog> self(this);
        QPointer<DayChooser> chooser =
            new DayChooser(parseCalendarDay(ymdOf(first)), parseCalendarDay(ymdOf(last)),
                           parseCalendarDay(ymdOf(initial)), this);
        const int result = co_await waitForDialog(chooser);
        if (!chooser)
            co_return;
        // The day is read before the chooser is deleted.
        const QDate chosen = chooser->day();
        chooser->deleteLater();
        if (!self || m_closed || result != QDialog::Accepted || !chosen.isValid())
            co_return;
        m_departure = dayText(chosen);
        co_await load();
    }

    QCoro::Task<> confirm()
    {
        // A waiver needs a reason of at least three characters after trimming; the code is shown
        // through errorText like a server error.
        if (m_waive && m_reason->text().trimmed().size() < 3) {
            m_error = QStringLiteral("WAIVE_REASON_REQUIRED");
            redraw();
            co_return;
        }
        QPointer<EarlyDepartureDialog> self(this);
        QPointer<StayController> stay = m_stay;
        // The window is kept so that the success message can still appear after this dialog
        // closes.
        QPointer<QWidget> window = parentWidget() ? parentWidget()->window() : nullptr;
        const QString done = m_s("ed_done");
        // Closing now would hide whether the departure was recorded.
        m_confirming = true;
        setRequestRunning(true);
        redraw();
        // The preview's day is sent when there is one, because that is the day the user sees.
        const std::optional<QString> departure =
            m_preview ? std::optional<QString>(m_preview->departure) : m_departure;
        const std::optional<QString> reason =
            m_waive ? std::optional<QString>(m_reason->text().trimmed()) : std::nullopt;
        if (!stay)
            co_return;
        const ActionCode code = co_await stay->earlyDeparture(m_booking, departure, reason);
        if (!self || m_closed)
            co_return;
        m_confirming = false;
        setRequestRunning(false);
        // Success marks the departure as recorded before accepting, so that showEarlyDeparture()
        // can report it.
        if (!code) {
            m_recorded = true;
            accept();
            if (window)
                showMessage(window, done);
            co_return;
        }
        m_error = code;
        redraw();
    }

    // Any policy other than FLEXIBLE or MEDIUM is shown as strict.
    QString policyName(const QString &policy) const
    {
        if (policy == QLatin1String("FLEXIBLE"))
            return m_s("ed_policy_flexible");
        if (policy == QLatin1String("MEDIUM"))
            return m_s("ed_policy_medium");
        return m_s("ed_policy_strict");
    }

    // Sets every label and enabled state from the current fields. The figures are filled only when
    // there is a preview, and Confirm needs one and no load or confirmation running.
    void redraw()
    {
        const QString lang = m_s.language();
        m_errorLine->setError(m_error ? errorText(AppL10n::forLanguage(lang), *m_error)
                                      : QString());
        m_date->setText(m_s("ed_departure") + QStringLiteral(": ") +
                        (m_preview ? longDay(lang, m_preview->departure) : QStringLiteral("—")));
        m_change->setEnabled(!m_loading && !m_confirming);
        m_progress->setVisible(m_loading);
        m_figures->setVisible(m_preview && !m_loading);
        m_cancel->setEnabled(!m_confirming);
        m_confirm->setEnabled(!m_confirming && !m_loading && m_preview);
        m_waiveBox->setEnabled(!m_confirming);
        if (!m_preview)
            return;
        const EarlyDeparturePreview &p = *m_preview;
        const auto amount = [&](qint64 minor) { return moneyText(lang, minor); };
        m_consumedNights->setText(nightsPhrase(lang, p.consumedNights));
        m_releasedNights->setText(nightsPhrase(lang, p.releasedNights));
        m_consumed->setText(amount(p.consumedMinor));
        const QmColors &qm = QmThemeContext::qm(this);
        const QMap<QString, QString> name{{QStringLiteral("name"), policyName(p.policy)}};
        m_policy->setText(p.releasedRefundable ? m_s("ed_policy_refund", name)
                                               : m_s("ed_policy_penalty", name));
        m_policy->setStyleSheet(QStringLiteral("color: %1;")
                                    .arg((p.releasedRefundable ? qm.success : qm.warning).name()));
        // After a waiver the retained row stays visible even at zero, so the waiver's effect
        // shows.
        m_retainedRow->setVisible(p.retainedMinor > 0 || p.waived);
        m_retained->setText(amount(p.retainedMinor));
        // The box stays visible while the waiver is on, even if the new preview leaves nothing to
        // waive.
        const bool waiver = m_canWaive && (p.waivableMinor > 0 || m_waive);
        m_waiveBox->setVisible(waiver);
        m_waiveBox->setText(
            m_s("ed_waive", {{QStringLiteral("amount"), ltrIsolate(amount(p.waivableMinor))}}));
        {
            // Blocked so that setting the box from m_waive does not fire toggled and start another
            // load.
            const QSignalBlocker quiet(m_waiveBox);
            m_waiveBox->setChecked(m_waive);
        }
        m_reasonField->setVisible(waiver && m_waive);
        m_newTotal->setText(amount(p.newTotalMinor));
        m_paid->setText(amount(p.paidMinor));
        // Refund and due rows appear only for amounts above zero.
        m_refundRow->setVisible(p.refundMinor > 0);
        m_refund->setText(amount(p.refundMinor));
        m_dueRow->setVisible(p.dueMinor > 0);
        m_due->setText(amount(p.dueMinor));
    }

    QPointer<StayController> m_stay;
    Booking m_booking;
    DialogStrings m_s;
    // Unset means the server's preview chooses the departure day.
    std::optional<QString> m_departure;
    std::optional<EarlyDeparturePreview> m_preview;
    std::optional<QString> m_error;
    bool m_loading = true;
    bool m_confirming = false;
    bool m_waive = false;
    // The number of the newest load; answers carrying an older one are dropped.
    int m_sequence = 0;
    bool m_canWaive = false;
    // False when the booking's check-in or check-out does not parse as a calendar day.
    bool m_daysRead = false;
    bool m_recorded = false;
    bool m_closed = false;

    ErrorLine *m_errorLine;
    QLabel *m_date;
    QPushButton *m_change;
    Spinner *m_progress;
    QWidget *m_figures;
    QLabel *m_consumedNights;
    QLabel *m_releasedNights;
    QLabel *m_consumed;
    QLabel *m_policy;
    QLabel *m_retained;
    QWidget *m_retainedRow = nullptr;
    QCheckBox *m_waiveBox;
    QLineEdit *m_reason;
    QWidget *m_reasonField;
    QLabel *m_newTotal;
    QLabel *m_paid;
    QLabel *m_refund;
    QWidget *m_refundRow = nullptr;
    QLabel *m_due;
    QWidget *m_dueRow = nullptr;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
};

} // namespace

// Completes with true only when the dialog was accepted after the server recorded the departure.
QCoro::Task<bool> showEarlyDeparture(QWidget *context, StayController *stay, Booking booking)
{
    QPointer<EarlyDepartureDialog> dialog =
        new EarlyDepartureDialog(stay, std::move(booking), context ? context->window() : nullptr);
    const int result = co_await waitForDialog(dialog);
    bool recorded = false;
    if (dialog) {
        recorded = result == QDialog::Accepted && dialog->recorded();
        dialog->deleteLater();
    }
    co_return recorded;
}
