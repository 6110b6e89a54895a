#pragma once

#include "packages/auth/reverse_verify_view.h"
#include "ui/kit/page_frame.h"

#include <QPointer>

#include <chrono>

class ErrorLine;
class AuthController;
class BidiText;
class LanguageMenu;
class LocaleController;
class BusyButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;
class StaffCodeLogin;

struct LoginScreenTiming
{
    // One second of the resend countdown.
    std::chrono::milliseconds countdownTick{1000};
    ReverseVerifyTiming reverse = {};
};

// What a signed-out user sees: the phone and code stages of the one-time code, the reverse SMS
// verification when the server asks for it, staff code and emergency access. It only collects
// input and shows the session controller's state; every action is a call on the controller. A
// narrow column under a title bar that stays when the column scrolls.
class LoginScreen : public PageFrame
{
    Q_OBJECT
public:
    LoginScreen(AuthController *auth, LocaleController *locale, LoginScreenTiming timing = {},
                QWidget *parent = nullptr);

    int resendCountdown() const { return m_countdown; }
    ReverseVerifyView *reverseView() const { return m_reverseView; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString language() const;
    void refresh();
    void focusStage();
    void syncCountdown();
    void countdownTick();
    void syncReverseView();

    void submitPhone();
    void submitCode();
    void resend();
    void continueUnverified();
    void submitStaffCode(const QString &code);

    AuthController *m_auth;
    LocaleController *m_locale;
    LoginScreenTiming m_timing;
    bool m_methodsRequested = false;

    int m_countdown = 0;
    QTimer *m_countdownTimer;
    QString m_lastChallengeId;
    // The stage shown last, to focus the field of a stage when it appears.
    int m_shownStage = -1;
    // Whether the controller was busy at the last refresh: its fields were disabled meanwhile.
    bool m_wasBusy = false;
    // The field that had the keyboard when the request began.
    QPointer<QWidget> m_typingIn;

    QLabel *m_appTitle;
    LanguageMenu *m_languageMenu;
    QLabel *m_heading;
    BidiText *m_intro;

    QWidget *m_phoneStage;
    QLabel *m_phoneLabel;
    QLineEdit *m_phoneField;
    BusyButton *m_sendButton;
    QLabel *m_emergencyNote;
    QPushButton *m_emergencyButton;
    StaffCodeLogin *m_staffCode;

    QWidget *m_codeStage;
    QLabel *m_codeLabel;
    QLineEdit *m_codeField;
    BusyButton *m_verifyButton;
    QPushButton *m_resendButton;
    QPushButton *m_changeButton;

    QVBoxLayout *m_reverseSlot;
    QPointer<ReverseVerifyView> m_reverseView;
    QString m_reverseKey;

    ErrorLine *m_error;
    // Why the server could not be reached: config.json named an address that was refused.
    BidiText *m_refusedUrl;
    QLabel *m_devHint;
};
