/*
 * Builds the lower part of the today page: a row of quick-action tiles chosen by the user's
 * permissions, alert tiles counted from the live state, and a card per checked-in guest. The
 * constructor lays out three titled sections and ends with one `sync`. Each later `sync` hands the
 * permission set to `desk::keepPart`, which builds the tile row through `tiles`. It gives the
 * alert list to a `KeyedRows` keyed by alert key, and the guest list to a `LazyRows` keyed by
 * booking id. Taps either call the page-opening callback held by the object or start coroutines
 * that open dialogs on the window.
 */
#include "ui/desk/today_extras.h"

#include "data/start_step.h"
#include "l10n/bidi_runs.h"
#include "l10n/language.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/desk/booking_sheet.h"
#include "ui/desk/desk_widgets.h"
#include "ui/desk/dialogs/owner_booking_dialog.h"
#include "ui/format.h"
#include "ui/kit/alert_tile.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/label.h"
#include "ui/kit/label_text.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/section_title.h"
#include "ui/kit/spacing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A centred label of at most two lines; what does not fit ends in an ellipsis.
class TwoLineLabel : public QLabel
{
public:
    // Laid out again at every resize: a name of any length costs no more than two lines.
    explicit TwoLineLabel(const QString &text) : m_full(paintedLine(text))
    {
        // Plain text, so a caption is shown literally and never read as markup.
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The accessible name and tooltip carry the whole text, because the text shown may be cut
        // by `fit`.
        setAccessibleName(m_full);
        setToolTip(plainToolTip(m_full));
        // With a minimum width of 1 and an ignored horizontal policy, the layout gives the label
        // any width and the caption never widens its tile; `fit` reflows to whatever width it
        // gets.
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The full text stands until the first resize, when `fit` replaces it with the cut
        // version.
        setText(m_full);
    }

    QSize sizeHint() const override
    {
        // The height is always two lines, so tiles in one row line up whether their caption takes
        // one line or two.
        return {QLabel::sizeHint().width(), 2 * fontMetrics().lineSpacing()};
    }
    QSize minimumSizeHint() const override { return {1, 2 * fontMetrics().lineSpacing()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // The base class handles the resize first, so `contentsRect` already has the new width
        // when `fit` reads it.
        QLabel::resizeEvent(event);
        fit();
    }
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        // A new font moves the line breaks, so the text is cut again.
        if (event->type() == QEvent::FontChange)
            fit();
    }

private:
    // Asks `QTextLayout` how much of the full text fits on one line at the current width. If all
    // of it fits, the full text is shown. Otherwise the first line is kept and the remainder is
    // elided onto a second line. For example, if only "Walk-in " of "Walk-in guest booking" fits,
    // `cut` is 8 and the second line is "guest booking", ending in "…" if that is too wide.
    void fit()
    {
        // Before the first layout the contents rect may be zero wide; a width of at least 1 keeps
        // the line width positive.
        const int width = std::max(1, contentsRect().width());
        QString shown = m_full;
        QTextLayout layout(m_full, font());
        layout.beginLayout();
        QTextLine first = layout.createLine();
        if (first.isValid()) {
            first.setLineWidth(width);
            // Number of characters the layout placed on the first line, including a trailing space
            // at the break.
            const int cut = first.textLength();
            if (cut < m_full.size()) {
                // Trimming drops the space at the break, so neither line starts or ends with it.
                const QString rest = m_full.mid(cut).trimmed();
                shown = m_full.left(cut).trimmed() + QLatin1Char('\n') +
                        fontMetrics().elidedText(rest, Qt::ElideRight, width);
            }
        }
        // Closes the layout opened by `beginLayout`; it is needed even when no line was made.
        layout.endLayout();
        // Skipping an unchanged text avoids another relayout of a label that is resized often.
        if (text() != shown)
            setText(shown);
    }

    // Full text after `paintedLine`; every `fit` starts from it, while `text()` holds the cut
    // version.
    QString m_full;
};

// Names from outside keep their own direction; the line around them reads in the interface's.
QString nameLine(const QString &guest, const QString &unit, const QString &lang)
{
    // The middle dot separates guest and unit. `guestRow` passes both names already passed through
    // `paintedLine`.
    return desk::inUiDirection(ownIsolate(guest) + u" \u00B7 "_s + ownIsolate(unit), lang);
}

} // namespace

QCoro::Task<> showWalkInDialog(QWidget *context, StayController *stay)
{
    const QList<StayUnit> &units = stay->units();
    // Returns without any dialog when no unit is active, including when the unit list is empty.
    if (std::none_of(units.cbegin(), units.cend(), [](const StayUnit &u) { return u.active; }))
        co_return;
    // `true` asks the owner booking dialog for its walk-in form.
    co_await showOwnerBookingDialog(context, stay, true);
}

TodayExtras::TodayExtras(StayController *stay, OpenPageByName openByName, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_openByName(std::move(openByName))
{
    setObjectName(u"today-extras"_s);
    const OpsStrings t = OpsStrings::of(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(new SectionTitle(t(u"quick_actions"_s)));
    // An empty slot that `sync` fills with the tile row through `desk::keepPart`.
    m_tiles = desk::partSlot(this);
    column->addWidget(m_tiles);

    column->addWidget(new SectionTitle(t(u"alerts"_s)));
    m_alerts = new KeyedRows(this, 0);
    column->addWidget(m_alerts);
    m_alertsNone = label(t(u"al_none"_s), QmTextStyle::bodyMedium, 0, Wrap::yes, this);
    m_alertsNone->setObjectName(u"alerts-none"_s);
    QmThemeContext::setColorRole(m_alertsNone, "muted");
    column->addWidget(m_alertsNone);

    column->addWidget(new SectionTitle(t(u"in_house"_s)));
    m_inHouseNone = label(t(u"in_house_none"_s), QmTextStyle::bodyMedium, 0, Wrap::yes, this);
    m_inHouseNone->setObjectName(u"in-house-none"_s);
    QmThemeContext::setColorRole(m_inHouseNone, "muted");
    column->addWidget(m_inHouseNone);
    // A hotel has hundreds of guests in house: a card is made as it comes into view.
    auto *inHouse = new QWidget(this);
    auto *inHouseColumn = new QVBoxLayout(inHouse);
    setGaps(inHouseColumn, Gap::none, Gap::small);
    // Guest cards are kept 8 pixels apart.
    m_inHouse = new LazyRows(inHouse, 8);
    inHouseColumn->addWidget(m_inHouse);
    column->addWidget(inHouse);
    // Runs last, because `sync` uses every member set above.
    sync();
}

// Rebuilds all three sections from the controller. Only checked-in bookings from the calendar
// count as in house. Each guest's unit name comes from `desk::UnitNames`, given the unit id and
// the booking's own unit name.
void TodayExtras::sync()
{
    const OpsStrings t = OpsStrings::of(this);
    const QString lang = uiLang(this);
    desk::keepPart<QSet<QString>>(m_tiles, m_stay->me().permissions,
                                  [this](const QSet<QString> &rights) { return tiles(rights); });

    const desk::UnitNames units(*m_stay, lang);
    QList<Guest> inHouse;
    for (const Booking &b : m_stay->calendarBookings()) {
        if (b.status == BookingStatus::checkedIn)
            inHouse.append({b, units(b.unitId, b.unitName)});
    }

    // Alerts: only what needs attention now.
    const std::optional<Summary> &summary = m_stay->summary();
    // Dates compare as "YYYY-MM-DD" texts; without a summary there is no day to compare with.
    const qint64 overstays =
        summary ? std::count_if(inHouse.cbegin(), inHouse.cend(),
                                [&](const Guest &g) { return g.booking.checkOut <= summary->date; })
                : 0;
    const qint64 dirty = summary ? summary->housekeeping.dirty : 0;
    const qint64 unread = m_stay->unread();
    QList<Alert> alerts;
    // Adds an alert only for a positive count, so a zero hides that tile. The count is put into
    // the text as `n`.
    const auto alert = [&](const QString &key, const QString &textKey, qint64 n, bool urgent,
                           const QString &page) {
        if (n > 0)
            alerts.append({key, t(textKey, {{u"n"_s, QString::number(n)}}), urgent, page});
    };
    alert(u"alert-unread"_s, u"al_unread"_s, unread, false, u"bookings"_s);
    // Counts checked-in guests whose check-out day is the summary's day or earlier. A guest due
    // out today and still checked in counts, and the tile is urgent and leads to the audit page.
    alert(u"alert-overstay"_s, u"al_overstay"_s, overstays, true, u"audit"_s);
    alert(u"alert-dirty"_s, u"al_dirty"_s, dirty, false, u"rooms"_s);
    // Alerts are keyed by their fixed key, so each of the three kinds has at most one row.
    m_alerts->sync<Alert>(
        alerts, [](const Alert &a) { return a.key; },
        [this](const Alert &a) { return alertRow(a); });
    // The "none" line shows only when all three counts are zero, which is also the case when there
    // is no summary.
    m_alertsNone->setVisible(alerts.isEmpty());

    m_inHouseNone->setVisible(inHouse.isEmpty());
    // Guest rows are keyed by booking id; `LazyRows` makes a card only when it comes into view.
    m_inHouse->sync<Guest>(
        inHouse, [](const Guest &g) { return g.booking.id; },
        [this](const Guest &g) { return guestRow(g); });
}

// Makes a new tile row with no parent; `desk::keepPart` places it. The walk-in tile needs
// `bookings.manage`, the audit tile `audit.close` and the expense tile `expenses.manage`. The
// timeline tile is always present. Each tile has stretch 1, so the tiles share the width equally:
// with only the timeline allowed, one tile fills the row.
QWidget *TodayExtras::tiles(const QSet<QString> &permissions)
{
    const OpsStrings t = OpsStrings::of(this);
    const auto can = [&](const char *right) {
        return permissions.contains(QString::fromLatin1(right));
    };
    auto *row = new QWidget;
    auto *tiles = new QHBoxLayout(row);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(8);
    if (can("bookings.manage")) {
        // The window, not this block: the dialog must outlive a rebuild of the page.
        tiles->addWidget(actionTile(u"qa-walkin"_s, u"directions_walk"_s, t(u"qa_walkin"_s),
                                    [this] { startStep(showWalkInDialog(window(), m_stay)); }),
                         1);
    }
    if (can("audit.close")) {
        tiles->addWidget(actionTile(u"qa-audit"_s, u"fact_check"_s, t(u"nav_audit"_s),
                                    [this] { open(u"audit"_s); }),
                         1);
    }
    tiles->addWidget(actionTile(u"qa-timeline"_s, u"timeline"_s, t(u"nav_timeline"_s),
                                [this] { open(u"timeline"_s); }),
                     1);
    if (can("expenses.manage")) {
        tiles->addWidget(actionTile(u"qa-expense"_s, u"receipt"_s, t(u"qa_expense"_s),
                                    [this] { open(u"expenses"_s); }),
                         1);
    }
    return row;
}

QWidget *TodayExtras::alertRow(const Alert &alert)
{
    // The page is copied into the callback, because the `Alert` passed in lives only for the
    // length of `sync`.
    auto *tile = new AlertTile(alert.text, alert.urgent, [this, page = alert.page] { open(page); });
    tile->setKey(alert.key);
    return tile;
}

QWidget *TodayExtras::guestRow(const Guest &guest)
{
    // `name` is the plain text for accessibility; the visible label uses the direction-isolated
    // form from `nameLine`, elided to one line.
    const QString lang = uiLang(this);
    const Booking &b = guest.booking;
    // Cut once: a name of any length costs the card no more than a line's.
    const QString name = paintedLine(b.guestLabel()) + u" \u00B7 "_s + paintedLine(guest.unit);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel *who = label(nameLine(paintedLine(b.guestLabel()), paintedLine(guest.unit), lang),
                        QmTextStyle::bodyLarge, 0, Wrap::elide);
    who->setAccessibleName(name);
    who->setObjectName(u"in-house-guest-"_s + b.id);
    // An en dash and the short form of the check-out day.
    QLabel *leaves = label(u"\u2013 "_s + shortDayOrText(this, b.checkOut));
    leaves->setObjectName(u"in-house-out-"_s + b.id);
    QmThemeContext::setColorRole(leaves, "muted");
    row->addWidget(who, 1);
    row->addWidget(leaves, 0, Qt::AlignVCenter);
    // The tap copies the booking as it stood when this card was made; a changed booking makes
    // `sync` build a new card.
    auto *card =
        new QmCard(content, QmCardOptions{.padding = padding(Pad::lineCard),
                                          .borderWidth = 1,
                                          .onTap = [this, b] { startStep(openSheet(b)); }});
    card->setObjectName(u"in-house-"_s + b.id);
    card->setAccessibleName(name);
    return card;
}

// Builds a card holding a violet icon above a `TwoLineLabel` caption. The key names the card, and
// with "-label" added it names the caption. The tap handler is moved into the card.
QWidget *TodayExtras::actionTile(const QString &key, const QString &icon, const QString &text,
                                 std::function<void()> onTap)
{
    auto *content = new QWidget;
    auto *lines = new QVBoxLayout(content);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    lines->addWidget(new PaletteIcon(icon, "violet"), 0, Qt::AlignHCenter);
    auto *caption = new TwoLineLabel(text);
    caption->setObjectName(key + u"-label"_s);
    QmThemeContext::setTextStyle(caption, QmTextStyle::labelMedium, 700);
    lines->addWidget(caption);
    auto *card = new QmCard(
        content,
        QmCardOptions{.padding = padding(Pad::tile), .borderWidth = 1, .onTap = std::move(onTap)});
    card->setObjectName(key);
    card->setAccessibleName(text);
    return card;
}

void TodayExtras::open(const QString &page) const
{
    // Nothing happens when no callback was given.
    if (m_openByName)
        m_openByName(page);
}

QCoro::Task<> TodayExtras::openSheet(Booking booking)
{
    // The booking is taken by value, so the coroutine keeps its own copy while it waits for the
    // sheet.
    co_await showBookingSheet(window(), m_stay, booking);
}
