/*
 * Builds the today page's extra block once, in the constructor: alert tiles for unread items,
 * in-house stays due out and dirty housekeeping, a flowing row of quick-action buttons limited by
 * the user's permissions, and one card per checked-in booking. Tiles and most actions navigate
 * through the stored page callback, which may be empty, so every call checks it first. The walk-in
 * button and the guest cards start coroutines that show a dialog or a booking sheet over the
 * window. The counts and cards reflect the controller's state at construction and are not updated
 * afterwards.
 */
#include "ui/ops/today_extras.h"

#include "state/stay_controller.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/desk/booking_sheet.h"
#include "ui/desk/desk_widgets.h"
#include "ui/dialogs/owner_booking_dialog.h"
#include "ui/format.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/label.h"
#include "ui/ops/ops_strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TodayExtras::TodayExtras(StayController *stay, OpenPageByName openByName, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_openByName(std::move(openByName))
{
    setObjectName(QStringLiteral("today-extras"));
    const OpsStrings text = OpsStrings::of(this);
    const Me &me = m_stay->me();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(12);

    // Alerts: only what needs attention.
    QList<Booking> inHouse;
    // Only calendar bookings with status checkedIn count as in house, and this one list feeds both
    // the due-out count and the guest cards below.
    for (const Booking &b : m_stay->calendarBookings()) {
        if (b.status == BookingStatus::checkedIn)
            inHouse.append(b);
    }
    const std::optional<Summary> &summary = m_stay->summary();
    // Counts in-house stays whose check-out is on or before the summary's date. For example, with
    // three guests in house and one leaving on that date, dueOut is 1. Without a summary it is 0,
    // so its tile is skipped.
    const qint64 dueOut =
        summary ? std::count_if(inHouse.cbegin(), inHouse.cend(),
                                [&](const Booking &b) { return b.checkOut <= summary->date; })
                : 0;
    // Without a summary there is no housekeeping figure, so 0 keeps the dirty tile out.
    const qint64 dirty = summary ? summary->housekeeping.dirty : 0;
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    // A tile is added only for a positive count, so a quiet day shows no alert tiles at all.
    if (m_stay->unread() > 0)
        tiles->addWidget(tile(QStringLiteral("tx-unread"), m_stay->unread(),
                              text(QStringLiteral("al_unread"),
                                   {{QStringLiteral("n"), QString::number(m_stay->unread())}}),
                              QStringLiteral("bookings")));
    if (dueOut > 0)
        tiles->addWidget(tile(
            QStringLiteral("tx-checkout-due"), dueOut,
            text(QStringLiteral("al_overstay"), {{QStringLiteral("n"), QString::number(dueOut)}}),
            QStringLiteral("audit")));
    if (dirty > 0)
        tiles->addWidget(
            tile(QStringLiteral("tx-dirty"), dirty,
                 text(QStringLiteral("al_dirty"), {{QStringLiteral("n"), QString::number(dirty)}}),
                 QStringLiteral("rooms")));
    // A layout that holds no tiles is never added, so it has no owner and is deleted here rather
    // than leaving an empty row with its spacing.
    if (tiles->count() > 0)
        column->addLayout(tiles);
    else
        delete tiles;

    // Quick actions.
    column->addWidget(label(text(QStringLiteral("quick_actions")), QmTextStyle::titleMedium, 700,
                            Wrap::yes, this));
    auto *actionsRow = new QWidget(this);
    auto *actions = new FlowLayout(actionsRow, 8);
    actions->setContentsMargins(0, 0, 0, 0);
    // Makes an outlined button in the flow row, named by its key, and returns it so the caller can
    // connect it. It captures locals by reference, so it is only used inside this constructor.
    const auto action = [&](const QString &key, const QString &label) {
        auto *button = new QPushButton(label, actionsRow);
        button->setObjectName(key);
        button->setProperty("qmVariant", QStringLiteral("outlined"));
        actions->addWidget(button);
        return button;
    };
    // Returns a slot that opens the named page. The page name is captured by value because the
    // slot outlives this constructor.
    const auto opens = [this](const QString &page) {
        return [this, page] {
            if (m_openByName)
                m_openByName(page);
        };
    };
    // Walk-in is offered only with the bookings.manage permission.
    if (me.can(QStringLiteral("bookings.manage"))) {
        QPushButton *walkInButton =
            action(QStringLiteral("tx-walk-in"), text(QStringLiteral("wi_title")));
        const QList<StayUnit> &units = m_stay->units();
        // The dialog books a unit: without an active one there is nothing to offer.
        walkInButton->setEnabled(
            std::any_of(units.cbegin(), units.cend(), [](const StayUnit &u) { return u.active; }));
        // The coroutine's task is not awaited: the click only starts the dialog.
        connect(walkInButton, &QPushButton::clicked, this, [this] { walkIn(); });
    }
    if (me.can(QStringLiteral("audit.close")))
        connect(action(QStringLiteral("tx-audit"), text(QStringLiteral("nav_audit"))),
                &QPushButton::clicked, this, opens(QStringLiteral("audit")));
    // The timeline action needs no permission, so every user gets it.
    connect(action(QStringLiteral("tx-timeline"), text(QStringLiteral("nav_timeline"))),
            &QPushButton::clicked, this, opens(QStringLiteral("timeline")));
    if (me.can(QStringLiteral("expenses.manage")))
        connect(action(QStringLiteral("tx-expense"), text(QStringLiteral("qa_expense"))),
                &QPushButton::clicked, this, opens(QStringLiteral("expenses")));
    column->addWidget(actionsRow);

    // Guests in house.
    if (!inHouse.isEmpty()) {
        column->addWidget(label(text(QStringLiteral("in_house")), QmTextStyle::titleMedium, 700,
                                Wrap::yes, this));
        const QString lang = uiLang(this);
        // Each guest card shows the guest, then the unit name and stay range joined by " · ". The
        // whole line is set in the UI's direction.
        for (const Booking &b : inHouse) {
            auto *content = new QWidget;
            auto *lines = new QVBoxLayout(content);
            lines->setContentsMargins(0, 0, 0, 0);
            lines->setSpacing(4);
            QLabel *guest = label(desk::inUiDirection(b.guestLabel(), lang),
                                  QmTextStyle::bodyMedium, 0, Wrap::yes, content);
            QmThemeContext::setTextStyle(guest, QmTextStyle::titleSmall, 700);
            QLabel *stayLine =
                label(desk::inUiDirection(m_stay->unitName(b.unitId, b.unitName, lang) +
                                              QStringLiteral(" · ") +
                                              rangeLabel(this, b.checkIn, b.checkOut),
                                          lang),
                      QmTextStyle::bodyMedium, 0, Wrap::yes, content);
            QmThemeContext::setColorRole(stayLine, "muted");
            lines->addWidget(guest);
            lines->addWidget(stayLine);
            // The booking is copied into the tap handler, so the sheet opens with the data as it
            // was when the card was built.
            auto *card = new QmCard(content, {.padding = QMargins(16, 12, 16, 12),
                                              .onTap = [this, b] { openSheet(b); }});
            card->setObjectName(QStringLiteral("in-house-") + b.id);
            column->addWidget(card);
        }
    }
}

// A tile is a card showing the count large and in the danger colour above a muted caption. Tapping
// anywhere on it opens `page` through the same guarded callback.
QWidget *TodayExtras::tile(const QString &key, qint64 count, const QString &label,
                           const QString &page)
{
    auto *content = new QWidget;
    auto *lines = new QVBoxLayout(content);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    // Digits alone have no direction: the mark keeps the figure above its caption's start.
    QLabel *figure = ::label(desk::inUiDirection(QString::number(count), uiLang(this)),
                             QmTextStyle::bodyMedium, 0, Wrap::no, content);
    figure->setObjectName(key + QStringLiteral("-count"));
    QmThemeContext::setTextStyle(figure, QmTextStyle::headlineSmall, 800);
    QmThemeContext::setColorRole(figure, "danger");
    QLabel *caption = ::label(label, QmTextStyle::bodyMedium, 0, Wrap::yes, content);
    QmThemeContext::setColorRole(caption, "muted");
    lines->addWidget(figure);
    lines->addWidget(caption);
    auto *card = new QmCard(content, {.padding = QMargins(12, 12, 12, 12), .onTap = [this, page] {
                                          if (m_openByName)
                                              m_openByName(page);
                                      }});
    card->setObjectName(key);
    return card;
}

QCoro::Task<> TodayExtras::walkIn()
{
    // The window, not this block: the today page is rebuilt on every poll while the dialog is
    // open, and the dialog must not go with it.
    co_await showOwnerBookingDialog(window(), m_stay, true);
}

// Taking the booking by value keeps the coroutine's own copy alive across the co_await.
QCoro::Task<> TodayExtras::openSheet(Booking booking)
{
    co_await showBookingSheet(window(), m_stay, booking);
}
