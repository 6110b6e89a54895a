#include "ui/ops/channels/channels_page.h"

#include "l10n/language.h"
#include "state/stay_controller.h"
#include "theme/qm_card.h"
#include "ui/kit/deferred_row.h"
#include "ui/kit/keyed_rows.h"
#include "ui/ops/channels/ical_conflicts_banner.h"
#include "ui/ops/channels/unit_channel.h"
#include "ui/ops/ops_strings.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {

// What a unit's card is made from.
struct UnitItem
{
    QString id;
    QString name;
    bool operator==(const UnitItem &) const = default;
};

// About the height of a unit's card before its feeds and imports come: what a card not made yet
// holds in the page, so that the scroll bar is about right from the start.
constexpr int kExpectedCardHeight = 760;

} // namespace

ChannelsPage::ChannelsPage(StayController *stay, QWidget *parent)
    : OpsPage(OpsStrings::of(parent)(QStringLiteral("nav_channels")), parent), m_stay(stay),
      m_cards(new KeyedRows(nullptr, 16))
{
    setObjectName(QStringLiteral("channels-page"));
    m_cards->setObjectName(QStringLiteral("channels-units"));
    body()->addWidget(m_cards);
    connect(stay, &StayController::revised, this, &ChannelsPage::sync);
    sync();
}

void ChannelsPage::changeEvent(QEvent *event)
{
    OpsPage::changeEvent(event);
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
        body()->insertWidget(0, m_banner);
        m_cards->clear();
    }
    const QString lang = uiLang(this);
    QList<UnitItem> units;
    for (const StayUnit &u : m_stay->units()) {
        if (u.active)
            units.append(UnitItem{u.id, u.nameFor(lang)});
    }
    const QPointer<StayController> stay = m_stay;
    const auto maker = [stay](const UnitItem &u) -> DeferredRow::Maker {
        return [stay, u]() -> QWidget * {
            if (!stay)
                return nullptr;
            QmCardOptions options;
            options.padding = QMargins(16, 16, 16, 16);
            auto *card = new QmCard(new UnitChannel(stay.data(), u.id, u.name), options);
            card->setObjectName(QStringLiteral("channel-") + u.id);
            return card;
        };
    };
    // A property of hundreds of units: a card (and its four reads) is made when it comes into
    // view, not all of them in the click that opens the page.
    m_cards->sync<UnitItem>(
        units, [](const UnitItem &u) { return u.id; },
        [maker](const UnitItem &u) -> QWidget * {
            return new DeferredRow(maker(u), kExpectedCardHeight);
        },
        [maker](QWidget *row, const UnitItem &u) {
            auto *deferred = static_cast<DeferredRow *>(row);
            // The name alone changed: the card and what it holds stay.
            if (QWidget *card = deferred->content()) {
                if (auto *channel = card->findChild<UnitChannel *>())
                    channel->setUnitName(u.name);
            } else {
                deferred->setMaker(maker(u));
            }
        });
}
