/*
 * Shows one booking's details as label and value rows in a modal sheet pinned to the bottom of its
 * window, with the front-desk actions its status and the user's rights allow. showBookingSheet
 * creates the sheet over the context's top-level window, waits for it to close, deletes it and
 * only then opens the booking file if the sheet asked for that. The sheet builds every row once,
 * in its constructor, from the booking it was given, so later revisions of that booking do not
 * reach an open sheet. Each action runs through closeAfter, which closes the sheet only when the
 * action reports success and the sheet still exists.
 */
#include "ui/desk/booking_sheet.h"

#include "data/start_step.h"
#include "domain/stay_days.h"
#include "l10n/app_l10n.h"
#include "l10n/tables/desk_strings.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/outline_pill.h"
#include "theme/qm_theme.h"
#include "ui/desk/booking_actions.h"
#include "ui/desk/desk_widgets.h"
#include "ui/desk/dialogs/early_departure_dialog.h"
#include "ui/format.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/label.h"
#include "ui/kit/scroll_area.h"
#include "ui/kit/spacing.h"
#include "ui/ops/booking_file/booking_file.h"

#include <QClipboard>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The sheet's upper width limit; on a narrower window place() uses the window's width instead.
constexpr int kSheetMaxWidth = 560;
// The sheet's height is capped at this share of the window's height, and the rest of the body
// scrolls.
constexpr qreal kSheetMaxHeightShare = 0.9;

// The price of one night as the sheet shows it: the booked total (before an early departure,
// the original one) over the booked nights. None when there are no nights to divide by.
struct NightPrice
{
    std::optional<qint64> minor;
    bool average = false;
};

// Example: an original total of 100000 over 3 booked nights gives 33333 per night; 100000 % 3 is
// 1, so average is set and the label switches to the average wording. Integer division drops the
// remainder.
NightPrice nightPrice(const Booking &b)
{
    // Without an original total this is the list price, which addMoneyRows shows as the price
    // before any discount.
    const qint64 base = b.originalTotalMinor.value_or(b.listPriceMinor);
    qint64 nights = b.periods;
    // After an early departure the nights are counted from check-in to the original check-out day,
    // so the price stays the one of the booked stay. If either date gives no day number, nights
    // becomes 0 and no price is returned.
    if (b.originalCheckOut) {
        const std::optional<qint64> out = calendarDayNumber(*b.originalCheckOut);
        const std::optional<qint64> in = calendarDayNumber(b.checkIn);
        nights = out && in ? *out - *in : 0;
    }
    if (nights <= 0)
        return {};
    // The flag is true whenever the total does not split evenly over the nights.
    return {base / nights, base % nights != 0};
}

// "12,5": the basis points read like an amount in centimes, without ",00".
QString percentOf(qint64 basisPoints)
{
    QString text = formatDinarAmount(basisPoints);
    text.remove(QStringLiteral(",00"));
    return ltrIsolate(text);
}

// A frameless modal dialog owned by the window it covers; all of its content comes from the
// booking copied into it when it is created.
class BookingSheet : public DialogFrame
{
    Q_OBJECT
public:
    // The strings are resolved from the window once, here, and are not updated afterwards. build()
    // must run before the event filter is installed, because place(), which the filter triggers,
    // reads m_body and m_header, which build() creates.
    BookingSheet(QWidget *window, StayController *stay, Booking booking)
        : DialogFrame(window, Qt::Dialog | Qt::FramelessWindowHint), m_stay(stay),
          m_booking(std::move(booking)), m_text(DeskStrings::of(window)),
          m_ops(OpsStrings::of(window))
    {
        setObjectName(QStringLiteral("booking-sheet"));
        setWindowTitle(m_booking.guestLabel());
        setModal(true);
        build();
        if (window)
            window->installEventFilter(this);
    }

    // Set only by the open-file button; showBookingSheet reads it after the dialog has ended to
    // decide whether to open the booking file.
    bool openFileAfter() const { return m_openFile; }

protected:
    // Re-places the sheet whenever its parent window is resized or moved, so it stays at the
    // bottom edge. The event is always passed on to the base class and is never consumed here.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Move))
            place();
        return DialogFrame::eventFilter(watched, event);
    }

    // Placed after the base class has shown the sheet, so the first placement uses the sizes the
    // laid-out widgets report.
    void showEvent(QShowEvent *event) override
    {
        DialogFrame::showEvent(event);
        place();
    }

private:
    void build();
    void place();
    QWidget *header();
    QWidget *row(const QString &key, const QString &label, const QString &value);
    // Rows are stacked in the order of the calls, so build() fixes the order in which they are
    // shown.
    void addRow(const QString &key, const QString &label, const QString &value)
    {
        m_rows->addWidget(row(key, label, value));
    }
    void addPhoneRows();
    void addMoneyRows();
    void addButtons();
    QPushButton *button(const QString &key, const QString &label, const char *variant = nullptr);

    // The sheet's controller while its session lasts, else none.
    StayController *liveStay() const;
    // Closes the sheet once the front desk's action has been taken.
    QCoro::Task<> closeAfter(QCoro::Task<bool> action);
    QCoro::Task<> earlyDeparture();
    void copyPhone();

    // Guarded because the controller may be destroyed while the sheet is open; build() and
    // addButtons() dereference it directly, so it must still be alive while the sheet is being
    // constructed.
    QPointer<StayController> m_stay;
    // The booking as it was when the sheet opened; the actions send this copy, not a later
    // revision.
    const Booking m_booking;
    const DeskStrings m_text;
    const OpsStrings m_ops;
    // Created in build(); place() relies on m_body and m_header being set.
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_header = nullptr;
    // Set by the open-file button just before the sheet closes with Accepted.
    bool m_openFile = false;
};

// The header sits above a scroll area that takes all the remaining height, so on a short window
// only the rows scroll and the header stays visible.
void BookingSheet::build()
{
    auto *outer = new QVBoxLayout(this);
    setGaps(outer, Gap::small, Gap::none);
    outer->setSpacing(0);
    m_header = header();
    outer->addWidget(m_header);

    auto *scroll = new ScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows sit on the sheet's own surface, not on the window's canvas.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget#qt_scrollarea_viewport "
                       "{ background: transparent; }"));
    // Created without a parent; setWidget at the end of build() hands it to the scroll area, after
    // all the rows have been added to it.
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("sheet-body"));
    m_body->setStyleSheet(QStringLiteral("#sheet-body { background: transparent; }"));
    m_rows = new QVBoxLayout(m_body);
    setPadding(m_rows, Pad::sheetBody);
    m_rows->setSpacing(10);

    const Booking &b = m_booking;
    const QString lang = m_text.language();
    addRow(QStringLiteral("sheet-number"), m_text(QStringLiteral("booking_no")),
           ltrIsolate(QLatin1Char('#') + QString::number(b.number)));
    addRow(QStringLiteral("sheet-guest"), m_text(QStringLiteral("guest")), b.guestLabel());
    addPhoneRows();
    addRow(QStringLiteral("sheet-unit"), m_text(QStringLiteral("unit")),
           m_stay->unitName(b.unitId, b.unitName, lang));
    addRow(QStringLiteral("sheet-dates"), m_text(QStringLiteral("dates")),
           rangeLabelOrText(this, b.checkIn, b.checkOut));
    addRow(QStringLiteral("sheet-nights"), m_text(QStringLiteral("nights")),
           m_text.nights(b.periods));
    // When the night price cannot be computed, a dash is shown with the plain label.
    const NightPrice price = nightPrice(b);
    addRow(
        QStringLiteral("sheet-night-price"),
        m_text(price.average ? QStringLiteral("night_price_avg") : QStringLiteral("night_price")),
        price.minor ? money(this, *price.minor) : QStringLiteral("—"));
    addRow(QStringLiteral("sheet-guests"), m_text(QStringLiteral("guests")),
           m_text.guests(b.guests));
    // Any source other than REQUEST, BID or OWNER, including a missing one, is shown as an instant
    // booking.
    QString source = QStringLiteral("src_instant");
    if (b.source == QLatin1String("REQUEST"))
        source = QStringLiteral("src_request");
    else if (b.source == QLatin1String("BID"))
        source = QStringLiteral("src_bid");
    else if (b.source == QLatin1String("OWNER"))
        source = QStringLiteral("src_owner");
    addRow(QStringLiteral("sheet-source"), m_text(QStringLiteral("source")), m_text(source));

    // Separates the facts about the stay from the money rows that follow.
    auto *divider = new QFrame(m_body);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    m_rows->addWidget(divider);

    addMoneyRows();
    // A policy other than FLEXIBLE or MEDIUM is shown as strict; when there is no policy, the row
    // is left out.
    if (b.cancellationPolicy) {
        QString policy = QStringLiteral("pol_strict");
        if (*b.cancellationPolicy == QLatin1String("FLEXIBLE"))
            policy = QStringLiteral("pol_flexible");
        else if (*b.cancellationPolicy == QLatin1String("MEDIUM"))
            policy = QStringLiteral("pol_moderate");
        addRow(QStringLiteral("sheet-policy"), m_text(QStringLiteral("policy")), m_text(policy));
    }
    if (b.note)
        addRow(QStringLiteral("sheet-note"), m_text(QStringLiteral("note")), *b.note);
    if (b.reason)
        addRow(QStringLiteral("sheet-reason"), m_text(QStringLiteral("reason_label")), *b.reason);
    // The stretch after the buttons keeps the rows at the top when the body is shorter than the
    // sheet.
    addButtons();
    m_rows->addStretch(1);

    scroll->setWidget(m_body);
    outer->addWidget(scroll, 1);
}

// A drag handle, then a row holding the guest's name, the status pill and a close button. The pill
// uses the warning color for a request and the light palette's violet for every other status, in
// any theme. Close rejects the dialog, so openFileAfter stays false.
QWidget *BookingSheet::header()
{
    auto *top = new QWidget(this);
    auto *column = new QVBoxLayout(top);
    setPadding(column, Pad::sheetHeader);
    column->setSpacing(8);
    auto *handle = new QFrame(top);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 2px;")
                              .arg(QmThemeContext::qm(this).line.name()));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    QLabel *guest =
        label(desk::inUiDirection(m_booking.guestLabel(), m_text.language()), Wrap::yes, top);
    guest->setObjectName(QStringLiteral("sheet-title"));
    QmThemeContext::setTextStyle(guest, QmTextStyle::titleLarge, 800);
    const QmColors &colors = QmThemeContext::qm(this);
    const QColor pillColor =
        m_booking.status == BookingStatus::requested ? colors.warning : QmColors::light().violet;
    auto *pill = new OutlinePill(statusLabel(AppL10n::of(this), m_booking.status), pillColor,
                                 Qt::transparent, top);
    pill->setObjectName(QStringLiteral("sheet-status"));
    auto *close =
        new QPushButton(style()->standardIcon(QStyle::SP_TitleBarCloseButton), QString(), top);
    close->setObjectName(QStringLiteral("sheet-close"));
    close->setToolTip(m_text(QStringLiteral("close")));
    close->setAccessibleName(m_text(QStringLiteral("close")));
    close->setProperty("qmVariant", QStringLiteral("text"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(guest, 1);
    row->addWidget(pill, 0, Qt::AlignVCenter);
    row->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(row);
    return top;
}

// With an empty label, the value takes the whole width through stretch 1. Otherwise the label
// stretches and the value keeps its own size at the end. The child names row-label and row-value
// let callers, such as addPhoneRows, find and restyle the parts.
QWidget *BookingSheet::row(const QString &key, const QString &label, const QString &value)
{
    auto *line = new QWidget(m_body);
    line->setObjectName(key);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    if (!label.isEmpty()) {
        QLabel *name = ::label(label, Wrap::yes, line);
        name->setObjectName(QStringLiteral("row-label"));
        QmThemeContext::setColorRole(name, "muted");
        layout->addWidget(name, 1);
    }
    QLabel *shown = ::label(value, Wrap::yes, line);
    shown->setObjectName(QStringLiteral("row-value"));
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter); // the reading end
    QmThemeContext::setTextStyle(shown, QmTextStyle::bodyMedium, 700);
    layout->addWidget(shown, label.isEmpty() ? 1 : 0);
    return line;
}

// No phone means no phone rows. A hidden phone shows a masked number with a hint and no copy
// button; a visible phone shows the full number with a copy button. The unlocked-until line
// appears whenever that time is set, whether the phone is hidden or not.
void BookingSheet::addPhoneRows()
{
    const Booking &b = m_booking;
    if (!b.guestPhone)
        return;
    if (b.guestPhoneHidden) {
        QWidget *phone =
            row(QStringLiteral("sheet-phone"), QString(), maskedPhoneLtr(*b.guestPhone));
        // Found through the name row() gives it; forced left to right so the masked digits keep
        // their order in a right-to-left interface.
        auto *value = phone->findChild<QLabel *>(QStringLiteral("row-value"));
        value->setLayoutDirection(Qt::LeftToRight);
        QmThemeContext::setColorRole(value, "muted");
        m_rows->addWidget(phone);
        QLabel *hint = label(m_ops(QStringLiteral("gp_hidden_hint")), Wrap::yes, m_body);
        hint->setObjectName(QStringLiteral("sheet-phone-hidden"));
        QmThemeContext::setTextStyle(hint, QmTextStyle::bodySmall);
        QmThemeContext::setColorRole(hint, "muted");
        m_rows->addWidget(hint);
    }
    if (b.guestPhoneUnlockedUntil) {
        QLabel *until =
            label(m_ops(QStringLiteral("gp_unlocked_until"),
                        {{QStringLiteral("time"), clockHm(*b.guestPhoneUnlockedUntil)}}),
                  Wrap::yes, m_body);
        until->setObjectName(QStringLiteral("sheet-phone-unlocked"));
        QmThemeContext::setTextStyle(until, QmTextStyle::bodyMedium, 700);
        QmThemeContext::setColorRole(until, "warning");
        m_rows->addWidget(until);
    }
    if (!b.guestPhoneHidden) {
        QWidget *phone = row(QStringLiteral("sheet-phone"), QString(), ltrIsolate(*b.guestPhone));
        auto *copy = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                     m_text(QStringLiteral("copy_number")), phone);
        copy->setObjectName(QStringLiteral("sheet-copy-phone"));
        copy->setProperty("qmVariant", QStringLiteral("outlined"));
        connect(copy, &QPushButton::clicked, this, &BookingSheet::copyPhone);
        // The copy button joins the row's own layout, after the number.
        phone->layout()->addWidget(copy);
        m_rows->addWidget(phone);
    }
}

// The list price and the discount appear only when there is a discount. The total, the deposit,
// the deposit status and the balance always appear. The early-departure rows need an original
// check-out. A waived fee shows net equal to the total; otherwise the fee and net rows appear only
// for a commission above zero.
void BookingSheet::addMoneyRows()
{
    const Booking &b = m_booking;
    if (b.discountMinor > 0) {
        addRow(QStringLiteral("sheet-list-price"), m_text(QStringLiteral("original_price")),
               money(this, b.listPriceMinor));
        // A percent discount reads its rate from discountValue as basis points; a missing value
        // shows as 0.
        const QString label =
            b.discountKind == QStringLiteral("PERCENT")
                ? m_text(QStringLiteral("discount_pct"),
                         {{QStringLiteral("pct"), percentOf(b.discountValue.value_or(0))}})
                : m_text(QStringLiteral("discount"));
        addRow(QStringLiteral("sheet-discount"), label,
               QLatin1Char('-') + money(this, b.discountMinor));
    }
    addRow(QStringLiteral("sheet-total"), m_text(QStringLiteral("total")),
           money(this, b.totalMinor));
    if (b.originalCheckOut) {
        addRow(QStringLiteral("sheet-original-out"), m_text(QStringLiteral("original_out")),
               longDayOrText(this, *b.originalCheckOut));
        addRow(QStringLiteral("sheet-original-total"), m_text(QStringLiteral("original_total")),
               money(this, b.originalTotalMinor.value_or(b.totalMinor)));
        // Each early-departure amount has its row only when it is above zero. A waived amount
        // always brings its reason row, which is empty when there is no reason.
        if (b.earlyRetainedMinor > 0)
            addRow(QStringLiteral("sheet-early-kept"), m_text(QStringLiteral("early_kept")),
                   money(this, b.earlyRetainedMinor));
        if (b.earlyWaivedMinor > 0) {
            addRow(QStringLiteral("sheet-early-waived"), m_text(QStringLiteral("early_waived")),
                   money(this, b.earlyWaivedMinor));
            addRow(QStringLiteral("sheet-early-waive-reason"),
                   m_text(QStringLiteral("waive_reason")), b.earlyWaiveReason.value_or(QString()));
        }
    }
    // A pay plan other than FULL is shown as nightly.
    if (b.payPlan)
        addRow(QStringLiteral("sheet-pay-plan"), m_text(QStringLiteral("pay_plan")),
               m_text(*b.payPlan == QLatin1String("FULL") ? QStringLiteral("pay_full")
                                                          : QStringLiteral("pay_nightly")));
    if (b.commissionFree) {
        addRow(QStringLiteral("sheet-fee-waived"), m_text(QStringLiteral("fee")),
               m_text(b.source == QLatin1String("OWNER") ? QStringLiteral("fee_owner")
                                                         : QStringLiteral("fee_customer")));
        addRow(QStringLiteral("sheet-net"), m_text(QStringLiteral("net")),
               money(this, b.totalMinor));
    } else if (b.commissionMinor > 0) {
        addRow(QStringLiteral("sheet-fee"), m_text(QStringLiteral("fee")),
               money(this, b.commissionMinor));
        addRow(QStringLiteral("sheet-net"), m_text(QStringLiteral("net")),
               money(this, b.netMinor()));
    }
    addRow(QStringLiteral("sheet-deposit"), m_text(QStringLiteral("deposit_paid")),
           money(this, b.depositMinor));
    // A zero deposit reads as none, whatever the refunded flag says.
    QString deposit = QStringLiteral("dep_none");
    if (b.depositMinor != 0)
        deposit = b.depositRefunded ? QStringLiteral("dep_refunded") : QStringLiteral("dep_paid");
    addRow(QStringLiteral("sheet-deposit-status"), m_text(QStringLiteral("deposit_status")),
           m_text(deposit));
    addRow(QStringLiteral("sheet-balance"), m_text(QStringLiteral("balance")),
           money(this, b.balanceDueMinor));
}

// Buttons go into the row column in the order they are created, so the calls in addButtons set
// their order on screen. A null variant keeps the default button style.
QPushButton *BookingSheet::button(const QString &key, const QString &label, const char *variant)
{
    auto *b = new QPushButton(label, m_body);
    b->setObjectName(key);
    if (variant)
        b->setProperty("qmVariant", QString::fromLatin1(variant));
    m_rows->addWidget(b);
    return b;
}

// Without bookings.manage, the switch is given declined, which falls to the default case, so no
// action buttons are added. A request gets accept and decline; a confirmed booking gets check-in,
// no-show and cancel; a checked-in guest gets check-out.
void BookingSheet::addButtons()
{
    const Booking &b = m_booking;
    m_rows->addSpacing(8);
    QList<QPushButton *> actions;
    // Every action of the sheet changes the booking; without the right the sheet offers none
    // (as for a declined booking, which has none).
    const bool manage = m_stay->me().can(QStringLiteral("bookings.manage"));
    switch (manage ? b.status : BookingStatus::declined) {
    case BookingStatus::requested: {
        QPushButton *yes = button(QStringLiteral("sheet-accept"), m_text(QStringLiteral("accept")));
        QPushButton *no =
            button(QStringLiteral("sheet-decline"), m_text(QStringLiteral("decline")), "outlined");
        // Each button starts its action with the sheet as context; closeAfter closes the sheet
        // only when the action succeeds.
        connect(yes, &QPushButton::clicked, this,
                [this] { startStep(closeAfter(deskActions::accept(this, m_stay, m_booking))); });
        connect(no, &QPushButton::clicked, this,
                [this] { startStep(closeAfter(deskActions::decline(this, m_stay, m_booking))); });
        actions = {yes, no};
        break;
    }
    case BookingStatus::confirmed: {
        QPushButton *in =
            button(QStringLiteral("sheet-checkin"), m_text(QStringLiteral("check_in")));
        QPushButton *absent =
            button(QStringLiteral("sheet-noshow"), m_text(QStringLiteral("no_show")), "outlined");
        QPushButton *cancel = button(QStringLiteral("sheet-cancel"),
                                     m_text(QStringLiteral("cancel_booking")), "text");
        QmThemeContext::setColorRole(cancel, "danger");
        // The danger color is applied both as a color role and as a direct style sheet color.
        cancel->setStyleSheet(
            QStringLiteral("color: %1;").arg(QmThemeContext::qm(this).danger.name()));
        connect(in, &QPushButton::clicked, this,
                [this] { startStep(closeAfter(deskActions::checkIn(this, m_stay, m_booking))); });
        connect(absent, &QPushButton::clicked, this,
                [this] { startStep(closeAfter(deskActions::noShow(this, m_stay, m_booking))); });
        connect(cancel, &QPushButton::clicked, this,
                [this] { startStep(closeAfter(deskActions::cancel(this, m_stay, m_booking))); });
        actions = {in, absent, cancel};
        break;
    }
    case BookingStatus::checkedIn: {
        QPushButton *out =
            button(QStringLiteral("sheet-checkout"), m_text(QStringLiteral("check_out")));
        connect(out, &QPushButton::clicked, this,
                [this] { startStep(closeAfter(deskActions::checkOut(this, m_stay, m_booking))); });
        actions = {out};
        // Early departure is offered only for owner bookings of more than one night that have not
        // already been shortened.
        if (b.source == QLatin1String("OWNER") && b.periods > 1 && !b.originalCheckOut) {
            QPushButton *early =
                button(QStringLiteral("sheet-early"), m_text(QStringLiteral("early")), "outlined");
            connect(early, &QPushButton::clicked, this, [this] { startStep(earlyDeparture()); });
        }
        break;
    }
    default:
        break;
    }
    // Binding by booking id keeps these buttons disabled while any action on the same booking is
    // running, including one started from another view.
    for (QPushButton *action : actions)
        bookingLocks().bind(action, b.id);
    // The booking file is offered for every status except declined and expired, to anyone with
    // bookings.view, even without the right to manage.
    const bool closed = b.status == BookingStatus::declined || b.status == BookingStatus::expired;
    if (!closed && m_stay->me().can(QStringLiteral("bookings.view"))) {
        QPushButton *file =
            button(QStringLiteral("sheet-open-file"), m_ops(QStringLiteral("bf_open")), "outlined");
        file->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
        connect(file, &QPushButton::clicked, this, [this] {
            m_openFile = true;
            // The sheet closes first; showBookingSheet opens the file from the window after the
            // sheet has gone.
            done(QDialog::Accepted);
        });
    }
}

// Example: a window 1000 wide and 800 high at (100, 50) gives a width of 560 and a height capped
// at 720. A height of 400 moves the sheet to x = 100 + 440 / 2 = 320 and y = 50 + 800 - 400 = 450.
void BookingSheet::place()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    // The sheet rises from the bottom edge of the window's client area (screen coordinates).
    const QRect area = window->geometry();
    const int width = std::min(kSheetMaxWidth, area.width());
    // Height for width lets wrapped labels report the height they need at the sheet's actual
    // width.
    const int bodyHeight =
        m_body->hasHeightForWidth() ? m_body->heightForWidth(width) : m_body->sizeHint().height();
    const int chrome = m_header->sizeHint().height() + layout()->contentsMargins().top() + 2;
    const int height = std::min(bodyHeight + chrome, int(area.height() * kSheetMaxHeightShare));
    // The height never drops below 120. Resizing comes before the move, because the move reads the
    // new height.
    resize(width, std::max(height, 120));
    move(area.x() + (area.width() - width) / 2, area.y() + area.height() - this->height());
}

StayController *BookingSheet::liveStay() const
{
    // Null when the controller has been destroyed or disposed, so callers can give up instead of
    // using an ended session.
    return m_stay && !m_stay->disposed() ? m_stay.data() : nullptr;
}

QCoro::Task<> BookingSheet::closeAfter(QCoro::Task<bool> action)
{
    // The action reports to the sheet, or to the window when the sheet went meanwhile.
    QPointer<BookingSheet> self(this);
    const bool ok = co_await std::move(action);
    // On failure the sheet stays open. The self check covers the sheet being deleted while the
    // action was awaited.
    if (!ok || !self)
        co_return;
    self->done(QDialog::Accepted);
}

// Gives up without a message when the session has ended. The sheet closes only when the early
// departure was recorded.
QCoro::Task<> BookingSheet::earlyDeparture()
{
    QPointer<BookingSheet> self(this);
    StayController *stay = liveStay();
    if (!stay)
        co_return;
    const bool recorded = co_await showEarlyDeparture(this, stay, m_booking);
    if (recorded && self)
        self->done(QDialog::Accepted);
}

// Copies the full number, not the text shown, and confirms inside the sheet.
void BookingSheet::copyPhone()
{
    if (!m_booking.guestPhone)
        return;
    QGuiApplication::clipboard()->setText(*m_booking.guestPhone);
    showMessage(this, m_text(QStringLiteral("copied")));
}

} // namespace

// A null context or controller completes at once without showing a sheet. Guarded pointers are
// used because the window, the controller and the sheet can each be destroyed while the dialog is
// awaited.
QCoro::Task<> showBookingSheet(QWidget *context, StayController *stay, Booking booking)
{
    if (!context || !stay)
        co_return;
    QPointer<QWidget> window = context->window();
    QPointer<StayController> live(stay);
    // The sheet gets its own copy of the booking; the local copy is kept for opening the file
    // afterwards.
    QPointer<BookingSheet> sheet = new BookingSheet(window, stay, booking);
    co_await waitForDialog(sheet);
    const bool openFile = sheet && sheet->openFileAfter();
    // Deleted later, not at once, because the sheet has only just finished closing.
    if (sheet)
        sheet->deleteLater();
    // The file opens from the window, not from the sheet that just closed; the sheet's task
    // ends now, not when the file closes.
    if (openFile && window && live)
        startStep(openBookingFile(window, live, booking));
}

#include "booking_sheet.moc"
