#include "ui/ops/channels/channels_page.h"

#include "l10n/language.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/qm_card.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"
#include "ui/ops/channels/ical_conflicts_banner.h"
#include "ui/ops/channels/unit_channel.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// What a unit's card is made from.
struct UnitItem
{
    QString id;
    QString name;
    bool operator==(const UnitItem &) const = default;
};

// Cards made before the page first shows: about what a tall screen holds, so the first view
// lays out once with its cards loaded. Made after the click that opens the page, over a few
// turns: a card costs most of a frame to make.
constexpr int kFirstCards = 3;

} // namespace

ChannelsPage::ChannelsPage(StayController *stay, QWidget *parent)
    : PageFrame(OpsStrings::of(parent)(QStringLiteral("nav_channels")), parent), m_stay(stay),
      // A card (and its four reads) is made when it comes into view, and kept: hundreds of
      // units are not all read in the click that opens the page.
      m_cards(new LazyRows(nullptr, 16, LazyRows::Keep::made)), m_content(new QWidget),
      m_waiting(new QWidget)
{
    setObjectName(QStringLiteral("channels-page"));
    m_cards->setObjectName(QStringLiteral("channels-units"));
    m_content->setObjectName(QStringLiteral("channels-content"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_cards);
    m_waiting->setObjectName(QStringLiteral("channels-loading"));
    auto *waitBox = new QVBoxLayout(m_waiting);
    setGaps(waitBox, Gap::wait, Gap::wait);
    waitBox->addWidget(new Spinner(32), 0, Qt::AlignCenter);
    body()->addWidget(m_waiting);
    body()->addWidget(m_content);
    m_content->hide();
    connect(stay, &StayController::revised, this, &ChannelsPage::sync);
    sync();
}

bool ChannelsPage::isShown() const
{
    return !m_content->isHidden();
}

void ChannelsPage::showWhenSettled()
{
    if (isShown() || !m_banner || !m_banner->isSettled() ||
        m_cards->madeCount() < std::min(kFirstCards, m_cards->count()))
        return;
    for (UnitChannel *card : m_cards->findChildren<UnitChannel *>()) {
        if (!card->isSettled())
            return;
    }
    m_waiting->hide();
    m_content->show();
}

void ChannelsPage::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange) {
        setTitle(OpsStrings::of(this)(QStringLiteral("nav_channels")));
        sync();
    }
}

void ChannelsPage::sync()
{
    if (!m_stay)
        return;
    const QString org = m_stay->current() ? m_stay->current()->id : QString();
    if (!m_banner || org != m_org) {
        // Another property: its own banner and cards.
        m_org = org;
        delete m_banner;
        m_banner = new IcalConflictsBanner(m_stay);
        connect(m_banner, &IcalConflictsBanner::settled, this, &ChannelsPage::showWhenSettled);
        static_cast<QVBoxLayout *>(m_content->layout())->insertWidget(0, m_banner);
        m_cards->clear();
        m_content->hide();
        m_waiting->show();
    }
    const QString lang = uiLang(this);
    QList<UnitItem> units;
    for (const StayUnit &u : m_stay->units()) {
        if (u.active)
            units.append(UnitItem{u.id, u.nameFor(lang)});
    }
    const QPointer<StayController> stay = m_stay;
    const QPointer<ChannelsPage> page(this);
    m_cards->sync<UnitItem>(
        units, [](const UnitItem &u) { return u.id; },
        [stay, page](const UnitItem &u) -> QWidget * {
            if (!stay || !page)
                return new QWidget;
            QmCardOptions options;
            options.padding = padding(Pad::card);
            auto *channel = new UnitChannel(stay.data(), u.id, u.name);
            connect(channel, &UnitChannel::settled, page.data(), &ChannelsPage::showWhenSettled);
            auto *card = new QmCard(channel, options);
            card->setObjectName(QStringLiteral("channel-") + u.id);
            return card;
        },
        // The name alone changed: the card and what it holds stay.
        [](QWidget *card, const UnitItem &u) {
            if (auto *channel = card->findChild<UnitChannel *>())
                channel->setUnitName(u.name);
        });
    // While the page waits, nothing is in view: the first cards are made in the next turns, so
    // the page shows them loaded when it first lays out.
    if (!isShown())
        m_cards->makeAhead(kFirstCards);
    // A card that was waited for may have gone.
    showWhenSettled();
}
