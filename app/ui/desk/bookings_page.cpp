/*
 * Lists the front desk's bookings under four tabs, or across all four lists while a query is
 * typed, and opens a booking's sheet when its card is tapped. A tab click, a query edit, the
 * controller's revised signal, a search answer and a language or theme change all end in sync(),
 * which recomputes the list and hands it to LazyRows keyed by booking id. Typing filters the local
 * lists at once while a debounced server search runs, and a sequence number discards answers to
 * older queries. Requests are shown as PendingCard; other bookings are shown as tappable cards,
 * and a tap opens the latest copy kept in m_shown.
 */
#include "ui/desk/bookings_page.h"

#include "data/start_step.h"
#include "l10n/app_l10n.h"
#include "l10n/bidi_runs.h"
#include "l10n/tables/desk_overview_strings.h"
#include "state/stay_controller.h"
#include "theme/outline_pill.h"
#include "theme/qm_card.h"
#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"
#include "ui/desk/booking_sheet.h"
#include "ui/desk/desk_widgets.h"
#include "ui/desk/today_page.h"
#include "ui/format.h"
#include "ui/kit/button_variant.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/label_text.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/spacing.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Taken from the light palette, so it stays the same in every theme.
const QColor kAccent = QmColors::light().violet;
// The order of this array sets the order of the chips, and sync() relies on m_tabChips[i]
// belonging to kTabs[i].
constexpr BookingsPage::Tab kTabs[] = {BookingsPage::Tab::requests, BookingsPage::Tab::upcoming,
                                       BookingsPage::Tab::inside, BookingsPage::Tab::past};

// What a booking's row shows besides the booking.
struct RowInput
{
    Booking booking;
    QString unit;
    bool manage = false;
    // The defaulted equality compares the booking, the unit name and the right together.
    bool operator==(const RowInput &) const = default;
};

// The page may have been destroyed before the step runs; then no sheet opens.
QCoro::Task<> openSheet(QPointer<QWidget> context, StayController *stay, Booking booking)
{
    if (context)
        co_await showBookingSheet(context, stay, std::move(booking));
}

} // namespace

// retext() at the end fills in every text and runs the first sync(), so the page is complete as
// soon as it is constructed.
BookingsPage::BookingsPage(StayController *stay, QWidget *parent)
    : PageFrame({}, parent, {.maxWidth = 0, .spacing = 16}), m_stay(stay), m_search(new QLineEdit),
      m_debounce(new QTimer(this))
{
    m_search->setObjectName(QStringLiteral("bookings-search"));
    m_search->addAction(lineIcon(LineIcon::search, QmThemeContext::qm(this).muted),
                        QLineEdit::LeadingPosition);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { padding: 8px 12px; }"));
    addBody(m_search);

    // Single-shot and restarted on every keystroke, so the server search runs only kDebounceMs
    // after the last edit.
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kDebounceMs);
    connect(m_debounce, &QTimer::timeout, this, &BookingsPage::startSearch);
    connect(m_search, &QLineEdit::textChanged, this, &BookingsPage::onQuery);
    connect(m_stay, &StayController::revised, this, &BookingsPage::sync);

    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_chips = new QWidget(m_body);
    auto *flow = new FlowLayout(m_chips, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (Tab tab : kTabs) {
        auto *chip = new QPushButton(m_chips);
        chip->setObjectName(QStringLiteral("tab-") + tabName(tab));
        chip->setProperty("qmVariant", QStringLiteral("chip"));
        chip->setCheckable(true);
        // A click changes only the tab; sync() then sets the checked state of every chip, so
        // exactly one chip shows as checked.
        connect(chip, &QPushButton::clicked, this, [this, tab] {
            m_tab = tab;
            sync();
        });
        flow->addWidget(chip);
        m_tabChips.append(chip);
    }
    column->addWidget(m_chips);
    m_searchAll = label({}, QmTextStyle::bodySmall);
    m_searchAll->setObjectName(QStringLiteral("search-all"));
    QmThemeContext::setColorRole(m_searchAll, "muted");
    column->addWidget(m_searchAll);
    m_empty = label({}, QmTextStyle::bodyMedium);
    m_empty->setObjectName(QStringLiteral("bookings-empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    setGaps(m_empty, Gap::wide, Gap::wide);
    QmThemeContext::setColorRole(m_empty, "muted");
    column->addWidget(m_empty);
    m_rows = new LazyRows(m_body, 12);
    column->addWidget(m_rows);
    m_pastDays = label({}, QmTextStyle::bodySmall);
    m_pastDays->setObjectName(QStringLiteral("past-days"));
    m_pastDays->setAlignment(Qt::AlignCenter);
    QmThemeContext::setColorRole(m_pastDays, "muted");
    column->addWidget(m_pastDays);
    m_older = new QPushButton(m_body);
    m_older->setObjectName(QStringLiteral("past-older"));
    connect(m_older, &QPushButton::clicked, this, [this] {
        // One wider window at a time: a double click does not reach back twice.
        if (m_loadingOlder)
            return;
        // The flag is set before sync() so the button is disabled at once; loadOlder clears it
        // when the controller's load has finished.
        m_loadingOlder = true;
        sync();
        startStep(loadOlder(this, m_stay));
    });
    column->addWidget(m_older, 0, Qt::AlignHCenter);
    addBody(m_body);
    body()->addStretch(1);
    retext();
}

// Keeps the address of the current colors so changeEvent can tell when the theme has changed.
// Clearing the rows forces them to be made again, because their texts were written in the old
// language.
void BookingsPage::retext()
{
    const DeskOverviewStrings t = DeskOverviewStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    m_colors = &qm;
    setTitle(t(QStringLiteral("bookings_title")));
    m_search->setPlaceholderText(t(QStringLiteral("search_hint")));
    for (QPushButton *chip : std::as_const(m_tabChips)) {
        chip->setStyleSheet(QStringLiteral("QPushButton { color: %1; } QPushButton:checked { "
                                           "background-color: %2; border-color: %2; color: "
                                           "%3; }")
                                .arg(qssColor(qm.ink), qssColor(kAccent), qssColor(qm.white)));
    }
    m_searchAll->setText(t(QStringLiteral("search_all")));
    m_empty->setText(t(QStringLiteral("no_bookings")));
    m_older->setText(t(QStringLiteral("show_older")));
    setButtonVariant(m_older, "text", qm, 0);
    // Rows carry texts of the language: they are made again.
    m_rows->clear();
    sync();
}

void BookingsPage::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    // A locale change always retexts; a palette change retexts only when the theme returns a
    // different colors object than the one stored last time.
    if (event->type() == QEvent::LocaleChange ||
        (event->type() == QEvent::PaletteChange && &QmThemeContext::qm(this) != m_colors))
        retext();
}

// Used only to name the chips.
QString BookingsPage::tabName(Tab tab)
{
    switch (tab) {
    case Tab::requests:
        return QStringLiteral("requests");
    case Tab::upcoming:
        return QStringLiteral("upcoming");
    case Tab::inside:
        return QStringLiteral("inside");
    case Tab::past:
        return QStringLiteral("past");
    }
    return {};
}

// Example: "#1042" becomes "1042", which matches booking number 1042 exactly, or any guest label,
// unit name or phone containing it. The number must match in full, while the other fields match on
// any part; the phone is compared without lowercasing.
bool BookingsPage::matches(const Booking &b, const QString &query)
{
    const QString q = query.toLower().remove(QLatin1Char('#'));
    return b.guestLabel().toLower().contains(q) || QString::number(b.number) == q ||
           b.guestPhone.value_or(QString()).contains(q) || b.unitName.toLower().contains(q);
}

QList<Booking> BookingsPage::tabItems() const
{
    switch (m_tab) {
    case Tab::requests:
        return m_stay->pending();
    case Tab::upcoming:
        return m_stay->upcoming();
    case Tab::inside:
        return m_stay->inHouse();
    case Tab::past:
        return m_stay->past();
    }
    return {};
}

// With a server answer for the current query, that answer is shown as is. Before it arrives, the
// four local lists are filtered, and a booking found in more than one list appears once, as its
// copy from the earliest list searched.
QList<Booking> BookingsPage::items() const
{
    if (m_query.isEmpty())
        return tabItems();
    if (m_results)
        return *m_results;
    QList<Booking> found;
    QSet<QString> seen;
    for (const QList<Booking> *list :
         {&m_stay->pending(), &m_stay->upcoming(), &m_stay->inHouse(), &m_stay->past()}) {
        for (const Booking &b : *list) {
            if (!seen.contains(b.id) && matches(b, m_query)) {
                seen.insert(b.id);
                found.append(b);
            }
        }
    }
    return found;
}

// Clearing the results and syncing shows the local filter immediately. The sequence is raised only
// for a non-empty query; an answer still on its way then no longer matches and is dropped.
void BookingsPage::onQuery(const QString &text)
{
    m_query = text.trimmed();
    m_results.reset();
    sync();
    m_debounce->stop();
    if (m_query.isEmpty())
        return;
    ++m_sequence;
    m_debounce->start();
}

// Reads the query and the sequence at the moment the timer fires, which are those of the last
// edit.
void BookingsPage::startSearch()
{
    startStep(search(this, m_stay, m_query, m_sequence));
}

// A search with no answer sets m_results to none, so the local filter keeps showing.
QCoro::Task<> BookingsPage::search(QPointer<BookingsPage> self, StayController *stay, QString query,
                                   quint64 sequence)
{
    std::optional<QList<Booking>> answer = co_await stay->searchBookings(query);
    // Only the answer to the latest search counts, and only while the page is shown.
    if (!self || self->m_sequence != sequence)
        co_return;
    self->m_results = std::move(answer);
    self->sync();
}

// The flag is cleared only while the page exists; sync() then re-enables the button and shows the
// wider number of days.
QCoro::Task<> BookingsPage::loadOlder(QPointer<BookingsPage> self, StayController *stay)
{
    co_await stay->loadOlderPast();
    if (!self)
        co_return;
    self->m_loadingOlder = false;
    self->sync();
}

// Chip texts are set only when they change, to avoid needless relayouts. The manage right is part
// of every row's input, and a change of that right clears the rows; on the first sync m_manage is
// empty, so nothing is cleared.
void BookingsPage::sync()
{
    const DeskOverviewStrings t = DeskOverviewStrings::of(this);
    const QString lang = uiLang(this);
    const bool searching = !m_query.isEmpty();
    m_chips->setVisible(!searching);
    for (int i = 0; i < m_tabChips.size(); ++i) {
        QPushButton *chip = m_tabChips.at(i);
        const Tab tab = kTabs[i];
        QString text;
        switch (tab) {
        case Tab::requests:
            text = t.requestsTab(m_stay->pending().size());
            break;
        case Tab::upcoming:
            text = t(QStringLiteral("tab_upcoming"));
            break;
        case Tab::inside:
            text = t(QStringLiteral("tab_inside"));
            break;
        case Tab::past:
            text = t(QStringLiteral("tab_past"));
            break;
        }
        if (chip->text() != text)
            chip->setText(text);
        chip->setChecked(tab == m_tab);
    }
    m_searchAll->setVisible(searching);

    const QList<Booking> shown = items();
    m_empty->setVisible(shown.isEmpty());
    const bool manage = m_stay->me().can(QStringLiteral("bookings.manage"));
    // The answer buttons of every request come or go with the right: the rows are made again.
    if (m_manage && *m_manage != manage)
        m_rows->clear();
    m_manage = manage;
    const desk::UnitNames units(*m_stay, lang);
    QList<RowInput> rows;
    rows.reserve(shown.size());
    for (const Booking &b : shown)
        rows.append({b, units(b.unitId, b.unitName), manage});
    // A request and a booking past it are rows of two kinds: a row changes kind by being made
    // again under its other key.
    m_rows->sync<RowInput>(
        rows,
        [](const RowInput &r) {
            return r.booking.status == BookingStatus::requested
                       ? QStringLiteral("request:") + r.booking.id
                       : r.booking.id;
        },
        [this](const RowInput &r) { return row(r.booking); },
        [this](QWidget *w, const RowInput &r) { updateRow(w, r.booking); });
    // m_shown gains entries as rows are made or updated; here it drops the ids that are no longer
    // listed. This relies on the key of a booking that is not a request being its bare id.
    if (m_shown.size() > m_rows->count()) {
        const QStringList keys = m_rows->keys();
        const QSet<QString> listed(keys.cbegin(), keys.cend());
        m_shown.removeIf([&listed](const auto &entry) { return !listed.contains(entry.key()); });
    }

    // The past-days line and the older button belong only to the past tab, and only when no search
    // is active.
    const bool past = !searching && m_tab == Tab::past;
    m_pastDays->setVisible(past);
    m_older->setVisible(past);
    if (past) {
        const QString days = t.lastDays(m_stay->pastDays());
        if (m_pastDays->text() != days)
            m_pastDays->setText(days);
        m_older->setEnabled(!m_loadingOlder);
    }
}

// The unit name is isolated in its own direction so the separator and the dates keep their place
// in mixed-direction text.
QString BookingsPage::whereText(const Booking &b) const
{
    return ownIsolate(paintedLine(m_stay->unitName(b.unitId, b.unitName, uiLang(this)))) +
           QStringLiteral(" · ") + rangeLabelOrText(this, b.checkIn, b.checkOut);
}

// A request card updates itself. Any other row refreshes the copy in m_shown, so a later tap opens
// the latest booking, and rewrites the labels found by the id-suffixed names row() gave them.
void BookingsPage::updateRow(QWidget *row, const Booking &b)
{
    if (auto *request = qobject_cast<PendingCard *>(row)) {
        request->setBooking(b);
        return;
    }
    m_shown.insert(b.id, b);
    const auto set = [row](const QString &name, const QString &text) {
        if (auto *shown = row->findChild<BidiText *>(name))
            setLabelText(shown, text);
    };
    set(QStringLiteral("booking-guest-") + b.id, paintedLine(b.guestLabel()));
    set(QStringLiteral("booking-where-") + b.id, whereText(b));
    set(QStringLiteral("booking-total-") + b.id, money(this, b.totalMinor));
    if (auto *status = row->findChild<OutlinePill *>(QStringLiteral("booking-status-") + b.id)) {
        const QString text = statusLabel(AppL10n::of(this), b.status);
        if (status->text() != text)
            status->setText(text);
    }
}

// A request becomes a PendingCard with its own actions, named only if it has no name of its own.
// Any other booking becomes a two-column card: the guest and the place, which shorten with an
// ellipsis, and the total and the status, which keep their full width.
QWidget *BookingsPage::row(const Booking &b)
{
    if (b.status == BookingStatus::requested) {
        auto *card = new PendingCard(m_stay, b, m_rows);
        if (card->objectName().isEmpty())
            card->setObjectName(QStringLiteral("pending-") + b.id);
        return card;
    }
    m_shown.insert(b.id, b);
    auto *body = new QWidget;
    auto *line = new QHBoxLayout(body);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto *start = new QVBoxLayout;
    start->setSpacing(4);
    // Names from outside may be of any length: they end in an ellipsis inside their column, so
    // the total and the status always show.
    auto *guest = label(paintedLine(b.guestLabel()), QmTextStyle::titleSmall, 700, Wrap::elide);
    guest->setObjectName(QStringLiteral("booking-guest-") + b.id);
    start->addWidget(guest);
    auto *where = label(whereText(b), QmTextStyle::bodySmall, 0, Wrap::elide);
    where->setObjectName(QStringLiteral("booking-where-") + b.id);
    QmThemeContext::setColorRole(where, "muted");
    start->addWidget(where);
    line->addLayout(start, 1);
    auto *end = new QVBoxLayout;
    end->setSpacing(4);
    auto *total = label(money(this, b.totalMinor), QmTextStyle::titleSmall, 700);
    total->setObjectName(QStringLiteral("booking-total-") + b.id);
    total->setAlignment(Qt::AlignRight);
    end->addWidget(total, 0, Qt::AlignRight);
    auto *status =
        new OutlinePill(statusLabel(AppL10n::of(this), b.status), kAccent, Qt::transparent);
    status->setObjectName(QStringLiteral("booking-status-") + b.id);
    end->addWidget(status, 0, Qt::AlignRight);
    line->addLayout(end);
    QmCardOptions options;
    QPointer<BookingsPage> self(this);
    StayController *stay = m_stay;
    const QString id = b.id;
    // Captures the id, not the booking, and reads m_shown when tapped, so the sheet shows the
    // latest copy. A tap does nothing once the page has gone or the id has been dropped.
    options.onTap = [self, stay, id] {
        if (self && self->m_shown.contains(id))
            startStep(openSheet(self.get(), stay, self->m_shown.value(id)));
    };
    auto *card = new QmCard(body, options, m_rows);
    card->setObjectName(QStringLiteral("booking-") + b.id);
    return card;
}
