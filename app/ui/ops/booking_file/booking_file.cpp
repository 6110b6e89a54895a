/*
 * Builds the booking file page. It has a scrollable row of chip buttons, one per tab the member's
 * permissions allow, above a stack where each tab's view is created the first time its chip is
 * chosen. Each tab has a factory that captures its own copy of the booking, so tabs never share
 * state through the page. retext sets the title, labels and object names, and runs again on a
 * language change. recolour sets the complaint icon once the palette is known, and again when it
 * changes. openBookingFile pushes the page over the window and waits for it.
 */
#include "ui/ops/booking_file/booking_file.h"

#include "data/start_step.h"
#include "domain/ops_records.h"
#include "l10n/bidi_runs.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/text_format.h"
#include "state/stay_controller.h"
#include "theme/qm_theme.h"
#include "ui/kit/icons.h"
#include "ui/kit/navigator.h"
#include "ui/ops/booking_file/edit_tab.h"
#include "ui/ops/booking_file/guest_complaint.h"
#include "ui/ops/booking_file/guests_tab.h"
#include "ui/ops/booking_file/invoice_tab.h"
#include "ui/ops/booking_file/messages_tab.h"
#include "ui/ops/booking_file/payments_tab.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QCoro::Task<> openBookingFile(QWidget *context, StayController *stay, Booking booking)
{
    // A null context or controller ends the task without opening anything.
    if (!context || !stay)
        co_return;
    co_await pushPage(context, new BookingFilePage(stay, std::move(booking)));
}

BookingFilePage::BookingFilePage(StayController *stay, Booking booking, QWidget *parent)
    : PageFrame({}, parent), m_stay(stay), m_booking(std::move(booking)), m_views(new QWidget)
{
    setObjectName(u"booking-file"_s);
    // The frame's own title label is renamed, if there is one, so this page's title can be found
    // by its own key.
    if (auto *title = findChild<QLabel *>(u"page-title"_s))
        title->setObjectName(u"bf-title"_s);

    const Me &me = stay->me();
    const Booking b = m_booking;
    // Tabs are added in a fixed order: payments, guests, invoice, messages, edit. A missing
    // permission leaves its tab out and shifts the indexes of the tabs that follow.
    if (me.can(u"payments.record"_s))
        m_tabs.append({u"bf_payments"_s, nullptr, [stay, b] { return new PaymentsTab(stay, b); }});
    if (me.can(u"guests.view"_s))
        m_tabs.append({u"bf_guests"_s, nullptr, [stay, b] { return new GuestsTab(stay, b); }});
    if (me.can(u"invoices.issue"_s))
        m_tabs.append({u"bf_invoice"_s, nullptr, [stay, b] { return new InvoiceTab(stay, b); }});
    if (me.can(u"messages.use"_s)) {
        // Front-desk guests have no account to write to.
        const bool canReply = b.source != QLatin1String("OWNER");
        m_tabs.append({u"bf_messages"_s, nullptr,
                       [stay, b, canReply] { return new MessagesTab(stay, b.id, canReply); }});
    }
    if (me.can(u"bookings.manage"_s))
        m_tabs.append({u"bf_edit"_s, nullptr, [stay, b] { return new EditTab(stay, b); }});

    // The button is built here without an icon; recolour gives it one once the page has a palette.
    if (me.can(u"bookings.manage"_s) && canComplainAboutGuest(b)) {
        m_complain = new QToolButton;
        m_complain->setObjectName(u"bf-complain"_s);
        m_complain->setIconSize(QSize(24, 24));
        m_complain->setAutoRaise(true);
        m_complain->setCursor(Qt::PointingHandCursor);
        connect(m_complain, &QToolButton::clicked, this,
                [this, stay, b] { startStep(showGuestComplaint(this, stay, b)); });
        addAction(m_complain);
    }

    // The tab row scrolls sideways when the labels do not fit.
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    for (int i = 0; i < m_tabs.size(); ++i) {
        auto *button = new QPushButton;
        button->setProperty("qmVariant", u"chip"_s);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        // The index is captured by value, so each chip always selects its own tab.
        connect(button, &QPushButton::clicked, this, [this, i] {
            choose(i);
            // Typing goes on in the tab chosen, as in a page just opened: into its first field,
            // once its content is there.
            setFocus();
            focusPageFirstField(this);
        });
        rowLayout->addWidget(button);
        m_tabs[i].button = button;
    }
    rowLayout->addStretch();
    auto *strip = new QScrollArea;
    strip->setObjectName(u"bf-tabs"_s);
    strip->setFocusPolicy(Qt::NoFocus);
    strip->setWidget(row);
    strip->setWidgetResizable(true);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The strip's height is fixed at the row's height plus 12, and the vertical bar is off, so the
    // row never scrolls up or down.
    strip->setFixedHeight(row->sizeHint().height() + 12);
    addBody(strip);
    // Once in the page: shown without a parent it would open as a window of its own for a moment
    // and take the window's activation with it.
    strip->setVisible(!m_tabs.isEmpty());
    body()->addSpacing(12);

    auto *views = new QVBoxLayout(m_views);
    views->setContentsMargins(0, 0, 0, 0);
    views->setSpacing(0);
    addBody(m_views);

    // retext runs before the first choice so each chip has its label and object name before any
    // view is made.
    retext();
    // The first permitted tab opens at once. A member with no tabs sees only the title and the
    // complaint button, if any.
    if (!m_tabs.isEmpty())
        choose(0);
}

// Keys are the chips' object names, which retext builds from the translated labels. They change
// with the language.
QStringList BookingFilePage::tabKeys() const
{
    QStringList keys;
    for (const Tab &t : m_tabs)
        keys << t.button->objectName();
    return keys;
}

// Views already made are hidden, not deleted, so what was typed in a tab stays when the member
// switches away and back.
void BookingFilePage::choose(int index)
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        Tab &t = m_tabs[i];
        t.button->setChecked(i == index);
        if (i == index && !t.view) {
            // The view is made and added to the stack only the first time its tab is chosen.
            t.view = t.make();
            m_views->layout()->addWidget(t.view);
        }
        if (t.view)
            t.view->setVisible(i == index);
    }
}

void BookingFilePage::retext()
{
    const OpsStrings text = OpsStrings::of(this);
    // The number keeps its sign on its left and the name its own direction, in any language.
    setTitle(text(u"bf_open"_s) + u" "_s + ltrIsolate(u"#"_s + QString::number(m_booking.number)) +
             u" · "_s + ownIsolate(m_booking.guestLabel()));
    for (Tab &t : m_tabs) {
        const QString label = text(t.labelKey);
        t.button->setText(label);
        // The object name follows the label text, so it is set again here on every language
        // change.
        t.button->setObjectName(u"bf-tab-"_s + label);
        t.button->setAccessibleName(label);
    }
    if (m_complain) {
        m_complain->setToolTip(text(u"cx_title"_s));
        m_complain->setAccessibleName(text(u"cx_title"_s));
    }
}

void BookingFilePage::recolour()
{
    // The palette is known only once the page sits in its window.
    if (m_complain)
        m_complain->setIcon(materialIcon(u"report"_s, QmThemeContext::qm(this).danger, 24));
}

void BookingFilePage::showEvent(QShowEvent *event)
{
    recolour();
    PageFrame::showEvent(event);
}

void BookingFilePage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retext();
    if (event->type() == QEvent::PaletteChange)
        recolour();
    // The base class gets the event after the page has updated its own texts and colours.
    PageFrame::changeEvent(event);
}
