/*
 * Builds the housekeeping page: an explanation, an empty-state label and a lazily filled column
 * with one card per active unit. Each card shows the unit's counts as pills and, for a person with
 * the housekeeping right, four buttons that send new counts of copies being cleaned and dirty.
 * sync() runs on every revision of the stay controller and whenever a unit's change starts or
 * ends; it hands the active units to LazyRows, then sets buttons again only where the card or the
 * unit's busy state differs from the last pass. A tap goes through set() into the coroutine
 * change(), which keeps the unit busy for the whole request.
 */
#include "ui/desk/housekeeping_page.h"

#include "data/start_step.h"
#include "l10n/language.h"
#include "l10n/tables/desk_overview_strings.h"
#include "state/stay_controller.h"
#include "theme/qm_card.h"
#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"
#include "ui/desk/desk_widgets.h"
#include "ui/desk/housekeeping_pills.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/button_variant.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/label.h"
#include "ui/kit/label_text.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Wraps an action code that is already known in a task, so runWrite can be handed the answer of a
// finished request.
QCoro::Task<ActionCode> answered(ActionCode code)
{
    co_return code;
}

// A unit's card and whether its buttons are there.
struct CardInput
{
    StayUnit unit;
    bool work = false;
    // The right to work is part of a card's input, so a change of that right alone makes the input
    // differ from the one the card was made for.
    bool operator==(const CardInput &) const = default;
};

// Whether a button's change applies to the counts it was made for (kept on the button).
constexpr char kPossible[] = "hkPossible";
} // namespace

HousekeepingPage::HousekeepingPage(StayController *stay, QWidget *parent)
    : PageFrame({}, parent, {.maxWidth = 0, .spacing = 16}), m_stay(stay)
{
    m_explain = label({}, QmTextStyle::bodyMedium);
    m_explain->setWordWrap(true);
    QmThemeContext::setColorRole(m_explain, "muted");
    addBody(m_explain);
    m_body = new QWidget;
    auto *cards = new QVBoxLayout(m_body);
    setGaps(cards, Gap::small, Gap::none);
    cards->setSpacing(12);
    m_empty = label({}, QmTextStyle::bodyMedium);
    m_empty->setObjectName(QStringLiteral("hk-empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    QmThemeContext::setColorRole(m_empty, "muted");
    cards->addWidget(m_empty);
    m_cards = new LazyRows(m_body, 12);
    cards->addWidget(m_cards);
    addBody(m_body);
    body()->addStretch(1);
    connect(m_stay, &StayController::revised, this, &HousekeepingPage::sync);
    // A unit whose change starts or ends has its buttons set again.
    connect(m_changing, &BusyKeys::changed, this, &HousekeepingPage::sync);
    // Called last, once every widget exists: it sets the texts and runs the first sync.
    retext();
}

void HousekeepingPage::retext()
{
    const DeskOverviewStrings t = DeskOverviewStrings::of(this);
    setTitle(t(QStringLiteral("hk_title")));
    m_explain->setText(t(QStringLiteral("hk_explain")));
    // The palette object the cards are made with; changeEvent compares against it to tell a
    // light/dark switch from other palette changes.
    m_colors = &QmThemeContext::qm(this);
    m_empty->setText(t(QStringLiteral("hk_no_units")));
    // The cards carry texts of the language: they are made again.
    m_cards->clear();
    sync();
}

void HousekeepingPage::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    // A palette change remakes the cards only when the theme's colour set is a different object
    // from the one they were made with; other palette changes leave them as they are.
    if (event->type() == QEvent::LocaleChange ||
        (event->type() == QEvent::PaletteChange && &QmThemeContext::qm(this) != m_colors))
        retext();
}

void HousekeepingPage::sync()
{
    // Read once per pass and copied into every CardInput.
    const bool work = m_stay->me().can(QStringLiteral("housekeeping.work"));
    QList<CardInput> units;
    for (const StayUnit &unit : m_stay->units()) {
        // Inactive units get no card and do not count against the empty-state label.
        if (unit.active)
            units.append({unit, work});
    }
    m_empty->setVisible(units.isEmpty());
    m_cards->sync<CardInput>(
        units, [](const CardInput &in) { return in.unit.id; },
        [this](const CardInput &in) { return unitCard(in.unit, in.work); });
    // A unit whose change is on its way keeps its card, with its buttons disabled. A card not
    // made yet sets its buttons when it is made.
    QHash<QString, std::pair<QPointer<QWidget>, bool>> enabled;
    // Rebuilds the record of enabled buttons from the cards that exist now. A unit whose card is
    // not made yet is left out: unitCard enables that card's buttons itself when it makes it.
    for (const CardInput &in : std::as_const(units)) {
        QWidget *card = m_cards->row(in.unit.id);
        if (!card)
            continue;
        const bool idle = !m_changing->busy(in.unit.id);
        enabled.insert(in.unit.id, {card, idle});
        // The QPointer turns null when its card is deleted, so a card made again at the same
        // address still counts as new and has its buttons set.
        if (const auto was = m_enabled.constFind(in.unit.id);
            was != m_enabled.cend() && was->first == card && was->second == idle)
            continue;
        enableButtons(card, in.unit.id);
    }
    // Replacing the whole record drops units that have no card any more.
    m_enabled = std::move(enabled);
}

void HousekeepingPage::enableButtons(QWidget *card, const QString &unitId)
{
    const bool idle = !m_changing->busy(unitId);
    for (QPushButton *button : card->findChildren<QPushButton *>()) {
        // A button is on only while its unit has no change on its way and the counts shown on the
        // card allowed its change when the button was made.
        const bool on = idle && button->property(kPossible).toBool();
        if (!on)
            setFocusAsideWhileOff(button);
        button->setEnabled(on);
    }
}

QWidget *HousekeepingPage::unitCard(const StayUnit &unit, bool work)
{
    const DeskOverviewStrings t = DeskOverviewStrings::of(this);
    const QmColors &qm = QmThemeContext::qm(this);
    const Housekeeping &hk = unit.housekeeping;
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // A long name ends in an ellipsis inside the card; the count stays beside it.
    const QString lang = uiLang(this);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(6);
    QLabel *name =
        label(paintedLine(unit.nameFor(lang)), QmTextStyle::titleMedium, 700, Wrap::elide);
    name->setObjectName(QStringLiteral("hk-name-") + unit.id);
    head->addWidget(name);
    // In the page's direction: the dot beside the name, the count after it.
    head->addWidget(
        label(desk::inUiDirection(QStringLiteral("· ") + QString::number(unit.quantity), lang),
              QmTextStyle::titleMedium, 700));
    head->addStretch(1);
    column->addLayout(head);
    column->addWidget(housekeepingPills(this, hk, t(QStringLiteral("maintenance_today"))));

    // Changing the counts is housekeeping work: without the right the card only shows them.
    if (!work) {
        auto *card = new QmCard(body, {}, m_cards);
        card->setObjectName(QStringLiteral("hk-card-") + unit.id);
        return card;
    }
    auto *buttons = new QWidget;
    auto *flow = new FlowLayout(buttons, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    const qint64 c = hk.cleaning;
    const qint64 d = hk.dirty;
    struct Action
    {
        const char *key;
        const char *text;
        const char *variant; // empty: filled
        bool enabled;
        qint64 cleaning;
        qint64 dirty;
    };
    // New absolute counts worked out from the card's counts. With cleaning 2 and dirty 3: start
    // sends 3 and 2 (needs dirty above 0); done sends 1 and 3 (needs cleaning above 0); dirty
    // sends 2 and 4 (needs clean above 0); all sends 0 and 0 (needs cleaning or dirty above 0).
    const Action actions[] = {
        {"hk-start-", "hk_start", "outlined", d != 0, c + 1, d - 1},
        {"hk-done-", "hk_done", "", c != 0, c - 1, d},
        {"hk-dirty-", "hk_dirty", "outlined", hk.clean != 0, c, d + 1},
        {"hk-all-", "hk_all", "text", c != 0 || d != 0, 0, 0},
    };
    for (const Action &a : actions) {
        auto *button = new QPushButton(t(QString::fromLatin1(a.text)));
        button->setObjectName(QString::fromLatin1(a.key) + unit.id);
        // An empty variant string selects the filled look: a success-coloured button at least 44
        // px high.
        if (*a.variant) {
            setButtonVariant(button, a.variant, qm);
        } else {
            button->setStyleSheet(
                QStringLiteral("QPushButton { min-height: 44px; } QPushButton:enabled { "
                               "background-color: %1; color: %2; }")
                    .arg(qssColor(qm.success), qssColor(qm.surface)));
        }
        button->setProperty(kPossible, a.enabled);
        const qint64 cleaning = a.cleaning;
        const qint64 dirty = a.dirty;
        // The lambda holds the counts computed when the card was made, so a tap sends those
        // absolute values, not a step relative to whatever the counts are at tap time.
        connect(button, &QPushButton::clicked, this,
                [this, unit, cleaning, dirty] { set(unit, cleaning, dirty); });
        flow->addWidget(button);
    }
    column->addWidget(buttons);
    auto *card = new QmCard(body, {}, m_cards);
    card->setObjectName(QStringLiteral("hk-card-") + unit.id);
    // Sets the buttons of a card made after sync's last pass; sync skips cards that are not made
    // yet.
    enableButtons(card, unit.id);
    return card;
}

void HousekeepingPage::set(const StayUnit &unit, qint64 cleaning, qint64 dirty)
{
    // A second tap while the unit's change is on its way sends nothing.
    if (m_changing->busy(unit.id))
        return;
    startStep(change(this, m_stay, unit, cleaning, dirty));
}

QCoro::Task<> HousekeepingPage::change(QPointer<HousekeepingPage> self, StayController *stay,
                                       StayUnit unit, qint64 cleaning, qint64 dirty)
{
    ActionCode code;
    {
        // The unit counts as busy from just before the request until its answer arrives; the
        // scope's end is the end of the change that the constructor's connection to
        // BusyKeys::changed answers with a sync.
        BusyKeys::Scope busy(*self->m_changing, unit.id);
        auto answer = stay->setHousekeeping(unit, cleaning, dirty);
        code = co_await std::move(answer);
    }
    // A page that was left shows nothing of the answer.
    if (!self)
        co_return;
    // Only an action code that tests true goes on to runWrite; any other answer shows nothing more
    // here.
    if (code)
        co_await runWrite(self, answered(code));
}
