/*
 * Renders the sign-in screen for each language and theme row from testrig::screenshotRows and
 * saves two pictures per row: the phone entry step and the reverse-SMS step. Canned replies for
 * the methods, start and status routes let the screen reach the second step without a server.
 * Status answers "PENDING", so the step stays open while its picture is taken.
 */
#include "support/auth_fixtures.h"
#include "support/screen_rig.h"
#include "ui/login_screen.h"

// Writes pictures of the sign-in screens for a person to look at (nothing is compared): into
// $QUELMAR_SCREENSHOT_DIR when set, else "screenshots" under the working folder.
class TestLoginScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loginScreen_data() { testrig::screenshotRows(); }

    void loginScreen()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        // The suffix, e.g. "fr-light", keeps each row's file names apart.
        const QString suffix =
            language + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        testrig::ScreenRig rig({.language = language, .dark = dark, .scripted = true});
        rig.http().on("GET", "/auth/methods",
                      CannedReply::ok(QJsonObject{{"verification", "reverse_sms"},
                                                  {"emergency", QJsonObject{{"active", true}}}}));
        QJsonObject challenge = auth_fixtures::reverseChallenge();
        // The expiry is set 272 seconds after the current UTC time, so the challenge is still live
        // when the picture is taken.
        challenge.insert(
            "expiresAt",
            QDateTime::currentDateTimeUtc().addSecs(4 * 60 + 32).toString(Qt::ISODateWithMs));
        challenge.insert("failover", true);
        rig.http().on("POST", "/auth/verify/start", CannedReply::ok(challenge));
        rig.http().on("POST", "/auth/verify/status",
                      CannedReply::ok(QJsonObject{{"status", "PENDING"}}));
        auto *screen = new LoginScreen(rig.auth.get(), &rig.locale);
        rig.show(screen);
        // Waits until the methods reply has been applied and emergency-continue is visible, before
        // opening the staff-code entry.
        QTRY_VERIFY(rig.shown("emergency-continue"));
        rig.click("staff-code-open");
        rig.find<QLineEdit>("login-phone")->setText("0555 12 34 56");
        // Drained before each capture so the typed number and the layout appear in the picture.
        testing::drain();
        QVERIFY(testrig::saveShot(rig.window.get(), QStringLiteral("login-phone-") + suffix));

        rig.click("login-send");
        QTRY_VERIFY(rig.shown("rsms-send"));
        // At 1000 wide the window is past the 600-pixel width at which the reverse-verify tests
        // expect the QR code to show.
        rig.window->resize(1000, 1100);
        testing::drain();
        QVERIFY(testrig::saveShot(rig.window.get(), QStringLiteral("login-reverse-sms-") + suffix));
    }
};

QTEST_MAIN(TestLoginScreenshots)
#include "tst_login_screenshots.moc"
