/*
 * Tests the agent help page in two setups: testrig::ScreenRig against the development server, with
 * a member signed in as owner, and ScriptedHelp against a FakeServer whose canned replies give
 * contacts, errors and missing fields that the development server never does. In both, the page
 * reads and sends through HelpApi and ApiClient on one path. The tests find its widgets by object
 * name, type into the message field, click, then compare labels, the message bar and the requests
 * the server recorded. Contact links never leave the process: an opener set on the page collects
 * them, and isContactLink is also checked directly on a table of URLs.
 */
#include "more_images.h"
#include "support/screen_rig.h"

#include "data/help_api.h"
#include "l10n/tables/ops_strings.h"
#include "support/fake_server.h"
#include "ui/kit/navigator.h"
#include "ui/more/agent_help_page.h"
#include "ui/more/support_card.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>

using namespace std::chrono_literals;

namespace {
// The page over the scripted server, for the replies the development server never gives.
struct ScriptedHelp : testrig::Probe
{
    ScriptedHelp() : locale(QStringLiteral("en"))
    {
        // The token store is opened over an in-memory secure store and awaited at once, so the
        // client has it before its first request.
        backend = std::make_shared<MemorySecureStore>();
        store = testing::run(PersistentTokenStore::open(backend));
        ApiClientOptions options;
        // Empty read retry delays keep the client from reading again on its own, so the GET counts
        // the tests compare come only from the page.
        options.readRetryDelays = {};
        client = std::make_unique<ApiClient>(server.baseUrl(), store.get(), options);
        api = std::make_unique<HelpApi>(client.get());
        window = std::make_unique<QWidget>();
        root = window.get();
        window->resize(800, 900);
        new QVBoxLayout(window.get());
        appearance = std::make_unique<Appearance>(&locale, window.get(), [] { return false; });
    }
    // The window and the page in it go first, before the API and client they borrow; drain then
    // runs whatever is still queued, so no task outlives the fixture.
    ~ScriptedHelp()
    {
        window.reset();
        testing::drain();
    }

    // Adds a page for org-1 and shows it. The opener records each link the page would launch, so a
    // click never reaches the system.
    AgentHelpPage *open()
    {
        auto *page = new AgentHelpPage(api.get(), QStringLiteral("org-1"));
        page->setOpener([this](const QUrl &url) { opened << url; });
        window->layout()->addWidget(page);
        window->show();
        return page;
    }

    // Declared first, so it is built before the constructor body reads its base URL and destroyed
    // after every member that talks to it.
    FakeServer server;
    LocaleController locale;
    std::shared_ptr<MemorySecureStore> backend;
    std::unique_ptr<PersistentTokenStore> store;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<HelpApi> api;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<Appearance> appearance;
    // Links handed to the opener, in click order.
    QList<QUrl> opened;
};

// Both the list read (GET) and the send (POST) use this path; org-1 matches the id that open()
// gives the page.
const QString kPath = QStringLiteral("/organizations/org-1/help-requests");

// The texts of a request card, joined.
QString cardText(QWidget *card)
{
    // All labels in findChildren order, joined with '|'. Empty labels stay as empty fields, so
    // "||" in an expected text marks a label with no text.
    QStringList parts;
    for (auto *label : card->findChildren<QLabel *>())
        parts << label->text();
    return parts.join(QLatin1Char('|'));
}
} // namespace

class TestAgentHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Against the development server: the agent's card, a request sent and listed, the limit of
    // open requests.
    void requestSentAndListed()
    {
        // The rig is built without the live state; startAs makes the member an owner with every
        // permission and then loads it, so stay->current() is set before the page is made.
        testrig::ScreenRig rig({.size = QSize(900, 900), .start = false});
        rig.startAs(QStringLiteral("OWNER"), Me::allPermissions());
        auto *page = new AgentHelpPage(rig.stay->helpApi(), rig.stay->current()->id);
        QList<QUrl> opened;
        page->setOpener([&opened](const QUrl &url) { opened << url; });
        rig.show(page);
        // The page loads asynchronously, so the card is waited for.
        QTRY_VERIFY(rig.shown(QStringLiteral("support-card")));
        QCOMPARE(rig.text(QStringLiteral("help-agent")),
                 QStringLiteral("Your agent: Karim Benali"));
        // The number is wrapped in U+2066 and U+2069 (left-to-right isolate) so it keeps its order
        // inside right-to-left text.
        QCOMPARE(rig.text(QStringLiteral("support-phone")),
                 QStringLiteral("\u2066+213 555 10 20 30\u2069"));
        QVERIFY(rig.shown(QStringLiteral("support-note")));
        rig.click(QStringLiteral("support-call"));
        rig.click(QStringLiteral("support-whatsapp"));
        // The tel: link keeps only the plus and the digits, and the WhatsApp link is kept as the
        // server gives it; both arrive in click order.
        QCOMPARE(opened, (QList<QUrl>{QUrl(QStringLiteral("tel:+213555102030")),
                                      QUrl(QStringLiteral("https://wa.me/213555102030"))}));
        QVERIFY(!rig.shown(QStringLiteral("help-empty")));
        // Cards are named "help-" plus the request id, so the development server's request
        // "help-0" is the widget "help-help-0".
        QVERIFY(
            cardText(rig.find(QStringLiteral("help-help-0"))).contains(QStringLiteral("Handled")));

        auto *message = rig.find<QPlainTextEdit>(QStringLiteral("help-message"));
        auto *send = rig.find<QAbstractButton>(QStringLiteral("help-send"));
        // "  ab  " trims to two characters and keeps send off; " abc " trims to three and turns it
        // on, so spaces around the text do not count.
        message->setPlainText(QStringLiteral("  ab  "));
        QVERIFY(!send->isEnabled());
        message->setPlainText(QStringLiteral(" abc "));
        QVERIFY(send->isEnabled());

        auto *topic = rig.find<QComboBox>(QStringLiteral("help-topic"));
        // Six topics, and the first, "Menu and items", is the default.
        QCOMPARE(topic->count(), 6);
        QCOMPARE(topic->currentText(), QStringLiteral("Menu and items"));
        topic->setCurrentIndex(3);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it
        // is emitted by hand to reach the page.
        emit topic->activated(3);
        QCOMPARE(page->topic(), QStringLiteral("BALANCE"));

        // Three open requests are accepted, the fourth refused; its text stays to send later.
        for (int i = 1; i <= 4; ++i) {
            message->setPlainText(QStringLiteral("  Top-up number %1 did not arrive  ").arg(i));
            rig.click(QStringLiteral("help-send"));
            // Right after the click the page is sending and the button is off, which blocks a
            // second send of the same text.
            QVERIFY(page->sending());
            QVERIFY(!send->isEnabled());
            QTRY_VERIFY(!page->sending());
            if (i < 4) {
                QCOMPARE(rig.message(), QStringLiteral("Request sent."));
                // A request the server accepts empties the field.
                QCOMPARE(message->toPlainText(), QString());
                QTRY_VERIFY(rig.shown(QStringLiteral("help-help-%1").arg(i)));
                const QString card = cardText(rig.find(QStringLiteral("help-help-%1").arg(i)));
                // The first label is the topic, " · ", then the date opened by an isolate mark.
                QVERIFY2(card.contains(QStringLiteral("Balance and top-up · \u2066")),
                         qPrintable(card));
                QVERIFY(card.contains(QStringLiteral("Top-up number %1 did not arrive").arg(i)));
                QVERIFY(card.contains(QStringLiteral("Waiting")));
            }
        }
        // After the loop the message bar holds the fourth request's refusal.
        QCOMPARE(rig.message(),
                 QStringLiteral("Too many open requests. Wait until they are handled."));
        // The refused text stays exactly as typed, spaces included, and the topic stays chosen.
        QCOMPARE(message->toPlainText(), QStringLiteral("  Top-up number 4 did not arrive  "));
        QVERIFY(send->isEnabled());
        QCOMPARE(page->topic(), QStringLiteral("BALANCE"));
        QCOMPARE(rig.find<QComboBox>(QStringLiteral("help-topic"))->currentText(),
                 QStringLiteral("Balance and top-up"));
    }

    // Who is shown, by the contact the server gives.
    void contactLines_data()
    {
        // state is the body of the GET reply. An empty call means no call button is expected;
        // card, whatsapp and note say whether those widgets are shown.
        QTest::addColumn<QJsonObject>("state");
        QTest::addColumn<QString>("agentLine");
        QTest::addColumn<bool>("card");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("whatsapp");
        QTest::addColumn<bool>("note");
        const QJsonObject agent{{"name", "Amel"}};
        QTest::newRow("platform support, no WhatsApp")
            << QJsonObject{{"agent", QJsonValue::Null},
                           {"support",
                            QJsonObject{{"source", "PLATFORM"}, {"phone", "+213 21 00 00 00"}}}}
            << "You have no agent. Quelmar support:" << true << "Call Quelmar support" << false
            << false;
        QTest::newRow("agent without a name")
            << QJsonObject{{"agent", agent},
                           {"support", QJsonObject{{"source", "AGENT"},
                                                   {"phone", "0555 11 22 33"},
                                                   {"whatsapp", "https://wa.me/213555112233"}}}}
            << QString::fromUtf8("Your agent: —") << true << "Call your agent" << true << true;
        // Brackets, dashes and dots between digit groups still give a call link.
        QTest::newRow("phone in groups with separators")
            << QJsonObject{{"support",
                            QJsonObject{{"source", "PLATFORM"}, {"phone", "(021) 00-00.00"}}}}
            << "You have no agent. Quelmar support:" << true << "Call Quelmar support" << false
            << false;
        // Words after the number leave no link, so the call button is gone while the card stays.
        QTest::newRow("phone that makes no link has no call button")
            << QJsonObject{{"support", QJsonObject{{"source", "PLATFORM"},
                                                   {"phone", "021 00 00 00 poste 12"}}}}
            << "You have no agent. Quelmar support:" << true << QString() << false << false;
        QTest::newRow("agent without a phone")
            << QJsonObject{{"agent", agent}, {"support", QJsonObject{{"source", "AGENT"}}}}
            << "Your agent: Amel" << false << QString() << false << false;
        // With source NONE there is no card at all, only the line about the admin.
        QTest::newRow("nobody") << QJsonObject{{"support", QJsonObject{{"source", "NONE"}}}}
                                << "No agent: your request goes to Quelmar admin." << false
                                << QString() << false << false;
        // A WhatsApp link whose host only starts with wa.me drops the WhatsApp button; the call
        // button stays.
        QTest::newRow("WhatsApp link to another host is dropped")
            << QJsonObject{{"support", QJsonObject{{"source", "PLATFORM"},
                                                   {"phone", "+213 21 00 00 00"},
                                                   {"whatsapp", "https://wa.me.evil.example/x"}}}}
            << "You have no agent. Quelmar support:" << true << "Call Quelmar support" << false
            << false;
    }
    void contactLines()
    {
        QFETCH(QJsonObject, state);
        QFETCH(QString, agentLine);
        QFETCH(bool, card);
        QFETCH(QString, call);
        QFETCH(bool, whatsapp);
        QFETCH(bool, note);
        // Each row builds its own fixture, and the server answers every GET with the row's state.
        ScriptedHelp f;
        f.server.on("GET", kPath, CannedReply::ok(state));
        f.open();
        QTRY_VERIFY(f.find(QStringLiteral("help-agent")));
        QCOMPARE(f.text(QStringLiteral("help-agent")), agentLine);
        QCOMPARE(bool(f.find(QStringLiteral("support-card"))), card);
        QCOMPARE(bool(f.find(QStringLiteral("support-whatsapp"))), whatsapp);
        QCOMPARE(bool(f.find(QStringLiteral("support-note"))), note);
        // None of these states has requests, so the empty-list text is always shown.
        QVERIFY(f.find(QStringLiteral("help-empty")));
        QCOMPARE(bool(f.find(QStringLiteral("support-call"))), !call.isEmpty());
        if (!call.isEmpty()) {
            QCOMPARE(f.text(QStringLiteral("support-call")), call);
            // The button must hand over a link that the launcher accepts, or it does nothing.
            QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("support-call")),
                              Qt::LeftButton);
            QCOMPARE(f.opened.size(), 1);
            // The link must also pass isContactLink, since a link it rejects is never launched.
            QVERIFY2(isContactLink(f.opened.first()), qPrintable(f.opened.first().toString()));
        }
    }

    // A load that fails offers the retry, which reads again.
    void failedLoadRetries()
    {
        ScriptedHelp f;
        // The first read fails with 500 and the second returns an empty list.
        f.server.onSequence("GET", kPath,
                            {CannedReply::error(500, "BOOM"),
                             CannedReply::ok(QJsonObject{{"requests", QJsonArray()}})});
        f.open();
        QTRY_VERIFY(f.find(QStringLiteral("ops-retry")));
        // The page shows the generic error text, not the server's code.
        QCOMPARE(f.text(QStringLiteral("ops-load-error-text")),
                 OpsStrings::forLanguage(QStringLiteral("en"))(QStringLiteral("err_generic")));
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("ops-retry")), Qt::LeftButton);
        QTRY_VERIFY(f.find(QStringLiteral("help-empty")));
        // Exactly two reads: the failed one and the one the retry asks for.
        QCOMPARE(f.server.count("GET", kPath), 2);
    }

    // Requests with missing parts: "Other", no time, "Waiting".
    void requestWithoutTopicTimeOrStatus()
    {
        ScriptedHelp f;
        // r1 has no topic, time or status; r2 has a topic the page does not know and the status
        // DONE.
        f.server.on(
            "GET", kPath,
            CannedReply::ok(QJsonObject{
                {"requests", QJsonArray{QJsonObject{{"id", "r1"}, {"message", "Hello"}},
                                        QJsonObject{{"id", "r2"},
                                                    {"topic", "UNKNOWN"},
                                                    {"status", "DONE"},
                                                    {"response", "Fixed"},
                                                    {"createdAt", "2026-03-04T05:06:00Z"}}}}}));
        f.open();
        QTRY_VERIFY(f.find(QStringLiteral("help-r1")));
        // The unknown topic reads "Other" with an empty date after the separator, and a missing
        // status reads "Waiting".
        QCOMPARE(cardText(f.find(QStringLiteral("help-r1"))),
                 QStringLiteral("Other · |Waiting|Hello"));
        // createdAt is UTC and the page shows local time, so the expected text is built in the
        // same zone and holds wherever the test runs.
        const QDateTime local = QDateTime(QDate(2026, 3, 4), QTime(5, 6), Qt::UTC).toLocalTime();
        // DONE reads "Handled"; the missing message leaves an empty field, and the response
        // follows after "↳ ".
        QCOMPARE(cardText(f.find(QStringLiteral("help-r2"))),
                 QStringLiteral("Other · ") + helpRequestDate(local) +
                     QStringLiteral("|Handled||↳ Fixed"));
        // helpRequestDate writes day/month hour:minute inside isolate marks.
        QCOMPARE(helpRequestDate(local), QStringLiteral("\u2066") +
                                             local.toString(QStringLiteral("dd/MM HH:mm")) +
                                             QStringLiteral("\u2069"));
    }

    void sendFailureIsTold()
    {
        ScriptedHelp f;
        // An empty object stands for a state with no contact and no requests.
        f.server.on("GET", kPath, CannedReply::ok(QJsonObject{}));
        f.server.on("POST", kPath, CannedReply::error(500, "INTERNAL"));
        f.open();
        QTRY_VERIFY(f.find(QStringLiteral("help-message")));
        f.find<QPlainTextEdit>(QStringLiteral("help-message"))
            ->setPlainText(QStringLiteral("Please call"));
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("help-send")), Qt::LeftButton);
        QTRY_COMPARE(f.server.count("POST", kPath), 1);
        // A failed send turns the button back on.
        QTRY_VERIFY(f.find<QAbstractButton>(QStringLiteral("help-send"))->isEnabled());
        const QJsonObject body = f.server.requestsTo("POST", kPath).first().json().toObject();
        // The body carries the default topic MENU and the message as typed.
        QCOMPARE(body, (QJsonObject{{"topic", "MENU"}, {"message", "Please call"}}));
        QCOMPARE(f.message(), QStringLiteral("Could not send. Try again."));
        // The server may hold the request all the same: the list is read again.
        QTRY_COMPARE(f.server.count("GET", kPath), 2);
    }

    // The request typed and sent with the mouse: the keyboard stays in the page (the emptied
    // message field takes it back from the busy button), so Escape closes the page at once.
    void escapeClosesThePageAfterSending()
    {
        ScriptedHelp f;
        f.server.on("GET", kPath, CannedReply::ok(QJsonObject{}));
        // The POST answer is held back 50 ms, so the button is still busy while it holds the
        // focus.
        f.server.on("POST", kPath, CannedReply::ok(QJsonObject{}).after(50ms));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // QPointer turns null once the page is deleted, which is checked after Escape.
        QPointer<AgentHelpPage> page = new AgentHelpPage(f.api.get(), QStringLiteral("org-1"));
        // The push runs as a task; closed->done turns true when the page closes.
        auto closed = testrig::launch(pushPage(f.window.get(), page));
        QTRY_VERIFY(f.find(QStringLiteral("help-message")));
        auto *message = f.find<QPlainTextEdit>(QStringLiteral("help-message"));
        // The field takes the focus first, so the typed keys go into it.
        message->setFocus();
        QTest::keyClicks(message, QStringLiteral("Please call me"));
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("help-send")), Qt::LeftButton);
        QTRY_COMPARE(f.message(), QStringLiteral("Request sent."));
        // The send button hands the focus back a turn after the answer, once the emptied form
        // has disabled it: until then the focus is wherever the disabled button passed it (the
        // page's scroll area), so the field is waited for rather than expected with the message.
        QTRY_COMPARE(QApplication::focusWidget(), message);
        QVERIFY(QApplication::focusWidget() && page->isAncestorOf(QApplication::focusWidget()));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(closed->done);
        // Closing the page also deletes it.
        QVERIFY(!page);
    }

    // Only telephone numbers and the click-to-chat host are ever launched.
    void contactLinksAreChecked_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        // Accepted are tel: with digits and an optional leading plus, and https to exactly wa.me
        // with no user info or port; every other scheme, host or form is refused.
        QTest::newRow("tel") << "tel:+213555102030" << true;
        QTest::newRow("tel digits") << "tel:0555102030" << true;
        QTest::newRow("tel letters") << "tel:+213abc" << false;
        QTest::newRow("tel with host") << "tel://evil.example/1" << false;
        QTest::newRow("whatsapp") << "https://wa.me/213555102030" << true;
        QTest::newRow("whatsapp over http") << "http://wa.me/213555102030" << false;
        QTest::newRow("lookalike host") << "https://wa.me.evil.example/1" << false;
        QTest::newRow("user info") << "https://x@wa.me/1" << false;
        QTest::newRow("port") << "https://wa.me:8443/1" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
    }
    void contactLinksAreChecked()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(isContactLink(QUrl(url)), allowed);
    }

    // One row for each language, read from the "language" column.
    void writesScreenshots_data() { testrig::languageRows(); }
    void writesScreenshots()
    {
        QFETCH(QString, language);
        testrig::ScreenRig rig({.language = language, .size = QSize(900, 900), .start = false});
        rig.startAs(QStringLiteral("OWNER"), Me::allPermissions());
        // The window is made taller than the rig's size so the whole list fits in the picture.
        rig.window->resize(700, 1000);
        rig.show(new AgentHelpPage(rig.stay->helpApi(), rig.stay->current()->id));
        // The development server's first request card is waited for, so the shot shows a loaded
        // list.
        QTRY_VERIFY(rig.shown(QStringLiteral("help-help-0")));
        rig.screenshot(QStringLiteral("agent-help"));
    }
};

QTEST_MAIN(TestAgentHelp)
#include "tst_agent_help.moc"
