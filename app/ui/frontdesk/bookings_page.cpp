/*
 * Lists the property's bookings in four tabs drawn from StayController, or, while the search box
 * holds text, the matches from all four tabs. Typing filters locally at once; after a debounce the
 * controller is asked to search, and a sequence number keeps only the latest answer, which then
 * replaces the local matches. rebuild discards the body and builds a new one on every controller
 * change, language change, tab click, query change or search answer, keeping the scroll position.
 * The past tab reaches further back one window at a time.
 */
#include "ui/frontdesk/bookings_page.h"

#include "l10n/app_l10n.h"
#include "state/stay_controller.h"
#include "theme/outline_pill.h"
#include "theme/qm_card.h"
#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"
#include "ui/desk/booking_sheet.h"
#include "ui/desk/desk_widgets.h"
#include "ui/desk/today_page.h"
#include "ui/format.h"
#include "ui/frontdesk/frontdesk_strings.h"
#include "ui/frontdesk/frontdesk_widgets.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/label.h"
#include "ui/kit/start_step.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Read once from the light palette, so chips and status pills keep the same violet in dark mode
// too.
const QColor kAccent = QmColors::light().violet;

// Skips the sheet when the page behind the QPointer is already gone.
QCoro::Task<> openSheet(QPointer<QWidget> context, StayController *stay, Booking booking)
{
    if (context)
        co_await showBookingSheet(context, stay, std::move(booking));
}

} // namespace

// The column holds the title, the search box and a final stretch; rebuild inserts each new body
// just before that stretch.
BookingsPage::BookingsPage(StayController *stay, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_scroll(new QScrollArea(this)), m_search(new QLineEdit),
      m_debounce(new QTimer(this))
{
    m_column = pageColumn(this, m_scroll);
    m_title = label({}, QmTextStyle::headlineSmall, 800);
    m_column->addWidget(m_title);
    m_search->setObjectName(QStringLiteral("bookings-search"));
    m_search->addAction(lineIcon(LineIcon::search, QmThemeContext::qm(this).muted),
                        QLineEdit::LeadingPosition);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { padding: 8px 12px; }"));
    m_column->addWidget(m_search);
    m_column->addStretch(1);

    // Single-shot: each keystroke restarts the wait, so the search fires kDebounceMs after the
    // last one.
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kDebounceMs);
    connect(m_debounce, &QTimer::timeout, this, &BookingsPage::startSearch);
    connect(m_search, &QLineEdit::textChanged, this, &BookingsPage::onQuery);
    connect(m_stay, &StayController::changed, this, &BookingsPage::rebuild);
    retext();
    rebuild();
}

void BookingsPage::retext()
{
    const FrontdeskStrings t = FrontdeskStrings::of(this);
    m_title->setText(t(QStringLiteral("bookings_title")));
    m_search->setPlaceholderText(t(QStringLiteral("search_hint")));
}

void BookingsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        retext();
        rebuild();
    }
}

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

// Lower-cases the query and drops '#'. "#42" then matches booking number 42 exactly, as well as
// any guest label or unit name containing "42". The phone is compared without lower-casing.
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

// With no query, returns the tab's contents. Otherwise it returns the controller's answer once
// that has arrived, or else local matches taken in the order requests, upcoming, in house, past;
// an id found in more than one list is kept only the first time.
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

// Dropping the earlier answer means the old query's results never show for the new text, and the
// rebuild shows local matches right away. Raising m_sequence makes an answer still on its way for
// older text be ignored. An empty query schedules no search.
void BookingsPage::onQuery(const QString &text)
{
    m_query = text.trimmed();
    m_results.reset();
    rebuild();
    m_debounce->stop();
    if (m_query.isEmpty())
        return;
    ++m_sequence;
    m_debounce->start();
}

// Takes the query and sequence current at the moment the timer fires.
void BookingsPage::startSearch()
{
    startStep(search(this, m_stay, m_query, m_sequence));
}

QCoro::Task<> BookingsPage::search(QPointer<BookingsPage> self, StayController *stay, QString query,
                                   quint64 sequence)
{
    std::optional<QList<Booking>> answer = co_await stay->searchBookings(query);
    // Only the answer to the latest search counts, and only while the page is shown.
    if (!self || self->m_sequence != sequence)
        co_return;
    // An empty answer leaves m_results unset, so items() keeps showing the local matches.
    self->m_results = std::move(answer);
    self->rebuild();
}

// Clears the busy flag once the controller has loaded more, then rebuilds to re-enable the button
// and show the wider window. Nothing happens if the page is gone.
QCoro::Task<> BookingsPage::loadOlder(QPointer<BookingsPage> self, StayController *stay)
{
    co_await stay->loadOlderPast();
    if (!self)
        co_return;
    self->m_loadingOlder = false;
    self->rebuild();
}

void BookingsPage::rebuild()
{
    const FrontdeskStrings t = FrontdeskStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    // Saved before the old body goes and restored after the new one is in place, so a rebuild does
    // not jump to the top. setValue clamps to the bar's range at that moment.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // Retiring defers deletion, which lets a chip or button of the old body call rebuild from its
    // own click handler.
    retire(m_body);
    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Searching spans every tab, so the chips give way to a note saying so.
    if (m_query.isEmpty()) {
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        for (Tab tab : {Tab::requests, Tab::upcoming, Tab::inside, Tab::past}) {
            QString label;
            switch (tab) {
            case Tab::requests:
                label = t.requestsTab(m_stay->pending().size());
                break;
            case Tab::upcoming:
                label = t(QStringLiteral("tab_upcoming"));
                break;
            case Tab::inside:
                label = t(QStringLiteral("tab_inside"));
                break;
            case Tab::past:
                label = t(QStringLiteral("tab_past"));
                break;
            }
            auto *chip = new QPushButton(label);
            chip->setObjectName(QStringLiteral("tab-") + tabName(tab));
            chip->setProperty("qmVariant", QStringLiteral("chip"));
            chip->setCheckable(true);
            chip->setChecked(tab == m_tab);
            chip->setStyleSheet(QStringLiteral("QPushButton { color: %1; } QPushButton:checked { "
                                               "background-color: %2; border-color: %2; color: "
                                               "%3; }")
                                    .arg(qssColor(qm.ink), qssColor(kAccent), qssColor(qm.white)));
            // Each chip captures its tab by value. A click switches the tab and rebuilds, which
            // creates fresh chips with the new one checked.
            connect(chip, &QPushButton::clicked, this, [this, tab] {
                m_tab = tab;
                rebuild();
            });
            flow->addWidget(chip);
        }
        column->addWidget(chips);
    } else {
        auto *all = label(t(QStringLiteral("search_all")), QmTextStyle::bodySmall);
        all->setObjectName(QStringLiteral("search-all"));
        QmThemeContext::setColorRole(all, "muted");
        column->addWidget(all);
    }

    const QList<Booking> shown = items();
    if (shown.isEmpty()) {
        auto *none = label(t(QStringLiteral("no_bookings")), QmTextStyle::bodyMedium);
        none->setObjectName(QStringLiteral("bookings-empty"));
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(0, 24, 0, 24);
        QmThemeContext::setColorRole(none, "muted");
        column->addWidget(none);
    }
    for (const Booking &b : shown)
        column->addWidget(row(b));

    // Only the past tab without a query shows how far back it reaches, along with the button that
    // loads older bookings.
    if (m_query.isEmpty() && m_tab == Tab::past) {
        auto *days = label(t.lastDays(m_stay->pastDays()), QmTextStyle::bodySmall);
        days->setObjectName(QStringLiteral("past-days"));
        days->setAlignment(Qt::AlignCenter);
        QmThemeContext::setColorRole(days, "muted");
        column->addWidget(days);
        auto *older = new QPushButton(t(QStringLiteral("show_older")));
        older->setObjectName(QStringLiteral("past-older"));
        setButtonVariant(older, "text", qm, 0);
        // One wider window at a time: a double click does not reach back twice.
        older->setEnabled(!m_loadingOlder);
        connect(older, &QPushButton::clicked, this, [this] {
            if (m_loadingOlder)
                return;
            // Rebuilding before the load starts shows the button disabled while the controller
            // works.
            m_loadingOlder = true;
            rebuild();
            startStep(loadOlder(this, m_stay));
        });
        column->addWidget(older, 0, Qt::AlignHCenter);
    }
    // count() - 1 is the trailing stretch, so the body lands under the search box and above the
    // spare space.
    m_column->insertWidget(m_column->count() - 1, m_body);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget *BookingsPage::row(const Booking &b)
{
    // Requests get a PendingCard, which carries its own actions; its object name is set only if
    // the card chose none.
    if (b.status == BookingStatus::requested) {
        auto *card = new PendingCard(m_stay, b);
        if (card->objectName().isEmpty())
            card->setObjectName(QStringLiteral("pending-") + b.id);
        return card;
    }
    const QString lang = uiLang(this);
    auto *body = new QWidget;
    auto *line = new QHBoxLayout(body);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto *start = new QVBoxLayout;
    start->setSpacing(4);
    start->addWidget(label(b.guestLabel(), QmTextStyle::titleSmall, 700));
    auto *where = label(m_stay->unitName(b.unitId, b.unitName, lang) + QStringLiteral(" · ") +
                            rangeLabel(this, b.checkIn, b.checkOut),
                        QmTextStyle::bodySmall);
    QmThemeContext::setColorRole(where, "muted");
    start->addWidget(where);
    line->addLayout(start, 1);
    auto *end = new QVBoxLayout;
    end->setSpacing(4);
    auto *total = label(money(this, b.totalMinor), QmTextStyle::titleSmall, 700);
    total->setAlignment(Qt::AlignRight);
    end->addWidget(total, 0, Qt::AlignRight);
    end->addWidget(
        new OutlinePill(statusLabel(AppL10n::of(this), b.status), kAccent, Qt::transparent), 0,
        Qt::AlignRight);
    line->addLayout(end);
    QmCardOptions options;
    QPointer<QWidget> self(this);
    StayController *stay = m_stay;
    // The booking is captured by value, so the sheet opens with the booking as it was when this
    // row was built.
    options.onTap = [self, stay, b] { startStep(openSheet(self, stay, b)); };
    auto *card = new QmCard(body, options);
    card->setObjectName(QStringLiteral("booking-") + b.id);
    return card;
}
