/*
 * Drives the invitation page through a test rig with an intercepted HTTP layer and checks loading,
 * error states, copy and share, the downloadable QR image and the welcome text. open builds a page
 * on the rig and blocks until its controller stops refreshing, so every test reads a settled page.
 * Intercepts set before open replace one server route, which is how failures and other invitations
 * are fed in. decode reads QR codes back from a saved image with zbar, and invite builds an
 * invitation body in the shape the page reads.
 */
#include "config/test_mode.h"
#include "data/invite_api.h"
#include "l10n/tables/money_strings.h"
#include "state/invite_controller.h"
#include "support/screen_rig.h"
#include "ui/ops/money/invite_page.h"

#include <QClipboard>
#include <QImage>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <zbar.h>

using namespace std::chrono_literals;

namespace {
// The two routes the page loads: the invitation itself and its counters.
const QString kInvite = QStringLiteral("/organizations/org-yasmine/invite");
const QString kStats = QStringLiteral("/organizations/org-yasmine/invite/stats");

QString en(const char *key)
{
    // Looks up an English string from the money string table by key, so assertions follow the
    // table rather than fixed English text.
    return MoneyStrings::forLanguage(QStringLiteral("en"))(QLatin1String(key));
}

QStringList decode(const QImage &picture)
{
    // Grey 8-bit pixels, packed row by row: QImage pads each scanline to four bytes, while zbar's
    // Y800 format expects exactly width bytes per row.
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    for (int y = 0; y < gray.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(gray.constScanLine(y)), gray.width());
    zbar::ImageScanner scanner;
    // Every symbology is switched off, then only QR codes back on, so nothing else is reported.
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::Image image(unsigned(gray.width()), unsigned(gray.height()), "Y800", pixels.constData(),
                      unsigned(pixels.size()));
    scanner.scan(image);
    QStringList found;
    for (auto symbol = image.symbol_begin(); symbol != image.symbol_end(); ++symbol)
        found.append(QString::fromStdString(symbol->get_data()));
    // Detaches the borrowed buffer from the zbar image before pixels goes out of scope.
    image.set_data(nullptr, 0);
    return found;
}

QJsonObject invite(const QString &code, const QJsonValue &welcome)
{
    // Defaults exist only in Arabic and French, which the welcome rows rely on when no English
    // default exists.
    QJsonObject o{{QStringLiteral("code"), code},
                  {QStringLiteral("url"), QStringLiteral("https://quelmar.example/i/") + code},
                  {QStringLiteral("displayUrl"), QStringLiteral("quelmar.example/i/") + code},
                  {QStringLiteral("welcomeDefaults"),
                   QJsonObject{{QStringLiteral("ar"), QStringLiteral("default-ar")},
                               {QStringLiteral("fr"), QStringLiteral("default-fr")}}}};
    // An undefined value leaves welcomeMessage out entirely, unlike an empty object, which is
    // sent.
    if (!welcome.isUndefined())
        o.insert(QStringLiteral("welcomeMessage"), welcome);
    return o;
}
} // namespace

// The invitation page on the signed-in development server: the invitation and its counters,
// failures by status, copy and share, the PNG download (its name and what it decodes to), and
// the welcome text chosen for the language.
class TestInvitePage : public QObject
{
    Q_OBJECT

    static InvitePage *open(testrig::ScreenRig &r)
    {
        auto *page = new InvitePage(r.stay.get());
        r.show(page);
        // Aborts the whole run if loading takes over 5 seconds, since every later check needs a
        // settled page.
        if (!QTest::qWaitFor([page] { return !page->controller()->refreshing(); }, 5000))
            qFatal("the invitation did not load");
        return page;
    }

private Q_SLOTS:
    // The invitation as the server sends it, counters and welcome text included.
    void shown()
    {
        testrig::ScreenRig r;
        InvitePage *page = open(r);
        QCOMPARE(page->title(), en("inv_title"));
        QVERIFY(r.shown(QStringLiteral("invite-title")));
        QCOMPARE(r.text(QStringLiteral("invite-registered")), QStringLiteral("12"));
        QCOMPARE(r.text(QStringLiteral("invite-scanned")), QStringLiteral("37"));
        QCOMPARE(r.text(QStringLiteral("invite-welcome")),
                 QStringLiteral("Welcome to Dar El Yasmine!"));
        // Plain text format keeps any markup in the server's welcome text from being rendered.
        QCOMPARE(r.find<QLabel>(QStringLiteral("invite-welcome"))->textFormat(), Qt::PlainText);
        QVERIFY(r.text(QStringLiteral("invite-link")).contains(u"quelmar.example/i/YASMINE-42"));
        QCOMPARE(r.find(QStringLiteral("invite-link"))->accessibleName(), en("inv_copy"));
        QCOMPARE(r.find(QStringLiteral("invite-download"))->accessibleName(), en("inv_download"));
        QCOMPARE(r.text(QStringLiteral("invite-footer")), en("inv_footer"));
    }

    void failures_data()
    {
        QTest::addColumn<int>("status"); // 0: no reply
        QTest::addColumn<bool>("onStats");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("retry");
        // onStats chooses which of the two requests fails; the other still succeeds.
        QTest::newRow("403") << 403 << false << "inv_forbidden" << false;
        QTest::newRow("404") << 404 << false << "inv_forbidden" << false;
        QTest::newRow("400 on the counters") << 400 << true << "inv_forbidden" << false;
        QTest::newRow("500") << 500 << false << "inv_failed" << true;
        QTest::newRow("no reply") << 0 << true << "inv_failed" << true;
    }

    // 400, 403 and 404 read as no permission, without Try again; others offer Try again. No
    // partial data is shown when only one request failed.
    void failures()
    {
        QFETCH(int, status);
        QFETCH(bool, onStats);
        QFETCH(QString, text);
        QFETCH(bool, retry);
        testrig::ScreenRig r;
        r.http().intercept("GET", onStats ? kStats : kInvite,
                           status == 0 ? CannedReply::dropped()
                                       : CannedReply::error(status, QStringLiteral("X")));
        open(r);
        QCOMPARE(r.text(QStringLiteral("invite-error")), en(qPrintable(text)));
        QCOMPARE(r.shown(QStringLiteral("invite-reload")), retry);
        QVERIFY(!r.shown(QStringLiteral("invite-registered")));
        if (retry) {
            // Replacing the failing route with a good reply and pressing Try again must bring the
            // counters up, so the reload reissues the request that failed.
            r.http().intercept("GET", onStats ? kStats : kInvite,
                               onStats
                                   ? CannedReply::ok(QJsonObject{{QStringLiteral("scanned"), 1},
                                                                 {QStringLiteral("registered"), 2},
                                                                 {QStringLiteral("ordered"), 0}})
                                   : CannedReply::ok(invite(QStringLiteral("A1"), {})));
            r.click(QStringLiteral("invite-reload"));
            QVERIFY(r.waitShown(QStringLiteral("invite-registered")));
        }
    }

    // A member without "settings.edit" is refused by the server and told so.
    void memberWithoutRight()
    {
        // The rig is not started, so the user can be signed in as a manager holding only
        // bookings.view.
        testrig::ScreenRig r({.start = false});
        r.startAs(QStringLiteral("MANAGER"), {QStringLiteral("bookings.view")});
        open(r);
        QCOMPARE(r.text(QStringLiteral("invite-error")), en("inv_forbidden"));
    }

    // Copy and share both end with the link on the clipboard and "Link copied".
    void copyAndShare_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("pill") << "invite-link";
        QTest::newRow("copy") << "invite-copy";
        QTest::newRow("share") << "invite-share";
    }

    void copyAndShare()
    {
        QFETCH(QString, button);
        testrig::ScreenRig r;
        open(r);
        // Clearing the clipboard first means the link found afterwards was put there by this
        // click.
        QGuiApplication::clipboard()->clear();
        r.click(button);
        // QTRY waits for the message, which may appear after the click returns.
        QTRY_COMPARE(r.message(), en("inv_copied"));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("https://quelmar.example/i/YASMINE-42"));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "YASMINE-42"
                               << "quelmar-stay-invite-YASMINE-42.png";
        QTest::newRow("dots, spaces and signs kept") << "Dar.El Yasmine_2+1(b)&c'd"
                                                     << "quelmar-stay-invite-Dar.El "
                                                        "Yasmine_2+1(b)&c'd.png";
        QTest::newRow("only dots") << ".."
                                   << "quelmar-stay-invite-...png";
        // Slashes are dropped while dots stay, so ../../etc/x.y becomes ....etcx.y with no folder
        // part.
        QTest::newRow("folders dropped, dots kept") << "../../etc/x.y"
                                                    << "quelmar-stay-invite-....etcx.y.png";
        QTest::newRow("what Windows refuses") << "a<b>c:d\"e\\f|g?h*i"
                                              << "quelmar-stay-invite-abcdefghi.png";
        // Tab, newline, NUL, DEL and the C1 next-line character are all removed.
        QTest::newRow("control characters")
            << QStringLiteral("a\tb\nc\u0000d\u007Fe\u0085f") << "quelmar-stay-invite-abcdef.png";
        // Bidirectional override, mark and isolate characters are removed.
        QTest::newRow("direction marks")
            << QStringLiteral("A\u202EB\u200FC\u2066D\u2069") << "quelmar-stay-invite-ABCD.png";
        QTest::newRow("arabic kept")
            << QStringLiteral("ياسمين 42") << QStringLiteral("quelmar-stay-invite-ياسمين 42.png");
        // A full surrogate pair is kept as one letter; a lone high surrogate is dropped.
        QTest::newRow("a letter outside the first plane, a half pair dropped")
            << QStringLiteral("x\U0001D49Cy") + QChar(0xD800) + QStringLiteral("z")
            << QStringLiteral("quelmar-stay-invite-x\U0001D49Cyz.png");
        // A code of any length gives a name a file system takes: its first 64 characters kept.
        QTest::newRow("300 characters")
            << QString(300, u'Q')
            << QStringLiteral("quelmar-stay-invite-") + QString(64, u'Q') + QStringLiteral(".png");
        // The leading direction mark is removed before the 64-character cut, so 64 Arabic letters
        // remain.
        QTest::newRow("300 Arabic letters, marks not counted")
            << QStringLiteral("\u200F") + QString(300, QChar(0x0645))
            << QStringLiteral("quelmar-stay-invite-") + QString(64, QChar(0x0645)) +
                   QStringLiteral(".png");
        // 64 characters, not 64 halves: a pair across the cut stays whole.
        QTest::newRow("letters outside the first plane")
            << QString(63, u'a') + QStringLiteral("\U0001D49C\U0001D49C")
            << QStringLiteral("quelmar-stay-invite-") + QString(63, u'a') +
                   QStringLiteral("\U0001D49C.png");
    }

    // The suggested name keeps the server's code but for what a file name cannot hold.
    void fileNames()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(inviteFileName(code), name);
        // A file of that name can be written.
        QTemporaryDir dir;
        // Writing into a temporary directory proves the cleaned name is accepted by the file
        // system.
        QFile file(dir.filePath(inviteFileName(code)));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    }

    // The saved PNG decodes back to the link, under the cleaned suggested name.
    void downloadDecodes()
    {
        testrig::ScreenRig r;
        r.http().intercept(
            "GET", kInvite,
            CannedReply::ok(invite(QStringLiteral("../x y"), QJsonValue::Undefined)));
        open(r);
        // Outside test mode, with the save dialog answered here.
        const QByteArray mode = qgetenv(kTestModeVariable);
        qunsetenv(kTestModeVariable);
        // The guard restores the variable even when a failed check returns early from the test.
        const auto restore = qScopeGuard([mode] { qputenv(kTestModeVariable, mode); });
        QTemporaryDir dir;
        QString suggested;
        const QString path = dir.filePath(QStringLiteral("qr.png"));
        // Answers the save dialog: records the suggested name and returns the path to write.
        testrig::SaveDialogAnswer answer([&](const QString &name) -> std::optional<QString> {
            suggested = name;
            return path;
        });
        r.click(QStringLiteral("invite-download"));
        QTRY_VERIFY(QFile::exists(path));
        // The suggested name drops the slash from ../x y, giving ..x y.
        QCOMPARE(suggested, QStringLiteral("quelmar-stay-invite-..x y.png"));
        // The file may exist before it is complete, so the test waits for a readable image too.
        QTRY_VERIFY(QImage(path).width() > 0);
        // The QR keeps the link exactly, path part and space included.
        QCOMPARE(decode(QImage(path)),
                 QStringList{QStringLiteral("https://quelmar.example/i/../x y")});
        // A successful save shows no message.
        QVERIFY(r.message().isEmpty());
    }

    // In test mode nothing is saved: the page says downloads are for the web version; a
    // cancelled save says it failed.
    void downloadRefused()
    {
        testrig::ScreenRig r;
        open(r);
        r.click(QStringLiteral("invite-download"));
        QTRY_COMPARE(r.message(), en("inv_download_web"));
        const QByteArray mode = qgetenv(kTestModeVariable);
        qunsetenv(kTestModeVariable);
        const auto restore = qScopeGuard([mode] { qputenv(kTestModeVariable, mode); });
        {
            // A dialog answered with no path counts as a failed save.
            testrig::SaveDialogAnswer cancel(
                [](const QString &) -> std::optional<QString> { return std::nullopt; });
            r.click(QStringLiteral("invite-download"));
            QTRY_COMPARE(r.message(), en("inv_download_failed"));
        }
    }

    void welcome_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QJsonValue>("own");
        QTest::addColumn<QString>("shown");
        // French with only an English message of its own shows that message over the French
        // default.
        QTest::newRow("fr, only English of its own")
            << "fr" << QJsonValue(QJsonObject{{QStringLiteral("en"), QStringLiteral("own-en")}})
            << "own-en";
        QTest::newRow("fr, an empty object: the default")
            << "fr" << QJsonValue(QJsonObject{}) << "default-fr";
        // invite gives no English default, so the Arabic default is used.
        QTest::newRow("en, none: no English default, so Arabic")
            << "en" << QJsonValue(QJsonValue::Undefined) << "default-ar";
        // An own text that is present but empty is shown empty rather than replaced by a default.
        QTest::newRow("a present empty text stays empty")
            << "ar" << QJsonValue(QJsonObject{{QStringLiteral("ar"), QString()}}) << "";
    }

    void welcome()
    {
        QFETCH(QString, language);
        QFETCH(QJsonValue, own);
        QFETCH(QString, shown);
        testrig::ScreenRig r({.language = language});
        r.http().intercept("GET", kInvite, CannedReply::ok(invite(QStringLiteral("A"), own)));
        open(r);
        QCOMPARE(r.text(QStringLiteral("invite-welcome")), shown);
    }

    // Another property selected: the old controller goes and the new one loads.
    void propertySwitch()
    {
        testrig::ScreenRig r({.start = false});
        r.startAs(QStringLiteral("OWNER"), Me::allPermissions(), true);
        InvitePage *page = open(r);
        // A QPointer becomes null if the old controller is deleted, so the later comparison never
        // reads a dangling pointer.
        QPointer<InviteController> first = page->controller();
        QCOMPARE(first->orgId(), QStringLiteral("org-yasmine"));
        const PropertyRef other = r.stay->properties().last();
        QVERIFY(other.id != QStringLiteral("org-yasmine"));
        testing::run(r.stay->select(other));
        QTRY_VERIFY(page->controller() != first.data());
        QCOMPARE(page->controller()->orgId(), other.id);
        // At least one invitation request went to the newly selected property.
        QVERIFY(r.http().count("GET", QStringLiteral("/organizations/") + other.id +
                                          QStringLiteral("/invite")) >= 1);
    }

    // The rows come from the rig and supply the language and dark columns read below.
    void screenshots_data() { testrig::screenshotRows(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::ScreenRig r({.language = language, .dark = dark, .size = {900, 1100}});
        open(r);
        r.screenshot(QStringLiteral("invite"));
    }
};

QTEST_MAIN(TestInvitePage)
#include "tst_invite_page.moc"
