/*
 * Runs the phone change and confirmation flow in four stages, shown one at a time: the number
 * form, code entry, a reverse verification view and success. refresh picks the stage from
 * m_confirmed, m_reverseChallenge and m_codeChallenge, in that order of precedence, and sets every
 * busy, enabled and focus state. start and confirm pass their server steps through run, which
 * hands them to runWrite together with m_busy, m_failure, describe and refresh. phoneStart answers
 * with one of two challenge kinds, and done ends both of them by passing the session to the
 * owner's callback. PhoneChangeTile offers the flow as a list entry when the server's methods
 * include phone change, and pushes a screen in change mode.
 */
#include "ui/account/phone_change_screen.h"

#include "data/auth_v2_api.h"
#include "data/start_step.h"
#include "l10n/bidi_runs.h"
#include "l10n/language.h"
#include "l10n/tables/auth_v2_strings.h"
#include "theme/qm_theme.h"
#include "ui/kit/bidi_text.h"
#include "ui/kit/error_line.h"
#include "ui/kit/label.h"
#include "ui/kit/navigator.h"
#include "ui/kit/page_frame.h"
#include "ui/kit/run_write.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The international form of an acceptable mobile number, or none.
std::optional<QString> internationalMobile(const QString &typed)
{
    QString digits = typed;
    // Spaces, dots and hyphens are dropped first: "0661 23 45 67" becomes "0661234567".
    digits.remove(QRegularExpression(QStringLiteral("[\\s.\\-]")));
    static const QRegularExpression local(
        QRegularExpression::anchoredPattern(QStringLiteral("0([567][0-9]{8})")));
    static const QRegularExpression full(
        QRegularExpression::anchoredPattern(QStringLiteral("\\+213[567][0-9]{8}")));
    // A local number swaps its leading 0 for +213: "0661234567" gives "+213661234567"; an
    // international one is returned as typed, minus its separators.
    if (const QRegularExpressionMatch m = local.match(digits); m.hasMatch())
        return QStringLiteral("+213") + m.captured(1);
    if (full.match(digits).hasMatch())
        return digits;
    // Anything else, such as nine digits or a first digit outside 5 to 7, is refused.
    return std::nullopt;
}

QLineEdit *numberField(const QString &key, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(key);
    // Numbers and codes are typed and read left to right in every language.
    field->setLayoutDirection(Qt::LeftToRight);
    field->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    return field;
}

bool isSixDigits(const QString &code)
{
    static const QRegularExpression six(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6}")));
    return six.match(code).hasMatch();
}

QVBoxLayout *stageColumn(QWidget *stage)
{
    auto *column = new QVBoxLayout(stage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return column;
}

} // namespace

bool canSubmitNewPhone(const QString &typed, const std::optional<QString> &current)
{
    const std::optional<QString> number = internationalMobile(typed);
    // The number must also differ from the current one, and the comparison uses the +213 form, so
    // typing the current number in local form is refused too.
    return number && (!current || *number != *current);
}

PhoneChangeScreen::PhoneChangeScreen(AuthV2Api *api, std::optional<QString> currentPhone,
                                     PhoneFlowMode mode, bool emergency, OnDone onDone,
                                     OnLater onLater, QWidget *parent)
    : QWidget(parent), m_api(api), m_currentPhone(std::move(currentPhone)), m_mode(mode),
      m_emergency(emergency), m_onDone(std::move(onDone)), m_onLater(std::move(onLater))
{
    setObjectName(QStringLiteral("phone-change-screen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_page = new PageFrame(QString(), this, {.maxWidth = 480});
    // In reassigned mode the page offers no way back; refresh sets this again each time.
    m_page->setBackAllowed(m_mode != PhoneFlowMode::reassigned);
    outer->addWidget(m_page);
    QWidget *host = m_page;
    QVBoxLayout *column = m_page->body();
    column->setSpacing(16);

    m_error = new ErrorLine(QStringLiteral("phone-change-error"), host);
    column->addWidget(m_error);

    m_form = new QWidget(host);
    buildForm(m_form);
    column->addWidget(m_form);
    m_code = new QWidget(host);
    buildCode(m_code);
    column->addWidget(m_code);
    m_reverseHost = new QWidget(host);
    auto *reverseColumn = stageColumn(m_reverseHost);
    // The reverse view is added and removed at run time by showReverse.
    reverseColumn->setSpacing(0);
    column->addWidget(m_reverseHost);
    m_success = new QWidget(host);
    buildSuccess(m_success);
    column->addWidget(m_success);
    column->addStretch();

    // In confirm mode the field is filled with the number the account already has, in local form.
    if (m_mode == PhoneFlowMode::confirm && m_currentPhone && !m_currentPhone->isEmpty())
        m_newField->setText(localPhone(*m_currentPhone));
    retranslate();
    refresh();
}

QString PhoneChangeScreen::language() const
{
    return uiLang(this);
}

void PhoneChangeScreen::buildForm(QWidget *form)
{
    QVBoxLayout *column = stageColumn(form);
    // Confirm and reassigned modes both confirm a number; only change mode shows the current
    // number and asks for a new one.
    const bool confirming = m_mode != PhoneFlowMode::change;
    if (confirming) {
        m_help = label(QString(), QmTextStyle::bodyMedium, 0, Wrap::yes, form);
        m_help->setObjectName(QStringLiteral("phone-confirm-help"));
        column->addWidget(m_help);
        if (m_emergency) {
            m_waiting = label(QString(), QmTextStyle::bodyMedium, 0, Wrap::yes, form);
            m_waiting->setObjectName(QStringLiteral("phone-confirm-waiting"));
            QmThemeContext::setColorRole(m_waiting, "danger");
            column->addWidget(m_waiting);
        }
    } else {
        if (m_currentPhone && !m_currentPhone->isEmpty()) {
            m_currentLabel = label(QString(), QmTextStyle::labelLarge, 0, Wrap::yes, form);
            QmThemeContext::setColorRole(m_currentLabel, "muted");
            column->addWidget(m_currentLabel);
            // Isolated: left to right, on the reading direction's start side.
            m_currentNumber = label(ltrPart(localPhone(*m_currentPhone)),
                                    QmTextStyle::headlineSmall, 700, Wrap::yes, form);
            m_currentNumber->setObjectName(QStringLiteral("phone-change-current"));
            column->addWidget(m_currentNumber);
        }
        m_changeHelp = label(QString(), QmTextStyle::bodyMedium, 0, Wrap::yes, form);
        column->addWidget(m_changeHelp);
    }

    // Verification paused: the user cannot confirm now, so there is nothing to type.
    const bool canType = !(confirming && m_emergency);
    m_newLabel = label({}, QmTextStyle::labelLarge, 0, Wrap::no, form);
    m_newField = numberField(QStringLiteral("phone-change-new"), form);
    m_newField->setPlaceholderText(QStringLiteral("0661 23 45 67"));
    m_newField->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_newLabel->setBuddy(m_newField);
    m_startButton = new BusyButton(QStringLiteral("phone-change-start"), form);
    // The widgets are created even when hidden, so retranslate and refresh can use them without
    // checks.
    if (canType) {
        column->addWidget(m_newLabel);
        column->addWidget(m_newField);
        column->addWidget(m_startButton);
    } else {
        m_newLabel->hide();
        m_newField->hide();
        m_startButton->hide();
    }
    connect(m_newField, &QLineEdit::textChanged, this, &PhoneChangeScreen::refresh);
    // Enter starts only when the button could; start checks again for the button's click.
    connect(m_newField, &QLineEdit::returnPressed, this, [this] {
        if (canStart())
            start();
    });
    connect(m_startButton, &QPushButton::clicked, this, &PhoneChangeScreen::start);

    if (m_mode == PhoneFlowMode::change) {
        m_signOutOthers = label(QString(), QmTextStyle::bodySmall, 0, Wrap::yes, form);
        QmThemeContext::setColorRole(m_signOutOthers, "muted");
        column->addWidget(m_signOutOthers);
    }
    if (m_mode == PhoneFlowMode::confirm && m_onLater) {
        m_laterButton = accountButton(QStringLiteral("phone-confirm-later"), "text", form);
        connect(m_laterButton, &QPushButton::clicked, this, [this] {
            // Later is ignored while a request runs.
            if (m_onLater && !m_busy)
                m_onLater();
        });
        column->addWidget(m_laterButton, 0, Qt::AlignHCenter);
    }
}

void PhoneChangeScreen::buildCode(QWidget *code)
{
    QVBoxLayout *column = stageColumn(code);
    m_codeSent = label(QString(), QmTextStyle::bodyLarge, 0, Wrap::yes, code);
    m_codeSent->setObjectName(QStringLiteral("phone-change-code-sent"));
    column->addWidget(m_codeSent);
    m_codeLabel = label({}, QmTextStyle::labelLarge, 0, Wrap::no, code);
    column->addWidget(m_codeLabel);
    m_codeField = numberField(QStringLiteral("phone-change-code"), code);
    m_codeField->setMaxLength(6);
    m_codeField->setInputMethodHints(Qt::ImhDigitsOnly);
    m_codeLabel->setBuddy(m_codeField);
    column->addWidget(m_codeField);
    connect(m_codeField, &QLineEdit::textChanged, this, &PhoneChangeScreen::refresh);
    // Enter confirms with the looser check of canConfirm.
    connect(m_codeField, &QLineEdit::returnPressed, this, [this] { confirm(true); });
    m_confirmButton = new BusyButton(QStringLiteral("phone-change-confirm"), code);
    connect(m_confirmButton, &QPushButton::clicked, this, [this] { confirm(false); });
    column->addWidget(m_confirmButton);
    m_backButton = accountButton(QStringLiteral("phone-change-back"), "text", code);
    connect(m_backButton, &QPushButton::clicked, this, &PhoneChangeScreen::restart);
    column->addWidget(m_backButton, 0, Qt::AlignHCenter);
}

void PhoneChangeScreen::buildSuccess(QWidget *success)
{
    QVBoxLayout *column = stageColumn(success);
    column->setSpacing(16);
    column->addWidget(
        accountGlyph(QStringLiteral("\u2713"), 72, QmThemeContext::qm(this).brand, success));
    m_changed = new BidiText(QString(), success, Qt::AlignCenter);
    m_changed->setObjectName(QStringLiteral("phone-changed"));
    QmThemeContext::setTextStyle(m_changed, QmTextStyle::titleMedium);
    column->addWidget(m_changed);
    m_doneButton = accountButton(QStringLiteral("phone-change-done"), nullptr, success);
    // Focused once the number is changed: Enter closes the page (an account button takes Enter).
    connect(m_doneButton, &QPushButton::clicked, this, [this] { popPage(pushedPageOf(this)); });
    column->addWidget(m_doneButton);
}

void PhoneChangeScreen::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void PhoneChangeScreen::retranslate()
{
    const AuthV2Strings &s = AuthV2Strings::of(language());
    switch (m_mode) {
    case PhoneFlowMode::change:
        m_page->setTitle(s.changePhone());
        break;
    case PhoneFlowMode::confirm:
        m_page->setTitle(s.partnerConfirmTitle());
        break;
    case PhoneFlowMode::reassigned:
        m_page->setTitle(s.reassignedTitle());
        break;
    }
    // The optional widgets are null in the modes that do not build them.
    if (m_help) {
        m_help->setBidiText(m_mode == PhoneFlowMode::reassigned ? s.reassignedHelp()
                                                                : s.partnerConfirmHelp());
    }
    if (m_waiting)
        m_waiting->setBidiText(s.partnerConfirmWaiting());
    if (m_currentLabel)
        m_currentLabel->setBidiText(s.currentPhone());
    if (m_changeHelp)
        m_changeHelp->setBidiText(s.changePhoneHelp());
    m_newLabel->setText(s.newPhone());
    m_startButton->setLabel(s.continueLabel());
    if (m_signOutOthers)
        m_signOutOthers->setBidiText(s.signOutOthers());
    if (m_laterButton)
        m_laterButton->setText(s.later());
    m_codeLabel->setText(s.codeLabel());
    m_confirmButton->setLabel(m_mode == PhoneFlowMode::change ? s.confirmNew() : s.confirmNow());
    m_backButton->setText(s.back());
    m_doneButton->setText(s.done());
    refresh();
}

QString PhoneChangeScreen::typedPhone() const
{
    return m_newField->text().trimmed();
}

bool PhoneChangeScreen::canStart() const
{
    // In confirm or reassigned mode with verification paused, nothing can be started.
    if (m_busy || (m_mode != PhoneFlowMode::change && m_emergency))
        return false;
    // Only change mode compares with the current number; confirming the number already on the
    // account is allowed.
    return canSubmitNewPhone(m_newField->text(), m_mode == PhoneFlowMode::change
                                                     ? m_currentPhone
                                                     : std::optional<QString>());
}

bool PhoneChangeScreen::canConfirm(bool fromEnter) const
{
    if (m_busy || !m_codeChallenge)
        return false;
    const QString code = m_codeField->text().trimmed();
    // Enter sends any six characters and lets the server judge them; the button wants digits.
    return fromEnter ? code.size() == 6 : isSixDigits(code);
}

void PhoneChangeScreen::refresh()
{
    const AuthV2Strings &s = AuthV2Strings::of(language());
    const bool busy = m_busy;
    m_error->setError(m_failure.value_or(QString()));

    const bool success = m_confirmed.has_value();
    // Exactly one of the four stages is visible: success first, then reverse, then code, then the
    // form.
    const bool reverse = !success && m_reverseChallenge.has_value();
    const bool code = !success && !reverse && m_codeChallenge.has_value();
    m_form->setVisible(!success && !reverse && !code);
    m_code->setVisible(code);
    m_reverseHost->setVisible(reverse);
    m_success->setVisible(success);
    m_page->setBackAllowed(m_mode != PhoneFlowMode::reassigned);

    m_newField->setEnabled(!busy);
    // The start button spins only while the form is visible, not during a code confirmation.
    m_startButton->setBusy(busy && m_form->isVisibleTo(this));
    m_startButton->setEnabled(canStart());
    if (m_laterButton)
        m_laterButton->setEnabled(!busy);

    if (m_codeChallenge)
        m_codeSent->setBidiText(s.codeSentTo(localPhone(m_codeChallenge->phone)));
    m_codeField->setEnabled(!busy);
    m_confirmButton->setBusy(busy && code);
    m_confirmButton->setEnabled(canConfirm(false));
    m_backButton->setEnabled(!busy);

    if (success) {
        const QString phone = localPhone(*m_confirmed);
        m_changed->setBidiText(m_mode == PhoneFlowMode::change ? s.phoneChanged(phone)
                                                               : s.phoneConfirmed(phone));
    }
    // Run on each refresh, so the reverse view always matches the current challenge.
    showReverse();

    // A new stage takes the keyboard into its field, so that what is typed next lands there.
    const int stage = success ? 3 : reverse ? 2 : code ? 1 : 0;
    if (stage != m_stage) {
        m_stage = stage;
        m_focusDue = true;
    }
    // Focus waits until no request runs, because the fields are disabled while busy; the reverse
    // stage has no field to focus.
    if (m_focusDue && !busy) {
        m_focusDue = false;
        QWidget *field = stage == 0 ? m_newField : stage == 1 ? m_codeField : nullptr;
        if (stage == 3)
            field = m_doneButton;
        if (field && field->isVisibleTo(this) && field->isEnabled())
            field->setFocus(Qt::OtherFocusReason);
    }
}

void PhoneChangeScreen::showReverse()
{
    // One view per challenge we asked for; renewals inside the view keep the view.
    const bool wanted = m_reverseChallenge && !m_confirmed;
    // A view for another request, or one no longer wanted, is dropped before a new one is made.
    if (m_reverseView && (!wanted || m_viewRequest != m_reverseChallenge->requestId)) {
        // The view may be calling us: it goes once it has returned.
        m_reverseView->hide();
        m_reverseView->deleteLater();
        m_reverseView = nullptr;
        m_viewRequest.clear();
    }
    if (!wanted || m_reverseView)
        return;
    const QString requestId = m_reverseChallenge->requestId;
    auto *view = new ReverseVerifyView(
        *m_reverseChallenge, m_api, true,
        [this, requestId](const QJsonObject &session) { return done(session, requestId); },
        [this] { restart(); }, m_reverseTiming, m_reverseHost);
    m_reverseHost->layout()->addWidget(view);
    view->show();
    m_reverseView = view;
    m_viewRequest = requestId;
}

void PhoneChangeScreen::start()
{
    if (!canStart())
        return;
    // The typed number is captured now, so edits made during the request do not change what is
    // sent.
    startStep(run([this, phone = typedPhone()] { return startSteps(phone); }));
}

QCoro::Task<> PhoneChangeScreen::run(std::function<QCoro::Task<>()> action)
{
    // describe turns a failure into the text for m_failure, and refresh redraws; both are handed
    // to runWrite with the busy flag.
    return runWrite(
        this, m_busy, m_failure, std::move(action),
        [this](const std::exception_ptr &failure) { return describe(failure); },
        [this] { refresh(); });
}

QCoro::Task<> PhoneChangeScreen::startSteps(QString phone)
{
    QPointer<PhoneChangeScreen> self(this);
    AuthV2Api *api = m_api;
    const Challenge challenge = co_await api->phoneStart(phone);
    if (!self)
        co_return;
    // A reverse challenge is shown by showReverse; otherwise the answer is a code challenge, and
    // the code field starts empty.
    if (const auto *reverse = std::get_if<ReverseChallenge>(&challenge)) {
        m_reverseChallenge = *reverse;
    } else {
        m_codeChallenge = std::get<EnterCodeChallenge>(challenge);
        m_codeField->clear();
    }
    refresh();
}

void PhoneChangeScreen::confirm(bool fromEnter)
{
    if (!canConfirm(fromEnter))
        return;
    // Copied before the request, because the challenge may be reset while it runs.
    const QString challengeId = m_codeChallenge->challengeId;
    const QString code = m_codeField->text().trimmed();
    startStep(run([this, challengeId, code] { return confirmSteps(challengeId, code); }));
}

QCoro::Task<> PhoneChangeScreen::confirmSteps(QString challengeId, QString code)
{
    QPointer<PhoneChangeScreen> self(this);
    AuthV2Api *api = m_api;
    const QJsonObject session = co_await api->phoneConfirm(challengeId, code);
    // The answer to a code entry the user has since left.
    if (!self || !m_codeChallenge || m_codeChallenge->challengeId != challengeId)
        co_return;
    // An empty request id marks the code path, which done never treats as abandoned.
    done(session, QString());
}

bool PhoneChangeScreen::done(const QJsonObject &session, QString requestId)
{
    // A verification the user has since abandoned (back, or another number) proves nothing now.
    if (!requestId.isEmpty() &&
        (!m_reverseChallenge || !m_reverseView || m_viewRequest != requestId)) {
        qInfo() << "[account] phone verification of an abandoned attempt ignored";
        return false;
    }
    QPointer<PhoneChangeScreen> self(this);
    const QString typed = typedPhone();
    // Without an owner callback the session counts as taken.
    const bool taken = m_onDone ? m_onDone(session) : true;
    // The owner may have replaced the screen on taking the session.
    if (!self)
        return taken;
    if (!taken) {
        // The number may have changed on the server, but this session was not kept: no success.
        m_failure = AuthV2Strings::of(language()).errGeneric();
        refresh();
        return false;
    }
    const QJsonValue phone =
        session.value(QLatin1String("user")).toObject().value(QLatin1String("phone"));
    // The number in the session wins; without one, the typed number is shown.
    m_confirmed = phone.isString() ? phone.toString() : typed;
    // With both challenges cleared, only m_confirmed is left to select the success stage.
    m_codeChallenge.reset();
    m_reverseChallenge.reset();
    refresh();
    return true;
}

void PhoneChangeScreen::restart()
{
    // Back to the form; the typed number stays in its field.
    m_codeChallenge.reset();
    m_reverseChallenge.reset();
    refresh();
}

QString PhoneChangeScreen::describe(const std::exception_ptr &failure) const
{
    const AuthV2Strings &s = AuthV2Strings::of(language());
    try {
        std::rethrow_exception(failure);
    } catch (const AuthV2Exception &e) {
        // Network failures get their own text; changeError maps the other codes, and the generic
        // text stands for any code it does not know.
        if (e.network)
            return s.errNetwork();
        return s.changeError(e.code).value_or(s.errGeneric());
    } catch (const std::exception &e) {
        qWarning().noquote() << "[account] phone change failed:" << e.what();
    } catch (...) {
    }
    return s.errGeneric();
}

// ---- PhoneChangeTile ------------------------------------------------------------------------

PhoneChangeTile::PhoneChangeTile(AuthV2Api *api, std::optional<QString> currentPhone,
                                 PhoneChangeScreen::OnDone onChanged, QWidget *parent)
    : QWidget(parent), m_api(api), m_currentPhone(std::move(currentPhone)),
      m_onChanged(std::move(onChanged))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_entry =
        new AccountListEntry(QStringLiteral("phone-change-tile"), QStringLiteral("\u260E"), this);
    m_entry->setSubtitleLeftToRight(true);
    connect(m_entry, &QPushButton::clicked, this, &PhoneChangeTile::open);
    column->addWidget(m_entry);
    // The entry is drawn once now and again when loadMethods learns whether phone change is
    // offered.
    refresh();
    startStep(loadMethods());
}

QCoro::Task<> PhoneChangeTile::loadMethods()
{
    QPointer<PhoneChangeTile> self(this);
    AuthV2Api *api = m_api;
    // Never fails: no answer counts as no phone change.
    const AuthMethods methods = co_await api->methods();
    if (!self)
        co_return;
    m_offered = methods.phoneChange;
    refresh();
    // loaded is emitted after the entry's visibility has been set.
    Q_EMIT loaded();
}

void PhoneChangeTile::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

void PhoneChangeTile::refresh()
{
    m_entry->setVisible(m_offered);
    const QString phone =
        m_currentPhone && !m_currentPhone->isEmpty() ? localPhone(*m_currentPhone) : QString();
    m_entry->setContent(AuthV2Strings::of(uiLang(this)).changePhone(), phone);
}

void PhoneChangeTile::open()
{
    auto *screen =
        new PhoneChangeScreen(m_api, m_currentPhone, PhoneFlowMode::change, false, m_onChanged);
    // The screen is pushed as a page; its done button pops that page again.
    startStep(pushPage(this, screen));
}
