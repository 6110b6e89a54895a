/*
 * Lays out the sign-in screen as a phone stage, a code stage and a slot for a reverse-SMS view. It
 * shows one of them according to the AuthController's stage and reverse challenge. Every change of
 * the controller or of the language runs refresh. Refresh first syncs the resend countdown and the
 * reverse view, then rewrites every text, enables controls by the busy flag, and moves the
 * keyboard focus. Each user action checks busy and hands a controller coroutine to startStep. Its
 * outcome comes back only through the controller's changed signal.
 */
#include "ui/login_screen.h"

#include "config/env.h"
#include "data/start_step.h"
#include "l10n/app_l10n.h"
#include "l10n/bidi_runs.h"
#include "l10n/tables/account_strings.h"
#include "l10n/tables/auth_v2_strings.h"
#include "l10n/tables/login_texts.h"
#include "state/auth_controller.h"
#include "state/locale_controller.h"
#include "theme/qm_theme.h"
#include "ui/kit/bidi_text.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/error_line.h"
#include "ui/kit/label.h"
#include "ui/kit/spacing.h"
#include "ui/language_menu.h"
#include "ui/login_staff_code.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The column's widest, padding included.
constexpr int kColumnWidth = 420;

// Keys the button by object name. With a variant, it also sets the qmVariant property to that
// text.
QPushButton *newButton(QWidget *parent, const char *key, const char *variant = nullptr)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(key));
    if (variant)
        button->setProperty("qmVariant", QString::fromLatin1(variant));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLineEdit *newField(QWidget *parent, const char *key)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(key));
    // Numbers are typed and read left to right in every language.
    field->setLayoutDirection(Qt::LeftToRight);
    // AlignAbsolute keeps left as the physical left, so the text does not flip to the right edge
    // under a right-to-left parent.
    field->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    return field;
}
} // namespace

LoginScreen::LoginScreen(AuthController *auth, LocaleController *locale, LoginScreenTiming timing,
                         QWidget *parent)
    : PageFrame(QString(), parent,
                {.maxWidth = kColumnWidth, .header = false, .spacing = 16, .padding = Pad::screen}),
      m_auth(auth), m_locale(locale), m_timing(std::move(timing)),
      m_countdownTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("login-screen"));

    auto *titleBar = new QWidget;
    auto *titleRow = new QHBoxLayout(titleBar);
    setPadding(titleRow, Pad::titleBar);
    m_appTitle = label({}, QmTextStyle::titleMedium, 700, Wrap::yes, titleBar);
    // The label is made wrapping and then told not to wrap, so a long title stays on one line
    // beside the language menu.
    m_appTitle->setWordWrap(false);
    titleRow->addWidget(m_appTitle, 1);
    m_languageMenu = new LanguageMenu(locale, titleBar);
    titleRow->addWidget(m_languageMenu);
    setTopBar(titleBar);
    QVBoxLayout *column = body();

    m_heading = label({}, QmTextStyle::headlineLarge, 700, Wrap::yes);
    m_heading->setObjectName(QStringLiteral("login-heading"));
    column->addWidget(m_heading);
    m_intro = new BidiText(QString());
    m_intro->setObjectName(QStringLiteral("login-intro"));
    QmThemeContext::setTextStyle(m_intro, QmTextStyle::bodyMedium);
    QmThemeContext::setColorRole(m_intro, "muted");
    column->addWidget(m_intro);

    // Phone stage.
    m_phoneStage = new QWidget;
    auto *phone = new QVBoxLayout(m_phoneStage);
    phone->setContentsMargins(0, 0, 0, 0);
    phone->setSpacing(12);
    m_phoneLabel = label({}, QmTextStyle::labelLarge, 0, Wrap::yes, m_phoneStage);
    phone->addWidget(m_phoneLabel);
    m_phoneField = newField(m_phoneStage, "login-phone");
    m_phoneField->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_phoneLabel->setBuddy(m_phoneField);
    connect(m_phoneField, &QLineEdit::returnPressed, this, &LoginScreen::submitPhone);
    phone->addWidget(m_phoneField);
    m_sendButton = new BusyButton(QStringLiteral("login-send"), m_phoneStage);
    connect(m_sendButton, &QPushButton::clicked, this, &LoginScreen::submitPhone);
    phone->addWidget(m_sendButton);
    m_emergencyNote = label({}, QmTextStyle::bodySmall, 0, Wrap::yes, m_phoneStage);
    m_emergencyNote->setObjectName(QStringLiteral("emergency-note"));
    QmThemeContext::setColorRole(m_emergencyNote, "muted");
    phone->addWidget(m_emergencyNote);
    m_emergencyButton = newButton(m_phoneStage, "emergency-continue", "outlined");
    connect(m_emergencyButton, &QPushButton::clicked, this, &LoginScreen::continueUnverified);
    phone->addWidget(m_emergencyButton);
    // The staff code widget calls back with the typed code. submitStaffCode pairs it with the
    // phone field's text.
    m_staffCode =
        new StaffCodeLogin([this](const QString &code) { submitStaffCode(code); }, m_phoneStage);
    m_staffCode->setObjectName(QStringLiteral("staff-code"));
    phone->addWidget(m_staffCode);
    column->addWidget(m_phoneStage);

    // Code stage.
    m_codeStage = new QWidget;
    auto *code = new QVBoxLayout(m_codeStage);
    code->setContentsMargins(0, 0, 0, 0);
    code->setSpacing(12);
    m_codeLabel = label({}, QmTextStyle::labelLarge, 0, Wrap::yes, m_codeStage);
    code->addWidget(m_codeLabel);
    m_codeField = newField(m_codeStage, "login-code");
    makeSixDigitField(m_codeField);
    m_codeLabel->setBuddy(m_codeField);
    connect(m_codeField, &QLineEdit::returnPressed, this, &LoginScreen::submitCode);
    code->addWidget(m_codeField);
    m_verifyButton = new BusyButton(QStringLiteral("login-verify"), m_codeStage);
    connect(m_verifyButton, &QPushButton::clicked, this, &LoginScreen::submitCode);
    code->addWidget(m_verifyButton);
    m_resendButton = newButton(m_codeStage, "login-resend", "outlined");
    connect(m_resendButton, &QPushButton::clicked, this, &LoginScreen::resend);
    code->addWidget(m_resendButton);
    m_changeButton = newButton(m_codeStage, "login-change-number", "text");
    // Connected straight to the controller, with no busy check here. Refresh disables the button
    // while busy instead.
    connect(m_changeButton, &QPushButton::clicked, m_auth, &AuthController::changePhone);
    code->addWidget(m_changeButton, 0, Qt::AlignHCenter);
    // Escape on the code step goes back a step: to the number, as "Change number" does.
    auto *back = new QShortcut(QKeySequence(Qt::Key_Escape), m_codeStage);
    // Escape acts only while the focus is inside the code stage.
    back->setContext(Qt::WidgetWithChildrenShortcut);
    connect(back, &QShortcut::activated, this, [this] {
        // Does nothing while busy or while the stage is hidden, because the button is disabled or
        // invisible then.
        if (m_changeButton->isVisible() && m_changeButton->isEnabled())
            m_changeButton->click();
    });
    column->addWidget(m_codeStage);

    // Holds the single view made by syncReverseView, below the code stage and above the error
    // line.
    m_reverseSlot = new QVBoxLayout;
    m_reverseSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_reverseSlot);

    m_error = new ErrorLine(QStringLiteral("auth-error"));
    column->addWidget(m_error);
    m_refusedUrl = new BidiText(QString());
    m_refusedUrl->setObjectName(QStringLiteral("auth-refused-url"));
    QmThemeContext::setColorRole(m_refusedUrl, "danger");
    column->addWidget(m_refusedUrl);
    m_devHint = label({}, QmTextStyle::bodySmall, 0, Wrap::yes);
    m_devHint->setObjectName(QStringLiteral("dev-otp-hint"));
    QmThemeContext::setColorRole(m_devHint, "muted");
    column->addWidget(m_devHint);

    // The interval comes from the timing, while each tick takes one second off m_countdown.
    m_countdownTimer->setInterval(m_timing.countdownTick);
    connect(m_countdownTimer, &QTimer::timeout, this, &LoginScreen::countdownTick);
    connect(m_auth, &AuthController::changed, this, &LoginScreen::refresh);
    connect(m_locale, &LocaleController::changed, this, &LoginScreen::refresh);
    // Run once here, so texts, visibility and focus are set before the first show.
    refresh();
}

QString LoginScreen::language() const
{
    return m_locale->language();
}

void LoginScreen::showEvent(QShowEvent *event)
{
    PageFrame::showEvent(event);
    // The screen is made before it is put into the window, which drops the focus it took then.
    if (!isAncestorOf(QApplication::focusWidget()))
        focusStage();
    if (!m_methodsRequested) {
        // The choice between a code and reverse SMS follows the server's current methods.
        m_methodsRequested = true;
        // Asked only once per screen, since m_methodsRequested stays true on later shows.
        m_auth->refreshMethods();
    }
}

void LoginScreen::refresh()
{
    // These run first: syncCountdown may reset m_countdown, which the resend button below reads,
    // and syncReverseView may replace the reverse view.
    syncCountdown();
    syncReverseView();

    const QString lang = language();
    const LoginTexts t = LoginTexts::forLanguage(lang);
    const AuthV2Strings &s = AuthV2Strings::of(lang);
    const AuthMethods methods = m_auth->methods();
    const std::optional<OtpChallenge> challenge = m_auth->challenge();
    const bool busy = m_auth->busy();
    // m_wasBusy still holds the last refresh's value here, so this runs only on the refresh where
    // busy turns on.
    if (busy && !m_wasBusy) {
        // Before its field is disabled and gives the keyboard away.
        QWidget *typing = QApplication::focusWidget();
        // Only a line edit inside this screen is remembered. Focus elsewhere leaves it null, so
        // focusStage is used when the request ends.
        m_typingIn = qobject_cast<QLineEdit *>(typing) && isAncestorOf(typing) ? typing : nullptr;
    }
    const bool reverse = m_auth->reverseChallenge().has_value();
    // A reverse challenge hides both stages. Without one, the controller's stage picks code or
    // phone.
    const bool codeStage = m_auth->stage() == AuthStage::Code && !reverse;
    const bool phoneStage = m_auth->stage() != AuthStage::Code && !reverse;

    m_appTitle->setText(AppL10n::forLanguage(lang).appTitle());
    m_heading->setText(t.heading());

    m_intro->setVisible(!reverse);
    // With no challenge, an empty phone part is appended to the sentence.
    if (codeStage)
        m_intro->setBidiText(t.codeSentTo() + ltrPart(challenge ? challenge->phone : QString()));
    else
        m_intro->setBidiText(methods.reverseSms ? s.reverseIntro() : t.phoneIntro());

    m_phoneStage->setVisible(phoneStage);
    m_phoneLabel->setText(t.phoneLabel());
    m_phoneField->setAccessibleName(t.phoneLabel());
    m_phoneField->setEnabled(!busy);
    // When the methods include reverse SMS, the send button carries the reverse flow's title and
    // the intro above its text.
    m_sendButton->setLabel(methods.reverseSms ? s.title() : t.sendCode());
    m_sendButton->setBusy(busy);
    m_sendButton->setEnabled(!busy);
    m_emergencyNote->setVisible(methods.emergency);
    m_emergencyNote->setText(s.partnerEmergencyNote());
    m_emergencyButton->setVisible(methods.emergency);
    m_emergencyButton->setText(s.emergencyContinue());
    m_emergencyButton->setEnabled(!busy);
    m_staffCode->setLanguage(lang);
    m_staffCode->setBusy(busy);

    m_codeStage->setVisible(codeStage);
    m_codeLabel->setText(t.codeLabel());
    m_codeField->setAccessibleName(t.codeLabel());
    m_codeField->setEnabled(!busy);
    m_verifyButton->setLabel(t.verify());
    m_verifyButton->setBusy(busy);
    m_verifyButton->setEnabled(!busy);
    // While counting, the button shows the seconds left and stays disabled. For example,
    // resendIn(30), then resendIn(29) on the next tick; resend is enabled only at 0.
    m_resendButton->setText(m_countdown > 0 ? t.resendIn(m_countdown) : t.resend());
    m_resendButton->setEnabled(!busy && m_countdown == 0);
    m_changeButton->setText(t.changeNumber());
    m_changeButton->setEnabled(!busy);

    const std::optional<AuthError> error = m_auth->error();
    if (error) {
        const std::optional<QString> code = m_auth->errorCode();
        // A server error code with its own text wins over the generic text for the error kind. A
        // missing or unknown code falls back to t.error.
        const std::optional<QString> serverText = code ? s.error(*code) : std::nullopt;
        m_error->setError(serverText.value_or(t.error(*error)));
    } else {
        m_error->clearError();
    }
    // The built-in address is used in place of a refused one: that is why nothing answers.
    const bool refused = error == AuthError::Network && Env::refusedApiUrl().has_value();
    m_refusedUrl->setVisible(refused);
    if (refused)
        m_refusedUrl->setBidiText(
            AccountStrings::forLanguage(lang)(QStringLiteral("regRefusedUrl")));

    // The development hint shows only for a challenge marked devSms outside the test environment.
    m_devHint->setVisible(challenge && challenge->devSms && !methods.testEnvironment);
    m_devHint->setText(t.devHint());

    // A stage that appears takes the keyboard, and so does a stage whose request has ended: its
    // disabled field gave the keyboard away meanwhile (a wrong code is typed again at once).
    const int stage = reverse ? 2 : codeStage ? 1 : 0;
    // ended is true only on the refresh where busy turns off, because m_wasBusy is updated right
    // after.
    const bool ended = m_wasBusy && !busy;
    m_wasBusy = busy;
    // A stage change takes precedence over a request's end: the new stage's field gets the focus.
    if (stage != m_shownStage) {
        m_shownStage = stage;
        focusStage();
    } else if (ended) {
        // Focus returns to the line edit typed in before the request if it can take focus again;
        // otherwise it goes to the stage's field.
        if (m_typingIn && m_typingIn->isEnabled() && m_typingIn->isVisible())
            m_typingIn->setFocus();
        else
            focusStage();
    }
}

void LoginScreen::focusStage()
{
    // Stage 2, the reverse view, gets no focus from here.
    if (m_shownStage == 0)
        m_phoneField->setFocus();
    else if (m_shownStage == 1)
        m_codeField->setFocus();
}

void LoginScreen::syncCountdown()
{
    const std::optional<OtpChallenge> challenge = m_auth->challenge();
    // Runs only for a new challenge id. Later refreshes for the same challenge leave the countdown
    // ticking.
    if (!challenge || challenge->challengeId == m_lastChallengeId)
        return;
    m_lastChallengeId = challenge->challengeId;
    // Clears the code typed for the previous challenge.
    m_codeField->clear();
    // A negative resendAfterSeconds counts as 0, which enables resend at once. A value of 60
    // starts 60 ticks.
    m_countdown = std::max(0, challenge->resendAfterSeconds);
    m_countdownTimer->stop();
    if (m_countdown > 0)
        m_countdownTimer->start();
}

void LoginScreen::countdownTick()
{
    // Clamped at 0, so the countdown never goes below zero.
    m_countdown = std::max(0, m_countdown - 1);
    if (m_countdown == 0)
        m_countdownTimer->stop();
    // Refresh redraws the resend button. Its syncCountdown returns at once because the challenge
    // id is unchanged.
    refresh();
}

void LoginScreen::syncReverseView()
{
    const std::optional<ReverseChallenge> challenge = m_auth->reverseChallenge();
    const quint64 attempt = m_auth->reverseAttempt();
    // A new challenge (or a new attempt) always starts a fresh view.
    const QString key =
        challenge ? challenge->requestId + QLatin1Char('#') + QString::number(attempt) : QString();
    // Same key: the view is kept, so repeated refreshes do not rebuild it.
    if (key == m_reverseKey)
        return;
    m_reverseKey = key;
    if (m_reverseView) {
        // The old view may be the one whose callback brought us here: it goes once it returns.
        m_reverseSlot->removeWidget(m_reverseView);
        m_reverseView->hide();
        // Unparented and hidden so it leaves the screen at once, while deleteLater holds off its
        // deletion until control returns to the event loop.
        m_reverseView->setParent(nullptr);
        m_reverseView->deleteLater();
        m_reverseView = nullptr;
    }
    if (!challenge)
        return;
    // The QPointer lets the callbacks do nothing when the controller is gone by the time the view
    // calls them.
    QPointer<AuthController> auth(m_auth);
    auto onVerified = [auth, attempt](const QJsonObject &session) {
        // Passes the attempt this view was made for along with the session. It yields false when
        // the controller no longer exists.
        return auth && auth->adoptV2Session(session, attempt);
    };
    auto onCancel = [auth] {
        if (auth)
            auth->cancelReverse();
    };
    // Parented to the screen, then placed in the slot and shown.
    m_reverseView = new ReverseVerifyView(*challenge, m_auth->v2Api(), false, std::move(onVerified),
                                          std::move(onCancel), m_timing.reverse, this);
    m_reverseSlot->addWidget(m_reverseView);
    m_reverseView->show();
}

void LoginScreen::submitPhone()
{
    // Return presses and clicks during a request are dropped; the field and button are also
    // disabled then.
    if (m_auth->busy())
        return;
    // The coroutine runs to its end on its own, and its outcome reaches the screen through the
    // controller's changed signal.
    startStep(m_auth->requestCode(m_phoneField->text()));
}

void LoginScreen::submitCode()
{
    if (m_auth->busy())
        return;
    startStep(m_auth->verify(m_codeField->text()));
}

void LoginScreen::resend()
{
    // Refused while busy or while the countdown still runs.
    if (m_auth->busy() || m_countdown > 0)
        return;
    const std::optional<OtpChallenge> challenge = m_auth->challenge();
    // Resends to the challenge's phone, not the field's current text. With no challenge, an empty
    // number is sent.
    startStep(m_auth->requestCode(challenge ? challenge->phone : QString()));
}

void LoginScreen::continueUnverified()
{
    if (m_auth->busy())
        return;
    // Uses the phone field's text as it stands, without the code step.
    startStep(m_auth->continueUnverified(m_phoneField->text()));
}

void LoginScreen::submitStaffCode(const QString &code)
{
    if (m_auth->busy())
        return;
    // Staff sign-in sends the phone field's text along with the code.
    startStep(m_auth->signInWithStaffCode(m_phoneField->text(), code));
}
