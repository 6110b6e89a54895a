#pragma once

// Failures as the sign-in screens show them; the texts belong to those screens.
enum class AuthError {
    PhoneInvalid,
    CodeInvalid,
    Network,
    OtpInvalid,
    Suspended,
    TooMany,
    SessionExpired,
    Generic
};
