/*
 * Supplies the English sign-in rows and builds, on first use, the Table that
 * AuthV2Strings::of("en") indexes. The rows are compile-time data handed to authV2Table(), which
 * converts keys from Latin-1 and texts from UTF-16 in row order. A key left out here is looked up
 * in the Arabic table, so an English screen shows an Arabic text if the two tables drift apart. A
 * key missing from both shows as the key itself.
 */
#include "packages/auth/auth_v2_strings.h"

// The sign-in texts in English.
const AuthV2Strings::Table &authV2TableEn()
{
    // Each key has to match one that the accessors or the error lookups ask for; an unknown key
    // here is stored but never read. Placeholders use the same names as in the Arabic rows:
    // "{phone}" receives the number already wrapped by ltrPart, and "{t}" receives the remaining
    // time. Any other brace text, including a misspelt name, reaches the screen unchanged.
    // "wrongReceiver" has no placeholder, so the phone that mismatch() passes is dropped.
    // Characters such as the curly apostrophe and the ellipsis are stored as written in the UTF-16
    // literals, while keys must stay Latin-1. If a key appeared twice, lookups would find the
    // later row.
    static constexpr AuthV2Row kRows[] = {
        {"title", u"Confirm your number by SMS"},
        {"reverseIntro",
         u"Enter your phone number, then send a ready-made SMS from it to confirm it."},
        {"partnerEmergencyNote", u"Verification is paused. You can sign in without confirming your "
                                 u"number and set up your account; it is activated when your agent "
                                 u"or Quelmar calls you on this number and approves it."},
        {"emergencyContinue", u"Continue without confirming"},
        {"staffCodeLink", u"I have a code from the admin or my agent"},
        {"staffCodeHelp",
         u"If you cannot sign in (new phone, signed out), contact your agent or Quelmar: they call "
         u"you on your number and read you a code valid for 10 minutes. Never share it."},
        {"staffCodeLabel", u"The code (6 digits)"},
        {"staffCodeSubmit", u"Sign in with the code"},
        {"testEnvBanner", u"Test version: the data is for testing only"},
        {"help", u"Send the ready-made SMS from your phone. We send you nothing; it is a normal "
                 u"SMS on your plan."},
        {"simWarn", u"Send from the registered SIM {phone}. On a dual-SIM phone, pick this SIM "
                    u"before sending."},
        {"failover",
         u"Your number’s network is temporarily unavailable on our side, so send to this number."},
        {"senderMismatch",
         u"Your SMS came from another number. Choose the SIM {phone} in Messages and send again."},
        {"wrongReceiver", u"Your SMS reached another number. Send it to the number shown here."},
        {"send", u"Send the SMS"},
        {"scan", u"On a computer: scan the code with your phone camera and the SMS opens ready."},
        {"to", u"To number"},
        {"code", u"Code"},
        {"copy", u"Copy"},
        {"copied", u"Copied"},
        {"waiting", u"Waiting for your SMS… confirmation is automatic."},
        {"expiresIn", u"Expires in {t}"},
        {"notArrived",
         u"Didn’t arrive? Write a new SMS to the number above with exactly this code."},
        {"otherNetwork", u"My network is different?"},
        {"pickNetwork", u"Choose your number’s current network:"},
        {"verified", u"Confirmed ✓"},
        {"expired", u"The code has expired."},
        {"locked", u"Too many wrong attempts. Wait a little, then try again."},
        {"retry", u"New code"},
        {"back", u"Back"},
        {"changePhone", u"Change phone number"},
        {"changePhoneHelp",
         u"Enter your new number, then confirm it. The new SIM must be in your phone."},
        {"currentPhone", u"Your current number"},
        {"newPhone", u"New number"},
        {"continueLabel", u"Continue"},
        {"codeSentTo", u"We sent a code to {phone}"},
        {"codeLabel", u"Code (6 digits)"},
        {"confirmNew", u"Confirm the new number"},
        {"phoneChanged", u"Your number is now {phone}. Other devices were signed out."},
        {"phoneConfirmed", u"Your number {phone} is confirmed. Other devices were signed out."},
        {"signOutOthers",
         u"For safety: after the change, your account is signed out of all other devices."},
        {"done", u"Done"},
        {"confirmNow", u"Confirm my number now"},
        {"later", u"Later"},
        {"reassignedTitle", u"Add another number"},
        {"reassignedHelp", u"The SIM owner confirmed the number you signed up with. Add and "
                           u"confirm your own number; your orders and points are kept."},
        {"partnerConfirmTitle", u"Confirm your number to activate your account"},
        {"partnerConfirmHelp",
         u"You signed up while verification was paused. Your account will not be activated until "
         u"you confirm your number by SMS. Your data is kept."},
        {"partnerConfirmWaiting", u"Verification is paused right now. Keep setting up your account "
                                  u"and confirm your number when the service is back."},
        {"errNetwork", u"Could not connect. Check the internet and try again."},
        {"errGeneric", u"Something went wrong, try again."},
        {"err.INVALID_LOGIN_CODE",
         u"Invalid or expired code. Ask your agent or the admin for a new one."},
        {"err.VERIFICATION_UNAVAILABLE",
         u"SMS verification is unavailable right now, try again soon."},
        {"err.VERIFICATION_NOT_FOUND", u"The verification request ended, start again."},
        {"err.VERIFICATION_EXPIRED", u"The code has expired, request a new one."},
        {"err.OTP_DISABLED", u"Sign-in by SMS code is unavailable; use verification by your SMS."},
        {"err.GOOGLE_TOKEN_INVALID", u"Could not verify the Google account, try again."},
        {"err.GOOGLE_TICKET_INVALID", u"The Google sign-in expired, try again."},
        {"err.PHONE_IN_USE", u"This number is linked to another account."},
        {"err.PHONE_REQUIRED", u"Confirm your phone number first."},
        {"err.EMERGENCY_INACTIVE", u"Verification is back: confirm your number by SMS."},
        {"err.PHONE_EXISTS_NEEDS_VERIFICATION",
         u"This number is already registered: sign in from your usual device, or wait for "
         u"verification to come back."},
        {"err.UNVERIFIED_LIMIT", u"Too many unconfirmed accounts from this device or connection. "
                                 u"Wait for verification to come back."},
        {"err.PHONE_CONFIRM_REQUIRED", u"Confirm your number by SMS before your next order."},
        {"err.PHONE_REASSIGNED", u"The SIM owner confirmed your number on another account. Add "
                                 u"another number; your orders and points are kept."},
        {"err.UNVERIFIED_ACTIVE_LIMIT",
         u"Unconfirmed number: one active order only until it ends or you confirm."},
        {"err.UNVERIFIED_CASH_CAP", u"Unconfirmed number: cash payment is capped per order. Reduce "
                                    u"the order or pay from your wallet."},
        {"err.SIM_VERIFICATION_REQUIRED",
         u"This action needs your number confirmed by SMS from your SIM."},
        {"pcErr.INVALID_PHONE", u"Invalid phone number."},
        {"pcErr.OTP_INVALID", u"Wrong or expired code."},
        {"pcErr.OTP_TOO_SOON", u"Wait a little before asking for a new code."},
        {"pcErr.OTP_TOO_MANY", u"Too many requests, try later."},
        {"pcErr.OTP_LOCKED", u"Too many wrong attempts. Try later."},
        {"pcErr.FEATURE_DISABLED", u"This service is not enabled right now."},
    };
    // Built once, on the first call, with thread-safe static initialisation. kRows converts to the
    // std::span parameter because its size is known at compile time. An empty array would simply
    // give an empty table, and every lookup would then go to Arabic.
    static const AuthV2Strings::Table table = authV2Table(kRows);
    // AuthV2Strings keeps a pointer to this object, which stays valid after this function returns.
    return table;
}
