/*
 * Shows a form for booking a unit directly, used both for an ordinary booking and for a walk-in
 * that starts today, asks the stay controller for a price quote as fields change, and finally
 * creates the booking. Each price-bearing edit goes through requote, which validates the input,
 * bumps a sequence number and restarts a short timer. The timer runs quote with that sequence, and
 * after the await any answer whose sequence is no longer current is dropped. All visible state is
 * written by redraw from the dialog's fields, and save checks the form before sending a booking
 * that carries a reference fixed for the dialog's lifetime. showOwnerBookingDialog creates the
 * dialog on the context's window, waits for it to close and schedules its deletion.
 */
#include "ui/desk/dialogs/owner_booking_dialog.h"

#include "data/start_step.h"
#include "domain/stay_days.h"
#include "l10n/app_l10n.h"
#include "l10n/tables/dialog_strings.h"
#include "l10n/tables/ops_strings.h"
#include "state/stay_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"
#include "ui/desk/dialogs/stay_phrases.h"
#include "ui/desk/dialogs/stay_range_picker.h"
#include "ui/format.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/error_line.h"
#include "ui/kit/label.h"
#include "ui/kit/other_labels.h"
#include "ui/kit/spacing.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Quiet time before a quote is asked. Each requote restarts the timer, so typing "12" guests
// quickly sends one request rather than two.
constexpr int kQuoteDelayMs = 250;
// Fixed width of the form column, also used below to work out how tall the wrapped note must stay.
constexpr int kColumnWidth = 440;

// A discount as the server reads it, or the reason it cannot be sent.
struct DiscountInput
{
    // Filled only when the input is a valid discount, as a JSON object with kind and value. error
    // is filled only when it was refused, and both stay empty when no discount is asked.
    std::optional<QJsonObject> discount;
    std::optional<QString> error;
};

// A checkable chip button. Its checked state is rewritten by redraw after each click, so clicking
// an already chosen chip leaves it checked rather than toggling it off.
QPushButton *chip(const QString &text, const QString &key)
{
    auto *b = new QPushButton(text);
    b->setObjectName(key);
    b->setProperty("qmVariant", QStringLiteral("chip"));
    b->setCheckable(true);
    return b;
}

// A muted note under a field.
QLabel *mutedLine(const QString &key)
{
    // Small wrapping body text in the theme's muted color, named by key so it can be found by
    // object name.
    auto *line = label(QString(), QmTextStyle::bodySmall, 0, Wrap::yes);
    line->setObjectName(key);
    QmThemeContext::setColorRole(line, "muted");
    return line;
}

// Modal form holding the booking being entered, the latest quote and its errors. Widgets are only
// read in handlers and written in redraw.
class OwnerBookingDialog : public DialogFrame
{
public:
    // Starts on the first active unit, falling back to the first unit when none is active. A
    // walk-in presets one night from the property's today, marks the guest present and offers no
    // absent chip. The reference combines the current milliseconds and a random number and is
    // built once here.
    OwnerBookingDialog(StayController *stay, bool walkIn, QWidget *parent)
        : DialogFrame(parent), m_stay(stay), m_s(DialogStrings::of(parent)),
          m_reference(QStringLiteral("own-%1-%2")
                          .arg(QDateTime::currentMSecsSinceEpoch())
                          .arg(QRandomGenerator::global()->generate()))
    {
        setObjectName(QStringLiteral("owner-booking-dialog"));
        const QString lang = m_s.language();
        for (const StayUnit &u : stay->units()) {
            if (u.active) {
                m_unitId = u.id;
                break;
            }
        }
        // No active unit exists: the first unit is taken even though the unit list below holds
        // only active units.
        if (m_unitId.isEmpty() && !stay->units().isEmpty())
            m_unitId = stay->units().constFirst().id;
        if (walkIn) {
            m_checkIn = stay->propertyToday();
            // One night: check-out is the day after check-in, so a check-in on day number N gives
            // check-out N + 1 converted back to a date string.
            m_checkOut = ymdOf(dayNumber(*m_checkIn) + 1);
            m_present = true;
        }
        m_debounce = new QTimer(this);
        m_debounce->setSingleShot(true);
        m_debounce->setInterval(kQuoteDelayMs);
        // The timer passes the sequence current when it fires; quote compares it again after its
        // await to drop outdated answers.
        connect(m_debounce, &QTimer::timeout, this, [this] { startStep(quote(m_sequence)); });

        auto *column = new QWidget;
        column->setFixedWidth(kColumnWidth);
        auto *box = new QVBoxLayout(column);
        setPadding(box, Pad::formColumn);
        box->setSpacing(4);
        QLabel *note = mutedLine(QStringLiteral("ob-note"));
        note->setText(m_s("ob_note"));
        // The column's width is fixed: the note keeps the height of all its lines through every
        // layout pass (opening the unit list squeezed it).
        note->setMinimumHeight(
            note->heightForWidth(kColumnWidth - padding(Pad::formColumn).right()));
        box->addWidget(note);
        box->addSpacing(8); // the note is no caption of the unit box below it

        m_unitList = new QComboBox;
        m_unitList->setObjectName(QStringLiteral("ob-unit"));
        for (const StayUnit &u : stay->units()) {
            if (u.active)
                m_unitList->addItem(u.nameFor(lang), u.id);
        }
        // findData gives -1 when the chosen unit is not in the list (empty id or inactive
        // fallback), leaving the box with no selection.
        m_unitList->setCurrentIndex(m_unitList->findData(m_unitId));
        // activated is emitted only for the user's choice, so setting the index above does not
        // call chooseUnit.
        connect(m_unitList, &QComboBox::activated, this,
                [this](int index) { chooseUnit(m_unitList->itemData(index).toString()); });
        addField(box, m_s("unit"), m_unitList);

        m_dates = new QPushButton;
        m_dates->setObjectName(QStringLiteral("ob-dates"));
        m_dates->setProperty("qmVariant", QStringLiteral("outlined"));
        m_dates->setMinimumHeight(48);
        auto *datesRow = new QHBoxLayout(m_dates);
        setPadding(datesRow, Pad::buttonRow);
        QLabel *icon =
            imageLabel(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(18));
        m_datesText = label(QString(), Wrap::no);
        m_datesText->setObjectName(QStringLiteral("ob-dates-text"));
        // Clicks on the text pass through to the button underneath, so the whole outlined area
        // opens the picker.
        m_datesText->setAttribute(Qt::WA_TransparentForMouseEvents);
        datesRow->addWidget(icon);
        datesRow->addWidget(m_datesText, 1);
        connect(m_dates, &QPushButton::clicked, this, [this] { startStep(pickDates()); });
        addField(box, m_s("ob_dates"), m_dates);

        // Starts at two guests. A guest change calls requote(true) because a list price was quoted
        // for a given guest count.
        m_guests = new QLineEdit(QStringLiteral("2"));
        m_guests->setObjectName(QStringLiteral("ob-guests"));
        m_guests->setInputMethodHints(Qt::ImhDigitsOnly);
        alignNumberField(m_guests, lang);
        addField(box, m_s("ob_guests"), m_guests);
        m_capacity = mutedLine(QStringLiteral("ob-guests-hint"));
        box->addWidget(m_capacity);
        connect(m_guests, &QLineEdit::textChanged, this, [this] { requote(true); });

        m_name = new QLineEdit;
        m_name->setObjectName(QStringLiteral("ob-name"));
        m_name->setMaxLength(120);
        addField(box, m_s("ob_name"), m_name);
        m_phone = new QLineEdit;
        m_phone->setObjectName(QStringLiteral("ob-phone"));
        m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        addField(box, m_s("ob_phone"), m_phone);

        // Presence and payment.
        box->addSpacing(8);
        box->addWidget(label(m_s("ob_status"), QmTextStyle::titleSmall, 700));
        auto *presence = new QHBoxLayout;
        m_presentYes = chip(m_s("ob_present"), QStringLiteral("ob-present-yes"));
        presence->addWidget(m_presentYes);
        connect(m_presentYes, &QPushButton::clicked, this, [this] { choosePresence(true); });
        // A walk-in is always present, so only the present chip exists and m_presentNo stays null;
        // redraw checks for that.
        if (!walkIn) {
            m_presentNo = chip(m_s("ob_absent"), QStringLiteral("ob-present-no"));
            presence->addWidget(m_presentNo);
            connect(m_presentNo, &QPushButton::clicked, this, [this] { choosePresence(false); });
        }
        presence->addStretch(1);
        box->addLayout(presence);
        m_presenceHint = mutedLine(QStringLiteral("ob-presence-hint"));
        box->addWidget(m_presenceHint);
        m_payment = new QWidget;
        auto *payment = new QVBoxLayout(m_payment);
        setGaps(payment, Gap::tight, Gap::none);
        payment->addWidget(label(m_s("ob_payment"), QmTextStyle::titleSmall, 700));
        auto *plans = new QHBoxLayout;
        // The first of each pair is the plan code sent as payPlan (NONE is never sent, see save),
        // the second is the chip's text key.
        const std::pair<const char *, const char *> planChips[] = {
            {"FULL", "ob_pay_full"}, {"PER_NIGHT", "ob_pay_night"}, {"NONE", "ob_pay_later"}};
        const char *planKeys[] = {"ob-pay-full", "ob-pay-night", "ob-pay-later"};
        for (int i = 0; i < 3; ++i) {
            const QString plan = QString::fromLatin1(planChips[i].first);
            QPushButton *c = chip(m_s(planChips[i].second), QString::fromLatin1(planKeys[i]));
            // plan is captured by value so each chip sets its own code.
            connect(c, &QPushButton::clicked, this, [this, plan] {
                m_payPlan = plan;
                redraw();
            });
            m_planChips.append({plan, c});
            plans->addWidget(c);
        }
        plans->addStretch(1);
        payment->addLayout(plans);
        box->addWidget(m_payment);

        // Discount.
        box->addSpacing(8);
        box->addWidget(label(m_s("ob_discount_title"), QmTextStyle::titleSmall, 700));
        auto *kinds = new QHBoxLayout;
        // An empty kind stands for no discount; its chip's object name uses "none" instead of the
        // empty string.
        const std::pair<const char *, const char *> kindChips[] = {
            {"", "ob_disc_none"}, {"FIXED", "ob_disc_fixed"}, {"PERCENT", "ob_disc_percent"}};
        for (const auto &[kind, text] : kindChips) {
            const QString k = QString::fromLatin1(kind);
            QPushButton *c = chip(m_s(text), QStringLiteral("ob-disc-") +
                                                 (k.isEmpty() ? QStringLiteral("none") : k));
            connect(c, &QPushButton::clicked, this, [this, k] { chooseDiscount(k); });
            m_kindChips.append({k, c});
            kinds->addWidget(c);
        }
        kinds->addStretch(1);
        box->addLayout(kinds);
        m_discountField = new QWidget;
        auto *discount = new QVBoxLayout(m_discountField);
        discount->setContentsMargins(0, 0, 0, 0);
        m_discount = new QLineEdit;
        m_discount->setObjectName(QStringLiteral("ob-discount"));
        m_discount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        alignNumberField(m_discount, lang);
        addField(discount, m_s("ob_discount_value"), m_discount);
        m_percentHint = mutedLine(QStringLiteral("ob-discount-hint"));
        m_percentHint->setText(m_s("ob_percent_hint"));
        discount->addWidget(m_percentHint);
        m_discountErrorLine = label(QString(), QmTextStyle::bodySmall, 0, Wrap::yes);
        m_discountErrorLine->setObjectName(QStringLiteral("ob-discount-error"));
        QmThemeContext::setColorRole(m_discountErrorLine, "danger");
        discount->addWidget(m_discountErrorLine);
        box->addWidget(m_discountField);
        // Discount edits keep the list price, since the days and guests are unchanged and a fixed
        // discount is still checked against it.
        connect(m_discount, &QLineEdit::textChanged, this, [this] { requote(false); });
        box->addStretch(1);

        // Below the form: the error line and the price summary.
        auto *below = new QWidget;
        auto *belowBox = new QVBoxLayout(below);
        belowBox->setContentsMargins(0, 0, 0, 0);
        m_errorLine = new ErrorLine(QStringLiteral("ob-error"));
        belowBox->addWidget(m_errorLine);
        // Built with the parent so theme colors and the window height come from the window the
        // dialog sits on.
        belowBox->addWidget(buildSummary(parent));

        m_cancel = textButton(m_s("cancel"));
        m_cancel->setObjectName(QStringLiteral("ob-cancel"));
        connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
        m_save = new QPushButton(m_s("ob_save"));
        m_save->setObjectName(QStringLiteral("ob-save"));
        m_save->setMinimumSize(120, 44);
        connect(m_save, &QPushButton::clicked, this, [this] { startStep(save()); });
        const QString title =
            walkIn ? OpsStrings::of(parent)(QStringLiteral("wi_title")) : m_s("ob_title");
        QScrollArea *scroll = setContent(title, column, {m_cancel, m_save}, below);
        scroll->setObjectName(QStringLiteral("ob-scroll"));
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Brings every widget in line with the initial state before the dialog is shown.
        redraw();
        if (walkIn) {
            // A price is asked as soon as the form has been drawn.
            QTimer::singleShot(0, this, [this] {
                if (!m_closed)
                    requote(false);
            });
        }
    }

    // Every close goes through here: m_closed makes pending coroutines stop after their await, and
    // stopping the timer keeps a scheduled quote from starting.
    void done(int result) override
    {
        m_closed = true;
        m_debounce->stop();
        QDialog::done(result);
    }

private:
    // Price box: the upper rows scroll inside a height cap, while the total and pay-now rows sit
    // below a divider outside the scroll. The cap is 30% of the window height less 200, at least
    // 56: an 800 px window gives 180, a 300 px window or no context gives 56.
    QWidget *buildSummary(QWidget *context)
    {
        const QmColors &qm = QmThemeContext::qm(context);
        auto *frame = new QFrame;
        frame->setObjectName(QStringLiteral("ob-pricing"));
        frame->setStyleSheet(QStringLiteral("QFrame#ob-pricing { border: 1px solid %1; "
                                            "border-radius: 12px; }")
                                 .arg(qssColor(qm.line)));
        auto *outer = new QVBoxLayout(frame);
        setPadding(outer, Pad::row);
        outer->setSpacing(4);

        auto *upper = new QWidget;
        auto *rows = new QVBoxLayout(upper);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        m_rangeRow = new QWidget;
        auto *range = new QHBoxLayout(m_rangeRow);
        range->setContentsMargins(0, 0, 0, 0);
        m_range = label(QString(), Wrap::yes);
        m_range->setObjectName(QStringLiteral("ob-range"));
        m_range->setStyleSheet(QStringLiteral("font-weight: 700;"));
        m_nights = label(QString(), Wrap::no);
        m_nights->setObjectName(QStringLiteral("ob-nights"));
        m_nights->setStyleSheet(QStringLiteral("font-weight: 700;"));
        range->addWidget(m_range, 1);
        range->addWidget(m_nights);
        rows->addWidget(m_rangeRow);
        m_quoteState = mutedLine(QStringLiteral("ob-quote-state"));
        rows->addWidget(m_quoteState);
        m_list = addAmountRow(rows, m_s("ob_stay_price"), QStringLiteral("ob-list"), &m_listRow);
        m_nightsLine = mutedLine(QStringLiteral("ob-nights-line"));
        rows->addWidget(m_nightsLine);
        m_discountAmount = addAmountRow(rows, m_s("ob_discount_amount"),
                                        QStringLiteral("ob-discount-amount"), &m_discountRow);
        const int windowHeight = context ? context->window()->height() : 0;
        auto *scroll = new FitScrollArea(std::max(56, int(0.3 * (windowHeight - 200))));
        scroll->setWidget(upper);
        upper->installEventFilter(scroll);
        outer->addWidget(scroll);
        outer->addWidget(divider());
        QWidget *totalRow = nullptr;
        // addAmountRow hands back the whole row through the last argument, so the row and its
        // amount can be styled separately.
        m_total = addAmountRow(outer, m_s("ob_total"), QStringLiteral("ob-total-final"), &totalRow);
        totalRow->setStyleSheet(QStringLiteral("font-weight: 700;"));
        m_total->setStyleSheet(QStringLiteral("font-weight: 800;"));
        m_payNow =
            addAmountRow(outer, m_s("ob_paid_now"), QStringLiteral("ob-pay-now"), &m_payNowRow);
        return frame;
    }

    // The unit whose id is chosen, or the first unit when that id is not found; null only without
    // a controller or without units.
    const StayUnit *unit() const
    {
        if (!m_stay || m_stay->units().isEmpty())
            return nullptr;
        for (const StayUnit &u : m_stay->units()) {
            if (u.id == m_unitId)
                return &u;
        }
        return &m_stay->units().constFirst();
    }

    // Zero when there is no unit, which makes any positive guest count over capacity.
    qint64 maxGuests() const
    {
        const StayUnit *u = unit();
        return u ? u->maxGuests : 0;
    }

    // The trimmed guest field as a number, or nothing when it is empty or not an integer.
    std::optional<qint64> guestsN() const
    {
        bool ok = false;
        const qint64 n = m_guests->text().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }

    // An unreadable guest count counts as zero and so is never over capacity; the ready checks
    // reject it separately.
    bool overCapacity() const { return guestsN().value_or(0) > maxGuests(); }

    // Amount taken at booking: only with a quote and a guest marked present. FULL takes the
    // quote's total, PER_NIGHT its first night, any other plan nothing.
    qint64 payNow() const
    {
        if (!m_quote || m_present != true)
            return 0;
        if (m_payPlan == QLatin1String("FULL"))
            return m_quote->totalMinor;
        if (m_payPlan == QLatin1String("PER_NIGHT"))
            return m_quote->firstNightMinor;
        return 0;
    }

    // The generic validation message in the dialog's language.
    QString checkFields() const
    {
        return errorText(AppL10n::forLanguage(m_s.language()), QStringLiteral("VALIDATION"));
    }

    // Percent values travel in hundredths: "12,5" gives 12 * 100 + 50 = 1250 and "7" gives 700.
    // 100% (10000) is refused as a full discount and anything above as out of range. A fixed
    // amount is parsed to minor units and judged against the last list price only while one is
    // known.
    DiscountInput discountInput() const
    {
        const QString text = m_discount->text().trimmed();
        if (!m_discountKind || text.isEmpty())
            return {};
        const auto found = [&](const QString &kind, qint64 value) {
            return DiscountInput{
                QJsonObject{{QStringLiteral("kind"), kind}, {QStringLiteral("value"), value}},
                std::nullopt};
        };
        const auto refused = [](QString error) { return DiscountInput{std::nullopt, error}; };
        if (*m_discountKind == QLatin1String("PERCENT")) {
            static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
                QStringLiteral("([0-9]{1,3})(?:[.,]([0-9]{1,2}))?")));
            const QRegularExpressionMatch m = pattern.match(text);
            if (!m.hasMatch())
                return refused(checkFields());
            const qint64 value = m.captured(1).toLongLong() * 100 +
                                 m.captured(2).leftJustified(2, QLatin1Char('0')).toLongLong();
            if (value > 10000)
                return refused(m_s("ob_percent_range"));
            if (value == 10000)
                return refused(m_s("ob_full_discount"));
            return found(QStringLiteral("PERCENT"), value);
        }
        const std::optional<qint64> amount = parseDinarToMinor(text);
        if (!amount)
            return refused(checkFields());
        if (m_listPrice && *amount > *m_listPrice)
            return refused(m_s("ob_over_price"));
        if (m_listPrice && *amount == *m_listPrice)
            return refused(m_s("ob_full_discount"));
        return found(QStringLiteral("FIXED"), *amount);
    }

    // A guest-limit refusal is told with the unit's capacity; any other code goes through the
    // shared error texts.
    QString codeText(const QString &code) const
    {
        if (code == QLatin1String("TOO_MANY_GUESTS"))
            return m_s.capacity(maxGuests());
        return errorText(AppL10n::forLanguage(m_s.language()), code);
    }

    // Every change that bears on the price. A list price belongs to the days and guests it was
    // quoted for: once they change it is forgotten, so a fixed discount is not judged by it.
    void requote(bool stayChanged)
    {
        // The pending timer is stopped first; it is restarted below only if the form is ready.
        m_debounce->stop();
        if (stayChanged)
            m_listPrice.reset();
        const std::optional<qint64> guests = guestsN();
        const DiscountInput discount = discountInput();
        // A quote is asked only with both days, at least one guest within capacity and a discount
        // that was not refused.
        const bool ready = m_checkIn && m_checkOut && guests.value_or(0) >= 1 && !overCapacity() &&
                           !discount.error;
        m_discountError = discount.error;
        m_quoteError.reset();
        m_dialogError.reset();
        m_quoting = ready;
        // With only the discount refused, the last quote stays on show; any other missing input
        // clears it.
        if (!ready && !discount.error)
            m_quote.reset();
        // Every change outdates the answers still on their way, not only those of a new request.
        ++m_sequence;
        if (ready)
            m_debounce->start();
        redraw();
    }

    QCoro::Task<> quote(int sequence)
    {
        QPointer<OwnerBookingDialog> self(this);
        QPointer<StayController> stay = m_stay;
        const StayUnit *u = unit();
        if (!stay || !u || !m_checkIn || !m_checkOut)
            co_return;
        QJsonObject body{{QStringLiteral("unitId"), u->id},
                         {QStringLiteral("checkIn"), *m_checkIn},
                         {QStringLiteral("checkOut"), *m_checkOut},
                         {QStringLiteral("guests"), guestsN().value_or(0)}};
        if (const DiscountInput d = discountInput(); d.discount)
            body.insert(QStringLiteral("discount"), *d.discount);
        ActionResult<ReceptionQuote> answer = co_await stay->receptionQuote(body);
        // The dialog may be gone or closed, or a newer edit may have bumped the sequence; then
        // this answer is dropped and m_quoting stays as the newer requote set it.
        if (!self || m_closed || sequence != m_sequence)
            co_return;
        m_quoting = false;
        m_quote = answer.value;
        m_quoteError = answer.error;
        // The list price is kept only from a successful answer, for discountInput to check fixed
        // amounts against.
        if (answer.value)
            m_listPrice = answer.value->listMinor;
        redraw();
    }

    // Dates were picked for the old unit, so they are cleared with every quote result. No new
    // request is made, since a quote needs dates.
    void chooseUnit(const QString &id)
    {
        if (id == m_unitId)
            return;
        m_unitId = id;
        m_checkIn.reset();
        m_checkOut.reset();
        m_quote.reset();
        m_listPrice.reset();
        m_quoteError.reset();
        // A price on its way was for the other unit.
        m_debounce->stop();
        m_quoting = false;
        ++m_sequence;
        redraw();
    }

    // Presence does not change the price, so no new quote is asked; redraw recomputes the pay-now
    // amount.
    void choosePresence(bool present)
    {
        m_present = present;
        m_dialogError.reset();
        redraw();
    }

    // The value field is cleared with its signals blocked so its textChanged does not run an extra
    // requote; one requote follows.
    void chooseDiscount(const QString &kind)
    {
        m_discountKind = kind.isEmpty() ? std::nullopt : std::optional<QString>(kind);
        {
            const QSignalBlocker quiet(m_discount);
            m_discount->clear();
        }
        requote(false);
    }

    // Opens the range picker for the current unit with the current days; a cancelled picker or a
    // dialog closed meanwhile changes nothing.
    QCoro::Task<> pickDates()
    {
        QPointer<OwnerBookingDialog> self(this);
        const StayUnit *u = unit();
        if (!m_stay || !u)
            co_return;
        const std::optional<StayRange> range =
            co_await showStayRangePicker(this, m_stay, *u, m_checkIn, m_checkOut);
        if (!self || m_closed || !range)
            co_return;
        m_checkIn = range->checkIn;
        m_checkOut = range->checkOut;
        // New days make the old list price meaningless, hence requote(true).
        requote(true);
    }

    QCoro::Task<> save()
    {
        // A second click while a booking is being sent does nothing.
        if (requestRunning())
            co_return;
        const std::optional<qint64> guests = guestsN();
        const QString name = m_name->text().trimmed();
        const DiscountInput discount = discountInput();
        std::optional<QString> refusal;
        // Checks run in this order and only the first failure is shown: missing fields (name needs
        // at least two characters after trimming), capacity, discount, missing quote, then
        // unchosen presence.
        if (!m_checkIn || !m_checkOut || guests.value_or(0) < 1 || name.size() < 2)
            refusal = checkFields();
        else if (overCapacity())
            refusal = m_s.capacity(maxGuests());
        else if (discount.error)
            refusal = discount.error;
        else if (!m_quote)
            refusal = m_quoteError ? codeText(*m_quoteError) : m_s("ob_calculating");
        else if (!m_present)
            refusal = m_s("ob_choose_presence");
        if (refusal) {
            m_dialogError = refusal;
            redraw();
            co_return;
        }
        QPointer<OwnerBookingDialog> self(this);
        QPointer<StayController> stay = m_stay;
        // Taken before the await so the success message can still be shown on the window after the
        // dialog has been accepted.
        QPointer<QWidget> window = parentWidget() ? parentWidget()->window() : nullptr;
        const QString saved = m_s("ob_saved");
        const StayUnit *u = unit();
        if (!stay || !u)
            co_return;
        QJsonObject body{
            {QStringLiteral("unitId"), u->id},       {QStringLiteral("reference"), m_reference},
            {QStringLiteral("checkIn"), *m_checkIn}, {QStringLiteral("checkOut"), *m_checkOut},
            {QStringLiteral("guests"), *guests},     {QStringLiteral("guestName"), name},
            {QStringLiteral("present"), *m_present}};
        const QString phone = m_phone->text().trimmed();
        // A phone shorter than five characters is left out of the request.
        if (phone.size() >= 5)
            body.insert(QStringLiteral("guestPhone"), phone);
        if (discount.discount)
            body.insert(QStringLiteral("discount"), *discount.discount);
        // A pay plan is sent only for a present guest and never as NONE.
        if (*m_present && m_payPlan != QLatin1String("NONE"))
            body.insert(QStringLiteral("payPlan"), m_payPlan);
        // A booking on its way must be seen to its end: its reference is only ours.
        setRequestRunning(true);
        m_dialogError.reset();
        redraw();
        const ActionCode code = co_await stay->createOwnerBooking(body);
        if (!self || m_closed)
            co_return;
        setRequestRunning(false);
        // An empty code means the booking was created: the dialog is accepted and the saved
        // message shown on the parent window.
        if (!code) {
            accept();
            if (window)
                showMessage(window, saved);
            co_return;
        }
        // A failure keeps the dialog open; a retry sends the same reference.
        m_dialogError = codeText(*code);
        redraw();
    }

    // Writes every widget from the dialog's state and holds no state of its own, so it can be
    // called after any change.
    void redraw()
    {
        const QString lang = m_s.language();
        const QmColors &qm = QmThemeContext::qm(this);

        // Dates.
        const bool haveDays = m_checkIn && m_checkOut;
        QString rangeText;
        qint64 nights = 0;
        if (haveDays) {
            rangeText = m_s("ob_range", {{QStringLiteral("from"), longDay(lang, *m_checkIn)},
                                         {QStringLiteral("to"), longDay(lang, *m_checkOut)}});
            // Nights are the difference of day numbers: check-in on day 100 and check-out on day
            // 103 give 3.
            nights = dayNumber(*m_checkOut) - dayNumber(*m_checkIn);
            m_datesText->setText(rangeText + QStringLiteral(" · ") + nightsPhrase(lang, nights));
        } else {
            m_datesText->setText(m_s("ob_dates_empty"));
        }
        m_datesText->setStyleSheet(
            QStringLiteral("color: %1;").arg(qssColor(m_checkIn ? qm.ink : qm.muted)));

        // Guests.
        const bool over = overCapacity();
        m_capacity->setText(m_s.capacity(maxGuests()));
        QmThemeContext::setColorRole(m_capacity, over ? "danger" : "muted");
        // The style is unpolished and polished again so style rules keyed on the qmError property
        // take effect.
        m_guests->setProperty("qmError", over);
        m_guests->style()->unpolish(m_guests);
        m_guests->style()->polish(m_guests);

        // Presence and payment.
        m_presentYes->setChecked(m_present == true);
        if (m_presentNo)
            m_presentNo->setChecked(m_present == false);
        m_presenceHint->setVisible(m_present.has_value());
        if (m_present)
            m_presenceHint->setText(*m_present ? m_s("ob_present_hint") : m_s("ob_absent_hint"));
        // Payment choices matter only for a guest marked present.
        m_payment->setVisible(m_present == true);
        for (const auto &[plan, button] : std::as_const(m_planChips))
            button->setChecked(plan == m_payPlan);

        // Discount.
        for (const auto &[kind, button] : std::as_const(m_kindChips))
            button->setChecked(kind == m_discountKind.value_or(QString()));
        m_discountField->setVisible(m_discountKind.has_value());
        m_percentHint->setVisible(m_discountKind == QLatin1String("PERCENT"));
        m_discountErrorLine->setVisible(m_discountError.has_value());
        m_discountErrorLine->setText(m_discountError.value_or(QString()));
        m_discount->setProperty("qmError", m_discountError.has_value());
        m_discount->style()->unpolish(m_discount);
        m_discount->style()->polish(m_discount);

        // Error line.
        std::optional<QString> error = m_dialogError;
        if (!error && m_quoteError)
            error = codeText(*m_quoteError);
        m_errorLine->setError(error.value_or(QString()));

        // Summary.
        m_rangeRow->setVisible(haveDays);
        m_range->setText(rangeText);
        m_nights->setText(haveDays ? nightsPhrase(lang, nights) : QString());
        m_quoteState->setVisible(!m_quote);
        // Shown only while there is no quote: a calculating note while a request is due, otherwise
        // the prompt to pick dates.
        m_quoteState->setText(m_quoting ? m_s("ob_calculating") : m_s("ob_pick_dates"));
        m_listRow->setVisible(m_quote.has_value());
        m_nightsLine->setVisible(m_quote.has_value());
        // The discount row appears only when the quote actually deducts something.
        m_discountRow->setVisible(m_quote && m_quote->discountMinor > 0);
        if (m_quote) {
            m_list->setText(moneyText(lang, m_quote->listMinor));
            m_nightsLine->setText(nightsText(*m_quote));
            m_discountAmount->setText(QStringLiteral("-") +
                                      moneyText(lang, m_quote->discountMinor));
            m_total->setText(moneyText(lang, m_quote->totalMinor));
        } else {
            m_total->setText(QStringLiteral("—"));
        }
        const qint64 now = payNow();
        // A zero pay-now amount (no quote, guest absent or unchosen, or pay later) hides the row.
        m_payNowRow->setVisible(now > 0);
        m_payNow->setText(moneyText(lang, now));

        // Both buttons stay disabled while a booking request is running.
        m_save->setEnabled(!requestRunning());
        m_cancel->setEnabled(!requestRunning());
    }

    // Describes the nightly rates: one price when all nights cost the same, otherwise the list
    // price divided by the periods with integer division (1000 over 3 periods shows 333).
    QString nightsText(const ReceptionQuote &q) const
    {
        const QString lang = m_s.language();
        const QString count = nightsPhrase(lang, q.periods);
        bool same = true;
        for (const QuoteNight &n : q.nights)
            same = same && n.priceMinor == q.nights.constFirst().priceMinor;
        // Without periods there is nothing to average: the rates line stands in.
        if (q.nights.isEmpty() || q.periods <= 0)
            return m_s("ob_rates_line", {{QStringLiteral("count"), count}});
        if (same)
            return m_s("ob_same_line", {{QStringLiteral("count"), count},
                                        {QStringLiteral("price"),
                                         moneyText(lang, q.nights.constFirst().priceMinor)}});
        return m_s("ob_average_line",
                   {{QStringLiteral("count"), count},
                    {QStringLiteral("price"), moneyText(lang, q.listMinor / q.periods)}});
    }

    // Becomes null if the controller is destroyed, which the coroutines check before use.
    QPointer<StayController> m_stay;
    DialogStrings m_s;
    const QString m_reference; // one per dialog: every save attempt sends it unchanged
    QString m_unitId;
    // Check-in and check-out are set and cleared together and hold day strings read by dayNumber
    // and longDay.
    std::optional<QString> m_checkIn;
    std::optional<QString> m_checkOut;
    // Empty for no discount, otherwise FIXED or PERCENT.
    std::optional<QString> m_discountKind;
    std::optional<QString> m_discountError;
    std::optional<ReceptionQuote> m_quote;
    // List price of the last successful quote, forgotten whenever days, guests or unit change.
    std::optional<qint64> m_listPrice;
    std::optional<QString> m_quoteError;
    // True from a ready requote until its answer arrives or the unit changes; picks the
    // calculating text.
    bool m_quoting = false;
    // Bumped by every price-bearing change so answers to older requests are recognised and
    // dropped.
    int m_sequence = 0;
    QTimer *m_debounce;
    // Unset until the user picks presence, except for a walk-in which starts present.
    std::optional<bool> m_present;
    QString m_payPlan = QStringLiteral("FULL");
    std::optional<QString> m_dialogError;
    // Set once in done; coroutines test it after each await.
    bool m_closed = false;

    QComboBox *m_unitList;
    QPushButton *m_dates;
    QLabel *m_datesText;
    QLineEdit *m_guests;
    QLabel *m_capacity;
    QLineEdit *m_name;
    QLineEdit *m_phone;
    QPushButton *m_presentYes;
    // Stays null for a walk-in.
    QPushButton *m_presentNo = nullptr;
    QLabel *m_presenceHint;
    QWidget *m_payment;
    QList<std::pair<QString, QPushButton *>> m_planChips;
    QList<std::pair<QString, QPushButton *>> m_kindChips;
    QWidget *m_discountField;
    QLineEdit *m_discount;
    QLabel *m_percentHint;
    QLabel *m_discountErrorLine;
    ErrorLine *m_errorLine;
    QWidget *m_rangeRow;
    QLabel *m_range;
    QLabel *m_nights;
    QLabel *m_quoteState;
    QLabel *m_list;
    // Row containers filled in by addAmountRow, shown or hidden whole by redraw.
    QWidget *m_listRow = nullptr;
    QLabel *m_nightsLine;
    QLabel *m_discountAmount;
    QWidget *m_discountRow = nullptr;
    QLabel *m_total;
    QLabel *m_payNow;
    QWidget *m_payNowRow = nullptr;
    QPushButton *m_cancel;
    QPushButton *m_save;
};

} // namespace

// Parents the dialog to the context's window, waits until it closes and deletes it later if it
// still exists.
QCoro::Task<> showOwnerBookingDialog(QWidget *context, StayController *stay, bool walkIn)
{
    QPointer<OwnerBookingDialog> dialog =
        new OwnerBookingDialog(stay, walkIn, context ? context->window() : nullptr);
    co_await waitForDialog(dialog);
    if (dialog)
        dialog->deleteLater();
}
