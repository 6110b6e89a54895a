/*
 * One PriceRow per unit shows its name, a price field, a smart-pricing button and Save, on one
 * line or two depending on its width. PricesPage lists those rows through LazyRows and adds a
 * policy card for the cancellation policy, the deposit and the check-in and check-out times.
 * refresh runs on construction, on every StayController::revised and on a locale change. It syncs
 * the rows by unit id and price and fills the policy card the first time settings load. Saves are
 * checked by the prices logic and sent as steps through runWrite, with the results shown in the
 * message bar.
 */
#include "ui/ops/prices/prices_page.h"

#include "data/start_step.h"
#include "l10n/language.h"
#include "l10n/money.h"
#include "l10n/tables/ops_strings.h"
#include "l10n/tables/prices_texts.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/icons.h"
#include "ui/kit/label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/run_write.h"
#include "ui/kit/text_field.h"
#include "ui/ops/smart_pricing/pricing_page.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A row at least this wide puts all its widgets on one line.
constexpr int kWideRow = 440;
constexpr int kPriceFieldWidth = 130;

QString pageText(const QWidget *context, const char *key)
{
    return PricesTexts::of(context)(QString::fromLatin1(key));
}

// The answer of a write for a page still shown: a page that was left shows nothing of it.
QCoro::Task<ActionCode> whileShown(QPointer<QWidget> page, QCoro::Task<ActionCode> action)
{
    // When the page was destroyed during the write, the code is dropped so runWrite shows nothing.
    const ActionCode code = co_await std::move(action);
    co_return page ? code : std::nullopt;
}

// Returns the caption, field and unit as one box and hands the new editor back through the
// out-parameter; the caption is its buddy.
QWidget *fieldWithUnit(const QWidget *context, QLineEdit **edit, const QString &key,
                       const QString &label, const QString &unit)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *caption = ::label(label, QmTextStyle::labelMedium);
    QmThemeContext::setColorRole(caption, "muted");
    column->addWidget(caption);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    *edit = new QLineEdit;
    (*edit)->setObjectName(key);
    (*edit)->setAccessibleName(label);
    (*edit)->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Amounts read left to right in every language.
    (*edit)->setLayoutDirection(Qt::LeftToRight);
    alignNumberField(*edit, uiLang(context));
    caption->setBuddy(*edit);
    row->addWidget(*edit, 1);
    row->addWidget(::label(unit, QmTextStyle::bodyMedium, 600));
    column->addLayout(row);
    return box;
}
} // namespace

PriceRow::PriceRow(const StayUnit &unit, QWidget *parent) : QWidget(parent), m_unitId(unit.id)
{
    // The language comes from the parent when one is given.
    const QString lang = uiLang(parent ? parent : this);
    m_name = label(unit.nameFor(lang), QmTextStyle::titleSmall, 700, Wrap::yes);
    m_name->setObjectName(QStringLiteral("price-name-") + unit.id);
    m_field = fieldWithUnit(parent, &m_edit, QStringLiteral("price-") + unit.id,
                            pageText(parent, "price_per_night"), currencyUnit(lang));
    m_edit->setText(dinarInputText(unit.priceMinor));
    const QmColors &qm = QmThemeContext::qm(parent);
    m_smart = new QToolButton;
    m_smart->setObjectName(QStringLiteral("price-smart-") + unit.id);
    m_smart->setIcon(materialIcon(QStringLiteral("trending_up"), qm.violet, 24));
    m_smart->setIconSize(QSize(24, 24));
    m_smart->setAutoRaise(true);
    m_smart->setMinimumSize(44, 44);
    m_smart->setCursor(Qt::PointingHandCursor);
    const QString smart = OpsStrings::forLanguage(lang)(QStringLiteral("nav_pricing"));
    m_smart->setToolTip(smart);
    m_smart->setAccessibleName(smart);
    m_save = new BusyButton(QStringLiteral("price-save-") + unit.id);
    m_save->setLabel(pageText(parent, "save"));
    m_save->setMinimumSize(72, 44);
    // Enter in the price saves it, as Save does (and not while it is being saved).
    connect(m_edit, &QLineEdit::returnPressed, m_save, [this] {
        if (m_save->isEnabled() && !m_save->isBusy())
            m_save->click();
    });
    auto *inner = new QWidget;
    m_grid = new QGridLayout(inner);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(8);
    auto *card = new QmCard(inner);
    card->setObjectName(QStringLiteral("price-row-") + unit.id);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    // m_arranged is still false, so this first call always places the widgets, before any resize.
    arrange(false);
}

QString PriceRow::price() const
{
    return m_edit->text();
}

void PriceRow::setName(const QString &name)
{
    m_name->setText(name);
}

void PriceRow::arrange(bool wide)
{
    // The grid is rebuilt only on the first call or when the mode flips, since each resize calls
    // this.
    if (m_arranged && wide == m_wide)
        return;
    m_arranged = true;
    m_wide = wide;
    QGridLayout *grid = m_grid;
    for (QWidget *w : {static_cast<QWidget *>(m_name), m_field, static_cast<QWidget *>(m_smart),
                       static_cast<QWidget *>(m_save)})
        grid->removeWidget(w);
    // All four column stretches are reset because the narrow layout uses only three columns.
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 0);
    if (wide) {
        // Name taking the free space, then the price, the smart pricing and Save on one line.
        m_field->setFixedWidth(kPriceFieldWidth);
        grid->addWidget(m_name, 0, 0, Qt::AlignVCenter);
        grid->addWidget(m_field, 0, 1);
        grid->addWidget(m_smart, 0, 2, Qt::AlignBottom);
        grid->addWidget(m_save, 0, 3, Qt::AlignBottom);
        grid->setColumnStretch(0, 1);
    } else {
        // Resetting the minimum and maximum undoes the fixed width that wide mode set.
        m_field->setMinimumWidth(0);
        m_field->setMaximumWidth(QWIDGETSIZE_MAX);
        grid->addWidget(m_name, 0, 0, 1, 3);
        grid->addWidget(m_field, 1, 0);
        grid->addWidget(m_smart, 1, 1, Qt::AlignBottom);
        grid->addWidget(m_save, 1, 2, Qt::AlignBottom);
        grid->setColumnStretch(0, 1);
    }
}

void PriceRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At 440 pixels wide the row is on one line; at 439 it uses two.
    arrange(width() >= kWideRow);
}

PricesPage::PricesPage(StayController *stay, QWidget *parent)
    : PageFrame(QString(), parent), m_stay(stay),
      // Rows made as they scroll into view (hundreds of units), kept once made: a row keeps
      // what was typed into it.
      m_rows(new LazyRows(nullptr, 12, LazyRows::Keep::made))
{
    setObjectName(QStringLiteral("prices-page"));
    addBody(m_rows);

    auto *card = new QWidget;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_policyHeading = label({}, QmTextStyle::titleMedium, 800, Wrap::yes);
    column->addWidget(m_policyHeading);
    m_notSet = label({}, QmTextStyle::bodyMedium, 700, Wrap::yes);
    m_notSet->setObjectName(QStringLiteral("policy-not-set"));
    QmThemeContext::setColorRole(m_notSet, "warning");
    m_notSet->hide();
    column->addWidget(m_notSet);
    m_policies = new QButtonGroup(this);
    m_policies->setExclusive(true);
    for (const QString &policy : kCancellationPolicies) {
        auto *radio = new QRadioButton;
        // The seven-character "policy-" prefix is what mid(7) strips in retext, fillPolicyOnce and
        // saveSettings to recover the policy name.
        radio->setObjectName(QStringLiteral("policy-") + policy);
        m_policies->addButton(radio);
        m_policyButtons.append(radio);
        column->addWidget(radio);
    }
    connect(m_policies, &QButtonGroup::buttonToggled, this, [this] { updatePolicySave(); });
    m_deposit = textField(QStringLiteral("deposit-field"), {}, {.type = TextInput::number});
    column->addWidget(m_deposit);
    m_hoursHeading = label({}, QmTextStyle::titleMedium, 700, Wrap::yes);
    column->addSpacing(8);
    column->addWidget(m_hoursHeading);
    auto *times = new QHBoxLayout;
    times->setSpacing(12);
    // These defaults stay until fillPolicyOnce replaces them with the loaded settings.
    m_checkIn = textField(QStringLiteral("checkin-time"), {}, {.text = QStringLiteral("14:00")});
    m_checkOut = textField(QStringLiteral("checkout-time"), {}, {.text = QStringLiteral("12:00")});
    for (TextField *f : {m_checkIn, m_checkOut}) {
        // Clock times read left to right in every language.
        auto *edit = static_cast<QLineEdit *>(f->editor());
        edit->setLayoutDirection(Qt::LeftToRight);
        alignNumberField(edit, uiLang(this));
        edit->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhTime);
        times->addWidget(f, 1);
    }
    // Enter in any field of the card saves the card, as its Save does.
    for (TextField *f : {m_deposit, m_checkIn, m_checkOut}) {
        connect(static_cast<QLineEdit *>(f->editor()), &QLineEdit::returnPressed, this, [this] {
            // The same guard as the button's, so Enter cannot start a second save while one is
            // running.
            if (m_policySave->isEnabled() && !m_policySave->isBusy())
                saveSettings();
        });
    }
    column->addLayout(times);
    m_policySave = new BusyButton(QStringLiteral("policy-save"));
    m_policySave->setMinimumHeight(44);
    connect(m_policySave, &QPushButton::clicked, this, &PricesPage::saveSettings);
    column->addWidget(m_policySave, 0, Qt::AlignLeading);
    auto *qmCard = new QmCard(card);
    qmCard->setObjectName(QStringLiteral("policy-card"));
    body()->addSpacing(16);
    addBody(qmCard);
    body()->addStretch(1);

    connect(m_stay, &StayController::revised, this, &PricesPage::refresh);
    // The texts are set before refresh builds any row.
    retext();
    refresh();
}

void PricesPage::retext()
{
    const OpsStrings ops = OpsStrings::of(this);
    setTitle(pageText(this, "title"));
    m_policyHeading->setText(pageText(this, "policy_heading"));
    m_notSet->setText(pageText(this, "policy_not_set"));
    for (QRadioButton *radio : std::as_const(m_policyButtons)) {
        // Each radio's text key is its policy name, such as "FLEXIBLE".
        radio->setText(pageText(this, radio->objectName().mid(7).toLatin1().constData()));
    }
    m_deposit->labelWidget()->setText(pageText(this, "deposit"));
    m_deposit->editor()->setAccessibleName(pageText(this, "deposit"));
    m_hoursHeading->setText(ops(QStringLiteral("st_hours")));
    m_checkIn->labelWidget()->setText(ops(QStringLiteral("st_checkin_time")));
    m_checkIn->editor()->setAccessibleName(ops(QStringLiteral("st_checkin_time")));
    m_checkOut->labelWidget()->setText(ops(QStringLiteral("st_checkout_time")));
    m_checkOut->editor()->setAccessibleName(ops(QStringLiteral("st_checkout_time")));
    m_policySave->setLabel(pageText(this, "save"));
}

void PricesPage::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        retext();
        // refresh runs as well so the rows that are kept take their unit names in the new
        // language.
        refresh();
    }
}

void PricesPage::refresh()
{
    const QString lang = uiLang(this);
    QList<RowItem> items;
    QHash<QString, StayUnit> units;
    for (const StayUnit &u : m_stay->units()) {
        items.append(RowItem{u.id, u.priceMinor, u.nameFor(lang)});
        units.insert(u.id, u);
    }
    // A row lives as long as its unit keeps its price: a new price from the server makes the
    // row anew with that price; every other row keeps what has been typed into it.
    m_rows->sync<RowItem>(
        items,
        [](const RowItem &item) {
            // For example "u7-12000": when the price changes, so does the key.
            return item.id + QLatin1Char('-') + QString::number(item.priceMinor);
        },
        // Rows are made later, as they come into view: the units are held by value.
        [this, units](const RowItem &item) -> QWidget * { return makeRow(units.value(item.id)); },
        [](QWidget *row, const RowItem &item) {
            // A kept row is only renamed; its typed price is left as it is.
            static_cast<PriceRow *>(row)->setName(item.name);
        });
    fillPolicyOnce();
    // The warning shows only once settings have loaded and the property has none.
    m_notSet->setVisible(m_stay->settingsLoaded() && !m_stay->settings());
}

PriceRow *PricesPage::makeRow(const StayUnit &unit)
{
    auto *row = new PriceRow(unit, this);
    const QString id = unit.id;
    connect(row->saveButton(), &QPushButton::clicked, this,
            [this, row, id] { savePrice(id, row->price()); });
    // The unit as the live state has it now: the row outlives changes other than its price.
    connect(row->smartButton(), &QToolButton::clicked, this, [this, id] {
        // When the unit is no longer in the live state, the click does nothing.
        for (const StayUnit &current : m_stay->units()) {
            if (current.id == id) {
                startStep(openPricing(this, m_stay, current));
                return;
            }
        }
    });
    // A row made anew while its unit's price is on its way stays busy until the answer.
    m_savingPrice->bind(row->saveButton(), id);
    return row;
}

// Runs once: later revised signals never overwrite what the user has typed into the card. Without
// settings no policy is checked, the deposit reads "0" standing for 0 and the times take their
// defaults.
void PricesPage::fillPolicyOnce()
{
    if (m_filled || !m_stay->settingsLoaded())
        return;
    m_filled = true;
    const std::optional<StaySettings> &settings = m_stay->settings();
    for (QRadioButton *radio : std::as_const(m_policyButtons)) {
        radio->setChecked(settings && radio->objectName().mid(7) == settings->cancellationPolicy);
    }
    m_depositShown = DepositField{depositFieldText(settings), settings ? settings->depositBp : 0};
    m_deposit->setText(m_depositShown.shown);
    m_checkIn->setText(settings ? settings->checkInTime : QStringLiteral("14:00"));
    m_checkOut->setText(settings ? settings->checkOutTime : QStringLiteral("12:00"));
    updatePolicySave();
}

void PricesPage::updatePolicySave()
{
    // While a save is running, sendSettings owns the button's state; otherwise Save needs a chosen
    // policy.
    if (!m_policySave->isBusy())
        m_policySave->setEnabled(m_policies->checkedButton() != nullptr);
}

void PricesPage::savePrice(const QString &unitId, const QString &text)
{
    // A unit whose price is already being sent ignores another save.
    if (m_savingPrice->busy(unitId))
        return;
    const std::optional<qint64> price = unitPriceToSave(text);
    if (!price) {
        showMessage(this, pageText(this, "check_fields"));
        return;
    }
    startStep(sendPrice(this, m_stay, unitId, *price));
}

QCoro::Task<> PricesPage::sendPrice(QPointer<PricesPage> self, StayController *stay, QString unitId,
                                    qint64 priceMinor)
{
    // The Scope marks the unit busy for as long as the coroutine lives, and any row bound to that
    // id stays busy with it.
    BusyKeys::Scope busy(*self->m_savingPrice, unitId);
    // The unit's price alone.
    const QJsonObject body{{QStringLiteral("priceMinor"), priceMinor}};
    auto saved = whileShown(self.data(), stay->saveUnit(unitId, body));
    const bool done = co_await runWrite(self, std::move(saved));
    // The confirmation appears only for a write that succeeded while the page was still shown.
    if (self && done)
        showMessage(self, pageText(self, "saved"));
}

void PricesPage::saveSettings()
{
    if (m_policySave->isBusy())
        return;
    PolicyForm form;
    if (QAbstractButton *chosen = m_policies->checkedButton())
        form.policy = chosen->objectName().mid(7);
    form.deposit = m_deposit->text();
    form.checkIn = m_checkIn->text();
    form.checkOut = m_checkOut->text();
    const std::optional<SettingsToSave> settings = settingsToSave(form, m_depositShown);
    if (!settings) {
        showMessage(this, pageText(this, "check_fields"));
        return;
    }
    // The button stays busy until sendSettings clears it; the trimmed deposit text goes along to
    // become the field's new shown text.
    m_policySave->setBusy(true);
    startStep(sendSettings(this, m_stay, *settings, form.deposit.trimmed()));
}

QCoro::Task<> PricesPage::sendSettings(QPointer<PricesPage> self, StayController *stay,
                                       SettingsToSave settings, QString depositText)
{
    auto saved = whileShown(self.data(), stay->saveSettings(settings.policy, settings.depositBp,
                                                            settings.checkIn, settings.checkOut));
    const bool done = co_await runWrite(self, std::move(saved));
    if (!self)
        co_return;
    // Busy must be cleared before updatePolicySave, which leaves a busy button alone.
    self->m_policySave->setBusy(false);
    self->updatePolicySave();
    if (!done)
        co_return;
    // What was sent is what the field now stands for.
    self->m_depositShown = DepositField{depositText, settings.depositBp};
    showMessage(self, pageText(self, "policy_saved"));
}
