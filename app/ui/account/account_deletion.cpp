/*
 * Shows the account deletion flow as one screen whose panel is rebuilt from its state fields:
 * build() picks the loading spinner, the points-loss question, the deleted notice, the reverse SMS
 * challenge, the code challenge or the preview, in that order of priority. load() fetches the
 * preview. start(), confirm() and finalizeLoss() each send one server step through run(), which
 * handles busy and failure. A reverse challenge is polled by a repeating timer that calls check().
 * Server outcomes go through apply(), which clears the challenges and rebuilds. Each coroutine
 * holds a QPointer to the screen and an attempt or sequence number, so a reply that arrives after
 * the screen is gone or after the user has moved on is dropped. The tile at the end opens a fresh
 * screen on each click.
 */
#include "ui/account/account_deletion.h"

#include "data/auth_v2_api.h"
#include "data/start_step.h"
#include "l10n/language.h"
#include "l10n/tables/deletion_strings.h"
#include "packages/auth/reverse_verify_view.h"
#include "theme/qm_theme.h"
#include "ui/account/legal_links.h"
#include "ui/kit/bidi_text.h"
#include "ui/kit/error_line.h"
#include "ui/kit/label.h"
#include "ui/kit/navigator.h"
#include "ui/kit/page_frame.h"
#include "ui/kit/run_write.h"
#include "ui/kit/spacing.h"
#include "ui/kit/spinner.h"

#include <QCheckBox>
#include <QDebug>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A box with a border in the error colour and rounded corners.
QFrame *dangerBox(const QString &key, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(key);
    // The QFrame#name selector confines the border to this box, since labels placed inside it are
    // QFrames too and would otherwise pick up the same border.
    box->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 12px; }")
                           .arg(key, QmThemeContext::qm(parent).danger.name()));
    auto *column = new QVBoxLayout(box);
    setPadding(column, Pad::warning);
    column->setSpacing(6);
    return box;
}

BusyButton *dangerButton(const QString &key, QWidget *parent)
{
    auto *button = new BusyButton(key, parent);
    const QmColors &qm = QmThemeContext::qm(parent);
    // Enabled buttons use the danger colour pair; while disabled (busy, unchecked acknowledgement,
    // or an incomplete code) they use the tint and muted colours instead.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; }"
                       "QPushButton:disabled { background-color: %3; color: %4; }")
            .arg(qm.danger.name(), qm.onDanger.name(), qm.tint.name(), qm.muted.name()));
    return button;
}

QVBoxLayout *panelColumn(QWidget *panel)
{
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    return column;
}

bool isSixDigits(const QString &code)
{
    // Compiled once and anchored to the whole string: "123456" matches, while "12345", "1234567"
    // and "12a456" do not.
    static const QRegularExpression six(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6}")));
    return six.match(code).hasMatch();
}

} // namespace

AccountDeletionScreen::AccountDeletionScreen(AuthV2Api *api, std::optional<QString> phone,
                                             OnDeleted onDeleted, QWidget *parent)
    : QWidget(parent), m_api(api), m_phone(std::move(phone)), m_onDeleted(std::move(onDeleted)),
      m_poll(new QTimer(this))
{
    setObjectName(QStringLiteral("account-delete-screen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_page = new PageFrame(QString(), this, {.maxWidth = 560});
    m_page->body()->setSpacing(16);
    outer->addWidget(m_page);
    m_error = new ErrorLine(QStringLiteral("delete-error"), m_page);
    m_page->body()->addWidget(m_error);

    // The screen creates and owns the field once, and each build of the code panel borrows it. Its
    // text therefore survives rebuilds caused by busy changes or locale changes.
    m_codeField = new QLineEdit(this);
    m_codeField->setObjectName(QStringLiteral("delete-code"));
    m_codeField->setMaxLength(6);
    m_codeField->setInputMethodHints(Qt::ImhDigitsOnly);
    // Fixed left-to-right direction and absolute left alignment keep the digits in typing order
    // even when the interface runs right to left.
    m_codeField->setLayoutDirection(Qt::LeftToRight);
    m_codeField->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_codeField->hide();
    connect(m_codeField, &QLineEdit::textChanged, this, &AccountDeletionScreen::updateConfirm);

    // Each tick starts a status check; check() returns at once when no reverse challenge is held,
    // so a tick left over after the challenge ends does nothing.
    connect(m_poll, &QTimer::timeout, this, [this] { startStep(check()); });
    build();
    // m_loading starts true, so the build above shows the spinner until load() answers.
    startStep(load());
}

QString AccountDeletionScreen::language() const
{
    return uiLang(this);
}

bool AccountDeletionScreen::hasPhone() const
{
    return m_phone && !m_phone->isEmpty();
}

std::optional<qint64> AccountDeletionScreen::acceptedLoss() const
{
    // The minor-unit forfeit is sent as the accepted loss only when there is one: 0 gives nullopt,
    // so the server is not told that any loss was accepted.
    if (m_preview.forfeitPointsMinor >= 1)
        return m_preview.forfeitPointsMinor;
    return std::nullopt;
}

void AccountDeletionScreen::changeEvent(QEvent *event)
{
    // Panel texts are taken from the language at build time, so a locale or direction change needs
    // a full rebuild.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange)
        build();
    QWidget::changeEvent(event);
}

// ---- building -------------------------------------------------------------------------------

void AccountDeletionScreen::build()
{
    const DeletionStrings s = DeletionStrings::forLanguage(language());
    m_page->setTitle(s.title());
    // Once the account is gone, the only way out is the Done button.
    m_page->setBackAllowed(!m_deleted);
    m_error->setError(m_failure.value_or(QString()));

    QWidget *host = m_page;
    // The code field outlives the panels: typing never loses its place.
    m_codeField->hide();
    // The field must leave the old panel before that panel is deleted, or it would be destroyed
    // with it as a child.
    m_codeField->setParent(this);
    if (m_content) {
        // The old panel may hold the button whose click led here: let it finish first.
        m_content->hide();
        m_content->deleteLater();
    }
    // Checked in priority order. The preview is the fallback, and it also carries the blockers and
    // expired states.
    QWidget *next = nullptr;
    if (m_loading) {
        next = new QWidget(host);
        auto *column = panelColumn(next);
        auto *progress = new Spinner(32, next);
        progress->setObjectName(QStringLiteral("delete-loading"));
        column->addWidget(progress, 0, Qt::AlignHCenter);
    } else if (m_question) {
        next = buildQuestion(host);
    } else if (m_deleted) {
        next = buildDeleted(host);
    } else if (m_reverseChallenge) {
        next = buildReverse(host);
    } else if (m_codeChallenge) {
        next = buildCode(host);
    } else {
        next = buildPreview(host);
    }
    m_content = next;
    // Below the error line.
    m_page->body()->insertWidget(1, next);
    next->show();
    // buildCode leaves the confirm button's enabled state to this call, which requires not busy
    // and exactly six digits.
    updateConfirm();
}

QWidget *AccountDeletionScreen::buildQuestion(QWidget *parent)
{
    const DeletionStrings s = DeletionStrings::forLanguage(language());
    const QmColors &qm = QmThemeContext::qm(this);
    auto *panel = new QWidget(parent);
    auto *column = panelColumn(panel);
    column->addWidget(accountGlyph(QStringLiteral("\u26A0"), 48, qm.danger, panel));
    auto *title =
        label(s.lossTitle(m_question->points), QmTextStyle::titleLarge, 700, Wrap::yes, panel);
    title->setObjectName(QStringLiteral("delete-loss-title"));
    QmThemeContext::setColorRole(title, "danger");
    column->addWidget(title);
    column->addWidget(label(s.lossBody(), QmTextStyle::bodyMedium, 0, Wrap::yes, panel));
    auto *confirm = dangerButton(QStringLiteral("delete-loss-confirm"), panel);
    confirm->setLabel(s.lossConfirm());
    confirm->setBusy(m_busy);
    // Disabled while busy so that a second click cannot send the ticket twice.
    confirm->setEnabled(!m_busy);
    connect(confirm, &QPushButton::clicked, this, &AccountDeletionScreen::finalizeLoss);
    column->addWidget(confirm);
    addBack(panel, column);
    return panel;
}

QWidget *AccountDeletionScreen::buildDeleted(QWidget *parent)
{
    const DeletionStrings s = DeletionStrings::forLanguage(language());
    auto *panel = new QWidget(parent);
    auto *column = panelColumn(panel);
    column->addWidget(
        accountGlyph(QStringLiteral("\u2713"), 72, QmThemeContext::qm(this).brand, panel));
    auto *text = new BidiText(s.deleted(), panel, Qt::AlignCenter);
    text->setObjectName(QStringLiteral("account-deleted"));
    QmThemeContext::setTextStyle(text, QmTextStyle::titleMedium);
    column->addWidget(text);
    auto *done = accountButton(QStringLiteral("account-deleted-done"), nullptr, panel);
    done->setText(s.done());
    // finish() closes every page, including this screen, before signing out.
    connect(done, &QPushButton::clicked, this, [this] { startStep(finish()); });
    column->addWidget(done);
    return panel;
}

QWidget *AccountDeletionScreen::buildReverse(QWidget *parent)
{
    const DeletionStrings s = DeletionStrings::forLanguage(language());
    auto *panel = new QWidget(parent);
    auto *column = panelColumn(panel);
    // The user is asked to text the given body to the receiver number; the server then sees the
    // message, and the poll picks it up.
    auto *send =
        label(s.sendSms(m_reverseChallenge->smsBody, localPhone(m_reverseChallenge->receiverPhone)),
              QmTextStyle::bodyLarge, 0, Wrap::yes, panel);
    send->setObjectName(QStringLiteral("delete-send-sms"));
    column->addWidget(send);
    auto *code = new BidiText(m_reverseChallenge->code, panel, Qt::AlignCenter);
    code->setObjectName(QStringLiteral("delete-sms-code"));
    // The code is shown left to right so its characters read in the order they must be sent.
    code->setLayoutDirection(Qt::LeftToRight);
    QmThemeContext::setTextStyle(code, QmTextStyle::headlineLarge, 700);
    column->addWidget(code);
    auto *open = accountButton(QStringLiteral("delete-open-sms"), nullptr, panel);
    open->setText(QStringLiteral("\u2709  ") + s.openSms());
    connect(open, &QPushButton::clicked, this, &AccountDeletionScreen::openSms);
    column->addWidget(open);
    auto *waiting = new BidiText(s.waiting(), panel, Qt::AlignCenter);
    waiting->setObjectName(QStringLiteral("delete-waiting"));
    QmThemeContext::setTextStyle(waiting, QmTextStyle::bodySmall);
    QmThemeContext::setColorRole(waiting, "muted");
    column->addWidget(waiting);
    addBack(panel, column);
    return panel;
}

QWidget *AccountDeletionScreen::buildCode(QWidget *parent)
{
    const DeletionStrings s = DeletionStrings::forLanguage(language());
    auto *panel = new QWidget(parent);
    auto *column = panelColumn(panel);
    auto *sent = label(s.codeSent(localPhone(m_codeChallenge->phone)), QmTextStyle::bodyLarge, 0,
                       Wrap::yes, panel);
    sent->setObjectName(QStringLiteral("delete-code-sent"));
    column->addWidget(sent);
    // The qualified call is needed because the variable being declared is also called label and
    // already hides the helper inside its own initializer.
    QLabel *label = ::label({}, QmTextStyle::labelLarge, 0, Wrap::no, panel);
    label->setText(s.codeLabel());
    label->setBuddy(m_codeField);
    column->addWidget(label);
    // Borrowed from the screen. build() takes it back before this panel is deleted.
    m_codeField->setParent(panel);
    m_codeField->setEnabled(!m_busy);
    column->addWidget(m_codeField);
    m_codeField->show();
    BusyButton *confirm = dangerButton(QStringLiteral("delete-confirm"), panel);
    confirm->setLabel(s.confirm());
    confirm->setBusy(m_busy);
    connect(confirm, &QPushButton::clicked, this, &AccountDeletionScreen::confirm);
    column->addWidget(confirm);
    // Kept so that textChanged on the field can enable or disable this button through
    // updateConfirm().
    m_confirmButton = confirm;
    addBack(panel, column);
    return panel;
}

QWidget *AccountDeletionScreen::buildPreview(QWidget *parent)
{
    const DeletionStrings s = DeletionStrings::forLanguage(language());
    auto *panel = new QWidget(parent);
    auto *column = panelColumn(panel);
    column->addWidget(label(s.intro(), QmTextStyle::bodyLarge, 600, Wrap::yes, panel));
    column->addWidget(label(s.erased(), QmTextStyle::bodyMedium, 0, Wrap::yes, panel));
    column->addWidget(label(s.kept(), QmTextStyle::bodyMedium, 0, Wrap::yes, panel));

    // Set when an outcome reported expiry. Only restart() clears it.
    if (m_expired) {
        auto *expired = label(s.expired(), QmTextStyle::bodyMedium, 0, Wrap::yes, panel);
        expired->setObjectName(QStringLiteral("delete-expired"));
        QmThemeContext::setColorRole(expired, "danger");
        column->addWidget(expired);
    }

    // A non-empty blocker list replaces the start path. An unset or empty list lets the user go
    // on.
    if (m_blockers && !m_blockers->isEmpty()) {
        QFrame *box = dangerBox(QStringLiteral("delete-blockers"), panel);
        auto *title = label(s.blockedTitle(), QmTextStyle::bodyMedium, 700, Wrap::yes, box);
        QmThemeContext::setColorRole(title, "danger");
        box->layout()->addWidget(title);
        for (const QString &code : *m_blockers) {
            // Each server code is shown with its translated text when one exists, otherwise as the
            // raw code, so an unknown blocker still appears.
            auto *line = label(QStringLiteral("• ") + s.blocker(code).value_or(code),
                               QmTextStyle::bodyMedium, 0, Wrap::yes, box);
            line->setObjectName(QStringLiteral("delete-blocker-") + code);
            box->layout()->addWidget(line);
        }
        column->addWidget(box);
        auto *again = accountButton(QStringLiteral("delete-retry"), "outlined", panel);
        again->setText(s.again());
        again->setEnabled(!m_busy);
        connect(again, &QPushButton::clicked, this, [this] {
            // The spinner is shown before the new request, and load() bumps the sequence so that
            // any earlier preview reply is ignored.
            m_loading = true;
            build();
            startStep(load());
        });
        column->addWidget(again);
    } else if (hasPhone() || m_preview.confirmWith == QLatin1String("GOOGLE")) {
        const qint64 points = m_preview.forfeitPoints;
        if (points > 0) {
            QFrame *box = dangerBox(QStringLiteral("delete-forfeit"), panel);
            auto *text = label(s.forfeit(points), QmTextStyle::bodyMedium, 700, Wrap::yes, box);
            QmThemeContext::setColorRole(text, "danger");
            box->layout()->addWidget(text);
            column->addWidget(box);
        }
        if (m_preview.cancelledApplications > 0) {
            auto *apps = label(s.cancelApps(), QmTextStyle::bodyMedium, 0, Wrap::yes, panel);
            apps->setObjectName(QStringLiteral("delete-cancel-apps"));
            column->addWidget(apps);
        }
        // The text follows the point count: 0 gives the plain acknowledgement, while 250 gives the
        // one that names 250 points.
        auto *ack = new QCheckBox(points < 1 ? s.ack() : s.ackPoints(points), panel);
        ack->setObjectName(QStringLiteral("delete-ack"));
        QmThemeContext::setTextStyle(ack, QmTextStyle::bodyMedium);
        ack->setChecked(m_acknowledged);
        // The state lives in m_acknowledged so it survives rebuilds. Rebuilding from inside the
        // checkbox's own signal is possible because build() only schedules the old panel's
        // deletion.
        connect(ack, &QCheckBox::toggled, this, [this](bool on) {
            m_acknowledged = on;
            build();
        });
        column->addWidget(ack);
        // Only phone accounts get a start button. Google-only accounts see the hint together with
        // the unsupported notice.
        if (hasPhone()) {
            BusyButton *startButton = dangerButton(QStringLiteral("delete-start"), panel);
            startButton->setLabel(s.start());
            startButton->setBusy(m_busy);
            startButton->setEnabled(!m_busy && m_acknowledged);
            connect(startButton, &QPushButton::clicked, this, &AccountDeletionScreen::start);
            column->addWidget(startButton);
        } else {
            auto *hint = label(s.googleConfirm(), QmTextStyle::bodyMedium, 0, Wrap::yes, panel);
            hint->setObjectName(QStringLiteral("delete-google-hint"));
            column->addWidget(hint);
            auto *unsupported =
                label(s.googleUnsupported(), QmTextStyle::bodyMedium, 0, Wrap::yes, panel);
            unsupported->setObjectName(QStringLiteral("delete-google-unsupported"));
            QmThemeContext::setColorRole(unsupported, "danger");
            column->addWidget(unsupported);
        }
    } else {
        auto *noPhone = label(s.noPhone(), QmTextStyle::bodyMedium, 0, Wrap::yes, panel);
        noPhone->setObjectName(QStringLiteral("delete-no-phone"));
        QmThemeContext::setColorRole(noPhone, "danger");
        column->addWidget(noPhone);
    }
    column->addWidget(new LegalLinksTiles(panel));
    return panel;
}

void AccountDeletionScreen::addBack(QWidget *panel, QVBoxLayout *column)
{
    auto *back = accountButton(QStringLiteral("delete-back"), "text", panel);
    back->setText(DeletionStrings::forLanguage(language()).back());
    // Leaving in the middle of a request is blocked; restart() would otherwise drop a reply the
    // user is still waiting on.
    back->setEnabled(!m_busy);
    connect(back, &QPushButton::clicked, this, &AccountDeletionScreen::restart);
    column->addWidget(back, 0, Qt::AlignHCenter);
}

void AccountDeletionScreen::updateConfirm()
{
    if (!m_confirmButton)
        return;
    // Called on every keystroke and after each build. Once the code panel is gone, the guarded
    // pointer may be null and the call does nothing.
    m_confirmButton->setEnabled(!m_busy && isSixDigits(m_codeField->text().trimmed()));
}

// ---- steps ----------------------------------------------------------------------------------

QCoro::Task<> AccountDeletionScreen::load()
{
    QPointer<AccountDeletionScreen> self(this);
    // A retry made while this request is in flight raises the counter, so only the newest reply
    // fills the preview.
    const quint64 sequence = ++m_loadSequence;
    AuthV2Api *api = m_api;
    try {
        // The API pointer is copied before suspending, and members are read again only after self
        // shows the screen still exists.
        const QJsonObject reply = co_await api->deletionPreview();
        if (!self || sequence != m_loadSequence)
            co_return;
        m_blockers = previewBlockers(reply);
        // The preview is parsed with the known phone, so hasPhone() and the preview agree on the
        // path offered.
        m_preview = DeletionPreviewInfo::parse(reply, m_phone);
        m_loading = false;
        build();
    } catch (const std::exception &e) {
        if (!self || sequence != m_loadSequence)
            co_return;
        qInfo().noquote() << "[account] deletion preview failed:" << e.what();
        // On failure the preview stays at its default values and the error line explains why.
        m_loading = false;
        setFailure(DeletionStrings::forLanguage(language()).errGeneric());
    } catch (...) {
        if (!self || sequence != m_loadSequence)
            co_return;
        m_loading = false;
        setFailure(DeletionStrings::forLanguage(language()).errGeneric());
    }
}

void AccountDeletionScreen::setFailure(std::optional<QString> failure)
{
    m_failure = std::move(failure);
    // Rebuilding here is what makes the error line show or clear.
    build();
}

QCoro::Task<> AccountDeletionScreen::run(std::function<QCoro::Task<>()> action)
{
    // describe() turns a thrown failure into the text for the error line, and build() is passed in
    // as the rebuild step.
    return runWrite(
        this, m_busy, m_failure, std::move(action),
        [this](const std::exception_ptr &failure) { return describe(failure); },
        [this] { build(); });
}

void AccountDeletionScreen::start()
{
    // The same checks that disable the button, repeated so that a late or duplicate click does
    // nothing.
    if (m_busy || !m_acknowledged || !hasPhone())
        return;
    startStep(run([this] { return startSteps(); }));
}

QCoro::Task<> AccountDeletionScreen::startSteps()
{
    QPointer<AccountDeletionScreen> self(this);
    // A new attempt number makes replies from any earlier attempt stale.
    const quint64 attempt = ++m_attempt;
    AuthV2Api *api = m_api;
    const Challenge challenge = co_await api->deletionStart();
    if (!self || attempt != m_attempt)
        co_return;
    if (const auto *reverse = std::get_if<ReverseChallenge>(&challenge)) {
        m_reverseChallenge = *reverse;
        // The server's interval is scaled by m_pollSecond: an interval of 3 with the default 1000
        // ms gives a repeating 3000 ms timer.
        m_poll->start(int(reverse->pollInterval.count() * m_pollSecond.count()));
    } else {
        m_codeChallenge = std::get<EnterCodeChallenge>(challenge);
        // A fresh code challenge starts with an empty field, so a code left from an earlier
        // challenge is not offered for confirmation.
        m_codeField->clear();
    }
    // run() rebuilds when it clears busy.
}

QCoro::Task<> AccountDeletionScreen::check()
{
    if (!m_reverseChallenge)
        co_return;
    QPointer<AccountDeletionScreen> self(this);
    // The attempt is read but not raised, so overlapping ticks share it; the first outcome that
    // apply() accepts raises it and drops the rest.
    const quint64 attempt = m_attempt;
    const ReverseChallenge challenge = *m_reverseChallenge;
    const std::optional<qint64> accepted = acceptedLoss();
    AuthV2Api *api = m_api;
    try {
        const QJsonObject outcome = co_await api->deletionStatus(challenge, accepted);
        // An earlier tick's answer, or one for an attempt the user has left.
        if (!self || attempt != m_attempt)
            co_return;
        apply(outcome);
    } catch (const std::exception &e) {
        // The next tick asks again.
        qDebug().noquote() << "[account] deletion status failed:" << e.what();
    } catch (...) {
    }
}

void AccountDeletionScreen::confirm()
{
    if (m_busy || !m_codeChallenge || !isSixDigits(m_codeField->text().trimmed()))
        return;
    // Values are copied into the step, so the request uses the challenge and code as they were at
    // the click.
    const QString challengeId = m_codeChallenge->challengeId;
    const QString code = m_codeField->text().trimmed();
    startStep(run([this, challengeId, code] { return confirmSteps(challengeId, code); }));
}

QCoro::Task<> AccountDeletionScreen::confirmSteps(QString challengeId, QString code)
{
    QPointer<AccountDeletionScreen> self(this);
    const quint64 attempt = m_attempt;
    const std::optional<qint64> accepted = acceptedLoss();
    AuthV2Api *api = m_api;
    const QJsonObject outcome = co_await api->deletionConfirm(challengeId, code, accepted);
    if (!self || attempt != m_attempt)
        co_return;
    apply(outcome);
}

void AccountDeletionScreen::finalizeLoss()
{
    if (m_busy || !m_question)
        return;
    // The ticket is copied so that the step still has it after apply() or a refusal resets the
    // question.
    startStep(run([this, ticket = m_question->ticket] { return finalizeSteps(ticket); }));
}

QCoro::Task<> AccountDeletionScreen::finalizeSteps(QString ticket)
{
    QPointer<AccountDeletionScreen> self(this);
    const quint64 attempt = m_attempt;
    AuthV2Api *api = m_api;
    try {
        const QJsonObject outcome = co_await api->deletionFinalize(ticket);
        if (!self || attempt != m_attempt)
            co_return;
        apply(outcome);
    } catch (const AuthV2Exception &e) {
        // A refused ticket ends the question: back to the preview with the error line.
        if (self && attempt == m_attempt && e.code == QLatin1String("TICKET_INVALID")) {
            // Raising the attempt drops any other reply still pending for the question. Rethrowing
            // lets run() show the expired text that describe() gives for this code.
            m_question.reset();
            ++m_attempt;
        }
        throw;
    }
}

void AccountDeletionScreen::apply(const QJsonObject &outcome)
{
    const std::optional<DeletionOutcome> parsed = parseDeletionOutcome(outcome);
    // An outcome that cannot be parsed changes nothing: the challenge, the timer and the attempt
    // all stay as they were.
    if (!parsed)
        return;
    stopPolling();
    ++m_attempt;
    m_codeChallenge.reset();
    m_reverseChallenge.reset();
    m_question.reset();
    switch (parsed->result) {
    case DeletionResult::deleted:
        m_deleted = true;
        break;
    case DeletionResult::blocked:
        // The preview then shows these blockers along with the retry button.
        m_blockers = parsed->blockers;
        break;
    case DeletionResult::expired:
        m_expired = true;
        break;
    case DeletionResult::confirmPointsLoss:
        // The same reply carries the ticket and the points for the extra question.
        m_question = PointsLossQuestion::parse(outcome);
        break;
    }
    build();
}

void AccountDeletionScreen::restart()
{
    // Back keeps the preview, the blockers and the acknowledgement, but drops every challenge and
    // the expired notice.
    stopPolling();
    ++m_attempt;
    m_codeChallenge.reset();
    m_reverseChallenge.reset();
    m_question.reset();
    m_expired = false;
    // Also clears the error line and rebuilds into the preview.
    setFailure(std::nullopt);
}

void AccountDeletionScreen::stopPolling()
{
    m_poll->stop();
}

QCoro::Task<> AccountDeletionScreen::finish()
{
    // Nothing of `this` is used once the pages are closed: this screen is one of them.
    const OnDeleted onDeleted = m_onDeleted;
    QWidget *window = this->window();
    // topPage() is asked again after each pop, until no page is left above the window.
    for (QWidget *top = topPage(window); top; top = topPage(window))
        popPage(top);
    if (!onDeleted)
        co_return;
    try {
        co_await onDeleted();
    } catch (const std::exception &e) {
        qWarning().noquote() << "[account] sign-out after deletion failed:" << e.what();
    } catch (...) {
    }
}

void AccountDeletionScreen::openSms()
{
    if (!m_reverseChallenge)
        return;
    // The link comes from the server: only a messaging link is handed to the system.
    const QUrl link(m_reverseChallenge->androidLink);
    // Any other scheme is logged and ignored, so a server link cannot open arbitrary handlers.
    if (!isMessagingLink(link)) {
        qWarning() << "[account] messaging link with another scheme not opened";
        return;
    }
    QDesktopServices::openUrl(link);
}

QString AccountDeletionScreen::describe(const std::exception_ptr &failure) const
{
    const DeletionStrings s = DeletionStrings::forLanguage(language());
    try {
        // Rethrowing the stored exception lets the catch clauses below choose the text by its type
        // and code.
        std::rethrow_exception(failure);
    } catch (const AuthV2Exception &e) {
        const QString &code = e.code;
        if (code == QLatin1String("PHONE_REQUIRED"))
            return s.noPhone();
        if (code == QLatin1String("OTP_INVALID"))
            return s.errCode();
        if (code == QLatin1String("GOOGLE_TOKEN_INVALID") ||
            code == QLatin1String("GOOGLE_MISMATCH"))
            return s.errGoogle();
        if (code == QLatin1String("TICKET_INVALID"))
            return s.expired();
        // All three rate-limit codes share one message.
        if (code == QLatin1String("OTP_TOO_SOON") || code == QLatin1String("OTP_TOO_MANY") ||
            code == QLatin1String("OTP_LOCKED"))
            return s.errTooSoon();
    } catch (const std::exception &e) {
        qWarning().noquote() << "[account] deletion step failed:" << e.what();
    } catch (...) {
    }
    // Unknown server codes and non-standard exceptions fall through to the generic text; only
    // standard exceptions other than AuthV2Exception are logged.
    return s.errGeneric();
}

// ---- AccountDeletionTile --------------------------------------------------------------------

AccountDeletionTile::AccountDeletionTile(AuthV2Api *api, std::optional<QString> phone,
                                         OnDeleted onDeleted, QWidget *parent)
    : QWidget(parent), m_api(api), m_phone(std::move(phone)), m_onDeleted(std::move(onDeleted))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_entry = new AccountListEntry(QStringLiteral("account-delete-tile"),
                                   QStringLiteral("\U0001F5D1"), this);
    connect(m_entry, &QPushButton::clicked, this, [this] {
        // Each click builds a new screen from the tile's API, phone and callback, so every visit
        // starts with a fresh preview load.
        startStep(pushPage(this, new AccountDeletionScreen(m_api, m_phone, m_onDeleted)));
    });
    column->addWidget(m_entry);
    refresh();
}

void AccountDeletionTile::changeEvent(QEvent *event)
{
    // Unlike the screen, the tile reacts to language changes as well as locale changes, since its
    // only text is the entry label.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

void AccountDeletionTile::refresh()
{
    m_entry->setContent(DeletionStrings::forLanguage(uiLang(this)).tile(), QString(),
                        QmThemeContext::qm(this).danger, true);
}
