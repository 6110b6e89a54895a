/*
 * Builds the units page: an accent "Add unit" button, a tappable card for the property-wide rules
 * with their count, a line for when there are no units, and a LazyRows list of one card per unit
 * taken from the StayController. The constructor connects the controller's revised signal to
 * refresh(), so each change of the live state recounts the rules and hands the list a fresh set of
 * CardItems keyed by unit id, with makeCard() to build a card. retext() sets every fixed text in
 * the window's language and then calls refresh(). changeEvent clears the rows first on a language,
 * direction or palette change, so no card keeps old texts or colours. Tapping the add button or a
 * unit card opens the unit form through startStep.
 */
#include "ui/ops/units/units_page.h"

#include "data/start_step.h"
#include "l10n/language.h"
#include "l10n/tables/units_texts.h"
#include "state/stay_controller.h"
#include "theme/outline_pill.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/desk/dialogs/stay_phrases.h"
#include "ui/format.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/net_photo.h"
#include "ui/kit/spacing.h"
#include "ui/ops/units/org_rules_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Side in pixels of both covers, the network photo and the painted placeholder, so card rows line
// up whether a unit has photos or not.
constexpr int kCoverSide = 64;

// The cover of a unit without photos: a rounded square in the subtle surface with a bed.
class NoCover : public QWidget
{
public:
    explicit NoCover(QWidget *parent = nullptr) : QWidget(parent)
    {
        setFixedSize(kCoverSide, kCoverSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QmColors &qm = QmThemeContext::qm(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(qm.subtle);
        // Rounded corners of radius 10 on the 64-pixel square, filled in the theme's subtle colour
        // with no outline.
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        // The bed glyph is centred: (64 - 28) / 2 = 18 pixels in from each edge. Passing the
        // device pixel ratio keeps it sharp on high-density screens.
        const int glyph = 28;
        p.drawPixmap((width() - glyph) / 2, (height() - glyph) / 2,
                     materialPixmap(QStringLiteral("bed"), qm.muted, glyph, devicePixelRatioF()));
    }
};

QString chevron(const QWidget *w)
{
    // The chevron points forward in the reading direction: left for right-to-left layouts, right
    // otherwise, read from the widget when called.
    return w->layoutDirection() == Qt::RightToLeft ? QStringLiteral("chevron_left")
                                                   : QStringLiteral("chevron_right");
}
} // namespace

UnitsPage::UnitsPage(StayController *stay, QWidget *parent, UnitImagePicker picker)
    : PageFrame(QString(), parent), m_stay(stay), m_picker(std::move(picker))
{
    setObjectName(QStringLiteral("units-page"));
    m_add = new QPushButton;
    m_add->setObjectName(QStringLiteral("add-unit"));
    m_add->setMinimumHeight(44);
    m_add->setCursor(Qt::PointingHandCursor);
    // The accent colour, white text.
    m_add->setProperty("qmVariant", QStringLiteral("accent"));
    // The form is opened with no unit, as for a new one.
    connect(m_add, &QPushButton::clicked, this,
            [this] { startStep(showUnitForm(this, m_stay, std::nullopt, m_picker)); });
    addAction(m_add);

    auto *rules = new QWidget;
    auto *line = new QHBoxLayout(rules);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(new PaletteIcon(QStringLiteral("rule"), "violet"));
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    m_rulesTitle = label(QString(), QmTextStyle::titleSmall, 700);
    text->addWidget(m_rulesTitle);
    m_rulesCount = label(QString(), QmTextStyle::bodyMedium);
    m_rulesCount->setObjectName(QStringLiteral("org-rules-count"));
    QmThemeContext::setColorRole(m_rulesCount, "muted");
    text->addWidget(m_rulesCount);
    line->addLayout(text, 1);
    auto *more = new PaletteIcon(chevron(this), "muted");
    more->setObjectName(QStringLiteral("org-rules-chevron"));
    line->addWidget(more);
    // The tap handler may run after the page is destroyed; the guarded pointer turns that case
    // into a no-op.
    QPointer<UnitsPage> self(this);
    m_rulesCard = new QmCard(rules, QmCardOptions{.onTap = [self] {
                                 if (self)
                                     startStep(showOrgRules(self, self->m_stay));
                             }});
    m_rulesCard->setObjectName(QStringLiteral("org-rules-card"));
    addBody(m_rulesCard);
    body()->addSpacing(16);

    m_none = label(QString(), QmTextStyle::bodyMedium, 0, Wrap::yes);
    m_none->setObjectName(QStringLiteral("units-none"));
    QmThemeContext::setColorRole(m_none, "muted");
    addBody(m_none);
    m_rows = new LazyRows(nullptr, 12);
    m_rows->setObjectName(QStringLiteral("units-list"));
    addBody(m_rows);

    // Each revision of the controller's state updates the rules count and the cards; retext()
    // below does the first fill.
    connect(m_stay, &StayController::revised, this, &UnitsPage::refresh);
    retext();
}

void UnitsPage::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange ||
        event->type() == QEvent::PaletteChange) {
        // Every text and colour of the cards is made again in the new language or palette.
        m_rows->clear();
        retext();
    }
}

// Sets each fixed text for the page's language and draws the add icon in the theme's white. It
// ends in refresh() because card texts depend on the language too.
void UnitsPage::retext()
{
    const QString lang = uiLang(this);
    const QmColors &qm = QmThemeContext::qm(this);
    setTitle(unitsText(lang, QStringLiteral("title")));
    m_add->setText(unitsText(lang, QStringLiteral("add_unit")));
    m_add->setAccessibleName(m_add->text());
    m_add->setIcon(materialIcon(QStringLiteral("add"), qm.white));
    m_rulesTitle->setText(unitsText(lang, QStringLiteral("org_rules")));
    // The card has no text of its own, so assistive tools get the rules title.
    m_rulesCard->setAccessibleName(m_rulesTitle->text());
    m_none->setText(unitsText(lang, QStringLiteral("units_none")));
    refresh();
}

// One CardItem per unit, active or not, in the controller's order. The cover is the first photo,
// or an empty string when a unit has none, because value(0) on an empty list gives a default
// string.
void UnitsPage::refresh()
{
    const QString lang = uiLang(this);
    m_rulesCount->setText(ruleCountText(lang, m_stay->rules().size()));
    QList<CardItem> items;
    for (const StayUnit &u : m_stay->units()) {
        items.append(CardItem{u.id, u.nameFor(lang), u.photos.value(0), u.active, u.priceMinor,
                              u.category, u.quantity, u.maxGuests, u.bookingMode});
    }
    // The empty-state line shows only when the controller holds no units at all.
    m_none->setVisible(items.isEmpty());
    m_rows->sync<CardItem>(
        items, [](const CardItem &c) { return c.id; },
        [this](const CardItem &c) { return makeCard(c); });
}

// Lays out the cover at the start, then name, a "bookable" pill for active units and the nightly
// price on the first line, and the facts below. Object names carry the unit id so that each part
// can be found per unit.
QWidget *UnitsPage::makeCard(const CardItem &item)
{
    const QString lang = uiLang(this);
    const QmColors &qm = QmThemeContext::qm(this);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // An empty cover URL gets the painted bed placeholder instead of a network photo.
    if (!item.cover.isEmpty()) {
        auto *cover = new NetPhoto(item.cover, kCoverSide);
        cover->setObjectName(QStringLiteral("unit-cover-") + item.id);
        row->addWidget(cover, 0, Qt::AlignTop);
    } else {
        auto *cover = new NoCover;
        cover->setObjectName(QStringLiteral("unit-cover-none-") + item.id);
        row->addWidget(cover, 0, Qt::AlignTop);
    }

    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    QLabel *name = label(item.name, QmTextStyle::titleSmall, 700, Wrap::yes);
    name->setObjectName(QStringLiteral("unit-name-") + item.id);
    first->addWidget(name, 1);
    if (item.active) {
        auto *pill =
            new OutlinePill(unitsText(lang, QStringLiteral("bookable")), qm.muted, Qt::transparent);
        pill->setObjectName(QStringLiteral("unit-bookable-") + item.id);
        // Room inside the outline: the pill's own padding is lost inside the card.
        setPadding(pill, Pad::pill);
        first->addWidget(pill, 0, Qt::AlignVCenter);
    }
    QLabel *price = label(money(this, item.priceMinor) + QLatin1Char(' ') +
                              unitsText(lang, QStringLiteral("per_night")),
                          QmTextStyle::titleSmall, 700);
    price->setObjectName(QStringLiteral("unit-price-") + item.id);
    first->addWidget(price, 0, Qt::AlignVCenter);
    text->addLayout(first);
    // Reads as category · ×quantity · guests · mode; a quantity of 3 shows as "×3".
    QLabel *facts = label(unitCategoryLabel(lang, item.category) + QStringLiteral(" · ×") +
                              QString::number(item.quantity) + QStringLiteral(" · ") +
                              guestsPhrase(lang, item.maxGuests) + QStringLiteral(" · ") +
                              bookingModeShort(lang, item.mode),
                          QmTextStyle::bodyMedium, 0, Wrap::yes);
    facts->setObjectName(QStringLiteral("unit-facts-") + item.id);
    QmThemeContext::setColorRole(facts, "muted");
    text->addWidget(facts);
    row->addLayout(text, 1);

    QPointer<UnitsPage> self(this);
    // Only the id is captured, so a tap looks the unit up again instead of acting on the values
    // the card was built from.
    const QString id = item.id;
    auto *card = new QmCard(content, QmCardOptions{.onTap = [self, id] {
                                if (self)
                                    self->openUnit(id);
                            }});
    card->setObjectName(QStringLiteral("unit-") + item.id);
    card->setAccessibleName(item.name);
    return card;
}

// Opens the form with the unit's current values from the controller. If the unit has gone since
// the card was made, nothing opens.
void UnitsPage::openUnit(const QString &unitId)
{
    for (const StayUnit &u : m_stay->units()) {
        if (u.id == unitId) {
            startStep(showUnitForm(this, m_stay, u, m_picker));
            return;
        }
    }
}
