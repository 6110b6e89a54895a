#pragma once

#include "data/auth_api.h"
#include "data/auth_v2_records.h"
#include "data/shared_future.h"
#include "domain/auth_error.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

class ApiException;
class AuthV2Exception;
class DeviceIdHolder;

enum class AuthStage { Phone, Code, SignedIn };

// Trimmed, 6 to 32 characters of an optional leading "+" then digits and spaces.
bool isPlausiblePhone(const QString &phone);
// Exactly six ASCII digits, untrimmed.
bool isValidCode(const QString &code);
// Status 0 is no connection, then 429, then the server's codes; anything else is Generic.
AuthError mapAuthError(int status, const QString &code);
AuthError mapAuthError(const ApiException &e);
AuthError mapAuthError(const AuthV2Exception &e);

// The session: who is signed in and the sign-in flows that change it. Actions never throw:
// every failure ends in error() (and errorCode() when the server sent one) with busy() cleared.
class AuthController : public QObject
{
    Q_OBJECT
public:
    // Restores the stored user, takes over the ApiClient's session-expiry callback, and checks
    // the restored phone's trust in the background. Neither argument is owned.
    AuthController(AuthApi *api, DeviceIdHolder *deviceId, QObject *parent = nullptr);

    AuthStage stage() const { return m_stage; }
    bool busy() const { return m_busy; }
    std::optional<AuthError> error() const { return m_error; }
    std::optional<QString> errorCode() const { return m_errorCode; }
    std::optional<OtpChallenge> challenge() const { return m_challenge; }
    std::optional<SessionUser> user() const { return m_user; }
    AuthMethods methods() const { return m_methods; }
    std::optional<ReverseChallenge> reverseChallenge() const { return m_reverseChallenge; }
    // Changes whenever a reverse verification starts or is abandoned. The host of the
    // verification view hands it back with the verified session, so a late answer to an
    // abandoned attempt cannot sign anyone in.
    quint64 reverseAttempt() const { return m_reverseAttempt; }
    PhoneTrustStatus trust() const { return m_trust; }
    bool phoneConfirmPostponed() const { return m_phoneConfirmPostponed; }
    bool showPhoneConfirm() const;
    // False while signed in with a session that secure storage could not keep: it ends with
    // the program, and the screens say so.
    bool sessionKept() const;
    AuthV2Api *v2Api() const { return m_api->v2(); }

    QCoro::Task<> requestCode(QString phone);
    QCoro::Task<> verify(QString code);
    QCoro::Task<> signInWithStaffCode(QString phone, QString code);
    QCoro::Task<> continueUnverified(QString phone);
    void changePhone();
    void cancelReverse();
    // A finished reverse verification of attempt `attempt`. False when it was ignored (another
    // attempt, or none in progress) or the session did not read.
    bool adoptV2Session(const QJsonObject &session, quint64 attempt);
    // A finished phone confirmation; ignored (false) once the user has signed out.
    bool phoneConfirmed(const QJsonObject &session);
    void confirmLater();
    // Never fails; a failure leaves trust() as it was.
    QCoro::Task<> checkTrust();
    // The pending or finished load of the sign-in methods, started when there is none.
    SharedFuture<AuthMethods> loadMethods();
    SharedFuture<AuthMethods> refreshMethods();
    QCoro::Task<> logout();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> run(std::function<QCoro::Task<>()> action, const char *name);
    // Trims the phone and refuses an implausible one without a request; else runs the steps.
    QCoro::Task<> runForPhone(QString phone, std::function<QCoro::Task<>(QString)> steps,
                              const char *name);
    void fail(AuthError error);
    QCoro::Task<> requestCodeSteps(QString phone);
    QCoro::Task<> verifySteps(QString challengeId, QString code);
    QCoro::Task<> staffCodeSteps(QString phone, QString code);
    QCoro::Task<> emergencySteps(QString phone);
    QCoro::Task<> runMethodsLoad(SharedFuture<AuthMethods> result);
    void enterSession(const SessionUser &user, bool checkPhone = true);
    void leaveSession();
    void sessionExpired();

    AuthApi *m_api;
    DeviceIdHolder *m_deviceId;
    AuthStage m_stage = AuthStage::Phone;
    bool m_busy = false;
    std::optional<AuthError> m_error;
    std::optional<QString> m_errorCode;
    std::optional<OtpChallenge> m_challenge;
    std::optional<SessionUser> m_user;
    AuthMethods m_methods;
    std::optional<SharedFuture<AuthMethods>> m_methodsLoad;
    std::optional<ReverseChallenge> m_reverseChallenge;
    quint64 m_reverseAttempt = 0;
    PhoneTrustStatus m_trust;
    bool m_phoneConfirmPostponed = false;
    // Changes on every sign-in, sign-out and expiry: answers for an earlier session are dropped.
    quint64 m_session = 0;
};
