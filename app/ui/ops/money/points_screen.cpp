/*
 * Shows a property's points through a PointsController and runs the points actions in a two-step
 * dialog. PointsScreen loads the way the invitation page does: a LoadView loader reads a shared
 * controller holder, setTarget() swaps the controller when the property or the role changes, and
 * build() picks the list or a failure body from the summary. An action button opens
 * PointsActionDialog, which moves between an entry step and a confirm step. On the confirm step,
 * send() passes the amount, phone, reference and write key to the controller. PointsReference
 * keeps one reference and write key for as long as the amount and phone stay the same, so sending
 * again after a failure reuses them.
 */
#include "ui/ops/money/points_screen.h"

#include "data/api_client.h"
#include "data/start_step.h"
#include "l10n/language.h"
#include "l10n/money.h"
#include "l10n/tables/money_strings.h"
#include "l10n/text_format.h"
#include "state/points_controller.h"
#include "theme/message_bar.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "theme/stat_card.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/error_line.h"
#include "ui/kit/label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/load_view.h"
#include "ui/kit/section_title.h"
#include "ui/kit/spacing.h"
#include "ui/ops/money/money_parts.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace {
// Upper bound for the random part of a reference: bounded() gives 0 to 2^30 − 1, that is 0 to
// 1073741823.
constexpr quint32 kReferenceRange = 1u << 30;

QString stamp(const QDateTime &at)
{
    // English locale keeps the digits Western whatever the interface language; the time is shown
    // in local time and isolated as left-to-right text.
    return ltrIsolate(
        QLocale(QLocale::English).toString(at.toLocalTime(), QStringLiteral("d/M/yyyy HH:mm")));
}

QString serviceKey(PointsService s)
{
    switch (s) {
    case PointsService::order:
        return QStringLiteral("pts_svc_order");
    case PointsService::delivery:
        return QStringLiteral("pts_svc_delivery");
    case PointsService::trip:
        return QStringLiteral("pts_svc_trip");
    case PointsService::stay:
        return QStringLiteral("pts_svc_stay");
    // unknown, and any value outside the listed cases, falls through to the unknown key.
    case PointsService::unknown:
        break;
    }
    return QStringLiteral("pts_svc_unknown");
}

QString entryTitle(const MoneyStrings &t, const PointsEntry &e)
{
    QString title;
    switch (e.kind) {
    case PointsEntryKind::earned:
        title = t(QStringLiteral("pts_from")) + t(serviceKey(e.service));
        break;
    case PointsEntryKind::redeem:
        title = t(QStringLiteral("pts_kind_redeem"));
        break;
    case PointsEntryKind::gift:
        title = t(QStringLiteral("pts_kind_gift"));
        break;
    case PointsEntryKind::payout:
        title = t(QStringLiteral("pts_kind_payout"));
        break;
    case PointsEntryKind::reversal:
        title = t(QStringLiteral("pts_kind_reversal"));
        break;
    case PointsEntryKind::other:
        title = t(QStringLiteral("pts_kind_other"));
        break;
    }
    // A reference number wins over a label; for example, refNumber 42 adds " · #42" after the
    // title.
    if (e.refNumber)
        title += QStringLiteral(" · ") + ltrIsolate(u'#' + QString::number(*e.refNumber));
    else if (e.label)
        title += QStringLiteral(" · ") + ltrIsolate(u'#' + *e.label);
    return title;
}

QString actionKey(const char *prefix, PointsAction a)
{
    // Any action other than redeem or gift takes "withdraw"; for example, ("ptd_title_", gift)
    // gives "ptd_title_gift".
    const char *name = a == PointsAction::redeem ? "redeem"
                       : a == PointsAction::gift ? "gift"
                                                 : "withdraw";
    return QLatin1String(prefix) + QLatin1String(name);
}

// Counts only the ASCII digits 0 to 9, so spaces, dashes and a leading "+" are ignored; "12 34-56"
// counts 6.
int asciiDigits(const QString &text)
{
    int n = 0;
    for (QChar c : text)
        n += (c >= u'0' && c <= u'9') ? 1 : 0;
    return n;
}

} // namespace

// A new reference and write key are made only when the amount or the phone differs from the last
// call, or on the first call. Going back and continuing with the same 1500 and phone keeps both,
// while changing to 2000 makes new ones. The reference has the form "pts-<ms since
// epoch>-<random>".
QString PointsReference::forRequest(qint64 amountMinor, const QString &phone)
{
    const QString key = QString::number(amountMinor) + u'|' + phone;
    if (key != m_key || m_reference.isEmpty()) {
        m_key = key;
        m_reference = QStringLiteral("pts-%1-%2")
                          .arg(QDateTime::currentMSecsSinceEpoch())
                          .arg(QRandomGenerator::global()->bounded(kReferenceRange));
        m_writeKey = ApiClient::newWriteKey();
    }
    return m_reference;
}

PointsActionDialog::PointsActionDialog(PointsController *controller, PointsAction action,
                                       QWidget *parent)
    : DialogFrame(parent), m_controller(controller), m_action(action)
{
    setObjectName(QStringLiteral("pts-dialog"));
    setWindowModality(Qt::WindowModal);
    const MoneyStrings t = MoneyStrings::of(parent);
    const QString lang = t.language();

    auto *body = new QWidget;
    auto *box = new QVBoxLayout(body);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(10);
    m_error = new ErrorLine(QStringLiteral("pts-dialog-error"));
    box->addWidget(m_error);

    m_enter = new QWidget;
    auto *enter = new QVBoxLayout(m_enter);
    enter->setContentsMargins(0, 0, 0, 0);
    enter->setSpacing(8);
    // Only a gift asks for a phone; for the other actions m_phone stays null and trimmedPhone()
    // gives an empty string.
    if (action == PointsAction::gift) {
        m_phone = new QLineEdit;
        m_phone->setObjectName(QStringLiteral("pts-phone"));
        m_phone->setAccessibleName(t(QStringLiteral("ptd_phone")));
        m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        m_phone->setLayoutDirection(Qt::LeftToRight);
        addField(enter, t(QStringLiteral("ptd_phone")), m_phone);
    }
    m_amountField = new QLineEdit;
    m_amountField->setObjectName(QStringLiteral("pts-amount"));
    m_amountField->setAccessibleName(t(QStringLiteral("ptd_amount")));
    m_amountField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    alignNumberField(m_amountField, lang);
    addField(enter, t(QStringLiteral("ptd_amount")), m_amountField);
    // The credited figure is read once, as the dialog opens, from maximum().
    m_max = label(t(QStringLiteral("pts_credited")) + QStringLiteral(": ") +
                      pointsText(lang, maximum()),
                  QmTextStyle::bodySmall);
    m_max->setObjectName(QStringLiteral("pts-max"));
    QmThemeContext::setColorRole(m_max, "muted");
    enter->addWidget(m_max);
    box->addWidget(m_enter);

    m_confirm = label(QString(), QmTextStyle::bodyLarge, 0, Wrap::yes);
    m_confirm->setObjectName(QStringLiteral("pts-confirm-text"));
    box->addWidget(m_confirm);

    m_cancel = textButton(t(QStringLiteral("ptd_cancel")));
    m_cancel->setObjectName(QStringLiteral("pts-cancel"));
    // On the confirm step Cancel acts as Back; on the entry step it closes the dialog.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_confirming)
            back();
        else
            reject();
    });
    m_submit = new BusyButton(QStringLiteral("pts-submit"));
    // Submit validates and moves on from the entry step, and sends from the confirm step.
    connect(m_submit, &QPushButton::clicked, this, [this] {
        if (m_confirming)
            startStep(send(QPointer<PointsActionDialog>(this)));
        else
            next();
    });
    setContent(t(actionKey("ptd_title_", action)), body, {m_cancel, m_submit});
    setMinimumWidth(420);
    showStep();
    // The screen replaces its controller on a change of property or role: this dialog's action
    // has nothing left to act on. One under way still shows its outcome first.
    if (controller) {
        // A request under way is left to finish; send() then sees the controller gone and closes
        // the dialog with its outcome.
        connect(controller, &QObject::destroyed, this, [this] {
            if (!requestRunning())
                reject();
        });
    }
}

qint64 PointsActionDialog::maximum() const
{
    // Without a controller, or while the figure has not read, the maximum is 0, so next() refuses
    // every positive amount.
    if (!m_controller)
        return 0;
    // A withdrawal is bounded by the withdrawal balance; redeem and gift are bounded by the
    // credited points of the summary.
    if (m_action == PointsAction::withdraw)
        return m_controller->withdrawals() ? m_controller->withdrawals()->balanceMinor : 0;
    return m_controller->summary() ? m_controller->summary()->pointsMinor : 0;
}

QString PointsActionDialog::trimmedPhone() const
{
    return m_phone ? m_phone->text().trimmed() : QString();
}

void PointsActionDialog::setError(const QString &text)
{
    m_error->setError(text);
}

void PointsActionDialog::showStep()
{
    const MoneyStrings t = MoneyStrings::of(this);
    const QString lang = t.language();
    m_enter->setVisible(!m_confirming);
    m_confirm->setVisible(m_confirming);
    if (m_confirming) {
        // The confirm text fills the {p} and {phone} placeholders; the phone is empty for actions
        // other than a gift.
        const QString p = pointsText(lang, m_amount);
        m_confirm->setText(
            t(actionKey("ptd_confirm_", m_action),
              {{QStringLiteral("p"), p}, {QStringLiteral("phone"), ltrIsolate(trimmedPhone())}}));
    }
    m_cancel->setText(t(m_confirming ? QStringLiteral("ptd_back") : QStringLiteral("ptd_cancel")));
    m_submit->setLabel(
        t(m_confirming ? QStringLiteral("ptd_send") : QStringLiteral("ptd_continue")));
    m_submit->setAccessibleName(m_submit->label());
    // While a request runs, Cancel is disabled and Submit shows as busy, so neither can act a
    // second time.
    m_cancel->setEnabled(!requestRunning());
    m_submit->setBusy(requestRunning());
    // Sized to this step's own content. The column tells the dialog of its new height only on a
    // later turn of the event loop: the dialog would keep the other step's height meanwhile, and
    // then grow without ever shrinking back.
    if (auto *column = findChild<FitScrollArea *>()) {
        if (QWidget *content = column->widget(); content && content->layout())
            content->layout()->activate();
        column->updateGeometry();
    }
    if (layout())
        layout()->activate();
    adjustSize();
}

void PointsActionDialog::next()
{
    const QString lang = MoneyStrings::of(this).language();
    // Checks run in order, and only the first failure is shown: an unreadable or non-positive
    // amount, an amount above the maximum, then a gift phone with fewer than eight digits.
    const std::optional<qint64> amount = parseDinarToMinor(m_amountField->text());
    if (!amount || *amount <= 0) {
        setError(pointsErrorText(lang, QStringLiteral("VALIDATION")));
        return;
    }
    // For example, with a maximum of 5000 minor units, an amount of 6000 stops here.
    if (*amount > maximum()) {
        setError(MoneyStrings::forLanguage(lang)(QStringLiteral("ptd_over_max")));
        return;
    }
    if (m_action == PointsAction::gift && asciiDigits(trimmedPhone()) < 8) {
        setError(pointsErrorText(lang, QStringLiteral("INVALID_PHONE")));
        return;
    }
    // Called for its effect on the reference and write key, which send() reads back through
    // current() and writeKey().
    m_reference.forRequest(*amount, trimmedPhone());
    m_amount = *amount;
    setError(QString());
    enterStep(true);
}

void PointsActionDialog::back()
{
    enterStep(false);
}

bool PointsActionDialog::stepBack()
{
    // Reports whether it went back: false on the entry step, where there is no step to return to.
    if (!m_confirming)
        return false;
    back();
    return true;
}

void PointsActionDialog::enterStep(bool confirming)
{
    m_confirming = confirming;
    showStep();
    // The field that had the keyboard may have just been hidden. The confirm step is a question
    // with nothing to fill: it opens on Back, marked, so that Enter pressed twice sends nothing.
    if (confirming)
        focusMarked(m_cancel);
    else
        focusFirstField(this);
}

QCoro::Task<> PointsActionDialog::send(QPointer<PointsActionDialog> self)
{
    // A second click while sending, or a controller already gone, does nothing.
    if (self->requestRunning() || !self->m_controller)
        co_return;
    self->setRequestRunning(true);
    self->setError(QString());
    self->showStep();
    // Everything the request needs is copied before the await, since the dialog may be gone when
    // it resumes.
    QPointer<PointsController> controller = self->m_controller;
    const qint64 amount = self->m_amount;
    const QString reference = self->m_reference.current();
    const QString key = self->m_reference.writeKey();
    const QString phone = self->trimmedPhone();
    const PointsAction action = self->m_action;
    std::optional<QString> code;
    try {
        // Each call yields no code on success and an error code otherwise.
        switch (action) {
        case PointsAction::withdraw:
            code = co_await controller->requestWithdrawal(amount, reference, key);
            break;
        case PointsAction::gift:
            code = co_await controller->gift(phone, amount, reference, key);
            break;
        case PointsAction::redeem:
            code = co_await controller->redeem(amount, reference, key);
            break;
        }
    } catch (...) {
        // Whatever went wrong, the dialog leaves "sending" and says so.
        code = QStringLiteral("UNEXPECTED");
    }
    // A dialog closed during the request shows no outcome.
    if (!self)
        co_return;
    if (!code || !self->m_controller) {
        // Done, or the controller is gone: the outcome shows over the window, and there is
        // nothing left to act on here.
        QWidget *context = self->parentWidget();
        const MoneyStrings t = MoneyStrings::of(self);
        const QString shown =
            code ? pointsErrorText(t.language(), *code) : t(actionKey("ptd_done_", action));
        // The request is over: the dialog ends itself (a refused close would leave it behind).
        self->setRequestRunning(false);
        // Success closes the dialog as accepted, and a controller gone as rejected; the message
        // goes to the parent because the dialog itself is closing.
        self->done(code ? QDialog::Rejected : QDialog::Accepted);
        if (context)
            showMessage(context, shown);
        co_return;
    }
    // A refused request returns to the entry step with its error, keeping the reference unless the
    // amount or phone is then changed.
    self->setRequestRunning(false);
    self->setError(pointsErrorText(MoneyStrings::of(self).language(), *code));
    self->enterStep(false);
}

QCoro::Task<> showPointsAction(QWidget *context, PointsController *controller, PointsAction action)
{
    // The dialog is parented to the context's window, and without a context it has no parent.
    auto *dialog =
        new PointsActionDialog(controller, action, context ? context->window() : nullptr);
    QPointer<QDialog> guard(dialog);
    co_await waitForDialog(dialog);
    // The dialog is deleted after it finishes, unless something else has already deleted it.
    if (guard)
        guard->deleteLater();
}

PointsScreen::PointsScreen(PointsApi *api, QString orgId, bool owner, QWidget *parent)
    : PageFrame(QString(), parent, {.maxWidth = 640}), m_api(api),
      m_current(std::make_shared<QPointer<PointsController>>())
{
    setObjectName(QStringLiteral("points-screen"));
    setTitle(MoneyStrings::of(this)(QStringLiteral("pts_title")));
    const std::shared_ptr<QPointer<PointsController>> current = m_current;
    // The loader holds the shared holder, not the screen, so each load reads the controller named
    // when it starts.
    m_view = new LoadView<bool>(
        nullptr, [current] { return loadThrough(current, "[points] the points did not read"); },
        [this](QWidget *, const bool &, const std::function<void()> &) { return build(); });
    m_view->setObjectName(QStringLiteral("points-load"));
    addBody(m_view);
    // Makes the first controller and starts the first load.
    setTarget(orgId, owner);
}

PointsScreen::~PointsScreen()
{
    if (m_controller)
        m_controller->dispose();
}

void PointsScreen::setTarget(const QString &orgId, bool owner)
{
    // A change of role alone also replaces the controller, since the role decides which actions
    // and figures it holds.
    if (m_controller && m_controller->orgId() == orgId && m_controller->owner() == owner)
        return;
    if (m_controller) {
        m_controller->dispose();
        // The discarded controller is disposed and deleted later; the holder is updated before
        // loadAgain() so the new load reads the new one.
        m_controller->deleteLater();
    }
    m_controller = new PointsController(m_api, orgId, owner, this);
    *m_current = m_controller;
    // Loads land through the view; an action's changes show on the body it built.
    connect(m_controller, &PointsController::changed, m_view, &LoadViewBase::rebuild);
    loadAgain();
}

void PointsScreen::loadAgain()
{
    // The key carries property, role and attempt, for example "p1|owner|3", so every call is new
    // to the view.
    m_view->setKey(m_controller->orgId() +
                   QString::fromLatin1(m_controller->owner() ? "|owner|" : "|member|") +
                   QString::number(++m_attempt));
}

void PointsScreen::changeEvent(QEvent *event)
{
    PageFrame::changeEvent(event);
    // No controller check is needed here, because the constructor's setTarget() has always made
    // one.
    if (m_view &&
        (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)) {
        setTitle(MoneyStrings::of(this)(QStringLiteral("pts_title")));
        m_view->rebuild();
    }
}

QWidget *PointsScreen::build()
{
    // Without a summary the load did not read, and the failure body is shown.
    return m_controller->summary() ? buildList() : buildFailure();
}

QWidget *PointsScreen::buildFailure()
{
    const MoneyStrings t = MoneyStrings::of(this);
    auto *failure = new QWidget;
    auto *box = new QVBoxLayout(failure);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(12);
    // Only the "NETWORK" code gets its own text; every other failure shows the general load
    // failure.
    const bool network = m_controller->error() == QStringLiteral("NETWORK");
    QLabel *error = label(network ? pointsErrorText(t.language(), QStringLiteral("NETWORK"))
                                  : t(QStringLiteral("pts_load_failed")),
                          QmTextStyle::bodyLarge, 0, Wrap::yes);
    error->setObjectName(QStringLiteral("points-error"));
    error->setAlignment(Qt::AlignCenter);
    box->addWidget(error);
    QPushButton *retry =
        moneyButton(t(QStringLiteral("pts_retry")), QStringLiteral("points-retry"), true);
    connect(retry, &QPushButton::clicked, this, &PointsScreen::loadAgain);
    box->addWidget(retry, 0, Qt::AlignHCenter);
    return failure;
}

QWidget *PointsScreen::historyRow(const PointsEntry &e, bool last)
{
    const MoneyStrings t = MoneyStrings::of(this);
    const QString id = QString::number(e.postingId);
    auto *row = new QWidget;
    // Object names carry the posting id, so each row and its amount can be found by its entry.
    row->setObjectName(QStringLiteral("pts-entry-") + id);
    auto *line = new QHBoxLayout(row);
    setGaps(line, Gap::tight, Gap::tight);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(label(entryTitle(t, e), QmTextStyle::bodyLarge, 700, Wrap::yes));
    QLabel *when = label(stamp(e.createdAt), QmTextStyle::bodySmall);
    QmThemeContext::setColorRole(when, "muted");
    text->addWidget(when);
    line->addLayout(text, 1);
    // The sign is written separately and the absolute amount is formatted, so a negative amount
    // shows "-" in the danger colour and any other shows "+" in the success colour.
    const bool negative = e.amountMinor < 0;
    QLabel *amount = label(QString(negative ? u'-' : u'+') +
                               ltrIsolate(formatDinarAmount(std::abs(e.amountMinor))),
                           QmTextStyle::bodyLarge, 800);
    amount->setObjectName(QStringLiteral("pts-entry-amount-") + id);
    QmThemeContext::setColorRole(amount, negative ? "danger" : "success");
    line->addWidget(amount);
    // The divider below each entry but the last goes with its row.
    return last ? row : overDivider(row, 4);
}

QWidget *PointsScreen::buildList()
{
    const MoneyStrings t = MoneyStrings::of(this);
    const QString lang = t.language();
    const PointsSummary &s = *m_controller->summary();
    const bool busy = m_controller->busy();
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("points-list"));
    auto *box = new QVBoxLayout(list);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(12);

    // Balances.
    auto *cards = new QHBoxLayout;
    cards->setSpacing(12);
    cards->addWidget(new StatCard(pointsText(lang, s.pointsMinor),
                                  t(QStringLiteral("pts_credited")),
                                  StatCardOptions{.figureKey = QStringLiteral("pts-available")}),
                     1);
    auto *pending =
        new StatCard(pointsText(lang, s.pendingPointsMinor), t(QStringLiteral("pts_pending")),
                     StatCardOptions{.figureKey = QStringLiteral("pts-pending")});
    // The pending figure is found through its figureKey object name and shown muted.
    if (auto *figure = pending->findChild<QLabel *>(QStringLiteral("pts-pending")))
        QmThemeContext::setColorRole(figure, "muted");
    cards->addWidget(pending, 1);
    box->addLayout(cards);
    QPushButton *what = textButton(t(QStringLiteral("pts_pending_what")));
    what->setObjectName(QStringLiteral("pts-pending-what"));
    connect(what, &QPushButton::clicked, this, [this] {
        const MoneyStrings t = MoneyStrings::of(this);
        auto *dialog = new DialogFrame(window());
        dialog->setObjectName(QStringLiteral("pts-pending-dialog"));
        QLabel *body =
            label(t(QStringLiteral("pts_pending_body")), QmTextStyle::bodyMedium, 0, Wrap::yes);
        body->setObjectName(QStringLiteral("pts-pending-body"));
        // The OK label is taken from a temporary QDialogButtonBox, so it follows the platform's
        // standard text.
        auto *ok = new QPushButton(
            QDialogButtonBox(QDialogButtonBox::Ok).button(QDialogButtonBox::Ok)->text());
        ok->setObjectName(QStringLiteral("pts-pending-ok"));
        connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
        dialog->setContent(t(QStringLiteral("pts_pending_what")), body, {ok});
        dialog->setMinimumWidth(420);
        // The dialog deletes itself when it finishes, however it is closed.
        connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
        dialog->open();
    });
    box->addWidget(what, 0, Qt::AlignLeading);
    QLabel *fraction =
        label(t(QStringLiteral("pts_fraction_note")), QmTextStyle::bodySmall, 0, Wrap::yes);
    fraction->setObjectName(QStringLiteral("pts-fraction-note"));
    QmThemeContext::setColorRole(fraction, "muted");
    box->addWidget(fraction);
    QLabel *customers =
        label(t(QStringLiteral("pts_customers")) + QString::number(s.customersTotal) +
                  t(QStringLiteral("pts_customers_active")) + QString::number(s.customersActive) +
                  t(QStringLiteral("pts_customers_end")),
              QmTextStyle::bodyMedium);
    customers->setObjectName(QStringLiteral("pts-customers"));
    box->addWidget(customers);

    // Actions.
    {
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        col->setSpacing(6);
        // Redeem and gift both need at least one minor unit credited and no action under way.
        const bool can = s.pointsMinor >= 1 && !busy;
        // Clicks hold the controller by QPointer: after setTarget() replaces it, a button left on
        // the old body opens nothing.
        QPointer<PointsController> controller = m_controller;
        // The lambda captures by reference and is used only within this block.
        auto add = [&](PointsAction action, const char *text, const char *key, const char *note,
                       bool outlined) {
            QPushButton *b = moneyButton(t(QLatin1String(text)), QLatin1String(key), outlined);
            b->setEnabled(can);
            connect(b, &QPushButton::clicked, this, [this, controller, action] {
                if (controller)
                    startStep(showPointsAction(this, controller, action));
            });
            col->addWidget(b, 0, Qt::AlignLeading);
            QLabel *n = label(t(QLatin1String(note)), QmTextStyle::bodySmall, 0, Wrap::yes);
            QmThemeContext::setColorRole(n, "muted");
            col->addWidget(n);
        };
        add(PointsAction::redeem, "pts_redeem", "pts-redeem", "pts_redeem_note", false);
        col->addSpacing(8);
        add(PointsAction::gift, "pts_gift", "pts-gift", "pts_gift_note", true);
        box->addWidget(new QmCard(content));
    }

    // Cash withdrawal, for the owner when the account allows it.
    const std::optional<WithdrawalStatus> &w = m_controller->withdrawals();
    // The withdrawal card appears only for the owner, and only when the withdrawal status has read
    // and is enabled.
    if (m_controller->owner() && w && w->enabled) {
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        col->setSpacing(6);
        col->addWidget(
            label(t(QStringLiteral("pts_withdraw_title")), QmTextStyle::titleMedium, 800));
        col->addWidget(
            label(t(QStringLiteral("pts_withdraw_open")), QmTextStyle::bodyMedium, 0, Wrap::yes));
        // Without a remaining limit, the card says there is none.
        QLabel *limit = label(w->remainingLimitMinor ? t(QStringLiteral("pts_limit")) +
                                                           pointsText(lang, *w->remainingLimitMinor)
                                                     : t(QStringLiteral("pts_no_limit")),
                              QmTextStyle::bodyMedium);
        limit->setObjectName(QStringLiteral("pts-withdraw-limit"));
        col->addWidget(limit);
        QPushButton *withdraw =
            moneyButton(t(QStringLiteral("pts_withdraw")), QStringLiteral("pts-withdraw"), true);
        // Withdraw depends on the withdrawal balance, not on the credited points.
        withdraw->setEnabled(w->balanceMinor >= 1 && !busy);
        QPointer<PointsController> controller = m_controller;
        connect(withdraw, &QPushButton::clicked, this, [this, controller] {
            if (controller)
                startStep(showPointsAction(this, controller, PointsAction::withdraw));
        });
        col->addWidget(withdraw, 0, Qt::AlignLeading);
        if (!w->requests.isEmpty()) {
            col->addSpacing(8);
            col->addWidget(label(t(QStringLiteral("pts_requests")), QmTextStyle::titleSmall, 800));
            for (const WithdrawalRequest &r : w->requests) {
                auto *row = new QWidget;
                row->setObjectName(QStringLiteral("pts-withdrawal-") + r.id);
                auto *line = new QHBoxLayout(row);
                setGaps(line, Gap::hair, Gap::hair);
                // Any status other than PAID or REJECTED shows as awaiting.
                const QString status =
                    r.status == QLatin1String("PAID")       ? t(QStringLiteral("pts_paid"))
                    : r.status == QLatin1String("REJECTED") ? t(QStringLiteral("pts_rejected"))
                                                            : t(QStringLiteral("pts_awaiting"));
                line->addWidget(
                    label(pointsText(lang, r.amountMinor) + QStringLiteral(" · ") + status), 1);
                QLabel *when = label(stamp(r.createdAt), QmTextStyle::bodySmall);
                QmThemeContext::setColorRole(when, "muted");
                line->addWidget(when);
                col->addWidget(row);
            }
        }
        auto *card = new QmCard(content);
        card->setObjectName(QStringLiteral("pts-withdraw-card"));
        box->addWidget(card);
    }

    // History.
    box->addWidget(new SectionTitle(t(QStringLiteral("pts_history"))));
    const QList<PointsEntry> &history = m_controller->history();
    if (history.isEmpty()) {
        QLabel *empty =
            label(t(QStringLiteral("pts_history_empty")), QmTextStyle::bodyMedium, 0, Wrap::yes);
        empty->setObjectName(QStringLiteral("pts-history-empty"));
        QmThemeContext::setColorRole(empty, "muted");
        box->addWidget(empty);
    } else {
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        col->setSpacing(4);
        // Rows made as they scroll into view: a long-standing partner's history runs to
        // thousands of entries. The list is handed over as the controller holds it (a copy of
        // ten thousand entries held the landing for a millisecond and more).
        auto *lazy = new LazyRows(nullptr, 4);
        lazy->setObjectName(QStringLiteral("pts-history"));
        // Rows are keyed by posting id.
        lazy->sync<PointsEntry>(
            history, [](const PointsEntry &e) { return QString::number(e.postingId); },
            [this, lastId = history.constLast().postingId](const PointsEntry &e) {
                return historyRow(e, e.postingId == lastId);
            });
        col->addWidget(lazy);
        box->addWidget(new QmCard(content));
    }
    return list;
}
