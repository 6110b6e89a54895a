/*
 * Shows the front desk's day on a `PageFrame`: a violet header band, then a body column of parts
 * for phone unlocks, today's received cash, owner cancellations, pending requests, day lists, room
 * status and `TodayExtras`. `build` makes every part anew while hidden, fills them through `sync`,
 * then swaps them in and retires the old ones. `sync` runs on each `StayController::revised` and
 * feeds each keyed part its current input. An event filter on the page's window shows the day
 * lists only when the window is wide. A change of window, language, locale or theme context
 * triggers a rebuild.
 */
#include "ui/desk/today_page.h"

#include "l10n/tables/desk_strings.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_card.h"
#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"
#include "theme/stat_card.h"
#include "ui/desk/desk_widgets.h"
#include "ui/desk/today_extras.h"
#include "ui/format.h"
#include "ui/kit/label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/retire.h"
#include "ui/kit/spacing.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Width limit of the page body, passed to `PageFrame`.
constexpr int kBodyMaxWidth = 720;
// Radius of the band's two lower corners, in pixels.
constexpr qreal kBandRadius = 32;

// The violet band behind the header, its lower corners rounded.
class HeaderBand : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Draws a straight top edge and straight sides, and turns each lower corner with a quadratic
    // curve that starts `kBandRadius` above the bottom and ends `kBandRadius` in from the side.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QPainterPath path;
        path.moveTo(r.topLeft());
        path.lineTo(r.topRight());
        path.lineTo(r.right(), r.bottom() - kBandRadius);
        path.quadTo(r.right(), r.bottom(), r.right() - kBandRadius, r.bottom());
        path.lineTo(r.left() + kBandRadius, r.bottom());
        path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - kBandRadius);
        path.closeSubpath();
        // Always the light palette's violet, so the band keeps its colour in either theme.
        p.fillPath(path, QmColors::light().violet);
    }
};

QLabel *onBand(const QString &text, QWidget *parent)
{
    QLabel *label = ::label(text, Wrap::yes, parent);
    // White text on a transparent background lets the band show through the label.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(qssColor(QmColors::light().white)));
    return label;
}

} // namespace

namespace {

// What a request's card shows besides the booking.
struct PendingInput
{
    Booking booking;
    QString unit;
    // Whether the user may answer requests; it is part of the card's key, so a change of right
    // makes the card again.
    bool manage = false;
    bool operator==(const PendingInput &) const = default;
};

// What the header shows.
struct HeaderInput
{
    QString name;
    std::optional<Summary> summary;
    bool operator==(const HeaderInput &) const = default;
};

// Adds a `KeyedRows` to the column and returns it for `sync` to fill.
KeyedRows *part(QVBoxLayout *column, QWidget *parent, int spacing = 0)
{
    auto *rows = new KeyedRows(parent, spacing);
    column->addWidget(rows);
    return rows;
}

} // namespace

// The frame's own header is turned off, because `build` places the violet band in its place.
TodayPage::TodayPage(StayController *stay, OpenPageByName openByName, QWidget *parent)
    : PageFrame({}, parent, {.maxWidth = kBodyMaxWidth, .header = false}), m_stay(stay),
      m_openByName(std::move(openByName))
{
    setObjectName(QStringLiteral("today-page"));
    // Connected before `build`; `sync` returns early until `build` has set `m_content`.
    connect(m_stay, &StayController::revised, this, &TodayPage::sync);
    build();
}

bool TodayPage::wide() const
{
    // Measures the window, not the page: a window of 900 or more logical pixels counts as wide.
    return window()->width() >= kWideWidth;
}

// `m_window` is a `QPointer`, so a deleted window reads as null and no filter is removed from it.
bool TodayPage::watchWindow()
{
    QWidget *current = window();
    if (current == m_window)
        return false;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = current;
    m_window->installEventFilter(this);
    return true;
}

void TodayPage::showEvent(QShowEvent *event)
{
    PageFrame::showEvent(event);
    // Placed in another window: its palette decides the parts, its width the day lists.
    if (watchWindow())
        build();
    else
        sync();
}

bool TodayPage::eventFilter(QObject *watched, QEvent *event)
{
    // Syncs only when wideness disagrees with the day lists' visibility. If the window grows past
    // `kWideWidth` while the lists are hidden, `wide()` is true and `!isHidden()` is false, so
    // `sync` shows them. Resizes that stay on one side do nothing.
    if (watched == m_window && event->type() == QEvent::Resize && m_dayLists &&
        wide() != !m_dayLists->isHidden())
        sync();
    return QWidget::eventFilter(watched, event);
}

void TodayPage::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    // A palette change rebuilds only when the theme context differs from the one the parts were
    // made with.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange ||
        (event->type() == QEvent::PaletteChange && &QmThemeContext::qm(this) != m_colors))
        build();
}

void TodayPage::build()
{
    watchWindow();
    m_colors = &QmThemeContext::qm(this);
    // The scroll position is read before the old body is retired and restored once the new one is
    // shown.
    const int scrolled = scrollArea()->verticalScrollBar()->value();
    const DeskStrings text = DeskStrings::of(this);

    // The new parts are made inside this view, hidden, so that they read the window's palette;
    // they go into the frame once complete (the old ones are retired: they may hold the sender of
    // what caused this, a click whose action changed the language).
    auto *header = new KeyedRows(this, 0);
    // Kept hidden until filled; `m_header` points to it at once, so `sync` fills the new band.
    header->hide();
    m_header = header;
    auto *body = new QWidget(this);
    body->hide();
    auto *items = new QVBoxLayout(body);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(12);

    // The body order is phone unlocks, received cash, owner cancellations, pending requests, day
    // lists, room status, then the extras.
    m_unlocks = part(items, body, 12);
    m_received = part(items, body);
    m_cancels = part(items, body);

    QLabel *pendingTitle = label(text(QStringLiteral("pending_title")), Wrap::yes, body);
    pendingTitle->setObjectName(QStringLiteral("pending-title"));
    QmThemeContext::setTextStyle(pendingTitle, QmTextStyle::titleMedium, 700);
    items->addSpacing(4);
    items->addWidget(pendingTitle);
    QLabel *none = label(text(QStringLiteral("pending_none")), Wrap::yes, body);
    none->setObjectName(QStringLiteral("pending-none"));
    QmThemeContext::setColorRole(none, "muted");
    items->addWidget(none);
    m_pendingNone = none;
    // A busy day has a hundred requests waiting: a card is made as it comes into view.
    m_pending = new LazyRows(body, 12);
    items->addWidget(m_pending);

    // The day lists sit in their own box, which `sync` hides with them on narrow windows.
    m_dayLists = new DayLists(m_stay, body);
    auto *dayBox = new QWidget(body);
    auto *dayColumn = new QVBoxLayout(dayBox);
    setGaps(dayColumn, Gap::small, Gap::none);
    dayColumn->addWidget(m_dayLists);
    items->addWidget(dayBox);
    items->addSpacing(8);
    // Starts with no units; `sync` gives it the current list.
    m_rooms = new RoomStatusSection({}, body);
    items->addWidget(m_rooms);
    m_extras = new TodayExtras(m_stay, m_openByName, body);
    items->addWidget(m_extras);
    items->addStretch(1);

    QWidget *old = m_content;
    m_content = body;
    // `m_content` must point to the new body first, or `sync` would return at once; the new parts
    // are filled while still hidden.
    sync();
    setBand(header);
    // The old body is retired only after the new band is in place, and before the new body is
    // added to the frame.
    retire(old);
    addBody(body);
    header->show();
    body->show();
    scrollArea()->verticalScrollBar()->setValue(scrolled);
}

void TodayPage::sync()
{
    // Before the first `build` there are no parts to fill.
    if (!m_content)
        return;
    watchWindow();
    const DeskStrings text = DeskStrings::of(this);
    // The strings' language also picks property and unit names.
    const QString lang = text.language();
    const std::optional<Summary> &summary = m_stay->summary();
    const std::optional<PropertyRef> &property = m_stay->current();

    // The band is remade only when the property name or summary changes. With no current property
    // the name is empty.
    desk::keepPart<HeaderInput>(
        m_header, HeaderInput{property ? property->nameFor(lang) : QString(), summary},
        [this](const HeaderInput &in) { return header(in.name, in.summary); });

    // Unlocks are keyed by booking number.
    m_unlocks->sync<GuestPhoneUnlock>(
        m_stay->phoneUnlocks(), [](const GuestPhoneUnlock &u) { return QString::number(u.number); },
        [this](const GuestPhoneUnlock &u) { return phoneUnlockCard(u); });

    const OpsStrings ops = OpsStrings::of(this);
    // Keyed by the amount in minor units, which is 0 without a summary.
    desk::keepPart<qint64>(
        m_received, summary ? summary->todayReceivedMinor : 0, [this, ops](const qint64 &minor) {
            auto *received = new StatCard(money(this, minor), ops(QStringLiteral("today_received")),
                                          {.compact = true}, m_received);
            received->setObjectName(QStringLiteral("stat-today-received"));
            return received;
        });

    QList<Summary> cancels;
    // At most one entry, under one fixed key: the card appears while the total is positive and
    // goes when it drops to zero.
    if (summary && summary->ownerCancellationsTotal > 0)
        cancels << *summary;
    m_cancels->sync<Summary>(
        cancels, [](const Summary &) { return QStringLiteral("cancels"); },
        [this](const Summary &s) { return ownerCancelsCard(s); });

    // Shown only when no request is pending.
    m_pendingNone->setVisible(m_stay->pending().isEmpty());
    const bool manage = m_stay->me().can(QStringLiteral("bookings.manage"));
    const desk::UnitNames units(*m_stay, lang);
    QList<PendingInput> pending;
    for (const Booking &b : m_stay->pending())
        pending.append({b, units(b.unitId, b.unitName), manage});
    // The answer buttons come or go with the right: a card is then made again (another key);
    // else a changed request is shown in place.
    m_pending->sync<PendingInput>(
        pending,
        [](const PendingInput &in) {
            // Without the right the key gets a "view:" prefix, so gaining or losing it makes each
            // card again with or without its buttons.
            return in.manage ? in.booking.id : QStringLiteral("view:") + in.booking.id;
        },
        [this](const PendingInput &in) { return new PendingCard(m_stay, in.booking, m_pending); },
        [](QWidget *card, const PendingInput &in) {
            // The maker above only ever makes `PendingCard`s, so the cast holds; a changed request
            // with the same key is updated in place.
            static_cast<PendingCard *>(card)->setBooking(in.booking);
        });

    // On narrow windows the lists and their box are hidden and not synced at all.
    const bool isWide = wide();
    m_dayLists->parentWidget()->setVisible(isWide);
    m_dayLists->setVisible(isWide);
    if (isWide)
        m_dayLists->sync();
    // Room status and extras are synced on every call; they keep unchanged rows themselves.
    m_rooms->sync(m_stay->units());

    m_extras->sync();
}

// Builds a new band each time. It shows the property name, the day line only when there is a
// summary, a pill only for a positive count of new bookings, and three stat cards that read 0
// without a summary.
QWidget *TodayPage::header(const QString &propertyName, const std::optional<Summary> &summary)
{
    const DeskStrings text = DeskStrings::of(this);
    auto *band = new HeaderBand;
    band->setObjectName(QStringLiteral("today-header"));
    auto *column = new QVBoxLayout(band);
    setPadding(column, Pad::headerBand);
    column->setSpacing(16);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    auto *names = new QVBoxLayout;
    names->setSpacing(4);
    QLabel *name = onBand(propertyName, band);
    name->setObjectName(QStringLiteral("property-name"));
    QmThemeContext::setTextStyle(name, QmTextStyle::headlineSmall, 800);
    names->addWidget(name);
    if (summary) {
        QLabel *day = onBand(text(QStringLiteral("today_line"),
                                  {{QStringLiteral("day"), longDayOrText(this, summary->date)}}),
                             band);
        day->setObjectName(QStringLiteral("today-date"));
        names->addWidget(day);
    }
    top->addLayout(names, 1);
    if (summary && summary->newBookings > 0) {
        QLabel *pill = label(text.newBookings(summary->newBookings), Wrap::no, band);
        pill->setObjectName(QStringLiteral("new-bookings-pill"));
        QmThemeContext::setTextStyle(pill, QmTextStyle::labelLarge, 700);
        // Amber pill with ink text, both taken from the light palette to match the band.
        pill->setStyleSheet(
            QStringLiteral("background-color: %1; color: %2; border-radius: 14px; "
                           "padding: 6px 14px;")
                .arg(qssColor(QmColors::light().amber), qssColor(QmColors::light().ink)));
        top->addWidget(pill, 0, Qt::AlignTop);
    }
    column->addLayout(top);

    auto *stats = new QHBoxLayout;
    stats->setSpacing(12);
    const auto stat = [&](const QString &figure, const QString &key, const QString &label) {
        auto *card = new StatCard(figure, text(label), {.compact = true}, band);
        card->setObjectName(key);
        stats->addWidget(card, 1);
    };
    // Each stat's last argument is a string key, looked up in the desk strings.
    stat(percentText(summary ? summary->occupancyPercent() : 0), QStringLiteral("stat-occupancy"),
         QStringLiteral("occupancy"));
    stat(QString::number(summary ? summary->arrivals : 0), QStringLiteral("stat-arrivals"),
         QStringLiteral("arrivals"));
    stat(QString::number(summary ? summary->departures : 0), QStringLiteral("stat-departures"),
         QStringLiteral("departures"));
    column->addLayout(stats);
    return band;
}

QWidget *TodayPage::phoneUnlockCard(const GuestPhoneUnlock &unlock)
{
    const DeskStrings text = DeskStrings::of(this);
    const OpsStrings ops = OpsStrings::of(this);
    // The booking number names the card and its widgets, keeping them distinct when several
    // unlocks are shown.
    const QString number = QString::number(unlock.number);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel *until = label(
        ops(QStringLiteral("gp_unlocked_until"), {{QStringLiteral("time"), clockHm(unlock.until)}}),
        Wrap::yes, content);
    QmThemeContext::setTextStyle(until, QmTextStyle::bodyMedium, 700);
    QmThemeContext::setColorRole(until, "warning");
    column->addWidget(until);
    // The number is isolated left-to-right with its "#"; a missing guest name leaves that slot
    // empty.
    column->addWidget(label(ops(QStringLiteral("gp_unlocked_booking"),
                                {{QStringLiteral("n"), ltrIsolate(QLatin1Char('#') + number)},
                                 {QStringLiteral("name"), unlock.guestName.value_or(QString())}}),
                            Wrap::yes, content));
    // The phone row and its copy button exist only when the unlock carries a phone.
    if (unlock.guestPhone) {
        auto *row = new QHBoxLayout;
        QLabel *phone = label(ltrIsolate(*unlock.guestPhone), Wrap::no, content);
        phone->setObjectName(QStringLiteral("phone-unlock-phone-") + number);
        QmThemeContext::setTextStyle(phone, QmTextStyle::titleMedium, 700);
        phone->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *copy = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                     text(QStringLiteral("copy_number")), content);
        copy->setObjectName(QStringLiteral("phone-unlock-copy-") + number);
        copy->setProperty("qmVariant", QStringLiteral("outlined"));
        const QString value = *unlock.guestPhone;
        // The phone is copied into the lambda, so the button copies the number this card was made
        // with.
        connect(copy, &QPushButton::clicked, this, [this, value] { copyPhone(value); });
        row->addWidget(phone, 1);
        row->addWidget(copy);
        column->addLayout(row);
    }
    QLabel *note = label(ops(QStringLiteral("gp_unlocked_note")), Wrap::yes, content);
    QmThemeContext::setTextStyle(note, QmTextStyle::bodySmall);
    QmThemeContext::setColorRole(note, "muted");
    column->addWidget(note);
    auto *card = new QmCard(content);
    card->setObjectName(QStringLiteral("phone-unlock-") + number);
    return card;
}

QWidget *TodayPage::ownerCancelsCard(const Summary &summary)
{
    const OpsStrings ops = OpsStrings::of(this);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel *title = label(ops(QStringLiteral("owner_cancels")), Wrap::yes, content);
    QmThemeContext::setTextStyle(title, QmTextStyle::titleSmall, 700);
    QmThemeContext::setColorRole(title, "danger");
    QLabel *line = label(ops(QStringLiteral("owner_cancels_line"),
                             {{QStringLiteral("total"),
                               ltrIsolate(QString::number(summary.ownerCancellationsTotal))},
                              {QStringLiteral("last30"),
                               ltrIsolate(QString::number(summary.ownerCancellations30Days))}}),
                         Wrap::yes, content);
    line->setObjectName(QStringLiteral("owner-cancels-line"));
    column->addWidget(title);
    column->addWidget(line);
    auto *card = new QmCard(content);
    card->setObjectName(QStringLiteral("owner-cancels-card"));
    return card;
}

void TodayPage::copyPhone(const QString &phone)
{
    // The clipboard is set even when the page is hidden; the message is shown only on a visible
    // page.
    QGuiApplication::clipboard()->setText(phone);
    if (isVisible())
        showMessage(this, DeskStrings::of(this)(QStringLiteral("copied")));
}
