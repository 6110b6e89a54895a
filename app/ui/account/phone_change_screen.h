#pragma once

#include "data/auth_v2_records.h"
#include "packages/auth/reverse_verify_view.h"
#include "ui/account/account_widgets.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ErrorLine;
class PageFrame;
class AuthV2Api;
class BidiText;
class QLabel;
class QLineEdit;

enum class PhoneFlowMode { change, confirm, reassigned };

// Whether a typed number may be sent: a local mobile number ("0" then 5, 6 or 7 and eight
// digits) or "+213" then nine such digits, spaces, full stops and hyphens aside, whose
// international form is not `current` (given only when changing the number).
bool canSubmitNewPhone(const QString &typed, const std::optional<QString> &current);

// Changing or confirming the account's phone number, by code or by reverse SMS.
class PhoneChangeScreen : public QWidget
{
    Q_OBJECT
public:
    // Takes the confirmed number's new session; false when the session was refused (the screen
    // then says so instead of showing success).
    using OnDone = std::function<bool(const QJsonObject &session)>;
    using OnLater = std::function<void()>;

    // No `onLater`: the user must finish (no "Later").
    PhoneChangeScreen(AuthV2Api *api, std::optional<QString> currentPhone, PhoneFlowMode mode,
                      bool emergency, OnDone onDone, OnLater onLater = {},
                      QWidget *parent = nullptr);

    PhoneFlowMode mode() const { return m_mode; }
    // The reverse SMS view's clock and intervals (tests shorten them).
    void setReverseTiming(ReverseVerifyTiming timing) { m_reverseTiming = std::move(timing); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildForm(QWidget *form);
    void buildCode(QWidget *code);
    void buildSuccess(QWidget *success);
    void refresh();
    void retranslate();
    QString language() const;
    bool canStart() const;
    bool canConfirm(bool fromEnter) const;
    QString typedPhone() const;

    void start();
    void confirm(bool fromEnter);
    // Runs one server action; its failure goes to the error line.
    QCoro::Task<> run(std::function<QCoro::Task<>()> action);
    QCoro::Task<> startSteps(QString phone);
    QCoro::Task<> confirmSteps(QString challengeId, QString code);
    bool done(const QJsonObject &session, QString requestId);
    void restart();
    void showReverse();
    QString describe(const std::exception_ptr &failure) const;

    AuthV2Api *m_api;
    std::optional<QString> m_currentPhone;
    PhoneFlowMode m_mode;
    bool m_emergency;
    OnDone m_onDone;
    OnLater m_onLater;
    ReverseVerifyTiming m_reverseTiming;

    std::optional<EnterCodeChallenge> m_codeChallenge;
    std::optional<ReverseChallenge> m_reverseChallenge;
    std::optional<QString> m_confirmed;
    bool m_busy = false;
    // The stage shown (the form first) and whether the keyboard still has to move into it: a
    // field being enabled again only once the request is over.
    int m_stage = 0;
    bool m_focusDue = false;
    std::optional<QString> m_failure;

    PageFrame *m_page;
    ErrorLine *m_error;
    QWidget *m_form;
    QWidget *m_code;
    QWidget *m_success;
    QWidget *m_reverseHost;
    QPointer<ReverseVerifyView> m_reverseView;
    QString m_viewRequest; // the challenge the view was made for
    // Number form.
    BidiText *m_help = nullptr;
    BidiText *m_waiting = nullptr;
    BidiText *m_currentLabel = nullptr;
    BidiText *m_currentNumber = nullptr;
    BidiText *m_changeHelp = nullptr;
    QLabel *m_newLabel = nullptr;
    QLineEdit *m_newField = nullptr;
    BusyButton *m_startButton = nullptr;
    BidiText *m_signOutOthers = nullptr;
    QPushButton *m_laterButton = nullptr;
    // Code entry.
    BidiText *m_codeSent = nullptr;
    QLabel *m_codeLabel = nullptr;
    QLineEdit *m_codeField = nullptr;
    BusyButton *m_confirmButton = nullptr;
    QPushButton *m_backButton = nullptr;
    // Success.
    BidiText *m_changed = nullptr;
    QPushButton *m_doneButton = nullptr;
};

// The More page's entry to the phone change, shown once the server offers it.
class PhoneChangeTile : public QWidget
{
    Q_OBJECT
public:
    PhoneChangeTile(AuthV2Api *api, std::optional<QString> currentPhone,
                    PhoneChangeScreen::OnDone onChanged, QWidget *parent = nullptr);

    // Whether the server's sign-in options arrived and offer the phone change.
    bool offered() const { return m_offered; }

Q_SIGNALS:
    void loaded();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> loadMethods();
    void refresh();
    void open();

    AuthV2Api *m_api;
    std::optional<QString> m_currentPhone;
    PhoneChangeScreen::OnDone m_onChanged;
    bool m_offered = false;
    AccountListEntry *m_entry;
};
