#pragma once

#include "data/auth_v2_records.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class AuthV2Api;
class AuthV2Exception;
class BidiText;
class QTimer;
class QUrl;
class QVBoxLayout;

// The clock and the intervals of the view; tests shorten them.
struct ReverseVerifyTiming
{
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
    // The countdown's refresh.
    std::chrono::milliseconds tick{1000};
    // How long one second of the challenge's poll interval lasts.
    std::chrono::milliseconds pollSecond{1000};
    // How long a copy button says "Copied".
    std::chrono::milliseconds copiedFor{1500};
};

// Only "sms:" and "smsto:" links are handed to the system: the link comes from the server.
bool isMessagingLink(const QUrl &url);

// Proof that the user owns a phone number: the user sends a prepared SMS from it while the view
// polls the server for the outcome. It hands a verified session, or the end of the request, to
// its host; every control carries a stable key of the "rsms-" family.
class ReverseVerifyView : public QWidget
{
    Q_OBJECT
public:
    // Takes the verified session; false (or an exception) when the host could not use it.
    using OnVerified = std::function<bool(const QJsonObject &session)>;
    // Ends the verification in the host: back, the request consumed, or a code sent instead.
    using OnCancel = std::function<void()>;

    // Failed is ours: a verified answer without a usable session.
    enum class Outcome { Pending, Verified, Expired, Locked, Failed };

    // Windows at least this wide show the QR code.
    static constexpr int kWideFrom = 600;

    // In phone-change mode a renewal starts a phone change instead of a sign-in verification.
    // `client` must outlive the view.
    ReverseVerifyView(ReverseChallenge challenge, AuthV2Api *client, bool phoneChangeMode,
                      OnVerified onVerified, OnCancel onCancel, ReverseVerifyTiming timing = {},
                      QWidget *parent = nullptr);

    Outcome outcome() const { return m_outcome; }
    const ReverseChallenge &challenge() const { return m_challenge; }
    // The poll period in effect.
    std::chrono::milliseconds pollPeriod() const;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Copied { None, To, Code };

    QString language() const;
    bool isWide() const;
    bool manualDue() const;
    QString waitingText() const;
    QString failureText(const AuthV2Exception &e) const;

    void build();
    QWidget *buildPending();
    QWidget *buildEnded();
    QWidget *buildVerified();

    void tick();
    void restartPolling();
    QCoro::Task<> checkStatus();
    void applyStatus(const VerifyStatus &status);
    void deliver(const std::optional<QJsonObject> &session);
    void end(Outcome outcome);
    QCoro::Task<> renew();
    QCoro::Task<> switchTo(Operator op);
    void copy(const QString &text, Copied marker);
    void openSendLink();
    void cancel();

    ReverseChallenge m_challenge;
    AuthV2Api *m_client;
    bool m_phoneChangeMode;
    OnVerified m_onVerified;
    OnCancel m_onCancel;
    ReverseVerifyTiming m_timing;

    QDateTime m_startedAt;
    Outcome m_outcome = Outcome::Pending;
    std::optional<QString> m_lastMismatch;
    std::optional<QString> m_error;
    bool m_pickerOpen = false;
    Copied m_copied = Copied::None;
    bool m_sessionDelivered = false;
    // The request was used up elsewhere and the host told so: nothing more comes from it.
    bool m_abandoned = false;
    bool m_renewing = false;
    // What the current build showed, so a tick rebuilds only when they change.
    bool m_builtWide = false;
    bool m_builtManual = false;

    QTimer *m_tick;
    QTimer *m_poll;
    QTimer *m_copiedTimer;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_content;
    QPointer<BidiText> m_waiting;
    QPointer<QWidget> m_watchedWindow;
};
