/*
 * Shows one booking request waiting for an answer as an amber card: guest, unit, dates and nights,
 * the total paid on arrival, a countdown to the reply deadline and, with the right to manage
 * bookings, accept and decline buttons. Tapping the card opens the booking sheet, and the buttons
 * run the shared desk actions on the card's current booking. setBooking updates the texts in
 * place, finding the labels again by their object names, and rebuilds the countdown only when the
 * deadline changed. The countdown reads the controller's clock while the controller exists.
 */
#include "data/start_step.h"
#include "l10n/app_l10n.h"
#include "l10n/bidi_runs.h"
#include "l10n/tables/desk_strings.h"
#include "state/stay_controller.h"
#include "theme/countdown.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/desk/booking_actions.h"
#include "ui/desk/booking_sheet.h"
#include "ui/desk/desk_widgets.h"
#include "ui/desk/today_page.h"
#include "ui/format.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/label.h"
#include "ui/kit/label_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

PendingCard::PendingCard(StayController *stay, Booking booking, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_booking(std::move(booking))
{
    setObjectName(QStringLiteral("pending-") + m_booking.id);
    const DeskStrings text = DeskStrings::of(this);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *top = new QHBoxLayout;
    // The name in its own direction: a long one ends in an ellipsis at its own end.
    QLabel *guest = label(paintedLine(m_booking.guestLabel()), Wrap::elide, content);
    // The labels' object names carry the booking id; setBooking finds the guest, stay and total
    // labels again by these names.
    guest->setObjectName(QStringLiteral("pending-guest-") + m_booking.id);
    QmThemeContext::setTextStyle(guest, QmTextStyle::titleLarge, 800);
    desk::colorOnYellow(guest, "ink");
    QLabel *via = label(text(QStringLiteral("via")), Wrap::no, content);
    desk::colorOnYellow(via, "muted");
    top->addWidget(guest, 1);
    top->addWidget(via);
    column->addLayout(top);

    QLabel *line = label(stayLine(), Wrap::yes, content);
    line->setObjectName(QStringLiteral("pending-stay-") + m_booking.id);
    desk::colorOnYellow(line, "ink");
    column->addWidget(line);

    auto *payRow = new QHBoxLayout;
    QLabel *pay = label(text(QStringLiteral("pay_on_arrival")), Wrap::no, content);
    desk::colorOnYellow(pay, "muted");
    // The total is formatted from the booking's amount in minor units.
    QLabel *total = label(money(this, m_booking.totalMinor), Wrap::no, content);
    total->setObjectName(QStringLiteral("pending-total-") + m_booking.id);
    QmThemeContext::setTextStyle(total, QmTextStyle::titleMedium, 800);
    desk::colorOnYellow(total, "ink");
    payRow->addWidget(pay, 1);
    payRow->addWidget(total);
    column->addLayout(payRow);

    // An empty holder that showDeadline fills with a countdown, or leaves hidden when there is no
    // deadline.
    m_deadline = new QWidget(content);
    auto *deadline = new QVBoxLayout(m_deadline);
    deadline->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_deadline);
    showDeadline();

    // Answering a request changes the booking: only with the right to.
    if (m_stay->me().can(QStringLiteral("bookings.manage"))) {
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        auto *acceptButton = new QPushButton(text(QStringLiteral("accept")), content);
        acceptButton->setObjectName(QStringLiteral("accept-") + m_booking.id);
        desk::filledOnYellow(acceptButton);
        auto *declineButton = new QPushButton(text(QStringLiteral("decline")), content);
        declineButton->setObjectName(QStringLiteral("decline-") + m_booking.id);
        desk::outlinedOnYellow(declineButton);
        bookingLocks().bind(acceptButton, m_booking.id);
        bookingLocks().bind(declineButton, m_booking.id);
        connect(acceptButton, &QPushButton::clicked, this, [this] { startStep(accept()); });
        connect(declineButton, &QPushButton::clicked, this, [this] { startStep(decline()); });
        // Stretch factors 3 and 2 give accept the wider share of the row.
        buttons->addWidget(acceptButton, 3);
        buttons->addWidget(declineButton, 2);
        column->addSpacing(4);
        column->addLayout(buttons);
    }

    // The card keeps the light palette's amber in both themes, which is why its texts use the
    // on-yellow colour roles.
    auto *card = new QmCard(content, {.background = QmColors::light().amber,
                                      .border = QmColors::light().amber,
                                      .onTap = [this] { startStep(openSheet()); }});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
}

QString PendingCard::stayLine() const
{
    const DeskStrings text = DeskStrings::of(this);
    const QString lang = text.language();
    const QString unit = m_stay->unitName(m_booking.unitId, m_booking.unitName, lang);
    // Unit name (isolated in its own direction), date range and nights joined by " · ", the whole
    // line ordered in the interface's direction.
    return desk::inUiDirection(ownIsolate(unit) + QStringLiteral(" · ") +
                                   rangeLabelOrText(this, m_booking.checkIn, m_booking.checkOut) +
                                   QStringLiteral(" · ") + text.nights(m_booking.periods),
                               lang);
}

void PendingCard::showDeadline()
{
    // Any earlier countdown is hidden at once, so it never shows beside the new one while it waits
    // for deletion.
    for (QWidget *old : m_deadline->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    // Without a reply deadline the holder is hidden and no countdown is made.
    m_deadline->setVisible(m_booking.respondBy.has_value());
    if (!m_booking.respondBy)
        return;
    const DeskStrings text = DeskStrings::of(this);
    // Held weakly: a countdown that outlives the controller falls back to the system's UTC clock.
    QPointer<StayController> clock(m_stay);
    // Zero or negative time left reads as the reply window being over; otherwise the remaining
    // time goes into the text, isolated left to right.
    const auto textOf = [text](std::chrono::milliseconds left) {
        return left.count() <= 0 ? text(QStringLiteral("reply_over"))
                                 : text(QStringLiteral("reply_within"),
                                        {{QStringLiteral("time"), ltrIsolate(remaining(left))}});
    };
    const auto roleOf = [](std::chrono::milliseconds left) {
        // Warning colour while at least kCalmMs remain, danger below that.
        return left.count() >= kCalmMs ? "warning" : "danger";
    };
    auto *countdown = new Countdown(
        *m_booking.respondBy,
        [clock] { return clock ? clock->now() : QDateTime::currentDateTimeUtc(); },
        [textOf, roleOf](QWidget *context, std::chrono::milliseconds left) -> QWidget * {
            QLabel *label = ::label(textOf(left), Wrap::no, context);
            QmThemeContext::setTextStyle(label, QmTextStyle::bodyMedium, 700);
            desk::colorOnYellow(label, roleOf(left));
            return label;
        },
        // Each second changes the text alone: the colour (a style sheet) only when it turns.
        [textOf, roleOf](QWidget *current, std::chrono::milliseconds left) {
            auto *label = static_cast<BidiText *>(current);
            const QString shown = textOf(left);
            // When a tick leaves the shown text unchanged, the label is not touched at all.
            if (label->text() == shown)
                return;
            Countdown::holdSize(label);
            label->setBidiText(shown);
            const char *role = roleOf(left);
            if (label->property("qmColor").toString() != QLatin1String(role))
                desk::colorOnYellow(label, role);
            Countdown::holdSize(label);
        },
        m_deadline);
    countdown->setObjectName(QStringLiteral("countdown-") + m_booking.id);
    m_deadline->layout()->addWidget(countdown);
    countdown->show();
}

void PendingCard::setBooking(const Booking &booking)
{
    // The previous booking is kept only to compare its deadline with the new one.
    const Booking before = std::exchange(m_booking, booking);
    const QString id = m_booking.id;
    if (auto *guest = findChild<BidiText *>(QStringLiteral("pending-guest-") + id))
        setLabelText(guest, paintedLine(m_booking.guestLabel()));
    if (auto *line = findChild<BidiText *>(QStringLiteral("pending-stay-") + id))
        setLabelText(line, stayLine());
    if (auto *total = findChild<BidiText *>(QStringLiteral("pending-total-") + id))
        setLabelText(total, money(this, m_booking.totalMinor));
    // An unchanged deadline keeps the running countdown rather than restarting it on every update.
    if (before.respondBy != m_booking.respondBy)
        showDeadline();
}

QCoro::Task<> PendingCard::openSheet()
{
    // Each of these three tasks passes the card's booking as it is when the tap starts them.
    co_await showBookingSheet(this, m_stay, m_booking);
}

QCoro::Task<> PendingCard::accept()
{
    co_await deskActions::accept(this, m_stay, m_booking);
}

QCoro::Task<> PendingCard::decline()
{
    co_await deskActions::decline(this, m_stay, m_booking);
}
