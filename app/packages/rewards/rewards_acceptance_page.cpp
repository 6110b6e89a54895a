/*
 * Page where the user turns rewards on or off and sets the share percent, and sees how the bonus
 * is counted, the balance, the month's figures and recent operations. A LoadView loads the account
 * through the Load callback and builds the whole body with buildBody. The choice lives in m_switch
 * and m_share; every control goes through choose, which clamps the share and calls applyChoice,
 * and applyChoice pushes the choice onto the controls, texts, worked example and Save button. save
 * sends the choice through the Save callback and reloads on success, which resets the choice from
 * the server.
 */
#include "packages/rewards/rewards_acceptance_page.h"

#include "data/start_step.h"
#include "l10n/tables/rewards_strings.h"
#include "l10n/text_format.h"
#include "theme/message_bar.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/label.h"
#include "ui/kit/load_view.h"
#include "ui/kit/spacing.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Order total, in minor units, used for the worked example.
constexpr qint64 kExampleOrder = 100000;
// Shortcut percents; their order must match m_chips, since applyChoice pairs kChips[i] with
// m_chips[i].
const int kChips[] = {25, 50, 75, 100};

QString shareText(int share)
{
    // For example 50 becomes the text "50%" passed through ltrIsolate.
    return ltrIsolate(QString::number(share) + u'%');
}

// Returns the card and hands its inner column back through col, where the caller adds the card's
// rows.
QWidget *cardOf(QVBoxLayout **col, QmCardOptions options = {})
{
    auto *content = new QWidget;
    *col = new QVBoxLayout(content);
    (*col)->setContentsMargins(0, 0, 0, 0);
    (*col)->setSpacing(8);
    return new QmCard(content, options);
}

QHBoxLayout *figureRow(QVBoxLayout *col, const QString &caption, const QString &value,
                       const QString &key)
{
    // The caption takes the spare width and the value is bold, findable by its object name.
    auto *row = new QHBoxLayout;
    row->addWidget(label(caption), 1);
    QLabel *v = label(value, QmTextStyle::bodyMedium, 700);
    v->setObjectName(key);
    row->addWidget(v);
    col->addLayout(row);
    return row;
}

QCoro::Task<RewardsAccount> readAccount(RewardsAcceptancePage::Load load)
{
    const QJsonObject json = co_await load();
    co_return RewardsAccount::fromJson(json);
}
} // namespace

// paid is share percent of the example order and got adds the tier bonus on paid; with share 50,
// paid = 50 × 100000 / 100 = 50000 and got = 50000 + bonus(50000). The multiplication comes first
// so whole percents divide exactly.
std::pair<qint64, qint64> RewardsAcceptancePage::example(const RewardsTiers &tiers, int share)
{
    const qint64 paid = qint64(share) * kExampleOrder / 100;
    return {paid, paid + tiers.bonus(paid)};
}

RewardsAcceptancePage::RewardsAcceptancePage(Load load, Save save, MoneyFormat money,
                                             QWidget *parent)
    : PageFrame(QString(), parent, {.maxWidth = 720}), m_load(std::move(load)),
      m_save(std::move(save)), m_money(std::move(money))
{
    setObjectName(QStringLiteral("rewards-page"));
    setTitle(RewardsStrings::of(this)(QStringLiteral("title")));
    m_view = new LoadView<RewardsAccount>(
        nullptr, [load = m_load] { return readAccount(load); },
        [this](QWidget *current, const RewardsAccount &account, const std::function<void()> &) {
            // Data just loaded (no body yet) starts the choice again from what the server holds;
            // a rebuild of the same data (a language change) keeps it.
            if (!current) {
                m_switch = account.enabled;
                m_share = account.maxPercent;
            }
            QWidget *body = buildBody(account);
            // buildBody leaves the switch, slider, labels and chips blank; applyChoice fills them
            // from m_switch and m_share.
            applyChoice();
            return body;
        });
    m_view->setOwnTexts(
        [](const QWidget *view) { return RewardsStrings::of(view)(QStringLiteral("loadFailed")); },
        [](const QWidget *view) { return RewardsStrings::of(view)(QStringLiteral("retry")); });
    addBody(m_view);
}

void RewardsAcceptancePage::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    // The title is set again and the body rebuilt from the same data, which keeps the user's
    // unsaved choice.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange) {
        setTitle(RewardsStrings::of(this)(QStringLiteral("title")));
        m_view->rebuild();
    }
}

void RewardsAcceptancePage::reload()
{
    // Each call gives the view a key it has not had before ("1", "2", ...), so it loads again.
    m_view->setKey(QString::number(++m_attempt));
}

bool RewardsAcceptancePage::isLoading() const
{
    return m_view->isLoading();
}

const RewardsAccount *RewardsAcceptancePage::account() const
{
    // Null while nothing is loaded; the pointer points into the view's data and holds only until
    // that data changes.
    return m_view->data() ? &*m_view->data() : nullptr;
}

QCoro::Task<> RewardsAcceptancePage::save(QPointer<RewardsAcceptancePage> self)
{
    // A second click while saving does nothing.
    if (self->isSaving())
        co_return;
    bool ok = true;
    {
        // The scope marks the page as saving for this block only, so isSaving() is true during the
        // await and ends before the result is shown.
        BusyKeys::Scope saving(*self->m_saving, kSaving);
        // Disables the switch, slider, chips and Save while the save runs, since editable takes
        // isSaving() into account.
        self->applyChoice();
        // The callback and the chosen values are copied so the await reads nothing from the page.
        const Save send = self->m_save;
        const bool on = self->m_switch;
        const int share = self->m_share;
        try {
            co_await send(on, share);
        } catch (...) {
            // Any exception counts as a failed save; the error itself is not shown.
            ok = false;
        }
    }
    if (!self)
        co_return;
    const RewardsStrings t = RewardsStrings::of(self);
    if (ok) {
        showMessage(self, t(QStringLiteral("saved")));
        // Reloading replaces the body with fresh data, which resets m_switch and m_share to what
        // the server now holds.
        self->reload();
    } else {
        showMessage(self, t(QStringLiteral("saveFailed")));
        // The user's choice is kept, and the controls are enabled again now that saving has ended.
        self->applyChoice();
    }
}

// Builds a whole new body each time, replacing the member pointers to the switch, slider, labels,
// chips and Save button.
QWidget *RewardsAcceptancePage::buildBody(const RewardsAccount &a)
{
    const RewardsStrings t = RewardsStrings::of(this);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("rewards-body"));
    auto *box = new QVBoxLayout(body);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(14);
    QLabel *subtitle = label(t(QStringLiteral("subtitle")), QmTextStyle::bodyMedium, 0, Wrap::yes);
    QmThemeContext::setColorRole(subtitle, "muted");
    box->addWidget(subtitle);

    QVBoxLayout *col;
    if (!a.eligibleKind) {
        QWidget *card = cardOf(&col);
        card->setObjectName(QStringLiteral("rewards-not-kind"));
        col->addWidget(label(t(QStringLiteral("notKind")), QmTextStyle::bodyMedium, 0, Wrap::yes));
        box->addWidget(card);
    }
    if (!a.featureEnabled) {
        QWidget *card = cardOf(&col, QmCardOptions{.backgroundName = QStringLiteral("tint"),
                                                   .borderName = QStringLiteral("amber")});
        card->setObjectName(QStringLiteral("rewards-feature-off"));
        col->addWidget(
            label(t(QStringLiteral("featureOff")), QmTextStyle::bodyMedium, 0, Wrap::yes));
        box->addWidget(card);
    }

    // Settings.
    {
        QWidget *card = cardOf(&col);
        m_switchBox = new QCheckBox(t(QStringLiteral("switch")));
        m_switchBox->setObjectName(QStringLiteral("rewards-switch"));
        m_switchBox->setAccessibleName(t(QStringLiteral("switch")));
        QmThemeContext::setTextStyle(m_switchBox, QmTextStyle::titleSmall, 700);
        // Toggling keeps the current share and changes only the switch.
        connect(m_switchBox, &QCheckBox::toggled, this, [this](bool on) { choose(on, m_share); });
        col->addWidget(m_switchBox);
        m_switchSub = label(QString(), QmTextStyle::bodySmall, 0, Wrap::yes);
        m_switchSub->setObjectName(QStringLiteral("rewards-switch-sub"));
        QmThemeContext::setColorRole(m_switchSub, "muted");
        col->addWidget(m_switchSub);

        m_shareBox = new QWidget;
        auto *share = new QVBoxLayout(m_shareBox);
        setGaps(share, Gap::small, Gap::none);
        share->setSpacing(8);
        share->addWidget(label(t(QStringLiteral("percent")), QmTextStyle::titleSmall, 700));
        auto *sliderRow = new QHBoxLayout;
        m_slider = new QSlider(Qt::Horizontal);
        m_slider->setObjectName(QStringLiteral("rewards-percent"));
        m_slider->setAccessibleName(t(QStringLiteral("percent")));
        // Same range that choose clamps to, so slider and choice always agree.
        m_slider->setRange(1, 100);
        m_slider->setSingleStep(1);
        m_slider->setPageStep(1);
        connect(m_slider, &QSlider::valueChanged, this,
                [this](int value) { choose(m_switch, value); });
        sliderRow->addWidget(m_slider, 1);
        m_sliderLabel = label(QString(), QmTextStyle::bodyMedium, 700);
        m_sliderLabel->setObjectName(QStringLiteral("rewards-percent-label"));
        sliderRow->addWidget(m_sliderLabel);
        share->addLayout(sliderRow);
        auto *chips = new QHBoxLayout;
        chips->setSpacing(8);
        // The old chips belonged to the replaced body; the list is rebuilt in kChips order.
        m_chips.clear();
        for (int value : kChips) {
            auto *chip = new QPushButton(QString::number(value) + u'%');
            chip->setObjectName(QStringLiteral("rewards-chip-") + QString::number(value));
            chip->setCheckable(true);
            chip->setProperty("qmVariant", QStringLiteral("outlined"));
            chip->setCursor(Qt::PointingHandCursor);
            connect(chip, &QPushButton::clicked, this, [this, value] { choose(m_switch, value); });
            chips->addWidget(chip);
            m_chips.append(chip);
        }
        chips->addStretch(1);
        share->addLayout(chips);
        m_percentHelp = label(QString(), QmTextStyle::bodySmall, 0, Wrap::yes);
        m_percentHelp->setObjectName(QStringLiteral("rewards-percent-help"));
        share->addWidget(m_percentHelp);
        col->addWidget(m_shareBox);

        // Only an account that can edit gets a Save button; the others see the owner-only note
        // instead.
        if (a.canEdit) {
            m_saveButton = new QPushButton(t(QStringLiteral("save")));
            m_saveButton->setObjectName(QStringLiteral("rewards-save"));
            m_saveButton->setAccessibleName(t(QStringLiteral("save")));
            m_saveButton->setMinimumHeight(44);
            m_saveButton->setCursor(Qt::PointingHandCursor);
            connect(m_saveButton, &QPushButton::clicked, this,
                    [this] { startStep(save(QPointer<RewardsAcceptancePage>(this))); });
            col->addWidget(m_saveButton, 0, Qt::AlignTrailing);
        } else {
            QLabel *owner =
                label(t(QStringLiteral("ownerOnly")), QmTextStyle::bodyMedium, 0, Wrap::yes);
            owner->setObjectName(QStringLiteral("rewards-owner-only"));
            QmThemeContext::setColorRole(owner, "line");
            col->addWidget(owner);
        }
        box->addWidget(card);
    }

    // How the bonus is counted.
    {
        QWidget *card = cardOf(&col);
        col->addWidget(label(t(QStringLiteral("howTitle")), QmTextStyle::titleMedium, 800));
        col->addWidget(label(t(QStringLiteral("howIntro")), QmTextStyle::bodyMedium, 0, Wrap::yes));
        // A tier given a value shows it as p through RewardsTiers::percent; the full tier passes
        // none and shows no figure.
        const auto tier = [&](const char *key, const char *objectName, std::optional<qint64> bp) {
            QMap<QString, QString> values;
            if (bp)
                values.insert(QStringLiteral("p"), ltrIsolate(RewardsTiers::percent(*bp) + u'%'));
            QLabel *l = label(QStringLiteral("• ") + t(QLatin1String(key), values),
                              QmTextStyle::bodyMedium, 0, Wrap::yes);
            l->setObjectName(QLatin1String(objectName));
            col->addWidget(l);
        };
        tier("tierUnder", "rewards-tier-under", a.tiers.underHalfBp);
        tier("tierHalf", "rewards-tier-half", a.tiers.halfToFullBp);
        tier("tierFull", "rewards-tier-full", std::nullopt);
        // Left empty here; applyChoice writes the example for the current share.
        m_example = label(QString(), QmTextStyle::bodyMedium, 700, Wrap::yes);
        m_example->setObjectName(QStringLiteral("rewards-example"));
        col->addWidget(m_example);
        QLabel *rules = label(t(QStringLiteral("rules"),
                                {{QStringLiteral("cap"), m_money(a.partnerMonthlyCapMinor)}}),
                              QmTextStyle::bodySmall, 0, Wrap::yes);
        rules->setObjectName(QStringLiteral("rewards-rules"));
        QmThemeContext::setColorRole(rules, "muted");
        col->addWidget(rules);
        box->addWidget(card);
    }

    // Balance and the month.
    {
        QWidget *card = cardOf(&col);
        col->addWidget(label(t(QStringLiteral("balanceTitle")), QmTextStyle::titleMedium, 800));
        QLabel *balance = label(m_money(a.balanceMinor), QmTextStyle::headlineMedium, 800);
        balance->setObjectName(QStringLiteral("rewards-balance"));
        col->addWidget(balance);
        QLabel *help =
            label(t(QStringLiteral("balanceHelp")), QmTextStyle::bodySmall, 0, Wrap::yes);
        QmThemeContext::setColorRole(help, "muted");
        col->addWidget(help);
        col->addWidget(divider());
        col->addWidget(label(t(QStringLiteral("month")), QmTextStyle::titleSmall, 800));
        figureRow(col, t(QStringLiteral("monthRewards")), m_money(a.rewardsMinor),
                  QStringLiteral("rewards-month-rewards"));
        figureRow(col, t(QStringLiteral("monthBonus")), m_money(a.bonusMinor),
                  QStringLiteral("rewards-month-bonus"));
        figureRow(col, t(QStringLiteral("monthCount")), ltrIsolate(QString::number(a.count)),
                  QStringLiteral("rewards-month-count"));
        box->addWidget(card);
    }

    // Latest operations.
    {
        QWidget *card = cardOf(&col);
        col->addWidget(label(t(QStringLiteral("recent")), QmTextStyle::titleMedium, 800));
        if (a.recent.isEmpty()) {
            QLabel *none = label(t(QStringLiteral("none")), QmTextStyle::bodyMedium);
            none->setObjectName(QStringLiteral("rewards-none"));
            QmThemeContext::setColorRole(none, "muted");
            col->addWidget(none);
        }
        for (int i = 0; i < a.recent.size(); ++i) {
            const RewardsOperation &op = a.recent.at(i);
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("rewards-op-") + QString::number(i));
            auto *rowBox = new QVBoxLayout(row);
            setGaps(rowBox, Gap::tight, Gap::tight);
            rowBox->setSpacing(2);
            // Sector and status are shown through the string keys "sec_" and "st_" joined with the
            // server's code.
            QLabel *title = label(t(QStringLiteral("sec_") + op.sector) + QStringLiteral(" · ") +
                                      m_money(op.amountMinor),
                                  QmTextStyle::bodyLarge, 700);
            title->setObjectName(QStringLiteral("rewards-op-title-") + QString::number(i));
            rowBox->addWidget(title);
            QStringList parts{t(QStringLiteral("st_") + op.status)};
            // A bonus appears only when positive, and the capped note only when the operation's
            // bonus was capped.
            if (op.bonusMinor > 0)
                parts << t(QStringLiteral("bonusPlus"),
                           {{QStringLiteral("b"), m_money(op.bonusMinor)}});
            if (op.bonusCapped)
                parts << t(QStringLiteral("capped"));
            QLabel *sub = label(parts.join(QStringLiteral(" · ")), QmTextStyle::bodySmall);
            sub->setObjectName(QStringLiteral("rewards-op-sub-") + QString::number(i));
            QmThemeContext::setColorRole(sub, "muted");
            rowBox->addWidget(sub);
            col->addWidget(row);
        }
        box->addWidget(card);
    }
    return body;
}

void RewardsAcceptancePage::choose(bool on, int share)
{
    // Ignores changes with nothing loaded or while a save runs.
    if (!account() || isSaving())
        return;
    m_switch = on;
    // Out-of-range shares are pulled in, so 150 becomes 100 and 0 becomes 1.
    m_share = std::clamp(share, 1, 100);
    applyChoice();
}

void RewardsAcceptancePage::applyChoice()
{
    const RewardsAccount *held = account();
    // Returns until both the data and a built body exist.
    if (!held || !m_switchBox)
        return;
    const RewardsStrings t = RewardsStrings::of(this);
    const bool editable = held->canEdit && !isSaving();
    {
        // The blockers keep setChecked and setValue from firing toggled and valueChanged, which
        // would call choose again.
        const QSignalBlocker a(m_switchBox);
        const QSignalBlocker b(m_slider);
        m_switchBox->setChecked(m_switch);
        m_slider->setValue(m_share);
    }
    m_switchBox->setEnabled(editable);
    m_slider->setEnabled(editable);
    const QMap<QString, QString> p{{QStringLiteral("p"), shareText(m_share)}};
    m_switchSub->setText(m_switch ? t(QStringLiteral("switchOn"), p)
                                  : t(QStringLiteral("switchOff")));
    // The share controls are hidden while rewards are switched off.
    m_shareBox->setVisible(m_switch);
    m_sliderLabel->setText(QString::number(m_share) + u'%');
    for (int i = 0; i < m_chips.size(); ++i) {
        if (!m_chips.at(i))
            continue;
        QPushButton *chip = m_chips.at(i);
        // A chip is checked only when its value equals the share exactly; a share of 60 leaves all
        // four unchecked.
        const bool chosen = kChips[i] == m_share;
        chip->setChecked(chosen);
        chip->setEnabled(editable);
        // The chosen chip is filled, the others outlined.
        const QString variant = chosen ? QString() : QStringLiteral("outlined");
        // The style is re-polished only when the variant changes, so the style sheet picks up the
        // new property without needless work.
        if (chip->property("qmVariant").toString() != variant) {
            chip->setProperty("qmVariant", variant);
            chip->style()->unpolish(chip);
            chip->style()->polish(chip);
        }
    }
    m_percentHelp->setText(t(QStringLiteral("percentHelp"), p));
    const auto [paid, got] = example(held->tiers, m_share);
    m_example->setText(
        t(QStringLiteral("example"), {{QStringLiteral("total"), m_money(kExampleOrder)},
                                      {QStringLiteral("rewards"), m_money(paid)},
                                      {QStringLiteral("got"), m_money(got)}}));
    if (m_saveButton) {
        // Save is enabled only when the choice differs from the server's: with 50% on held,
        // choosing 50% on again leaves it disabled.
        m_saveButton->setEnabled(!isSaving() &&
                                 (m_switch != held->enabled || m_share != held->maxPercent));
    }
}
