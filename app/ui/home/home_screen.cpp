/*
 * Hosts the signed-in home screen, switching between a no-property screen and a shell with a
 * sidebar, a spinner or content column, and a floating bar. `rebuild` is the single place that
 * decides what is shown. It runs on controller signals, on show, on resize and on a language
 * change, and does nothing before the first show or after `release`. Signal connections are made
 * on the first show only and dropped by `release`, which the destructor also calls. `m_selected`
 * holds the page the member chose, and `pageToShow` falls back from it when that page is not
 * allowed.
 */
#include "ui/home/home_screen.h"

#include "config/env.h"
#include "config/test_mode.h"
#include "data/start_step.h"
#include "l10n/language.h"
#include "state/alert_controller.h"
#include "state/auth_controller.h"
#include "state/locale_controller.h"
#include "state/stay_controller.h"
#include "state/update_controller.h"
#include "ui/account/no_property_screen.h"
#include "ui/account/update_banner.h"
#include "ui/home/home_banners.h"
#include "ui/home/home_nav.h"
#include "ui/kit/navigator.h"
#include "ui/kit/spinner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int kFloatingMargin = 16;
}

HomeScreen::HomeScreen(StayController *stay, AlertController *alerts, AuthController *auth,
                       LocaleController *locale, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("home-screen"));
    m_home.stay = stay;
    m_home.alerts = alerts;
    m_home.auth = auth;
    m_home.locale = locale;
    // Both callbacks capture `this`; the sidebar, banners and pages all open pages through them.
    m_home.open = [this](StayPage page) { openPage(page); };
    m_home.openByName = [this](const QString &name) { openByName(name); };

    m_modes = new QStackedLayout(this);
    m_shell = new QWidget(this);
    auto *row = new QHBoxLayout(m_shell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new HomeSidebar(stay, m_home.open, m_shell);
    row->addWidget(m_sidebar);

    auto *right = new QWidget(m_shell);
    auto *rightStack = new QStackedLayout(right);
    m_spinner = new QWidget(right);
    auto *spinnerColumn = new QVBoxLayout(m_spinner);
    auto *busy = new Spinner(32, m_spinner);
    busy->setObjectName(QStringLiteral("home-loading"));
    spinnerColumn->addStretch(1);
    spinnerColumn->addWidget(busy, 0, Qt::AlignCenter);
    spinnerColumn->addStretch(1);
    rightStack->addWidget(m_spinner);

    m_content = new QWidget(right);
    m_contentColumn = new QVBoxLayout(m_content);
    m_contentColumn->setContentsMargins(0, 0, 0, 0);
    m_contentColumn->setSpacing(0);
    m_banners = new HomeBanners(stay, alerts, auth, m_home.open, m_content);
    m_contentColumn->addWidget(m_banners);
    rightStack->addWidget(m_content);
    row->addWidget(right, 1);

    m_floating = new FloatingNav(m_home.open, m_shell);
    m_floating->hide();
    // The filter lets the floating bar, which is not in any layout, follow the shell's size.
    m_shell->installEventFilter(this);
    m_modes->addWidget(m_shell);
}

bool HomeScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_shell && event->type() == QEvent::Resize && m_floating->isVisible())
        placeFloatingNav();
    return QWidget::eventFilter(watched, event);
}

HomeScreen::~HomeScreen()
{
    release();
}

void HomeScreen::release()
{
    // The guard makes `release` run once, whether it is called first directly or only by the
    // destructor.
    if (m_released)
        return;
    m_released = true;
    // The controllers outlive this screen: stop listening before anything else goes.
    disconnect(m_home.stay, nullptr, this, nullptr);
    disconnect(m_home.alerts, nullptr, this, nullptr);
    disconnect(m_home.locale, nullptr, this, nullptr);
    if (m_home.auth)
        disconnect(m_home.auth, nullptr, this, nullptr);
    if (m_updates)
        m_updates->dispose();
}

void HomeScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A later show only rebuilds; the connections and the start of the stay controller happen
    // once.
    if (m_started || m_released) {
        rebuild();
        return;
    }
    m_started = true;
    // Clearing the selection makes the first show open the default page for the window's width.
    m_selected.reset();
    connect(m_home.stay, &StayController::revised, this, &HomeScreen::rebuild);
    connect(m_home.alerts, &AlertController::changed, this, &HomeScreen::rebuild);
    connect(m_home.locale, &LocaleController::changed, this, &HomeScreen::rebuild);
    // The session's own news (one that cannot be kept) shows among the banners.
    if (m_home.auth)
        connect(m_home.auth, &AuthController::changed, this, &HomeScreen::rebuild);
    m_home.alerts->attach(m_home.stay);
    // The guarded pointer turns a lost-connection callback after the alert controller is gone into
    // a no-op.
    QPointer<AlertController> alerts(m_home.alerts);
    m_home.stay->setOnConnectionLost([alerts] {
        if (alerts) {
            startStep(alerts->connectionLost());
        }
    });
    auto starting = m_home.stay->start();
    Q_UNUSED(starting)
    rebuild();
}

void HomeScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The language controller may tell this screen before the window has taken the new language:
    // the window's own change brings every part into it at once, without waiting for a poll.
    if (event->type() == QEvent::LocaleChange && m_started)
        rebuild();
}

void HomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize can cross `kWideFrom`, so the layout between sidebar and floating bar is decided
    // again.
    if (m_started)
        rebuild();
}

namespace {
// The floating bar's entries: the front desk's pages, or rooms for a member who may not see
// bookings; only those the member may open, and More always.
QList<StayPage> floatingPages(const StayController &stay)
{
    const QList<StayPage> wanted =
        stay.limited() ? QList<StayPage>{StayPage::rooms, StayPage::more}
                       : QList<StayPage>{StayPage::today, StayPage::calendar, StayPage::units,
                                         StayPage::prices, StayPage::more};
    QList<StayPage> listed;
    for (StayPage page : wanted) {
        if (pageAllowed(stay, page))
            listed.append(page);
    }
    return listed;
}
} // namespace

bool HomeScreen::wide() const
{
    // The window's width is used, not this widget's, so the choice follows the whole window.
    return window()->width() >= kWideFrom;
}

StayPage HomeScreen::pageToShow(bool isWide) const
{
    const StayController &stay = *m_home.stay;
    const bool canView = stay.me().can(QStringLiteral("bookings.view"));
    // With no choice made: no bookings right opens Rooms, a wide window opens Calendar, a narrow
    // one opens Today.
    StayPage page =
        m_selected ? *m_selected
                   : (!canView ? StayPage::rooms : (isWide ? StayPage::calendar : StayPage::today));
    // Fallback is checked only once a property is loaded. If none of the three is allowed, the
    // page stays as chosen.
    if (stay.current() && !pageAllowed(stay, page)) {
        // The first page the member may open; More needs no permission.
        for (StayPage fallback : {StayPage::today, StayPage::rooms, StayPage::more}) {
            if (pageAllowed(stay, fallback)) {
                page = fallback;
                break;
            }
        }
    }
    return page;
}

std::optional<StayPage> HomeScreen::shownPage() const
{
    // Until a page widget exists no page counts as shown, so `m_pageKind` alone is not read.
    return m_page ? m_pageKind : std::nullopt;
}

void HomeScreen::openPage(StayPage page)
{
    m_selected = page;
    rebuild();
}

void HomeScreen::openByName(const QString &name)
{
    // An unknown name opens Today.
    openPage(stayPageNamed(name).value_or(StayPage::today));
}

void HomeScreen::ensureUpdates()
{
    if (m_updatesTried)
        return;
    m_updatesTried = true;
    if (isTestMode())
        return;
    const std::optional<QString> address = Env::updateUrl();
    if (!address)
        return;
    // The update controller and its banner are made at most once, and only outside test mode with
    // an update address set.
    m_updates = std::make_unique<UpdateController>(QUrl(*address));
    m_updateBanner = new UpdateBanner(m_updates.get(), m_content);
    // Index 0 puts the update banner above the other banners.
    m_contentColumn->insertWidget(0, m_updateBanner);
    auto starting = m_updates->start();
    Q_UNUSED(starting)
}

void HomeScreen::rebuild()
{
    if (!m_started || m_released)
        return;
    StayController &stay = *m_home.stay;
    const bool isWide = wide();
    // The spinner and content share the stack of the content's parent widget, built in the
    // constructor.
    auto *rightStack = static_cast<QStackedLayout *>(m_content->parentWidget()->layout());

    // The no-property screen is made on first need and reused after.
    if (!stay.current() && !stay.loading()) {
        if (!m_noProperty) {
            m_noProperty = new NoPropertyScreen(m_home.stay, m_home.auth, this);
            m_modes->addWidget(m_noProperty);
        }
        m_modes->setCurrentWidget(m_noProperty);
        return;
    }
    m_modes->setCurrentWidget(m_shell);
    m_sidebar->setVisible(isWide);

    // Until the member's rights are read nothing that needs one is offered.
    if (!stay.current() || (!stay.meKnown() && !stay.meRefused())) {
        rightStack->setCurrentWidget(m_spinner);
        m_floating->hide();
        m_sidebar->refresh(std::nullopt);
        return;
    }
    if (m_noProperty) {
        m_modes->removeWidget(m_noProperty);
        m_noProperty->deleteLater();
    }

    rightStack->setCurrentWidget(m_content);
    ensureUpdates();
    m_banners->refresh();

    const StayPage page = pageToShow(isWide);
    const QString language = uiLang(this);
    // A new page is made only when there is none, or the page or the language changed.
    if (!m_page || m_pageKind != page || m_pageLanguage != language) {
        // A page keeps nothing once another is shown.
        delete m_page;
        m_page = makeHomePage(page, m_home, m_content);
        m_pageKind = page;
        m_pageLanguage = language;
        // Added after the banners with stretch 1, so the page takes the remaining height.
        m_contentColumn->addWidget(m_page, 1);
        // Typing starts in the page shown, as in a page opened over the window.
        focusPageFirstField(m_page);
    }
    m_sidebar->refresh(page);
    if (isWide) {
        m_floating->hide();
    } else {
        // The bar gets the pages the member may open and the pending count shown on Today.
        m_floating->refresh(floatingPages(stay), page, stay.pending().size());
        m_floating->show();
        placeFloatingNav();
    }
}

void HomeScreen::placeFloatingNav()
{
    // With a 400-pixel shell the bar is 368 wide, 16 pixels from each side and from the bottom.
    const int width = m_shell->width() - 2 * kFloatingMargin;
    const int height = m_floating->sizeHint().height();
    m_floating->setGeometry(kFloatingMargin, m_shell->height() - kFloatingMargin - height, width,
                            height);
    // The bar overlaps the content as a sibling, so it is raised to stay on top.
    m_floating->raise();
}
