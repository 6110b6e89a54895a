/*
 * Runs a phone verification by reverse SMS: the user sends a prepared SMS from their phone while
 * the view asks the server for the outcome. build() throws away the whole content panel and makes
 * a new one from member state (outcome, error, mismatch, picker, copy marker, width, manual hint),
 * so handlers only change fields and then call build(). Three timers drive it: a tick for the
 * countdown and local expiry, a poll that runs checkStatus(), and a one-shot timer that clears the
 * copy confirmation. The status, renewal and network-switch coroutines check a QPointer after each
 * await and compare requestId, so answers for a replaced challenge are dropped. Results reach the
 * host only through the onVerified and onCancel callbacks.
 */
#include "packages/auth/reverse_verify_view.h"

#include "data/auth_v2_api.h"
#include "data/start_step.h"
#include "l10n/bidi_runs.h"
#include "l10n/language.h"
#include "l10n/tables/auth_v2_strings.h"
#include "theme/qm_theme.h"
#include "ui/kit/bidi_text.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/label.h"
#include "ui/kit/other_labels.h"
#include "ui/kit/qr_code_view.h"
#include "ui/kit/spacing.h"

#include <QClipboard>
#include <QDebug>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The networks the picker can offer, in the order their buttons appear; the challenge's own
// network is skipped when the buttons are made.
constexpr Operator kOperators[] = {Operator::Ooredoo, Operator::Mobilis, Operator::Djezzy};

// A rounded box tinted with a colour at 8 % behind one text.
class NoteBox : public QWidget
{
public:
    // The content goes into the box's own layout, which reparents it to the box; the padding comes
    // from the kit's note preset.
    NoteBox(QWidget *content, const QColor &color, QWidget *parent = nullptr)
        : QWidget(parent), m_color(color)
    {
        auto *layout = new QVBoxLayout(this);
        setPadding(layout, Pad::note);
        layout->addWidget(content);
    }

protected:
    // Paints only the tinted background; the child widget draws its own text on top of it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_color;
        // Keeps the hue but replaces the alpha with 0.08, whatever alpha the given colour had.
        fill.setAlphaF(0.08);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }

private:
    QColor m_color;
};

// A null variant leaves the theme's qmVariant property unset, and an empty key leaves the
// objectName unset; when set, the objectName serves as the control's stable key.
QPushButton *makeButton(const QString &text, const char *variant, const QString &key,
                        QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    if (variant)
        button->setProperty("qmVariant", QString::fromLatin1(variant));
    if (!key.isEmpty())
        button->setObjectName(key);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A speech bubble: no icon theme is guaranteed on the desktops we run on.
QIcon messageIcon(const QColor &color)
{
    // A transparent 48 by 48 canvas; the send button shows it at 24 by 24.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(4, 6, 40, 28), 8, 8);
    QPainterPath tail;
    tail.moveTo(12, 32);
    tail.lineTo(10, 44);
    tail.lineTo(24, 32);
    tail.closeSubpath();
    // united() merges the bubble and the tail into one path, so their overlap is filled once, with
    // no seam.
    p.fillPath(bubble.united(tail), color);
    // Three dots cut out of the bubble.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(color); // any colour: the clear mode only cuts
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(14 + i * 10, 20), 3, 3);
    return QIcon(pixmap);
}

// Turns whole challenge seconds into milliseconds at a configurable length per second: 5 s with a
// unit of 1000 ms gives 5000 ms, and with a unit of 10 ms gives 50 ms.
std::chrono::milliseconds scaled(std::chrono::seconds seconds, std::chrono::milliseconds unit)
{
    return std::chrono::milliseconds(seconds.count() * unit.count());
}

} // namespace

bool isMessagingLink(const QUrl &url)
{
    // The scheme is compared in lower case, so "SMSTO:" passes as well; an invalid URL fails
    // whatever its scheme.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("sms") || scheme == QLatin1String("smsto"));
}

// The clock, the countdown and polling all start before the first build, so m_startedAt is already
// set when build() calls manualDue().
ReverseVerifyView::ReverseVerifyView(ReverseChallenge challenge, AuthV2Api *client,
                                     bool phoneChangeMode, OnVerified onVerified, OnCancel onCancel,
                                     ReverseVerifyTiming timing, QWidget *parent)
    : QWidget(parent), m_challenge(std::move(challenge)), m_client(client),
      m_phoneChangeMode(phoneChangeMode), m_onVerified(std::move(onVerified)),
      m_onCancel(std::move(onCancel)), m_timing(std::move(timing)), m_tick(new QTimer(this)),
      m_poll(new QTimer(this)), m_copiedTimer(new QTimer(this)), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("rsms-view"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The reference point for the "not arrived" hint; renew() resets it for each new challenge.
    m_startedAt = m_timing.clock();

    m_tick->setInterval(m_timing.tick);
    connect(m_tick, &QTimer::timeout, this, &ReverseVerifyView::tick);
    m_tick->start();

    // Each timeout starts its own checkStatus() coroutine, and a slow answer does not hold back
    // the next poll, so answers can overlap; applyStatus() and deliver() allow for this.
    connect(m_poll, &QTimer::timeout, this, [this] { startStep(checkStatus()); });
    restartPolling();

    m_copiedTimer->setSingleShot(true);
    m_copiedTimer->setInterval(m_timing.copiedFor);
    // Once the confirmation time has passed, a full rebuild gives both copy buttons their plain
    // label again.
    connect(m_copiedTimer, &QTimer::timeout, this, [this] {
        m_copied = Copied::None;
        build();
    });

    build();
}

std::chrono::milliseconds ReverseVerifyView::pollPeriod() const
{
    // The timer's interval in milliseconds, that is, the challenge's pollInterval scaled by
    // pollSecond as restartPolling() set it.
    return std::chrono::milliseconds(m_poll->interval());
}

QString ReverseVerifyView::language() const
{
    return uiLang(this);
}

bool ReverseVerifyView::isWide() const
{
    // Measured on the top-level window, not on this view, against kWideFrom: a window 600 wide
    // counts as wide, one 599 wide does not.
    return window()->width() >= kWideFrom;
}

bool ReverseVerifyView::manualDue() const
{
    // Elapsed milliseconds since m_startedAt, by the injectable clock; with a manualAfter of 30 s
    // the hint is due once 30000 ms have passed.
    const qint64 elapsed = m_startedAt.msecsTo(m_timing.clock());
    return elapsed >= qint64(m_challenge.manualAfter.count()) * 1000;
}

QString ReverseVerifyView::waitingText() const
{
    const AuthV2Strings &s = AuthV2Strings::of(language());
    // Recomputed from the clock on every call, so the countdown follows expiresAt rather than
    // counting ticks.
    const qint64 left = secondsLeft(m_challenge.expiresAt, m_timing.clock());
    return s.waiting() + QStringLiteral(" · ") + s.expiresIn(mmss(left));
}

QString ReverseVerifyView::failureText(const AuthV2Exception &e) const
{
    // Never the bare code: a code without a text of its own reads as the generic failure.
    const AuthV2Strings &s = AuthV2Strings::of(language());
    // A network failure gets its own text, whatever code it carries.
    if (e.network)
        return s.errNetwork();
    return s.error(e.code).value_or(s.errGeneric());
}

void ReverseVerifyView::changeEvent(QEvent *event)
{
    // Texts and layouts are all made in build(), so a rebuild is what picks up a new locale or
    // direction.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange)
        build();
    QWidget::changeEvent(event);
}

void ReverseVerifyView::showEvent(QShowEvent *event)
{
    // The QR code depends on the window's width, which can change without this view's own.
    QWidget *top = window();
    // When the view has moved into another window, the filter moves with it, so only the current
    // top-level window is watched.
    if (top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        top->installEventFilter(this);
    }
    // The window may have crossed kWideFrom while the view was hidden, when no resize reached the
    // filter.
    if (isWide() != m_builtWide)
        build();
    QWidget::showEvent(event);
}

bool ReverseVerifyView::eventFilter(QObject *watched, QEvent *event)
{
    // Rebuilds only when the window crosses between wide and narrow, not on every resize, and
    // passes the event on to the base class.
    if (watched == m_watchedWindow && event->type() == QEvent::Resize && isWide() != m_builtWide)
        build();
    return QWidget::eventFilter(watched, event);
}

// ---- building -------------------------------------------------------------------------------

void ReverseVerifyView::build()
{
    // Recorded before building, so the builders, tick() and eventFilter() all compare against what
    // this build shows.
    m_builtWide = isWide();
    m_builtManual = manualDue();
    QWidget *next = nullptr;
    // Expired, Locked and Failed share one panel; buildEnded() picks its text and buttons from
    // m_outcome.
    switch (m_outcome) {
    case Outcome::Pending:
        next = buildPending();
        break;
    case Outcome::Verified:
        next = buildVerified();
        break;
    case Outcome::Expired:
    case Outcome::Locked:
    case Outcome::Failed:
        next = buildEnded();
        break;
    }
    if (m_content) {
        // The old panel may hold the button whose click led here: let it finish first.
        m_layout->removeWidget(m_content);
        m_content->hide();
        // Detached from the view at once, so it leaves the layout and the view's children, but
        // deleted only when control returns to the event loop.
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = next;
    m_layout->addWidget(next);
    // Shown now, not on the layout's next pass, so the panel never reads as empty.
    next->show();
}

QWidget *ReverseVerifyView::buildVerified()
{
    const AuthV2Strings &s = AuthV2Strings::of(language());
    // Only a centred title, with no controls: what follows is up to the host, which has already
    // received the session.
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    setPadding(column, Pad::panel);
    BidiText *verified = centredLabel(s.verified(), QmTextStyle::titleLarge, 0, panel);
    verified->setObjectName(QStringLiteral("rsms-verified"));
    column->addWidget(verified);
    return panel;
}

QWidget *ReverseVerifyView::buildEnded()
{
    const AuthV2Strings &s = AuthV2Strings::of(language());
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Failed keeps the generic text; Expired and Locked get their own.
    QString endedText = s.errGeneric();
    if (m_outcome == Outcome::Expired)
        endedText = s.expired();
    else if (m_outcome == Outcome::Locked)
        endedText = s.locked();
    auto *ended = label(endedText, QmTextStyle::bodyLarge, 0, Wrap::yes, panel);
    ended->setObjectName(QStringLiteral("rsms-ended"));
    QmThemeContext::setColorRole(ended, "danger");
    column->addWidget(ended);

    // The extra error line is left out for Failed, whose main text is already the generic failure.
    if (m_error && m_outcome != Outcome::Failed) {
        auto *error = label(*m_error, QmTextStyle::bodyMedium, 0, Wrap::yes, panel);
        error->setObjectName(QStringLiteral("rsms-error"));
        QmThemeContext::setColorRole(error, "danger");
        column->addWidget(error);
    }

    // Only an expired request offers a renewal, and its button stays disabled while a renewal
    // runs; back then becomes a secondary text button under it.
    if (m_outcome == Outcome::Expired) {
        auto *renewButton = makeButton(s.retry(), nullptr, QStringLiteral("rsms-renew"), panel);
        renewButton->setEnabled(!m_renewing);
        connect(renewButton, &QPushButton::clicked, this, [this] { startStep(renew()); });
        column->addWidget(renewButton);
        auto *back = makeButton(s.back(), "text", QStringLiteral("rsms-back"), panel);
        connect(back, &QPushButton::clicked, this, &ReverseVerifyView::cancel);
        column->addWidget(back, 0, Qt::AlignHCenter);
    } else {
        auto *back = makeButton(s.back(), nullptr, QStringLiteral("rsms-back"), panel);
        connect(back, &QPushButton::clicked, this, &ReverseVerifyView::cancel);
        column->addWidget(back);
    }
    return panel;
}

// Builds the pending panel from top to bottom: title, help, notes, send button, QR code and
// details, countdown, manual hint, actions, and the network picker when it is open. It keeps the
// countdown label in m_waiting so tick() can update it without a rebuild.
QWidget *ReverseVerifyView::buildPending()
{
    const QString lang = language();
    const AuthV2Strings &s = AuthV2Strings::of(lang);
    const QmColors &colors = QmThemeContext::qm(this);
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    column->addWidget(label(s.title(), QmTextStyle::titleLarge, 0, Wrap::yes, panel));
    column->addWidget(label(s.help(), QmTextStyle::bodyMedium, 0, Wrap::yes, panel));

    // Adds a tinted note box: errors use the danger colour for both text and tint, other notes use
    // the brand tint.
    const auto note = [&](const QString &key, const QString &text, bool isError) {
        // Made without a parent; the NoteBox's layout adopts it.
        auto *label = new BidiText(text);
        label->setObjectName(key);
        QmThemeContext::setTextStyle(label, QmTextStyle::bodyMedium);
        if (isError)
            QmThemeContext::setColorRole(label, "danger");
        auto *box = new NoteBox(label, isError ? colors.danger : colors.brand, panel);
        column->addWidget(box);
    };
    const QString phone = localPhone(m_challenge.phone);
    if (m_error)
        note(QStringLiteral("rsms-error"), *m_error, true);
    note(QStringLiteral("rsms-sim-warn"), s.simWarn(phone), false);
    if (m_challenge.failover)
        note(QStringLiteral("rsms-failover"), s.failover(), false);
    // The last mismatch the server reported; applyStatus() replaces it, and a renewal or network
    // switch clears it.
    if (m_lastMismatch)
        note(QStringLiteral("rsms-mismatch"), s.mismatch(*m_lastMismatch, phone), true);

    auto *send = makeButton(s.send(), nullptr, QStringLiteral("rsms-send"), panel);
    send->setIcon(messageIcon(colors.onBrand));
    send->setIconSize(QSize(24, 24));
    send->setStyleSheet(QStringLiteral("QPushButton { min-height: 56px; font-size: 18px; }"));
    // The button opens androidLink, while the QR code encodes smstoLink.
    connect(send, &QPushButton::clicked, this, &ReverseVerifyView::openSendLink);
    column->addWidget(send);

    // The QR code (wide windows) beside the number and the code to send.
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    // Narrow windows get no QR code and no "scan" line, only the number and the code.
    if (m_builtWide) {
        auto *qr = new QrCodeView(m_challenge.smstoLink, panel);
        qr->setObjectName(QStringLiteral("rsms-qr"));
        qr->setFixedSize(150, 150);
        qr->setAccessibleName(s.scan());
        row->addWidget(qr, 0, Qt::AlignTop);
    }
    auto *details = new QVBoxLayout;
    details->setSpacing(8);
    if (m_builtWide) {
        auto *scan = label(s.scan(), QmTextStyle::bodySmall, 0, Wrap::yes, panel);
        scan->setObjectName(QStringLiteral("rsms-scan"));
        details->addWidget(scan);
    }

    auto *toGroup = new FlowLayout(nullptr, 8);
    toGroup->addWidget(label(s.to() + QStringLiteral(" (") + operatorDisplayName(m_challenge.op) +
                                 QStringLiteral("):"),
                             QmTextStyle::bodyMedium, 0, Wrap::yes, panel));
    auto *receiver = label(ltrPart(localPhone(m_challenge.receiverPhone)), QmTextStyle::bodyLarge,
                           700, Wrap::yes, panel);
    receiver->setObjectName(QStringLiteral("rsms-receiver"));
    // Forced left to right and kept on one line, so the digits keep their order in right-to-left
    // languages.
    receiver->setLayoutDirection(Qt::LeftToRight);
    receiver->setWordWrap(false);
    toGroup->addWidget(receiver);
    // Only the button whose value was copied last shows the "copied" label.
    auto *copyTo = makeButton(m_copied == Copied::To ? s.copied() : s.copy(), "chip",
                              QStringLiteral("rsms-copy-to"), panel);
    connect(copyTo, &QPushButton::clicked, this,
            [this] { copy(m_challenge.receiverPhone, Copied::To); });
    toGroup->addWidget(copyTo);
    details->addLayout(toGroup);

    auto *codeGroup = new FlowLayout(nullptr, 8);
    codeGroup->addWidget(
        label(s.code() + QStringLiteral(":"), QmTextStyle::bodyMedium, 0, Wrap::yes, panel));
    // The code to send is also forced left to right, in a larger bold font with 2 px letter
    // spacing.
    auto *body = new BidiText(ltrPart(m_challenge.smsBody), panel);
    body->setObjectName(QStringLiteral("rsms-body"));
    body->setLayoutDirection(Qt::LeftToRight);
    body->setWordWrap(false);
    QFont bodyFont = body->font();
    bodyFont.setPixelSize(18);
    bodyFont.setWeight(QFont::Bold);
    bodyFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    body->setFont(bodyFont);
    codeGroup->addWidget(body);
    auto *copyCode = makeButton(m_copied == Copied::Code ? s.copied() : s.copy(), "chip",
                                QStringLiteral("rsms-copy-code"), panel);
    connect(copyCode, &QPushButton::clicked, this,
            [this] { copy(m_challenge.smsBody, Copied::Code); });
    codeGroup->addWidget(copyCode);
    details->addLayout(codeGroup);
    row->addLayout(details, 1);
    column->addLayout(row);

    auto *waiting = new BidiText(waitingText(), panel);
    waiting->setObjectName(QStringLiteral("rsms-waiting"));
    QmThemeContext::setTextStyle(waiting, QmTextStyle::bodySmall);
    QmThemeContext::setColorRole(waiting, "muted");
    column->addWidget(waiting);
    // Kept so tick() can refresh the countdown in place; the QPointer goes null when this panel is
    // deleted.
    m_waiting = waiting;

    // m_builtManual was set by build() just before this builder ran.
    if (m_builtManual)
        note(QStringLiteral("rsms-manual"), s.notArrived(), false);

    auto *actions = new FlowLayout(nullptr, 8);
    auto *other = makeButton(s.otherNetwork(), "text", QStringLiteral("rsms-other-network"), panel);
    connect(other, &QPushButton::clicked, this, [this] {
        // Opening or closing the picker is just a flag flip followed by a full rebuild.
        m_pickerOpen = !m_pickerOpen;
        build();
    });
    actions->addWidget(other);
    auto *back = makeButton(s.back(), "text", QStringLiteral("rsms-back"), panel);
    connect(back, &QPushButton::clicked, this, &ReverseVerifyView::cancel);
    actions->addWidget(back);
    column->addLayout(actions);

    if (m_pickerOpen) {
        column->addWidget(label(s.pickNetwork(), QmTextStyle::bodyMedium, 0, Wrap::yes, panel));
        auto *operators = new FlowLayout(nullptr, 8);
        for (const Operator op : kOperators) {
            // With the three networks listed above, the picker shows the two that the challenge is
            // not on.
            if (op == m_challenge.op)
                continue;
            auto *choice = makeButton(operatorDisplayName(op), "outlined",
                                      QStringLiteral("rsms-op-") + operatorWireName(op), panel);
            // op is captured by value, so each button switches to its own network.
            connect(choice, &QPushButton::clicked, this, [this, op] { startStep(switchTo(op)); });
            operators->addWidget(choice);
        }
        column->addLayout(operators);
    }
    return panel;
}

// ---- timers and requests --------------------------------------------------------------------

void ReverseVerifyView::tick()
{
    // Expiry is also detected locally from the clock, so the request ends when the countdown
    // reaches 0 even if no poll answer says so.
    if (m_outcome == Outcome::Pending &&
        secondsLeft(m_challenge.expiresAt, m_timing.clock()) == 0) {
        end(Outcome::Expired);
        return;
    }
    // The manual hint appears once its time has passed; that rebuild also refreshes the countdown,
    // hence the return.
    if (manualDue() != m_builtManual) {
        build();
        return;
    }
    // The usual case: only the countdown text changes, with no rebuild.
    if (m_waiting)
        m_waiting->setBidiText(waitingText());
}

void ReverseVerifyView::restartPolling()
{
    // Starting a running QTimer restarts it, so each new challenge begins with a full poll period.
    m_poll->start(scaled(m_challenge.pollInterval, m_timing.pollSecond));
}

QCoro::Task<> ReverseVerifyView::checkStatus()
{
    // Nothing is asked once the request has ended or been given up.
    if (m_outcome != Outcome::Pending || m_abandoned)
        co_return;
    // The view may be destroyed while the await runs; the client and the challenge are copied into
    // locals first, and self is checked before any member is touched.
    QPointer<ReverseVerifyView> self(this);
    AuthV2Api *client = m_client;
    const ReverseChallenge challenge = m_challenge;
    try {
        const VerifyStatus status = co_await client->status(challenge);
        if (!self)
            co_return;
        applyStatus(status);
    } catch (const AuthV2Exception &e) {
        // Without a connection the next poll tries again.
        if (!self || e.network || challenge.requestId != m_challenge.requestId)
            co_return;
        // Errors for a replaced challenge are dropped; other errors show above the notes, and
        // polling goes on because the timer is not stopped.
        m_error = failureText(e);
        build();
    } catch (const std::exception &e) {
        // An unreadable answer is only logged; the next poll tries again.
        qInfo().noquote() << "[auth] verification status unreadable:" << e.what();
    } catch (...) {
    }
}

void ReverseVerifyView::applyStatus(const VerifyStatus &status)
{
    // The answer to a challenge since replaced by a renewal or a switch, or one that arrives after
    // the host was told the request is used up (overlapping polls may both see it).
    if (status.requestId != m_challenge.requestId || m_abandoned)
        return;
    switch (status.state) {
    case VerifyState::Pending:
        // Rebuilds only when the mismatch text changes, so repeated identical answers leave the
        // panel alone.
        if (m_outcome == Outcome::Pending && m_lastMismatch != status.lastMismatch) {
            m_lastMismatch = status.lastMismatch;
            build();
        }
        break;
    case VerifyState::Expired:
        // Ignored once the view has ended, so a late poll cannot turn Verified or Locked into
        // Expired.
        if (m_outcome == Outcome::Pending)
            end(Outcome::Expired);
        break;
    case VerifyState::Locked:
        if (m_outcome == Outcome::Pending)
            end(Outcome::Locked);
        break;
    case VerifyState::Consumed:
        if (m_outcome == Outcome::Pending) {
            // Set before cancel(), so checkStatus() and applyStatus() ignore any answer still on
            // its way.
            m_abandoned = true;
            m_poll->stop();
            cancel();
        }
        break;
    case VerifyState::Verified:
        // Not gated on m_outcome: a verification that arrives after the local countdown ran out is
        // still delivered; deliver() keeps it to once.
        deliver(status.session);
        break;
    }
}

void ReverseVerifyView::deliver(const std::optional<QJsonObject> &session)
{
    m_poll->stop();
    // Overlapping polls can both see the verification; the host hears of it once.
    if (m_sessionDelivered)
        return;
    // A verification without a session ends as Failed without calling the host, and leaves
    // m_sessionDelivered false.
    if (!session) {
        qWarning() << "[auth] verified without a session";
        end(Outcome::Failed);
        return;
    }
    // Set before calling the host, so any status answer handled during or after the callback
    // returns early.
    m_sessionDelivered = true;
    QPointer<ReverseVerifyView> self(this);
    bool accepted = false;
    try {
        // An empty callback counts as not accepted, and so does one that throws.
        accepted = m_onVerified && m_onVerified(*session);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[auth] verified session not taken:" << e.what();
    } catch (...) {
        qWarning() << "[auth] verified session not taken";
    }
    // The host may have closed the view on taking the session.
    if (!self)
        return;
    // Verified only when the host accepted the session; otherwise the ended panel shows the
    // generic failure.
    end(accepted ? Outcome::Verified : Outcome::Failed);
}

void ReverseVerifyView::end(Outcome outcome)
{
    // Stopping the poll means no more answers are fetched for this request; a renewal starts
    // polling again.
    m_poll->stop();
    m_outcome = outcome;
    build();
}

QCoro::Task<> ReverseVerifyView::renew()
{
    // A second click while a renewal runs is ignored.
    if (m_renewing)
        co_return;
    m_renewing = true;
    m_error.reset();
    // Rebuilt at once, so the renew button shows as disabled and the old error is gone before the
    // request is sent.
    build();
    QPointer<ReverseVerifyView> self(this);
    AuthV2Api *client = m_client;
    const QString phone = m_challenge.phone;
    try {
        // Phone-change mode renews through the phone-change start; otherwise the normal start is
        // used, for the same phone.
        QCoro::Task<Challenge> request =
            m_phoneChangeMode ? client->phoneStart(phone) : client->start(phone);
        const Challenge next = co_await std::move(request);
        if (!self)
            co_return;
        m_renewing = false;
        // A new reverse challenge resets all per-request state, including the start time of the
        // manual hint and the poll timer.
        if (const auto *reverse = std::get_if<ReverseChallenge>(&next)) {
            m_challenge = *reverse;
            m_startedAt = m_timing.clock();
            m_outcome = Outcome::Pending;
            m_abandoned = false;
            m_lastMismatch.reset();
            m_pickerOpen = false;
            restartPolling();
            build();
        } else {
            // The server sends a code instead: the host takes over.
            build();
            cancel();
        }
    } catch (const AuthV2Exception &e) {
        if (!self)
            co_return;
        // The renew button becomes usable again and shows the failure above it.
        m_renewing = false;
        m_error = failureText(e);
        build();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // Logged, and the panel rebuilt with the renew button enabled, but no error text is shown.
        qInfo().noquote() << "[auth] renewal unreadable:" << e.what();
        m_renewing = false;
        build();
    } catch (...) {
        if (!self)
            co_return;
        m_renewing = false;
        build();
    }
}

QCoro::Task<> ReverseVerifyView::switchTo(Operator op)
{
    // The picker closes and the old error goes away at once, before the request is sent.
    m_pickerOpen = false;
    m_error.reset();
    build();
    QPointer<ReverseVerifyView> self(this);
    AuthV2Api *client = m_client;
    const ReverseChallenge from = m_challenge;
    try {
        // m_startedAt and the timers are left as they are, so the manual hint and the countdown
        // carry on through a switch.
        const ReverseChallenge next = co_await client->switchTo(from, op);
        // Dropped when a renewal replaced the challenge in the meantime.
        if (!self || m_challenge.requestId != from.requestId)
            co_return;
        m_challenge = next;
        // A mismatch belonged to the previous network's challenge.
        m_lastMismatch.reset();
        build();
    } catch (const AuthV2Exception &e) {
        if (!self || m_challenge.requestId != from.requestId)
            co_return;
        m_error = failureText(e);
        build();
    } catch (const std::exception &e) {
        // An unreadable answer is logged and otherwise ignored, leaving the old challenge in
        // place.
        qInfo().noquote() << "[auth] network switch unreadable:" << e.what();
    } catch (...) {
    }
}

void ReverseVerifyView::copy(const QString &text, Copied marker)
{
    // Copies the raw value, not the left-to-right wrapped text that is shown.
    QGuiApplication::clipboard()->setText(text);
    m_copied = marker;
    // One timer: a second copy shows its own confirmation for the full time.
    m_copiedTimer->start();
    // Rebuilt so the matching button shows its "copied" label.
    build();
}

void ReverseVerifyView::openSendLink()
{
    const QUrl link(m_challenge.androidLink);
    // Any other scheme is logged and not opened.
    if (!isMessagingLink(link)) {
        qWarning() << "[auth] messaging link with another scheme not opened";
        return;
    }
    QDesktopServices::openUrl(link);
}

void ReverseVerifyView::cancel()
{
    // With no callback set, cancelling does nothing.
    if (m_onCancel)
        m_onCancel();
}
