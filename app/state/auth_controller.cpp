/*
 * Drives sign-in through the Phone, Code and SignedIn stages. User actions go through run, which
 * sets busy, clears the error, awaits the steps, maps any exception to an AuthError and a server
 * code, and then emits changed. Every step holds a QPointer and stops if the controller is gone.
 * m_session counts sign-ins and sign-outs so that a trust check begun for an earlier session is
 * dropped, and m_reverseAttempt does the same for reverse-SMS verification. The sign-in methods
 * load into a shared future, which code requests await.
 */
#include "state/auth_controller.h"

#include "data/api_client.h"
#include "data/api_exception.h"
#include "data/auth_device_id.h"
#include "data/start_step.h"
#include "domain/format_error.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

namespace {
// A diagnostic form of a failure: status and code only, never a message or payload that might
// echo what the user typed.
QString describe(const std::exception &e)
{
    if (const auto *api = dynamic_cast<const ApiException *>(&e))
        return QStringLiteral("status %1 %2").arg(api->status).arg(api->code);
    if (const auto *v2 = dynamic_cast<const AuthV2Exception *>(&e))
        return QStringLiteral("status %1 %2").arg(v2->status).arg(v2->code);
    if (dynamic_cast<const FormatError *>(&e))
        return QStringLiteral("malformed reply (%1)").arg(QString::fromUtf8(e.what()));
    return QStringLiteral("unexpected failure");
}
} // namespace

bool isPlausiblePhone(const QString &phone)
{
    // For example, "+1 555 0100" is 11 characters of digits, spaces and one leading plus, so it
    // passes. "12345" is too short, and "12-34-56" fails because of the dashes.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\+?[0-9 ]+")));
    const QString trimmed = phone.trimmed();
    return trimmed.size() >= 6 && trimmed.size() <= 32 && pattern.match(trimmed).hasMatch();
}

bool isValidCode(const QString &code)
{
    // Exactly six ASCII digits with no trimming, so " 123456" fails.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6}")));
    return pattern.match(code).hasMatch();
}

AuthError mapAuthError(int status, const QString &code)
{
    // Status 0 stands for no reply. Rate limiting is checked before any code.
    if (status == 0)
        return AuthError::Network;
    if (status == 429)
        return AuthError::TooMany;
    if (code == QLatin1String("OTP_INVALID"))
        return AuthError::OtpInvalid;
    if (code == QLatin1String("ACCOUNT_SUSPENDED"))
        return AuthError::Suspended;
    return AuthError::Generic;
}

AuthError mapAuthError(const ApiException &e)
{
    return mapAuthError(e.status, e.code);
}

AuthError mapAuthError(const AuthV2Exception &e)
{
    // A network failure maps as status 0, whatever the status field holds.
    return mapAuthError(e.network ? 0 : e.status, e.code);
}

AuthController::AuthController(AuthApi *api, DeviceIdHolder *deviceId, QObject *parent)
    : QObject(parent), m_api(api), m_deviceId(deviceId)
{
    m_user = m_api->restoredUser();
    // Tokens without a usable profile would leave the client half signed in.
    if (!m_user)
        m_api->clearSession();
    // The callbacks hold a QPointer because the client and the token store may call them after the
    // controller is gone.
    QPointer<AuthController> self(this);
    m_api->client()->setOnSessionExpired([self] {
        if (self)
            self->sessionExpired();
    });
    m_api->client()->tokenStore()->setOnKeptChanged([self] {
        if (self)
            emit self->changed();
    });
    // A restored user starts signed in, and phone trust is checked again in the background.
    if (m_user) {
        m_stage = AuthStage::SignedIn;
        startStep(checkTrust());
    }
}

bool AuthController::sessionKept() const
{
    // True outside SignedIn; while signed in, it follows the token store.
    return m_stage != AuthStage::SignedIn || m_api->client()->tokenStore()->kept();
}

bool AuthController::showPhoneConfirm() const
{
    if (m_stage != AuthStage::SignedIn)
        return false;
    // Shown when a reassigned phone has no number, even if the user chose to confirm later, or
    // when the partner must confirm and the user has not postponed it.
    return (m_trust.phoneReassigned && !m_trust.phone) ||
           (m_trust.partnerNeedsConfirm() && !m_phoneConfirmPostponed);
}

QCoro::Task<> AuthController::run(std::function<QCoro::Task<>()> action, const char *name)
{
    QPointer<AuthController> self(this);
    // Busy and the cleared error are announced before the await, so observers see the call start.
    m_busy = true;
    m_error.reset();
    m_errorCode.reset();
    emit changed();
    std::optional<AuthError> error;
    std::optional<QString> code;
    try {
        co_await action();
    } catch (const ApiException &e) {
        error = mapAuthError(e);
        code = e.code;
        qWarning().noquote() << "[auth]" << name << "failed:" << describe(e);
    } catch (const AuthV2Exception &e) {
        error = mapAuthError(e);
        code = e.code;
        qWarning().noquote() << "[auth]" << name << "failed:" << describe(e);
    } catch (const std::exception &e) {
        error = AuthError::Generic;
        qWarning().noquote() << "[auth]" << name << "failed:" << describe(e);
    } catch (...) {
        error = AuthError::Generic;
        qWarning().noquote() << "[auth]" << name << "failed";
    }
    // If the controller was destroyed during the call, nothing is touched. Otherwise busy clears
    // and the mapped error, or none, is published.
    if (!self)
        co_return;
    m_busy = false;
    m_error = error;
    m_errorCode = code;
    emit changed();
}

// Sets an error without going through run, so busy does not change and there is no server code.
void AuthController::fail(AuthError error)
{
    m_error = error;
    m_errorCode.reset();
    emit changed();
}

QCoro::Task<> AuthController::runForPhone(QString phone,
                                          std::function<QCoro::Task<>(QString)> steps,
                                          const char *name)
{
    // The phone is trimmed before it is validated and before it reaches the steps, so the steps
    // receive the trimmed form.
    phone = phone.trimmed();
    if (!isPlausiblePhone(phone)) {
        fail(AuthError::PhoneInvalid);
        co_return;
    }
    std::function<QCoro::Task<>()> action = [steps, phone] { return steps(phone); };
    co_await run(std::move(action), name);
}

QCoro::Task<> AuthController::requestCode(QString phone)
{
    return runForPhone(
        phone, [this](QString trimmed) { return requestCodeSteps(trimmed); }, "code request");
}

QCoro::Task<> AuthController::requestCodeSteps(QString phone)
{
    QPointer<AuthController> self(this);
    // Waits for a methods load that has already started, so the choice between reverse SMS and a
    // typed code uses the loaded methods. If no load has started, the current m_methods decide.
    if (m_methodsLoad) {
        co_await *m_methodsLoad;
        if (!self)
            co_return;
    }
    if (m_methods.reverseSms) {
        const Challenge challenge = co_await m_api->v2()->start(phone);
        if (!self)
            co_return;
        // A reverse challenge keeps the stage at Phone. It also bumps the attempt, so
        // adoptV2Session refuses any session from an earlier verification.
        if (const auto *reverse = std::get_if<ReverseChallenge>(&challenge)) {
            m_reverseChallenge = *reverse;
            ++m_reverseAttempt;
            co_return;
        }
        m_challenge = OtpChallenge::from(std::get<EnterCodeChallenge>(challenge), phone);
    } else {
        const OtpChallenge challenge = co_await m_api->requestOtp(phone);
        if (!self)
            co_return;
        m_challenge = challenge;
    }
    // The Code stage is reached only when the user has to type a code.
    m_stage = AuthStage::Code;
}

QCoro::Task<> AuthController::verify(QString code)
{
    // Without a challenge, for example after changePhone, verification does nothing.
    if (!m_challenge)
        co_return;
    if (!isValidCode(code)) {
        fail(AuthError::CodeInvalid);
        co_return;
    }
    // The id is copied now, so a challenge replaced during the call does not change which one is
    // verified.
    const QString challengeId = m_challenge->challengeId;
    std::function<QCoro::Task<>()> action = [this, challengeId, code] {
        return verifySteps(challengeId, code);
    };
    co_await run(std::move(action), "code verification");
}

QCoro::Task<> AuthController::verifySteps(QString challengeId, QString code)
{
    QPointer<AuthController> self(this);
    const SessionUser user = co_await m_api->verifyOtp(challengeId, code);
    if (!self)
        co_return;
    enterSession(user);
}

QCoro::Task<> AuthController::signInWithStaffCode(QString phone, QString code)
{
    // Only the code is trimmed here; runForPhone trims the phone.
    code = code.trimmed();
    return runForPhone(
        phone, [this, code](QString trimmed) { return staffCodeSteps(trimmed, code); },
        "staff code");
}

QCoro::Task<> AuthController::staffCodeSteps(QString phone, QString code)
{
    QPointer<AuthController> self(this);
    const QJsonObject session = co_await m_api->v2()->partnerCode(phone, code);
    if (!self)
        co_return;
    enterSession(m_api->adoptSession(session));
}

QCoro::Task<> AuthController::continueUnverified(QString phone)
{
    return runForPhone(
        phone, [this](QString trimmed) { return emergencySteps(trimmed); }, "emergency access");
}

QCoro::Task<> AuthController::emergencySteps(QString phone)
{
    QPointer<AuthController> self(this);
    const QString deviceId = co_await m_deviceId->id();
    if (!self)
        co_return;
    const QJsonObject session = co_await m_api->v2()->emergencyStart(phone, deviceId);
    if (!self)
        co_return;
    const SessionUser user = m_api->adoptSession(session);
    // The phone is not verified yet and the user confirms it later: no trust check now.
    enterSession(user, false);
    // Set after enterSession, so this placeholder trust, with confirmation postponed, is what
    // readers of the state see.
    m_trust = PhoneTrustStatus{user.phone, QStringLiteral("UNVERIFIED"), false};
    m_phoneConfirmPostponed = true;
}

void AuthController::enterSession(const SessionUser &user, bool checkPhone)
{
    // A new session number makes any trust check begun for the previous session discard its
    // result.
    ++m_session;
    m_user = user;
    m_error.reset();
    m_errorCode.reset();
    // Signing in any way ends a reverse verification still under way.
    m_reverseChallenge.reset();
    // Bumping the attempt also makes adoptV2Session refuse any late session from that
    // verification.
    ++m_reverseAttempt;
    m_stage = AuthStage::SignedIn;
    if (checkPhone)
        startStep(checkTrust());
}

void AuthController::leaveSession()
{
    // m_error is left alone here; each caller sets or clears it afterwards.
    ++m_session;
    m_user.reset();
    m_challenge.reset();
    m_reverseChallenge.reset();
    ++m_reverseAttempt;
    m_trust = PhoneTrustStatus();
    m_phoneConfirmPostponed = false;
    m_busy = false;
    m_stage = AuthStage::Phone;
}

void AuthController::changePhone()
{
    // Only the code stage is left; the loaded methods and any reverse challenge stay as they are.
    m_challenge.reset();
    m_error.reset();
    m_errorCode.reset();
    m_stage = AuthStage::Phone;
    emit changed();
}

void AuthController::cancelReverse()
{
    m_reverseChallenge.reset();
    ++m_reverseAttempt;
    emit changed();
}

bool AuthController::adoptV2Session(const QJsonObject &session, quint64 attempt)
{
    // For example, a reverse start sets the attempt to 3 and cancelReverse raises it to 4, so a
    // session delivered for attempt 3 is ignored.
    if (!m_reverseChallenge || attempt != m_reverseAttempt) {
        qInfo() << "[auth] verified session of an abandoned verification ignored";
        return false;
    }
    SessionUser user;
    try {
        // A malformed session becomes a Generic error; any other exception leaves this method.
        user = m_api->adoptSession(session);
    } catch (const FormatError &e) {
        qWarning().noquote() << "[auth] reverse verification failed:" << describe(e);
        fail(AuthError::Generic);
        return false;
    }
    enterSession(user);
    emit changed();
    return true;
}

bool AuthController::phoneConfirmed(const QJsonObject &session)
{
    // Runs only while signed in, so a confirmation that arrives after sign-out or expiry is
    // dropped.
    if (m_stage != AuthStage::SignedIn) {
        qInfo() << "[auth] phone confirmation after sign-out ignored";
        return false;
    }
    try {
        m_user = m_api->adoptSession(session);
    } catch (const FormatError &e) {
        qWarning().noquote() << "[auth] phone confirmation failed:" << describe(e);
        fail(AuthError::Generic);
        return false;
    }
    m_trust = PhoneTrustStatus();
    m_phoneConfirmPostponed = false;
    emit changed();
    return true;
}

void AuthController::confirmLater()
{
    m_phoneConfirmPostponed = true;
    emit changed();
}

QCoro::Task<> AuthController::checkTrust()
{
    QPointer<AuthController> self(this);
    // The session number is taken at the start, so a sign-in or sign-out during either await
    // discards the result.
    const quint64 session = m_session;
    try {
        const PhoneTrustStatus status = co_await m_api->meStatus();
        if (!self || m_session != session)
            co_return;
        if (status.partnerNeedsConfirm() || (status.phoneReassigned && !status.phone)) {
            // The confirmation screen needs the current methods.
            co_await refreshMethods();
            if (!self || m_session != session)
                co_return;
        }
        m_trust = status;
        emit changed();
    } catch (const std::exception &e) {
        qInfo().noquote() << "[auth] phone trust check failed:" << describe(e);
    } catch (...) {
        qInfo() << "[auth] phone trust check failed";
    }
}

SharedFuture<AuthMethods> AuthController::loadMethods()
{
    // Only one load runs at a time, and later callers share the same future.
    if (!m_methodsLoad) {
        m_methodsLoad = SharedFuture<AuthMethods>();
        startStep(runMethodsLoad(*m_methodsLoad));
    }
    return *m_methodsLoad;
}

SharedFuture<AuthMethods> AuthController::refreshMethods()
{
    // Dropping the future forces a new load, while callers awaiting the old future still get its
    // result.
    m_methodsLoad.reset();
    return loadMethods();
}

QCoro::Task<> AuthController::runMethodsLoad(SharedFuture<AuthMethods> result)
{
    QPointer<AuthController> self(this);
    const AuthMethods methods = co_await m_api->v2()->methods();
    if (self) {
        m_methods = methods;
        emit changed();
    }
    // The future is set even when the controller is gone, so callers awaiting it resume.
    result.set(methods);
}

QCoro::Task<> AuthController::logout()
{
    QPointer<AuthController> self(this);
    m_busy = true;
    emit changed();
    // The local sign-out below happens whether or not the server call succeeds.
    try {
        co_await m_api->logout();
    } catch (const std::exception &e) {
        qWarning().noquote() << "[auth] sign-out request failed:" << describe(e);
    } catch (...) {
        qWarning() << "[auth] sign-out request failed";
    }
    if (!self)
        co_return;
    leaveSession();
    m_error.reset();
    m_errorCode.reset();
    emit changed();
}

void AuthController::sessionExpired()
{
    // Ignored unless signed in, so repeated expiry reports cause only one sign-out.
    if (m_stage != AuthStage::SignedIn)
        return;
    leaveSession();
    m_error = AuthError::SessionExpired;
    m_errorCode.reset();
    emit changed();
}
