/*
 * Lets the desk pick a stay's arrival and departure in a month grid for one unit, working in
 * `qint64` day numbers that `dayNumber` and `ymdOf` convert to and from "YYYY-MM-DD". The
 * constructor seeds bookings and blocks from the controller's cache, derives the set of full
 * nights, draws the grid and starts `load()` to fetch the month's data. Each month change (`go`)
 * redraws and reloads; each tap (`tap`) updates the arrival, departure and error flags, then
 * rebuilds the whole grid and gives the keyboard back to a cell. `done()` sets `m_closed` so that
 * a `load()` still awaiting stops touching the dialog, and `showStayRangePicker` waits for the
 * dialog and returns the range only when it was accepted.
 */
#include "ui/desk/dialogs/stay_range_picker.h"

#include "data/start_step.h"
#include "l10n/app_l10n.h"
#include "l10n/tables/dialog_strings.h"
#include "state/stay_controller.h"
#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"
#include "ui/desk/dialogs/stay_phrases.h"
#include "ui/format.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/label.h"
#include "ui/kit/other_labels.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One day of the grid, drawn by hand: a rounded tint, the day of the month, struck through
// when no copy is free.
class DayCell : public QAbstractButton
{
public:
    // How one cell is painted; `dayCell` decides it from past, full and selection state.
    struct Look
    {
        QColor background; // invalid: none
        QColor text;
        bool bold = false;
        bool struck = false;
    };

    DayCell(const QString &text, Look look, QWidget *parent) : QAbstractButton(parent), m_look(look)
    {
        setText(text);
        setFixedHeight(40);
        setMinimumWidth(36);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 2 px inset leaves the ring a gap outside the fill.
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        if (m_look.background.isValid()) {
            QPainterPath path;
            path.addRoundedRect(box, 10, 10);
            p.fillPath(path, m_look.background);
        }
        // In the gap around the day, on the dialog's surface: clear of any day's fill.
        QmThemeContext::paintFocusRing(p, this, rect(), 12);
        QFont f = font();
        f.setWeight(m_look.bold ? QFont::ExtraBold : QFont::DemiBold);
        f.setStrikeOut(m_look.struck);
        p.setFont(f);
        p.setPen(m_look.text);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    Look m_look;
};

// Weekdays in the order of the language's week: from Saturday in Arabic, from Monday otherwise.
QList<int> weekOrder(const QString &lang)
{
    if (isRightToLeft(lang))
        return {6, 7, 1, 2, 3, 4, 5};
    return {1, 2, 3, 4, 5, 6, 7};
}

} // namespace

StayRangePicker::StayRangePicker(StayController *stay, StayUnit unit,
                                 std::optional<QString> checkIn, std::optional<QString> checkOut,
                                 QWidget *parent)
    : DialogFrame(parent), m_stay(stay), m_unit(std::move(unit))
{
    setObjectName(QStringLiteral("stay-range-picker"));
    const DialogStrings s = DialogStrings::of(parent);
    setWindowTitle(s("pick_title"));

    // Days before this number are drawn faded, cannot be focused and ignore taps.
    m_today = dayNumber(stay->propertyToday());
    // The month shown opens on the check-in's month, or on the property's today when there is no
    // check-in.
    const QDate start = parseCalendarDay(checkIn.value_or(stay->propertyToday()));
    m_month = QDate(start.year(), start.month(), 1);
    // Keyed by id, so bookings fetched later replace earlier copies instead of adding duplicates.
    for (const Booking &b : stay->calendarBookings())
        m_bookings.insert(b.id, b);
    // Only this unit's blocks; `value()` gives an empty list when the unit has none.
    m_blocks = stay->blocks().value(m_unit.id);
    if (checkIn)
        m_arrival = dayNumber(*checkIn);
    if (checkOut)
        m_departure = dayNumber(*checkOut);

    auto *column = new QWidget;
    column->setFixedWidth(400);
    auto *box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);

    auto *monthRow = new QHBoxLayout;
    auto *prev = new QToolButton;
    prev->setObjectName(QStringLiteral("pick-prev"));
    prev->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    prev->setToolTip(QCoreApplication::translate("QCalendarWidget", "Previous Month"));
    auto *next = new QToolButton;
    next->setObjectName(QStringLiteral("pick-next"));
    next->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    next->setToolTip(QCoreApplication::translate("QCalendarWidget", "Next Month"));
    m_monthLabel = centredLabel(QString(), QmTextStyle::titleMedium, 700);
    m_monthLabel->setObjectName(QStringLiteral("pick-month"));
    monthRow->addWidget(prev);
    monthRow->addWidget(m_monthLabel, 1);
    monthRow->addWidget(next);
    box->addLayout(monthRow);
    connect(prev, &QToolButton::clicked, this, [this] { go(-1); });
    connect(next, &QToolButton::clicked, this, [this] { go(+1); });

    const QString lang = s.language();
    m_header = new QGridLayout;
    m_header->setSpacing(0);
    const QList<int> order = weekOrder(lang);
    for (int i = 0; i < 7; ++i) {
        BidiText *name = centredLabel(weekdayShort(lang, order.at(i)), QmTextStyle::labelSmall);
        QmThemeContext::setColorRole(name, "muted");
        name->setMinimumWidth(1);
        m_header->addWidget(name, 0, i);
        m_header->setColumnStretch(i, 1);
    }
    box->addLayout(m_header);

    m_daysHolder = new QWidget;
    auto *holder = new QVBoxLayout(m_daysHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_daysHolder);

    const QmColors &qm = QmThemeContext::qm(parent);
    auto *legend = new QHBoxLayout;
    auto *swatch = new QFrame;
    swatch->setFixedSize(14, 14);
    swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid %2; "
                                         "border-radius: 4px;")
                              .arg(qssColor(qm.takenDay), qssColor(faded(qm.danger, 0.5))));
    BidiText *legendText = label(s("pick_legend"), QmTextStyle::bodySmall);
    QmThemeContext::setColorRole(legendText, "muted");
    legend->addWidget(swatch);
    legend->addWidget(legendText, 1);
    box->addLayout(legend);

    m_hint = label(QString(), QmTextStyle::bodyMedium, 700, Wrap::yes);
    m_hint->setObjectName(QStringLiteral("pick-hint"));
    box->addWidget(m_hint);
    // These lines are made empty or with fixed text here; `redraw` alone decides which are
    // visible.
    const auto message = [&](const char *key) {
        // A block's reason comes from outside: the kit's label is plain text.
        BidiText *line = label(QString(), QmTextStyle::bodySmall, 0, Wrap::yes);
        line->setObjectName(QString::fromLatin1(key));
        QmThemeContext::setColorRole(line, "danger");
        box->addWidget(line);
        return line;
    };
    m_conflictLabel = message("pick-conflict");
    m_tooLongLabel = message("pick-too-long");
    m_tooLongLabel->setText(errorText(AppL10n::of(parent), QStringLiteral("STAY_TOO_LONG")));
    m_minLabel = message("pick-min");
    m_minLabel->setText(AppL10n::of(parent).pickMinNights(m_unit.minNights));
    box->addStretch(1);

    m_confirm = new QPushButton(s("confirm"));
    m_confirm->setObjectName(QStringLiteral("pick-confirm"));
    m_confirm->setMinimumSize(120, 44);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    QPushButton *cancel = textButton(s("cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setContent(s("pick_title"), column, {cancel, m_confirm});

    // `m_full` must exist before `redraw` reads it, and `focusDay` needs the drawn cells, since it
    // finds them by object name.
    recompute();
    redraw();
    // The keyboard starts on the grid, not on the month arrows before it.
    focusDay(m_arrival.value_or(firstFreeDay()));
    startStep(load());
}

// Starts at the later of the month's first day and today and returns the first day not in
// `m_full`; if every day is full, it returns that start. For a month wholly in the past the start
// is today, beyond the month, so the loop never runs and `focusDay` finds no cell for it.
qint64 StayRangePicker::firstFreeDay() const
{
    const qint64 first = std::max(dayNumber(dayText(m_month)), m_today);
    const qint64 end = dayNumber(dayText(m_month.addMonths(1)));
    for (qint64 day = first; day < end; ++day) {
        if (!m_full.contains(day))
            return day;
    }
    return first;
}

// Cells are found by the name "pick-day-YYYY-MM-DD"; `redraw` clears the names in the old grid, so
// only the new grid's cells can match.
void StayRangePicker::focusDay(qint64 day)
{
    if (!m_days)
        return;
    auto *cell = m_days->findChild<QWidget *>(QStringLiteral("pick-day-") + ymdOf(day));
    if (!cell || !cell->isEnabled()) {
        // Not in the month shown, or past: the first day of it that can be chosen.
        cell = m_days->findChild<QWidget *>(QStringLiteral("pick-day-") + ymdOf(firstFreeDay()));
    }
    if (cell && cell->isEnabled())
        cell->setFocus(Qt::OtherFocusReason);
}

// Nothing until both ends are picked.
std::optional<StayRange> StayRangePicker::range() const
{
    if (!m_arrival || !m_departure)
        return std::nullopt;
    return StayRange{ymdOf(*m_arrival), ymdOf(*m_departure)};
}

// Marks the dialog closed before closing it, for `load()` to check after each await.
void StayRangePicker::done(int result)
{
    m_closed = true;
    DialogFrame::done(result);
}

// Rebuilt from everything held, so bookings from months seen earlier still count.
void StayRangePicker::recompute()
{
    m_full = fullNights(m_unit, m_bookings.values(), m_blocks);
}

// Fetches bookings from 31 days before the shown month to the 2nd of the next month, so stays that
// begin before the month and run into it are fetched too; then it fetches the unit's blocks. The
// dialog or controller may be destroyed during either await, hence the `QPointer` checks after
// each one. A failed fetch is swallowed and leaves what is already held in place.
QCoro::Task<> StayRangePicker::load()
{
    QPointer<StayRangePicker> self(this);
    QPointer<StayController> stay = m_stay;
    if (!stay)
        co_return;
    const qint64 first = dayNumber(dayText(m_month));
    const QDate after = m_month.addMonths(1);
    const QString from = ymdOf(first - 31);
    const QString to = dayText(QDate(after.year(), after.month(), 2));
    // A copy, so the second await does not depend on the dialog still being alive.
    const StayUnit unit = m_unit;
    std::optional<QList<Booking>> bookings;
    std::optional<QList<StayBlock>> blocks;
    try {
        bookings = co_await stay->bookingsBetween(from, to);
    } catch (...) {
    }
    if (!self || m_closed || !stay)
        co_return;
    try {
        blocks = co_await stay->blocksOf(unit);
    } catch (...) {
        // the blocks held stay
    }
    if (!self || m_closed)
        co_return;
    // A stay or block whose days do not read takes no night.
    for (const Booking &b : bookings.value_or(QList<Booking>()))
        m_bookings.insert(b.id, b);
    if (blocks)
        m_blocks = *blocks;
    recompute();
    // Fresh data may now take a night inside the chosen range; the range is dropped and the
    // conflict message shown.
    if (m_arrival && m_departure && !rangeFree(*m_arrival, *m_departure, m_full)) {
        m_arrival.reset();
        m_departure.reset();
        m_conflict = true;
    }
    // Read before `redraw` destroys the focused cell.
    const std::optional<qint64> focused = focusedDay();
    redraw();
    // The day the keyboard was on, unless it turned out taken before anything was picked.
    if (focused)
        focusDay(m_full.contains(*focused) && !m_arrival ? firstFreeDay() : *focused);
}

// The day number is parsed back from the focused cell's object name, after the "pick-day-" prefix.
std::optional<qint64> StayRangePicker::focusedDay() const
{
    const QWidget *focus = focusWidget();
    if (!m_days || !focus || !m_days->isAncestorOf(focus))
        return std::nullopt;
    const QString prefix = QStringLiteral("pick-day-");
    if (!focus->objectName().startsWith(prefix))
        return std::nullopt;
    return dayNumber(focus->objectName().mid(prefix.size()));
}

// The arrival and departure are kept across months; only the month shown changes.
void StayRangePicker::go(int step)
{
    m_month = m_month.addMonths(step);
    redraw();
    startStep(load());
}

// With an arrival but no departure, a later day becomes the departure if it is at most
// `kMaxNights` away and `rangeFree` allows it. In that branch the tapped day itself is not tested
// against `m_full`. Example: arrival day 10, tap day 40 gives 30 nights, so `m_tooLong` is set and
// the arrival is kept. Any other tap (on or before the arrival, or once both ends exist) starts
// over: a full day shows that day's conflict, and a free one becomes the new arrival.
void StayRangePicker::tap(qint64 day)
{
    if (day < m_today)
        return;
    m_conflict = false;
    m_conflictDay.reset();
    m_tooLong = false;
    if (m_arrival && !m_departure && day > *m_arrival) {
        if (day - *m_arrival <= kMaxNights) {
            if (rangeFree(*m_arrival, day, m_full))
                m_departure = day;
            else
                m_conflict = true;
        } else {
            m_tooLong = true;
        }
    } else if (m_full.contains(day)) {
        m_conflict = true;
        m_conflictDay = day;
    } else {
        m_arrival = day;
        m_departure.reset();
    }
    redraw();
    // The day picked keeps the keyboard, in the grid drawn again.
    focusDay(day);
}

// Example: `minNights` 3, arrival 10, departure 12 gives 2 nights, so it is too short; `redraw`
// shows the message and disables confirm.
bool StayRangePicker::tooShort() const
{
    return m_departure && m_arrival && *m_departure - *m_arrival < m_unit.minNights;
}

// Block bounds are "YYYY-MM-DD" strings, so comparing them as text orders them by date, with `to`
// excluded. When several blocks cover the day, the last one in the list wins. With no block the
// day is booked; a block with a non-empty reason quotes it.
QString StayRangePicker::fullDayMessage(qint64 day) const
{
    const DialogStrings s = DialogStrings::of(this);
    const QString ymd = ymdOf(day);
    const StayBlock *closing = nullptr;
    for (const StayBlock &b : m_blocks) {
        if (b.from <= ymd && ymd < b.to)
            closing = &b;
    }
    const QString d = longDay(this, ymd);
    if (!closing)
        return s("pick_full_booked", {{QStringLiteral("day"), d}});
    if (closing->reason && !closing->reason->isEmpty())
        return s("pick_full_closed_reason",
                 {{QStringLiteral("day"), d}, {QStringLiteral("reason"), *closing->reason}});
    return s("pick_full_closed", {{QStringLiteral("day"), d}});
}

QWidget *StayRangePicker::dayCell(qint64 day)
{
    const QmColors &qm = QmThemeContext::qm(this);
    const bool past = day < m_today;
    const bool full = m_full.contains(day);
    const bool selected = day == m_arrival || day == m_departure;
    const bool inside = m_arrival && m_departure && *m_arrival < day && day < *m_departure;
    DayCell::Look look;
    // Tint priority is selected, then inside the range, then full; past full days get no tint but
    // are still struck through.
    if (selected)
        look.background = qm.violet;
    else if (inside)
        look.background = qm.brandSoft;
    else if (full && !past)
        look.background = qm.takenDay;
    look.text = selected ? qm.white : past ? faded(qm.muted, 0.45) : qm.ink;
    look.bold = selected;
    look.struck = full && !selected;
    const QDate date = parseCalendarDay(ymdOf(day));
    auto *cell = new DayCell(QString::number(date.day()), look, nullptr);
    cell->setObjectName(QStringLiteral("pick-day-") + ymdOf(day));
    QString label = longDay(this, ymdOf(day));
    // Screen readers hear the legend text for a full day, since the strike-through is only visual.
    if (full)
        label += QStringLiteral(" · ") + DialogStrings::of(this)("pick_legend");
    cell->setAccessibleName(label);
    if (past) {
        cell->setEnabled(false);
        cell->setFocusPolicy(Qt::NoFocus);
        cell->setCursor(Qt::ArrowCursor);
    } else {
        connect(cell, &QAbstractButton::clicked, this, [this, day] { tap(day); });
    }
    return cell;
}

void StayRangePicker::redraw()
{
    const DialogStrings s = DialogStrings::of(this);
    m_monthLabel->setText(monthYear(this, m_month));

    // The old grid may hold the cell whose click led here: it goes after the event, nameless.
    if (m_days) {
        m_days->hide();
        m_daysHolder->layout()->removeWidget(m_days);
        for (QWidget *cell : m_days->findChildren<QWidget *>())
            cell->setObjectName(QString());
        m_days->deleteLater();
    }
    m_days = new QWidget;
    auto *grid = new QGridLayout(m_days);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const int weekday = m_month.dayOfWeek();
    // The grid's first column is Monday, or Saturday in right-to-left languages. Right-to-left:
    // Saturday (6) gives 0 blanks, Sunday (7) gives 1, Monday (1) gives 2; otherwise Monday gives
    // 0 and Sunday 6.
    const int leading = ::isRightToLeft(s.language()) ? (weekday + 1) % 7 : weekday - 1;
    const qint64 first = dayNumber(dayText(m_month));
    const int count = m_month.daysInMonth();
    // Rounds up to whole weeks, for example 5 blanks plus 31 days is 36, giving 42 cells in six
    // rows.
    const int cells = (leading + count + 6) / 7 * 7;
    for (int i = 0; i < cells; ++i) {
        QWidget *cell = nullptr;
        if (i < leading || i >= leading + count) {
            cell = new QWidget;
            cell->setFixedHeight(44);
        } else {
            cell = dayCell(first + (i - leading));
        }
        grid->addWidget(cell, i / 7, i % 7);
    }
    for (int c = 0; c < 7; ++c)
        grid->setColumnStretch(c, 1);
    m_daysHolder->layout()->addWidget(m_days);
    m_days->show(); // now, not after the next event: no frame without the days

    if (!m_arrival) {
        m_hint->setText(s("pick_arrival"));
    } else if (!m_departure) {
        m_hint->setText(s("pick_departure"));
    } else {
        m_hint->setText(rangeLabel(this, ymdOf(*m_arrival), ymdOf(*m_departure)) +
                        QStringLiteral(" · ") +
                        nightsPhrase(s.language(), *m_departure - *m_arrival));
    }
    // A conflict tied to one tapped day explains why that day is full; a conflict inside a range
    // gets the general message.
    m_conflictLabel->setVisible(m_conflict);
    if (m_conflict)
        m_conflictLabel->setText(m_conflictDay ? fullDayMessage(*m_conflictDay)
                                               : s("pick_conflict"));
    m_tooLongLabel->setVisible(m_tooLong);
    m_minLabel->setVisible(tooShort());
    // Confirm needs a complete range that meets the unit's minimum; the maximum is already
    // enforced in `tap`.
    m_confirm->setEnabled(m_departure.has_value() && !tooShort());
}

// The dialog is parented to the context's window. If it was destroyed while being waited on, the
// result is none; otherwise a range is returned only on `Accepted`, and the dialog is deleted
// later.
QCoro::Task<std::optional<StayRange>> showStayRangePicker(QWidget *context, StayController *stay,
                                                          StayUnit unit,
                                                          std::optional<QString> checkIn,
                                                          std::optional<QString> checkOut)
{
    QPointer<StayRangePicker> dialog =
        new StayRangePicker(stay, std::move(unit), std::move(checkIn), std::move(checkOut),
                            context ? context->window() : nullptr);
    const int result = co_await waitForDialog(dialog);
    std::optional<StayRange> range;
    if (dialog) {
        if (result == QDialog::Accepted)
            range = dialog->range();
        dialog->deleteLater();
    }
    co_return range;
}
