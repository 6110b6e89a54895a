/*
 * Shows the front desk's day in lists of cards: today's arrivals, today's departures and the
 * guests who have not come, each with its action button or status pill, and a section of the
 * active units with their housekeeping counts. DayLists reads its three lists from the
 * StayController in sync(); syncLater() defers that to the event loop and merges repeated requests
 * into one. syncList() turns each booking into a Card and hands the cards to a LazyRows, which
 * calls card() for a new booking id and updateCard() for one it already holds. Both record the
 * booking in m_shown, and actedOn() reads from there when a tap or a button runs a coroutine
 * through startStep. RoomStatusSection builds one card per active unit, with a pill for each
 * housekeeping count above zero.
 */
#include "data/start_step.h"
#include "l10n/app_l10n.h"
#include "l10n/bidi_runs.h"
#include "l10n/tables/desk_strings.h"
#include "state/stay_controller.h"
#include "theme/outline_pill.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/desk/booking_actions.h"
#include "ui/desk/booking_sheet.h"
#include "ui/desk/desk_widgets.h"
#include "ui/desk/today_page.h"
#include "ui/format.h"
#include "ui/kit/busy_keys.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/label.h"
#include "ui/kit/label_text.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/spacing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The minimum height of a card's action button, applied in cardEnd().
constexpr int kDayActionMinHeight = 40;

} // namespace

// The three addList() calls fix the order of m_lists: sync() reads index 0 as arrivals, 1 as
// departures and 2 as not arrived.
DayLists::DayLists(StayController *stay, QWidget *parent) : QWidget(parent), m_stay(stay)
{
    setObjectName(QStringLiteral("day-lists"));
    const DeskStrings text = DeskStrings::of(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Arrivals and no-shows offer their action on every booking listed; departures offer check-out
    // only to a booking already checked in.
    const auto always = [](const Booking &) { return true; };
    addList({text(QStringLiteral("arrivals_today")), text(QStringLiteral("arrivals_none")),
             text(QStringLiteral("check_in")), Act::checkIn, always,
             QStringLiteral("arrivals-today")});
    addList({text(QStringLiteral("departures_today")), text(QStringLiteral("departures_none")),
             text(QStringLiteral("check_out")), Act::checkOut,
             [](const Booking &b) { return b.status == BookingStatus::checkedIn; },
             QStringLiteral("departures-today")});
    // An empty emptyText keeps this list's "none" label hidden, since syncList() shows it only for
    // a non-empty text.
    addList({text(QStringLiteral("not_arrived")), QString(), text(QStringLiteral("no_show")),
             Act::noShow, always, QStringLiteral("not-arrived")});
    // Filled at once, so the lists hold today's bookings before the first poll asks again.
    sync();
}

// Builds one titled list with its "none" label and its LazyRows, adds it to the column made in the
// constructor, and appends it to m_lists.
void DayLists::addList(ListSpec spec)
{
    List list;
    list.box = new QWidget(this);
    list.box->setObjectName(spec.key);
    auto *column = new QVBoxLayout(list.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(label(spec.title, QmTextStyle::titleMedium, 700, Wrap::yes, list.box));
    QLabel *empty = label(spec.emptyText, Wrap::yes, list.box);
    QmThemeContext::setColorRole(empty, "muted");
    column->addWidget(empty);
    list.empty = empty;
    // A hotel's day has hundreds of arrivals: a card is made as it comes into view.
    list.rows = new LazyRows(list.box, 8);
    column->addWidget(list.rows);
    layout()->addWidget(list.box);
    // The spec is moved only after its key, title and empty text have been read for the widgets
    // above.
    list.spec = std::move(spec);
    m_lists.append(std::move(list));
}

// Calls made before the event loop runs again produce one sync: only the first starts a timer.
void DayLists::syncLater()
{
    if (m_syncDue)
        return;
    m_syncDue = true;
    QTimer::singleShot(0, this, [this] {
        // A direct sync() in the meantime clears the flag, so the timer then has nothing left to
        // do.
        if (m_syncDue)
            sync();
    });
}

// True while a deferred sync waits or while any list is still building its cards.
bool DayLists::updating() const
{
    return m_syncDue || std::any_of(m_lists.cbegin(), m_lists.cend(),
                                    [](const List &list) { return list.rows->filling(); });
}

// The flag is cleared first, so a syncLater() timer already queued does nothing afterwards.
void DayLists::sync()
{
    m_syncDue = false;
    syncList(m_lists[0], m_stay->todayArrivals());
    syncList(m_lists[1], m_stay->todayDepartures());
    // The list is read once, so the same bookings fill the box and decide whether it shows.
    const QList<Booking> late = m_stay->notArrived();
    syncList(m_lists[2], late);
    // The guests who did not come show only when there are some.
    m_lists[2].box->setVisible(!late.isEmpty());
    // Bookings no longer listed are forgotten.
    qsizetype listed = 0;
    for (const List &list : std::as_const(m_lists))
        listed += list.rows->count();
    // m_shown is pruned only when it holds more ids than the lists have rows. For example, with 12
    // remembered and 10 rows, the union of the rows' keys is built and the 2 others are dropped.
    if (m_shown.size() > listed) {
        QSet<QString> keep;
        for (const List &list : std::as_const(m_lists)) {
            const QStringList keys = list.rows->keys();
            keep.unite(QSet<QString>(keys.cbegin(), keys.cend()));
        }
        m_shown.removeIf([&keep](const auto &entry) { return !keep.contains(entry.key()); });
    }
}

// Updates one list's "none" label and hands its cards to the LazyRows. The id is the key, card()
// builds a new card and updateCard() refreshes a kept one.
void DayLists::syncList(List &list, const QList<Booking> &bookings)
{
    list.empty->setVisible(bookings.isEmpty() && !list.spec.emptyText.isEmpty());
    const QString lang = uiLang(this);
    // Check-in, check-out and no-show change the booking: without the right, the status shows.
    const bool manage = m_stay->me().can(QStringLiteral("bookings.manage"));
    const desk::UnitNames units(*m_stay, lang);
    QList<Card> cards;
    cards.reserve(bookings.size());
    for (const Booking &b : bookings)
        cards.append({b, units(b.unitId, b.unitName), manage && list.spec.applies(b)});
    // The builder lambdas reach the List's spec by reference, and its action label and Act are
    // read through it.
    const ListSpec &spec = list.spec;
    list.rows->sync<Card>(
        cards, [](const Card &c) { return c.booking.id; },
        [this, &spec](const Card &c) { return card(spec, c); },
        [this, &spec](QWidget *w, const Card &c) { updateCard(spec, w, c); });
}

// The guest's label and the unit's name, joined by " · " and led by the interface's direction
// mark.
QString DayLists::cardText(const Card &item) const
{
    // Each name in its own direction inside a line in the interface's; cut once to what a line
    // shows, so that a name of any length costs the card no more than a line's.
    return desk::inUiDirection(ownIsolate(paintedLine(item.booking.guestLabel())) +
                                   QStringLiteral(" · ") + ownIsolate(paintedLine(item.unit)),
                               uiLang(this));
}

// The card's end: an action button while `item.action` is set, otherwise a muted outline pill with
// the booking's status. Each carries the booking id in its object name, which updateCard()
// searches for.
QWidget *DayLists::cardEnd(const ListSpec &spec, const Card &item, QWidget *parent)
{
    const QString id = item.booking.id;
    if (item.action) {
        auto *button = new QPushButton(spec.actionLabel, parent);
        button->setObjectName(QStringLiteral("day-action-") + id);
        button->setMinimumHeight(kDayActionMinHeight);
        bookingLocks().bind(button, id);
        // Act is copied so that the click handler holds no reference to the spec.
        const Act act = spec.act;
        // Only the id is captured: run() looks the booking up again when the button is clicked.
        connect(button, &QPushButton::clicked, this, [this, id, act] { startStep(run(id, act)); });
        return button;
    }
    const QmColors &colors = QmThemeContext::qm(this);
    auto *pill = new OutlinePill(statusLabel(AppL10n::of(this), item.booking.status), colors.muted,
                                 Qt::transparent, parent);
    pill->setObjectName(QStringLiteral("day-done-") + id);
    return pill;
}

// Builds a card for a booking entering view and records the booking in m_shown for later taps and
// actions. Object names carry the id so that updateCard() can find the parts again.
QWidget *DayLists::card(const ListSpec &spec, const Card &item)
{
    const QString id = item.booking.id;
    m_shown.insert(id, item.booking);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // A long name is cut with an ellipsis at its end.
    QLabel *who = label(cardText(item), Wrap::elide, content);
    who->setObjectName(QStringLiteral("day-guest-") + id);
    row->addWidget(who, 1);
    row->addWidget(cardEnd(spec, item, content));
    auto *card = new QmCard(content, {.padding = padding(Pad::listCard),
                                      .onTap = [this, id] { startStep(openSheet(id)); }});
    card->setObjectName(QStringLiteral("day-card-") + id);
    return card;
}

// Refreshes a kept card in place: the guest text is reset, a button that is still wanted is left
// alone, a pill that is still wanted only gets its status text changed, and the card's end is
// rebuilt only when the card switches between button and pill.
void DayLists::updateCard(const ListSpec &spec, QWidget *card, const Card &item)
{
    const QString id = item.booking.id;
    m_shown.insert(id, item.booking);
    // The widget is the one card() returned, so it is a QmCard.
    QWidget *content = static_cast<QmCard *>(card)->content();
    if (auto *who = content->findChild<BidiText *>(QStringLiteral("day-guest-") + id))
        setLabelText(who, cardText(item));
    auto *button = content->findChild<QPushButton *>(QStringLiteral("day-action-") + id);
    auto *pill = content->findChild<OutlinePill *>(QStringLiteral("day-done-") + id);
    if (item.action && button)
        return;
    if (!item.action && pill) {
        const QString status = statusLabel(AppL10n::of(this), item.booking.status);
        if (pill->text() != status)
            pill->setText(status);
        return;
    }
    // The action came or went: the card's end is made again, the rest stays.
    QWidget *old = button ? static_cast<QWidget *>(button) : pill;
    auto *row = static_cast<QHBoxLayout *>(content->layout());
    QWidget *fresh = cardEnd(spec, item, content);
    if (old) {
        // replaceWidget() returns the layout item that held the old widget; deleting that item
        // leaves the widget, which is hidden and deleted after the current event, since its own
        // click may be what led here.
        delete row->replaceWidget(old, fresh);
        old->hide();
        old->deleteLater();
    } else {
        row->addWidget(fresh);
    }
    // Added to a card that is already shown, the new widget stays hidden until shown.
    fresh->show();
}

// Gives nothing for an id no card has recorded. Otherwise it searches the controller's current
// arrivals, departures and not-arrived lists in that order and returns the first match. The
// remembered booking is used only when no list holds the id any more.
std::optional<Booking> DayLists::actedOn(const QString &id) const
{
    const auto found = m_shown.constFind(id);
    if (found == m_shown.cend())
        return std::nullopt;
    // A card whose update still waits for its turn shows an earlier version of its booking.
    const auto same = [&id](const Booking &b) { return b.id == id; };
    for (const QList<Booking> &list :
         {m_stay->todayArrivals(), m_stay->todayDepartures(), m_stay->notArrived()}) {
        if (const auto latest = std::find_if(list.cbegin(), list.cend(), same);
            latest != list.cend())
            return *latest;
    }
    return *found;
}

QCoro::Task<> DayLists::openSheet(QString id)
{
    // Gives nothing for an id no card has recorded, and then no sheet opens.
    const std::optional<Booking> booking = actedOn(id);
    if (!booking)
        co_return;
    co_await showBookingSheet(this, m_stay, *booking);
}

QCoro::Task<> DayLists::run(QString id, Act act)
{
    const std::optional<Booking> found = actedOn(id);
    if (!found)
        co_return;
    // The booking is copied out before the action's co_await and passed on as that value.
    const Booking booking = *found;
    switch (act) {
    case Act::checkIn:
        co_await deskActions::checkIn(this, m_stay, booking);
        break;
    case Act::checkOut:
        co_await deskActions::checkOut(this, m_stay, booking);
        break;
    case Act::noShow:
        co_await deskActions::noShow(this, m_stay, booking);
        break;
    }
}

// Lists the property's active units, each with its name, quantity and housekeeping pills.
RoomStatusSection::RoomStatusSection(const QList<StayUnit> &units, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("room-status"));
    const DeskStrings text = DeskStrings::of(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(
        label(text(QStringLiteral("room_status")), QmTextStyle::titleMedium, 700, Wrap::yes, this));
    QLabel *empty = label(text(QStringLiteral("no_units")), Wrap::yes, this);
    QmThemeContext::setColorRole(empty, "muted");
    column->addWidget(empty);
    m_empty = empty;
    // A property of hundreds of units: a card is made when it comes into view, and kept.
    m_rows = new LazyRows(this, 8, LazyRows::Keep::made);
    column->addWidget(m_rows);
    sync(units);
}

// The "none" text follows the whole list, inactive units included; only active units get a card.
void RoomStatusSection::sync(const QList<StayUnit> &units)
{
    m_empty->setVisible(units.isEmpty());
    QList<StayUnit> active;
    for (const StayUnit &unit : units) {
        if (unit.active)
            active.append(unit);
    }
    m_rows->sync<StayUnit>(
        active, [](const StayUnit &u) { return u.id; },
        [this](const StayUnit &u) { return unitCard(u); });
}

// One card per unit. The pill table pairs each housekeeping count with its text key and colours,
// and only maintenance gets a filled background.
QWidget *RoomStatusSection::unitCard(const StayUnit &unit)
{
    const DeskStrings text = DeskStrings::of(this);
    const QmColors &colors = QmThemeContext::qm(this);
    struct PillSpec
    {
        const char *key;
        // A pointer to a member of Housekeeping, so that one loop reads each count.
        qint64 Housekeeping::*count;
        QColor color;
        QColor fill;
    };
    const PillSpec pills[] = {
        {"clean", &Housekeeping::clean, colors.success, Qt::transparent},
        {"cleaning", &Housekeeping::cleaning, colors.warning, Qt::transparent},
        {"dirty", &Housekeeping::dirty, colors.danger, Qt::transparent},
        {"maintenance", &Housekeeping::maintenance, colors.outline, colors.tint},
    };
    auto *content = new QWidget;
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(8);
    QLabel *name = label(desk::inUiDirection(unit.nameFor(text.language()) + QStringLiteral(" · ") +
                                                 QString::number(unit.quantity),
                                             text.language()),
                         Wrap::yes, content);
    QmThemeContext::setTextStyle(name, QmTextStyle::titleSmall, 700);
    inner->addWidget(name);
    auto *pillRow = new QWidget(content);
    auto *flow = new FlowLayout(pillRow, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const PillSpec &spec : pills) {
        // Zero or negative counts get no pill. A dirty count of 3 gives the text of "hk_dirty", a
        // space, then "3", and the pill is named "hk-dirty-" followed by the unit id.
        const qint64 n = unit.housekeeping.*spec.count;
        if (n <= 0)
            continue;
        const QString label = text(QStringLiteral("hk_") + QLatin1String(spec.key)) +
                              QLatin1Char(' ') + QString::number(n);
        auto *pill = new OutlinePill(label, spec.color, spec.fill, pillRow);
        pill->setObjectName(QStringLiteral("hk-%1-%2").arg(QLatin1String(spec.key), unit.id));
        flow->addWidget(pill);
    }
    inner->addWidget(pillRow);
    auto *card = new QmCard(content, {.padding = padding(Pad::listCard)});
    card->setObjectName(QStringLiteral("room-") + unit.id);
    return card;
}
