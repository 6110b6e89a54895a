#include "ui/ops/rooms/rooms_tab.h"

#include "data/ops_api.h"
#include "data/start_step.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/outline_pill.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/load_view.h"
#include "ui/kit/run_write.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {

QCoro::Task<> sendCounts(QPointer<StayController> stay, QString roomId, RoomCounts counts)
{
    if (!stay || !stay->current())
        throw std::runtime_error("no property selected");
    co_await stay->ops()->setRoomStatus(stay->current()->id, roomId, counts.cleaning, counts.dirty);
}

QString buttonKey(RoomMove move, const QString &roomId)
{
    switch (move) {
    case RoomMove::markDirty:
        return QStringLiteral("room-dirty-") + roomId;
    case RoomMove::startCleaning:
        return QStringLiteral("room-start-") + roomId;
    case RoomMove::finish:
        break;
    }
    return QStringLiteral("room-done-") + roomId;
}

constexpr RoomMove kMoves[] = {RoomMove::markDirty, RoomMove::startCleaning, RoomMove::finish};

} // namespace

RoomsTab::RoomsTab(StayController *stay, QWidget *parent) : QWidget(parent), m_stay(stay)
{
    setObjectName(QStringLiteral("rooms-tab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QPointer<StayController> live(stay);
    const auto load = [live]() -> QCoro::Task<QList<Room>> {
        if (!live || !live->current())
            throw std::runtime_error("no property selected");
        return live->ops()->rooms(live->current()->id);
    };
    const auto build = [this](QWidget *current, const QList<Room> &rooms,
                              const std::function<void()> &) {
        return this->build(current, rooms);
    };
    m_view = new LoadView<QList<Room>>(stay, load, build);
    m_view->setObjectName(QStringLiteral("rooms-load"));
    m_view->setKey(QStringLiteral("rooms"));
    column->addWidget(m_view);
}

QWidget *RoomsTab::build(QWidget *current, const QList<Room> &rooms)
{
    // A card a room, made as it comes into view: a hotel has hundreds. Read again after a change,
    // the list is updated in place: the other rooms' cards stay as they are, where they are.
    auto *body = qobject_cast<LazyRows *>(current);
    if (!body) {
        body = new LazyRows(nullptr, 12);
        body->setObjectName(QStringLiteral("rooms-list"));
    }
    body->sync<Room>(
        rooms, [](const Room &room) { return room.id; },
        [this](const Room &room) { return card(room); });
    return body;
}

QWidget *RoomsTab::card(const Room &room)
{
    const OpsStrings t = OpsStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    const QString unitName = roomName(m_stay, room, t.language());
    // The name isolated: an Arabic name would otherwise carry the quantity to its other side.
    QLabel *name = label(QChar(0x2068) + unitName + QChar(0x2069) + QStringLiteral(" · ") +
                             QString::number(room.quantity),
                         QmTextStyle::titleSmall, 800, Wrap::yes);
    name->setObjectName(QStringLiteral("room-name-") + room.id);
    head->addWidget(name, 1);
    const QMap<QString, QString> arrivals{
        {QStringLiteral("n"), QString::number(room.arrivalsToday)}};
    const QMap<QString, QString> departures{
        {QStringLiteral("n"), QString::number(room.departuresToday)}};
    QLabel *today = label(t(QStringLiteral("rm_arrivals"), arrivals) + QStringLiteral(" · ") +
                              t(QStringLiteral("rm_departures"), departures),
                          QmTextStyle::bodySmall);
    today->setObjectName(QStringLiteral("room-today-") + room.id);
    QmThemeContext::setColorRole(today, "muted");
    head->addWidget(today, 0, Qt::AlignTop);
    column->addLayout(head);

    auto *pills = new QWidget;
    auto *pillFlow = new FlowLayout(pills, 8);
    pillFlow->setContentsMargins(0, 0, 0, 0);
    const auto pill = [&](const char *key, const char *text, qint64 count, const QColor &colour,
                          const QColor &fill) {
        auto *p =
            new OutlinePill(t(QLatin1String(text)) + QLatin1Char(' ') + QString::number(count),
                            colour, fill, pills);
        p->setObjectName(QLatin1String(key) + room.id);
        pillFlow->addWidget(p);
    };
    pill("room-clean-", "rm_clean", room.clean, qm.success, Qt::transparent);
    pill("room-cleaning-", "rm_cleaning", room.cleaning, qm.warning, Qt::transparent);
    pill("room-dirty-count-", "rm_dirty", room.dirty, qm.danger, Qt::transparent);
    if (room.maintenance > 0)
        pill("room-maint-", "rm_maint", room.maintenance, qm.blocked, qm.tint);
    column->addWidget(pills);

    auto *buttons = new QWidget;
    auto *buttonFlow = new FlowLayout(buttons, 8);
    buttonFlow->setContentsMargins(0, 0, 0, 0);
    for (const RoomMove move : kMoves) {
        const bool filled = move == RoomMove::finish;
        auto *button =
            new BusyButton(buttonKey(move, room.id), buttons, filled ? nullptr : "outlined");
        switch (move) {
        case RoomMove::markDirty:
            button->setLabel(QStringLiteral("+ ") + t(QStringLiteral("rm_dirty")));
            break;
        case RoomMove::startCleaning:
            button->setLabel(QStringLiteral("– ") + t(QStringLiteral("rm_cleaning")));
            break;
        case RoomMove::finish:
            button->setLabel(t(QStringLiteral("rm_clean")));
            break;
        }
        button->setAccessibleName(button->label() + QStringLiteral(" · ") + unitName);
        button->setMinimumHeight(44);
        connect(button, &QPushButton::clicked, this, [this, room, move] { press(room, move); });
        buttonFlow->addWidget(button);
    }
    column->addWidget(buttons);

    auto *card = new QmCard(content);
    card->setObjectName(QStringLiteral("room-") + room.id);
    for (const RoomMove move : kMoves)
        buttons->findChild<BusyButton *>(buttonKey(move, room.id))
            ->setEnabled(roomMove(room, move).has_value());
    // Off while the room's change is on its way and until the counts after it are in, on a card
    // made again meanwhile too.
    m_sending->bindRow(card, room.id);
    return card;
}

void RoomsTab::press(const Room &room, RoomMove move)
{
    const std::optional<RoomCounts> counts = roomMove(room, move);
    // One change of a unit at a time: a second press before the fresh counts arrive would send
    // the same absolute counts again and lose a move.
    if (!counts || m_sending->busy(room.id))
        return;
    startStep(sendStep(this, m_stay, room, move, *counts));
}

QCoro::Task<> RoomsTab::sendStep(QPointer<RoomsTab> self, QPointer<StayController> stay, Room room,
                                 RoomMove move, RoomCounts counts)
{
    const QString roomId = room.id;
    auto busy = std::make_unique<BusyKeys::Scope>(
        *self->m_sending, roomId, self->m_view->findChild<BusyButton *>(buttonKey(move, roomId)));
    const std::function<QCoro::Task<>()> action = [stay, roomId, counts] {
        return sendCounts(stay, roomId, counts);
    };
    const bool sent = co_await runWrite(self, action);
    if (!self || !sent)
        co_return; // failed: the counts on screen stand, and the buttons follow them again
    // Read again under the same key: the counts on screen stay until the new ones are in, and
    // the unit takes no other change until then (a read that fails keeps them).
    ++self->m_version;
    self->m_view->holdUntilRead(std::move(busy));
    self->m_view->reload();
}
