/*
 * Builds the settings page from a fixed column of cards (property, brand, names, location, policy
 * and alerts) and fills them from the stay controller and the alert controller. refresh reads the
 * current property, its profile and settings and the sound state, and writes only texts,
 * visibility and borders. It runs at construction, on the controller's revised signal, on the
 * alert controller's changed signal, and on language, locale or layout-direction changes. The
 * build functions create every widget refresh writes to, so they run before the first refresh.
 * Three coroutine steps serve buttons: picking and saving the map location, enabling alerts and
 * testing the sound. Each marks its button busy and checks after every await that the page still
 * exists. The brand and names cards load and render themselves.
 */
#include "ui/ops/settings/settings_page.h"

#include "data/start_step.h"
#include "l10n/language.h"
#include "l10n/tables/settings_texts.h"
#include "l10n/text_format.h"
#include "packages/map/pick_property_location.h"
#include "packages/map/wilayas.h"
#include "state/alert_controller.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/icons.h"
#include "ui/kit/kv.h"
#include "ui/kit/label.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"
#include "ui/more/brand_card.h"
#include "ui/ops/settings/name_translations_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Pinned only when both coordinates exist: a profile with a latitude but no longitude counts as
// unpinned, as does no profile at all.
bool pinned(const std::optional<PropertyProfile> &profile)
{
    return profile && profile->lat && profile->lng;
}

// A known policy name is itself the text key. Anything else, including absent settings or another
// case such as "strict", maps to "policy_not_set".
const char *policyKey(const std::optional<StaySettings> &settings)
{
    if (settings) {
        for (const char *known : {"FLEXIBLE", "MEDIUM", "STRICT"}) {
            // The comparison is exact and case-sensitive against the three known names.
            if (settings->cancellationPolicy == QLatin1String(known))
                return known;
        }
    }
    return "policy_not_set";
}

// Wraps a layout in a margin-free widget so that a horizontal line can sit in a vertical column.
QWidget *row(QLayout *layout)
{
    auto *w = new QWidget;
    w->setLayout(layout);
    layout->setContentsMargins(0, 0, 0, 0);
    return w;
}

} // namespace

SettingsPage::SettingsPage(StayController *stay, AlertController *alerts, OpenPage open,
                           QWidget *parent)
    : PageFrame(QString(), parent), m_stay(stay), m_alerts(alerts), m_open(std::move(open))
{
    setObjectName(u"settings-page"_s);
    body()->setSpacing(12);
    // The order of the addBody calls is the order on screen.
    addBody(buildPropertyCard());
    addBody(new PropertyBrandCard(stay));
    // Kept as a member, while the brand card is not.
    m_names = new NameTranslationsCard(stay);
    addBody(m_names);
    addBody(buildLocationCard());
    addBody(buildPolicyCard());
    addBody(buildAlertsCard());

    connect(stay, &StayController::revised, this, &SettingsPage::refresh);
    // The alert controller may be null. The page then shows sound off, and the alert steps return
    // at once.
    if (alerts)
        connect(alerts, &AlertController::changed, this, &SettingsPage::refresh);
    // Runs after every card is built, because it writes to their widgets.
    refresh();
}

QWidget *SettingsPage::buildPropertyCard()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Every label and value starts empty and is filled by refresh.
    m_name = label(QString(), QmTextStyle::titleLarge, 800, Wrap::yes);
    m_name->setObjectName(u"settings-name"_s);
    column->addWidget(m_name);
    m_wilaya = new KV(QString(), QString());
    m_wilaya->setValueKey(u"settings-wilaya"_s);
    m_status = new KV(QString(), QString());
    m_status->setValueKey(u"settings-status"_s);
    column->addWidget(m_wilaya);
    column->addWidget(m_status);
    auto *card = new QmCard(content);
    card->setObjectName(u"settings-property"_s);
    return card;
}

QWidget *SettingsPage::buildLocationCard()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    // Both icons sit in the heading, and refresh shows exactly one according to whether the
    // property is pinned.
    m_pinnedIcon = new PaletteIcon(u"place"_s, "violet");
    m_pinnedIcon->setObjectName(u"settings-location-pinned-icon"_s);
    m_unpinnedIcon = new PaletteIcon(u"place"_s, "warning");
    m_unpinnedIcon->setObjectName(u"settings-location-warn-icon"_s);
    heading->addWidget(m_pinnedIcon);
    heading->addWidget(m_unpinnedIcon);
    m_locationHeading = label(QString(), QmTextStyle::titleMedium, 800, Wrap::yes);
    heading->addWidget(m_locationHeading, 1);
    column->addWidget(row(heading));
    m_locationMissing = label(QString(), QmTextStyle::bodyMedium, 0, Wrap::yes);
    m_locationMissing->setObjectName(u"settings-location-missing"_s);
    QmThemeContext::setColorRole(m_locationMissing, "muted");
    column->addWidget(m_locationMissing);
    m_address = label(QString(), QmTextStyle::bodyMedium, 0, Wrap::yes);
    m_address->setObjectName(u"settings-address"_s);
    column->addWidget(m_address);
    column->addSpacing(4);
    m_locate = new BusyButton(u"settings-set-location"_s, nullptr, "outlined");
    m_locate->setMinimumHeight(44);
    // The step takes the page as a QPointer, so it can tell whether the page was destroyed during
    // the map dialog or the save.
    connect(m_locate, &QPushButton::clicked, this, [this] { startStep(locateStep(this)); });
    column->addWidget(m_locate, 0, Qt::AlignLeading);
    m_locationCard = new QmCard(content);
    m_locationCard->setObjectName(u"settings-location"_s);
    return m_locationCard;
}

QWidget *SettingsPage::buildPolicyCard()
{
    auto *content = new QWidget;
    auto *line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    m_policyHeading = label(QString(), QmTextStyle::titleMedium, 800, Wrap::yes);
    column->addWidget(m_policyHeading);
    column->addSpacing(4);
    m_policyLine = label(QString(), QmTextStyle::bodyMedium, 0, Wrap::yes);
    m_policyLine->setObjectName(u"settings-policy-line"_s);
    column->addWidget(m_policyLine);
    m_deposit = label(QString(), QmTextStyle::bodySmall, 0, Wrap::yes);
    m_deposit->setObjectName(u"settings-deposit"_s);
    setGaps(m_deposit, Gap::hair, Gap::none);
    QmThemeContext::setColorRole(m_deposit, "muted");
    column->addWidget(m_deposit);
    m_policyLink = label(QString(), QmTextStyle::bodySmall, 600, Wrap::yes);
    m_policyLink->setObjectName(u"settings-policy-link"_s);
    setGaps(m_policyLink, Gap::tight, Gap::none);
    QmThemeContext::setColorRole(m_policyLink, "violet");
    column->addWidget(m_policyLink);
    line->addLayout(column, 1);
    // Both chevrons are added, and refresh shows the one that points forward in the current
    // direction.
    m_chevronRight = new PaletteIcon(u"chevron_right"_s, "muted");
    m_chevronLeft = new PaletteIcon(u"chevron_left"_s, "muted");
    line->addWidget(m_chevronRight, 0, Qt::AlignVCenter);
    line->addWidget(m_chevronLeft, 0, Qt::AlignVCenter);
    QmCardOptions options;
    // Tapping the policy card opens the prices page, and does nothing when no callback was given.
    options.onTap = [this] {
        if (m_open)
            m_open(StayPage::prices);
    };
    m_policyCard = new QmCard(content, options);
    m_policyCard->setObjectName(u"settings-policy"_s);
    return m_policyCard;
}

QWidget *SettingsPage::buildAlertsCard()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_alertsHeading = label(QString(), QmTextStyle::titleMedium, 800, Wrap::yes);
    column->addWidget(m_alertsHeading);
    column->addSpacing(8);
    auto *state = new QHBoxLayout;
    state->setSpacing(8);
    m_soundOnIcon = new PaletteIcon(u"volume_up"_s, "success");
    m_soundOnIcon->setObjectName(u"settings-sound-on-icon"_s);
    m_soundOffIcon = new PaletteIcon(u"volume_off"_s, "muted");
    m_soundOffIcon->setObjectName(u"settings-sound-off-icon"_s);
    state->addWidget(m_soundOnIcon);
    state->addWidget(m_soundOffIcon);
    m_soundState = label(QString(), QmTextStyle::bodyMedium, 0, Wrap::yes);
    m_soundState->setObjectName(u"settings-sound-state"_s);
    state->addWidget(m_soundState, 1);
    column->addWidget(row(state));
    column->addSpacing(12);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_enable = new BusyButton(u"settings-enable-alerts"_s);
    m_enable->setMinimumHeight(44);
    // Each button starts its own step, which keeps the button busy while the step awaits.
    connect(m_enable, &QPushButton::clicked, this, [this] { startStep(enableStep(this)); });
    m_test = new BusyButton(u"settings-test-sound"_s, nullptr, "outlined");
    m_test->setMinimumHeight(44);
    connect(m_test, &QPushButton::clicked, this, [this] { startStep(testStep(this)); });
    buttons->addWidget(m_enable);
    buttons->addWidget(m_test);
    buttons->addStretch(1);
    column->addWidget(row(buttons));
    auto *card = new QmCard(content);
    card->setObjectName(u"settings-alerts"_s);
    return card;
}

void SettingsPage::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    const auto type = event->type();
    // Layout direction is included because refresh chooses between the chevrons.
    if (type == QEvent::LanguageChange || type == QEvent::LocaleChange ||
        type == QEvent::LayoutDirectionChange)
        refresh();
}

void SettingsPage::refresh()
{
    // The interface language picks the property's name and the wilaya's name.
    const QString lang = uiLang(this);
    setTitle(settingsText(this, "title"));

    // Property.
    m_name->setText(m_stay->current() ? m_stay->current()->nameFor(lang) : QString());
    const std::optional<PropertyProfile> &profile = m_stay->profile();
    m_wilaya->setLabel(settingsText(this, "wilaya"));
    m_wilaya->setValue(profile ? wilayaName(profile->wilayaCode, lang) : QString());
    // Without a loaded profile the wilaya row is hidden rather than shown empty.
    m_wilaya->setVisible(profile.has_value());
    m_status->setLabel(settingsText(this, "status"));
    // The status row always reads "status_live".
    m_status->setValue(settingsText(this, "status_live"));

    // Location: a loaded profile that lacks a coordinate is framed in the warning colour.
    const bool isPinned = pinned(profile);
    m_pinnedIcon->setVisible(isPinned);
    m_unpinnedIcon->setVisible(!isPinned);
    m_locationHeading->setText(settingsText(this, "location"));
    m_locationMissing->setText(settingsText(this, "location_missing"));
    m_locationMissing->setVisible(!isPinned);
    // The address shows only for a pinned profile. A pin without an address gives an empty but
    // visible label.
    m_address->setText(isPinned ? profile->address.value_or(QString()) : QString());
    m_address->setVisible(isPinned);
    // No profile at all reads as unpinned in texts and icons, but only a loaded profile without
    // coordinates gets the thick warning border.
    m_locate->setLabel(settingsText(this, isPinned ? "change_location" : "pin_location"));
    if (profile && !isPinned)
        m_locationCard->setBorder(u"warning"_s, 2);
    else
        m_locationCard->setBorder(QString(), 1);

    // Policy.
    const std::optional<StaySettings> &settings = m_stay->settings();
    m_policyHeading->setText(settingsText(this, "policy"));
    m_policyLine->setText(settingsText(this, policyKey(settings)));
    // depositBp is in basis points, so 2500 stands for 25%. Without settings the line keeps its
    // old text but is hidden.
    if (settings)
        m_deposit->setText(settingsText(this, "deposit") + u": "_s +
                           basisPointsPercent(settings->depositBp));
    m_deposit->setVisible(settings.has_value());
    m_policyLink->setText(settingsText(this, "policy_link"));
    // In a right-to-left layout the left chevron points forward.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_chevronRight->setVisible(!rtl);
    m_chevronLeft->setVisible(rtl);
    // The card is tappable as a whole, so its accessible name joins the heading and the link text.
    m_policyCard->setAccessibleName(settingsText(this, "policy") + u" · "_s +
                                    settingsText(this, "policy_link"));

    // Alerts.
    const bool soundOn = m_alerts && m_alerts->soundEnabled();
    m_alertsHeading->setText(settingsText(this, "alerts"));
    m_soundOnIcon->setVisible(soundOn);
    m_soundOffIcon->setVisible(!soundOn);
    m_soundState->setText(settingsText(this, soundOn ? "sound_on" : "sound_off"));
    m_enable->setLabel(settingsText(this, "sound_off"));
    // The enable button shows only while sound is off. The test button always shows.
    m_enable->setVisible(!soundOn);
    m_test->setLabel(settingsText(this, "test_sound"));
}

QCoro::Task<> SettingsPage::locateStep(QPointer<SettingsPage> self)
{
    // A second click while the map dialog or the save is running returns here.
    if (!self || self->m_locate->isBusy())
        co_return;
    StayController *stay = self->m_stay;
    const std::optional<PropertyProfile> &profile = stay->profile();
    std::optional<GeoPlace> start;
    // Opens the map at the current pin with its address, or with no starting point when unpinned.
    if (pinned(profile))
        start = GeoPlace{*profile->lat, *profile->lng, profile->address.value_or(QString())};
    self->m_locate->setBusy(true);
    const std::optional<GeoPlace> place = co_await pickPropertyLocation(self, stay->geo(), start);
    // The page may be gone once the dialog closes.
    if (!self)
        co_return;
    if (!place) {
        // Left without a place: nothing is sent.
        self->m_locate->setBusy(false);
        co_return;
    }
    // Busy stays set through the save, so the button cannot start another pick meanwhile.
    const bool saved = co_await runWrite(self, stay->saveLocation(*place));
    if (!self)
        co_return;
    self->m_locate->setBusy(false);
    // The confirmation shows only after a successful save.
    if (saved)
        showMessage(self, settingsText(self, "location_saved"));
}

QCoro::Task<> SettingsPage::enableStep(QPointer<SettingsPage> self)
{
    if (!self || !self->m_alerts)
        co_return;
    // Copied before the await, so the alert controller is reached through its own guard and not
    // through the page.
    QPointer<AlertController> alerts = self->m_alerts;
    self->m_enable->setBusy(true);
    co_await alerts->enable();
    if (!self)
        co_return;
    self->m_enable->setBusy(false);
    // refresh shows the new sound state and hides the enable button once sound is on.
    self->refresh();
}

QCoro::Task<> SettingsPage::testStep(QPointer<SettingsPage> self)
{
    if (!self || !self->m_alerts)
        co_return;
    QPointer<AlertController> alerts = self->m_alerts;
    self->m_test->setBusy(true);
    co_await alerts->testSound();
    if (!self)
        co_return;
    self->m_test->setBusy(false);
    // Busy is cleared and the texts are redrawn only if the page survived the test sound.
    self->refresh();
}
