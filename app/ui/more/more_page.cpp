/*
 * Builds the page of further options: a title, one tile for each allowed page in the page table,
 * the payment account and agent help tiles for owners and managers, the account tiles, one switch
 * tile per property, a language switch and a sign-out button. The stay, auth and locale
 * controllers' signals and the locale and direction events all go through refresh(). refresh()
 * rebuilds the whole list only when signature() differs from the last one shown. Tiles act through
 * callbacks: opening a page through the caller's openPage, pushing a page, or starting a coroutine
 * with startStep. openPayAccount builds the partner account page for the current property.
 */
#include "ui/more/more_page.h"

#include "config/test_mode.h"
#include "data/start_step.h"
#include "data/stay_api.h"
#include "data/stay_partner_pay_api.h"
#include "l10n/language.h"
#include "l10n/tables/more_strings.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/tables/partner_pay_strings.h"
#include "l10n/tables/rewards_strings.h"
#include "packages/partner_pay/partner_account_page.h"
#include "platform/file_services.h"
#include "state/alert_controller.h"
#include "state/auth_controller.h"
#include "state/locale_controller.h"
#include "state/stay_controller.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/account/account_deletion.h"
#include "ui/account/legal_links.h"
#include "ui/account/phone_change_screen.h"
#include "ui/format.h"
#include "ui/home/page_table.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/navigator.h"
#include "ui/kit/other_labels.h"
#include "ui/kit/retire.h"
#include "ui/kit/spacing.h"
#include "ui/more/agent_help_page.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Taken once from the light palette, so tile icons keep this colour whatever theme the window has.
const QColor kAccent = QmColors::light().violet;

// The pages with a tile, in the tiles' order.
QList<const PageFacts *> tileRows()
{
    // Rows whose tile is negative get no tile; the others are sorted by tile value, so tiles 2, 0
    // and 1 come out in the order 0, 1, 2.
    QList<const PageFacts *> rows;
    for (const PageFacts &row : pageTable()) {
        if (row.tile >= 0)
            rows.append(&row);
    }
    std::sort(rows.begin(), rows.end(),
              [](const PageFacts *a, const PageFacts *b) { return a->tile < b->tile; });
    return rows;
}

bool isOwnerOrManager(const StayController &stay)
{
    // The role must be exactly "OWNER" or "MANAGER", compared with case.
    const QString &role = stay.me().role;
    return role == QLatin1String("OWNER") || role == QLatin1String("MANAGER");
}

bool tileShown(const StayController &stay, StayPage page)
{
    // The base permission check comes first. Housekeeping also needs the bookings.view permission,
    // and the portfolio needs at least two properties; any other allowed page is shown.
    if (!pageAllowed(stay, page))
        return false;
    if (page == StayPage::housekeeping)
        return stay.me().can(QStringLiteral("bookings.view"));
    if (page == StayPage::portfolio)
        return stay.properties().size() >= 2;
    return true;
}

// One tile: a card with 12 pixels inside and the whole card the tap target.
QmCard *tile(QWidget *parent, const QString &label, const QString &icon, const QString &key,
             std::function<void()> onTap)
{
    // Created without a parent; the card it is passed to takes it in.
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    QLabel *glyph =
        imageLabel(materialPixmap(icon, kAccent, 24, parent->devicePixelRatioF()), content);
    glyph->setFixedSize(24, 24);
    row->addWidget(glyph);
    // On the start side even when the text begins with a word of the other direction.
    BidiText *text = ::label(label, QmTextStyle::titleSmall, 700, Wrap::yes, content);
    row->addWidget(text, 1);
    QmCardOptions options;
    options.padding = padding(Pad::lineCard);
    options.onTap = std::move(onTap);
    auto *card = new QmCard(content, options, parent);
    // Tiles given an empty key, such as the property switch tiles, are left unnamed.
    if (!key.isEmpty())
        card->setObjectName(key);
    card->setCursor(Qt::PointingHandCursor);
    return card;
}

// The parameter lives in the coroutine's frame, unlike a lambda's capture.
QCoro::Task<> logoutIfAlive(QPointer<AuthController> auth)
{
    // Does nothing once the controller is deleted; the account deletion tile receives this as its
    // way to log out.
    if (auth)
        co_await auth->logout();
}

QWidget *languageSwitch(QWidget *parent, LocaleController *locale)
{
    struct Choice
    {
        const char *code;
        const char16_t *label;
    };
    // Codes are matched against the locale controller's language; each label is written in its own
    // language and is never translated.
    static constexpr Choice kChoices[] = {
        {"ar", u"العربية"}, {"fr", u"Français"}, {"en", u"English"}};
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("language-switch"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *group = new QButtonGroup(box);
    // Checking one segment unchecks the others. If the current language is none of the three
    // codes, no segment starts checked.
    group->setExclusive(true);
    for (const Choice &choice : kChoices) {
        const QString code = QString::fromLatin1(choice.code);
        auto *segment = new QPushButton(QString::fromUtf16(choice.label), box);
        segment->setObjectName(QStringLiteral("language-switch-") + code);
        segment->setProperty("qmVariant", QStringLiteral("chip"));
        segment->setCheckable(true);
        segment->setChecked(locale->language() == code);
        segment->setMinimumHeight(40);
        segment->setCursor(Qt::PointingHandCursor);
        group->addButton(segment);
        // A weak pointer, so a click arriving after the locale controller is gone does nothing;
        // the connection ends with the switch.
        QPointer<LocaleController> target(locale);
        QObject::connect(segment, &QPushButton::clicked, box, [target, code] {
            if (target)
                target->set(code);
        });
        row->addWidget(segment, 1);
    }
    return box;
}
} // namespace

// Uses the same filter and order as the tiles rebuild() adds, so the list matches the page-table
// tiles shown.
QList<StayPage> MorePage::tilePages(const StayController &stay)
{
    QList<StayPage> pages;
    for (const PageFacts *row : tileRows()) {
        if (tileShown(stay, row->page))
            pages.append(row->page);
    }
    return pages;
}

MorePage::MorePage(StayController *stay, AlertController *alerts, AuthController *auth,
                   LocaleController *locale, OpenPage openPage, QWidget *parent)
    : PageFrame({}, parent, {.maxWidth = 0, .header = false}), m_stay(stay), m_alerts(alerts),
      m_auth(auth), m_locale(locale), m_openPage(std::move(openPage))
{
    setObjectName(QStringLiteral("more-page"));
    connect(m_stay, &StayController::revised, this, &MorePage::refresh);
    connect(m_auth, &AuthController::changed, this, &MorePage::refresh);
    connect(m_locale, &LocaleController::changed, this, &MorePage::refresh);
    // Builds the first list; from then on a rebuild happens only on a change in signature().
    refresh();
}

void MorePage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange)
        refresh();
    PageFrame::changeEvent(event);
}

// Permissions are sorted so that set order alone never looks like a change. Properties appear as
// id=name in the UI language, and the phone is included for the phone tile. Example:
// "OWNER\nar\nar\nrtl\nbookings.view\np1=Name\np1\n<phone>".
QString MorePage::signature() const
{
    // Everything the page shows; the controllers notify far more often (every poll).
    QStringList parts{m_stay->me().role, uiLang(this), m_locale->language(),
                      layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl")
                                                           : QStringLiteral("ltr")};
    QStringList permissions = m_stay->me().permissions.values();
    permissions.sort();
    parts << permissions.join(QLatin1Char(','));
    for (const PropertyRef &p : m_stay->properties())
        parts << p.id + QLatin1Char('=') + p.nameFor(uiLang(this));
    parts << (m_stay->current() ? m_stay->current()->id : QString());
    if (const std::optional<SessionUser> user = m_auth->user())
        parts << user->phone;
    return parts.join(QLatin1Char('\n'));
}

void MorePage::refresh()
{
    const QString now = signature();
    // Notifications that change nothing shown cost no rebuild.
    if (now == m_shown)
        return;
    m_shown = now;
    rebuild();
}

void MorePage::rebuild()
{
    const QString lang = uiLang(this);
    const MoreStrings s = MoreStrings::forLanguage(lang);
    const StayController &stay = *m_stay;

    // A tile may be the sender of this rebuild (a property switch): the old list is retired.
    retire(m_list);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("more-list"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    BidiText *title =
        label(s(QStringLiteral("more_title")), QmTextStyle::headlineMedium, 800, Wrap::no, content);
    title->setObjectName(QStringLiteral("more-title"));
    column->addWidget(title);
    column->addSpacing(8);

    // Same filter as tilePages(), so both lists agree.
    for (const PageFacts *row : tileRows()) {
        if (!tileShown(stay, row->page))
            continue;
        const StayPage page = row->page;
        column->addWidget(tile(content, row->tileText.in(lang), QString::fromLatin1(row->icon),
                               QStringLiteral("more-") + QString::fromLatin1(row->name),
                               [this, page] {
                                   // m_openPage may be empty; the tap then does nothing.
                                   if (m_openPage)
                                       m_openPage(page);
                               }));
    }

    if (isOwnerOrManager(stay)) {
        column->addWidget(
            tile(content, PartnerPayStrings::forLanguage(lang)(QStringLiteral("title")),
                 QStringLiteral("account_balance_wallet"), QStringLiteral("more-pay-account"),
                 [this] { openPayAccount(this, m_stay); }));
        column->addWidget(
            tile(content, s(QStringLiteral("agent_help")), QStringLiteral("support_agent"),
                 QStringLiteral("more-agent-help"), [this] {
                     // The property is read when the tile is tapped, not when it was built, and
                     // the tap is ignored if there is no current property.
                     if (!m_stay->current())
                         return;
                     startStep(pushPage(
                         this, new AgentHelpPage(m_stay->helpApi(), m_stay->current()->id)));
                 }));
    }
    column->addWidget(tile(content, s(QStringLiteral("test_sound")), QStringLiteral("volume_up"),
                           QStringLiteral("test-sound"),
                           [this] { startStep(m_alerts->testSound()); }));

    const std::optional<SessionUser> user = m_auth->user();
    // Empty when signed out; the phone and deletion tiles receive that as well.
    const std::optional<QString> phone = user ? std::optional<QString>(user->phone) : std::nullopt;
    QPointer<AuthController> auth(m_auth);
    column->addWidget(new PhoneChangeTile(
        m_auth->v2Api(), phone,
        [auth](const QJsonObject &session) { return auth && auth->phoneConfirmed(session); },
        content));
    column->addWidget(new LegalLinksTiles(content));
    column->addWidget(new AccountDeletionTile(
        m_auth->v2Api(), phone, [auth] { return logoutIfAlive(auth); }, content));

    // With two or more properties, every property gets a switch tile, including the current one.
    if (stay.properties().size() >= 2) {
        for (const PropertyRef &property : stay.properties()) {
            column->addWidget(tile(content,
                                   s(QStringLiteral("switch_property")) + QStringLiteral(": ") +
                                       property.nameFor(lang),
                                   QStringLiteral("swap_horiz"), QString(),
                                   [this, property] { startStep(m_stay->select(property)); }));
        }
    }

    column->addSpacing(12);
    BidiText *language =
        label(s(QStringLiteral("language")), QmTextStyle::titleSmall, 700, Wrap::no, content);
    column->addWidget(language);
    column->addWidget(languageSwitch(content, m_locale));

    column->addSpacing(24);
    auto *logout = new QPushButton(s(QStringLiteral("sign_out")), content);
    logout->setObjectName(QStringLiteral("logout"));
    logout->setProperty("qmVariant", QStringLiteral("outlined"));
    logout->setMinimumHeight(44);
    logout->setCursor(Qt::PointingHandCursor);
    // Unlike the deletion tile, this calls the auth controller directly; the button is rebuilt
    // along with the page.
    connect(logout, &QPushButton::clicked, this, [this] { startStep(m_auth->logout()); });
    column->addWidget(logout);
    column->addStretch(1);
    m_list = content;
    addBody(content);
    content->show(); // at once: a widget put into a shown layout is shown only later
}

void openPayAccount(QWidget *context, StayController *stay)
{
    // Returns silently without a context, a controller or a current property.
    if (!context || !stay || !stay->current())
        return;
    const QmColors &palette = QmThemeContext::qm(context);
    const PartnerPayColors colors{palette.success, palette.danger, palette.muted, palette.amber};
    PartnerAccountPage::ReceiptPicker picker;
    // In test mode the picker stays empty. Otherwise a cancelled pick yields no receipt, and a
    // picked image becomes the receipt's bytes and name.
    if (!isTestMode()) {
        picker = []() -> QCoro::Task<std::optional<ReceiptFile>> {
            const std::optional<PickedImage> picked = co_await pickImage();
            if (!picked)
                co_return std::nullopt;
            co_return ReceiptFile{picked->bytes, picked->name};
        };
    }
    // The money formatter holds the window weakly, not the context widget, which a rebuild may
    // retire.
    QPointer<QWidget> window = context->window();
    auto *page = new PartnerAccountPage(
        stay->api()->pay(), stay->current()->id,
        [window](qint64 minor) { return money(window, minor); }, colors, std::move(picker),
        stay->api()->pay());
    startStep(pushPage(context, page));
}
