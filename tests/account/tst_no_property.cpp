// The property registration screen against the development server: the form and its checks,
// the status cards, the limit of requests, a place that fails to save, and the connection row.
#include "config/env.h"
#include "data/stay_api.h"
#include "state/stay_controller.h"
#include "support/fake_server.h"
#include "support/screen_rig.h"
#include "theme/qm_card.h"
#include "theme/qm_theme.h"
#include "ui/account/no_property_screen.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Declaring the metatype lets a CannedReply travel in a QVariant data column and be read back with
// value<CannedReply>().
Q_DECLARE_METATYPE(CannedReply)

namespace {
// The valid place used for every successful pick. Its address has a plus sign and commas, so the
// address text must be kept as given.
const GeoPlace kPlace{36.589, 2.442, u"Résidence A+B, Rue du Port, Tipaza"_s};
} // namespace

class TestNoProperty : public QObject
{
    Q_OBJECT

    std::unique_ptr<testrig::ScreenRig> rig;
    // The api and the controller are rebuilt in each openScreen, over the rig's client or a
    // scripted one; cleanup disposes the controller before freeing the api.
    std::unique_ptr<StayApi> stayApi;
    std::unique_ptr<StayController> stay;
    // What the map picker gives next; none: the partner leaves it.
    std::optional<GeoPlace> nextPlace;
    // The start place of each picker call, in order. Its size counts the calls.
    QList<std::optional<GeoPlace>> pickerStarts;

    // Finishes at once with the given place, so a pick needs no map window.
    static QCoro::Task<std::optional<GeoPlace>> givePlace(std::optional<GeoPlace> place)
    {
        co_return place;
    }

    NoPropertyScreen *openScreen(ApiClient *client = nullptr)
    {
        // Without an argument, the screen uses the rig's client, which talks to the development
        // server.
        stayApi = std::make_unique<StayApi>(client ? client : rig->client.get());
        stay = std::make_unique<StayController>(
            stayApi.get(), std::make_shared<alertfakes::FakeMemory>(), std::chrono::hours(1));
        // The first load runs to completion before the screen is built, so the screen opens with
        // the properties already read or already failed.
        testing::run(stay->start());
        auto *screen = new NoPropertyScreen(stay.get(), rig->auth.get());
        // Each picker call records its start place and returns whatever nextPlace holds at that
        // moment.
        screen->setPicker([this](QWidget *, GeocodeApi *, std::optional<GeoPlace> start) {
            pickerStarts.append(start);
            return givePlace(nextPlace);
        });
        rig->show(screen);
        return screen;
    }

    void pick(std::optional<GeoPlace> place)
    {
        nextPlace = place;
        const auto picks = pickerStarts.size();
        auto *card = rig->find<QmCard>(u"reg-location"_s);
        QVERIFY(card);
        QTest::mouseClick(card, Qt::LeftButton);
        // The count must rise by exactly one, so the click opened the picker once. The next line
        // then checks that no request is still in flight.
        QTRY_COMPARE(pickerStarts.size(), picks + 1);
        QVERIFY(testing::quiet(rig->client.get()));
    }

    void chooseWilaya(const QString &code)
    {
        auto *box = rig->find<QComboBox>(u"reg-wilaya"_s);
        QVERIFY(box);
        // findData returns -1 for an unknown code, which leaves no wilaya selected.
        box->setCurrentIndex(box->findData(code));
    }

    // A valid name, wilaya 42 and kPlace together pass all three checks the form makes.
    void fill(const QString &name)
    {
        testrig::retype(*rig, u"reg-name"_s, name);
        chooseWilaya(u"42"_s);
        pick(kPlace);
    }

    // Three properties awaiting review, the most the server takes.
    void registerThree()
    {
        for (const QString &name : {u"One"_s, u"Two"_s, u"Three"_s}) {
            // After the first submit, the form gives way to the cards, so each further property
            // needs "register another" first.
            if (rig->shown(u"register-another"_s))
                rig->click(u"register-another"_s);
            fill(name);
            rig->click(u"reg-submit"_s);
            QTRY_VERIFY(!rig->shown(u"reg-name"_s));
        }
    }

    QJsonArray mine()
    {
        // Reads the partner's list straight from the server through the rig's client, so it only
        // makes sense in tests that use the development server.
        return testing::run(rig->client->getJson(u"/organizations/mine"_s)).toArray();
    }

private Q_SLOTS:
    void init()
    {
        rig = std::make_unique<testrig::ScreenRig>(
            testrig::Options{.size = QSize(700, 900), .start = false, .phone = {}});
        // The signed-in number must own no property so the form appears.
        pickerStarts.clear();
        // Numbers ending in 0 own no property on the development server.
        testrig::signIn(*rig, u"0555 12 34 50"_s);
    }

    void cleanup()
    {
        // The window goes first, so the screen is gone before the controller and the api it uses.
        // Pending work is drained, then the controller is disposed and freed before its api.
        rig->window.reset();
        testing::drain();
        if (stay)
            stay->dispose();
        stay.reset();
        stayApi.reset();
        rig.reset();
    }

    // The screen opens with the keyboard in the name, and Enter there runs Register: its first
    // check answers, and nothing is sent.
    void opensInTheNameAndEnterRegisters()
    {
        openScreen();
        rig->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(rig->window.get()));
        // Focus is given asynchronously, so the test waits for it to land on the name field.
        QTRY_VERIFY(QApplication::focusWidget() == rig->find(u"reg-name"_s));
        QTest::keyClicks(QApplication::focusWidget(), u"Dar Salam"_s);
        QCOMPARE(rig->text(u"reg-name"_s), u"Dar Salam"_s);
        // The request count is taken here, so only requests made after Enter are checked.
        const auto before = rig->http().requests().size();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Enter ran the submit: the name passed, and the wilaya check answered.
        QCOMPARE(rig->text(u"reg-error"_s), u"Choose the wilaya"_s);
        QVERIFY(testing::quiet(rig->client.get()));
        // Requests after Enter are only reads, so no property was posted.
        for (const RecordedRequest &request : rig->http().requests().mid(before))
            QCOMPARE(request.method, QByteArray("GET"));
    }

    void checksThenRegisters()
    {
        openScreen();
        QVERIFY(!stay->current());
        QVERIFY(rig->shown(u"no-property"_s));
        QVERIFY(rig->shown(u"reg-name"_s));
        QVERIFY(!rig->shown(u"reg-cancel"_s));
        QVERIFY(!rig->shown(u"reg-error"_s));
        QVERIFY(!rig->shown(u"reg-offline"_s));
        QVERIFY(!rig->shown(u"register-another"_s));
        QVERIFY(rig->shown(u"logout"_s));
        QCOMPARE(rig->text(u"reg-location-text"_s), u"Pick the location on the map"_s);

        // " A " trims to one character and fails the two-character minimum.
        testrig::retype(*rig, u"reg-name"_s, u" A "_s);
        rig->click(u"reg-submit"_s);
        QCOMPARE(rig->text(u"reg-error"_s), u"Enter the property name (2 characters minimum)"_s);
        testrig::retype(*rig, u"reg-name"_s, u"  Dar Salam  "_s);
        rig->click(u"reg-submit"_s);
        QCOMPARE(rig->text(u"reg-error"_s), u"Choose the wilaya"_s);
        chooseWilaya(u"42"_s);
        rig->click(u"reg-submit"_s);
        QCOMPARE(rig->text(u"reg-error"_s), u"Pin the property on the map"_s);

        // Leaving the picker keeps the place and the error; a place clears the error.
        pick(std::nullopt);
        QCOMPARE(rig->text(u"reg-error"_s), u"Pin the property on the map"_s);
        pick(kPlace);
        QVERIFY(!rig->shown(u"reg-error"_s));
        QCOMPARE(rig->text(u"reg-location-text"_s), kPlace.text);
        pick(std::nullopt);
        // A new pick starts from the place already chosen, and leaving the picker keeps that
        // place.
        QCOMPARE(pickerStarts.last(), kPlace);
        QCOMPARE(rig->text(u"reg-location-text"_s), kPlace.text);

        rig->click(u"reg-submit"_s);
        QTRY_VERIFY(rig->shown(u"reg-status-PENDING_REVIEW"_s));
        QVERIFY(!rig->shown(u"reg-name"_s));
        QCOMPARE(rig->text(u"reg-status-title"_s), u"Your request is under review"_s);
        QCOMPARE(rig->text(u"reg-status-name"_s), u"Dar Salam"_s);
        const QJsonArray list = mine();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first()["displayName"].toString(), u"Dar Salam"_s);
        QCOMPARE(list.first()["wilayaCode"].toString(), u"42"_s);

        // Another one: the form comes back empty, with a way back to the cards.
        rig->click(u"register-another"_s);
        QVERIFY(rig->shown(u"reg-cancel"_s));
        QCOMPARE(rig->find<QLineEdit>(u"reg-name"_s)->text(), QString());
        // The new form has no wilaya selected (index -1) and no place.
        QCOMPARE(rig->find<QComboBox>(u"reg-wilaya"_s)->currentIndex(), -1);
        QCOMPARE(rig->text(u"reg-location-text"_s), u"Pick the location on the map"_s);
        testrig::retype(*rig, u"reg-name"_s, u"Villa"_s);
        rig->click(u"reg-cancel"_s);
        QVERIFY(rig->shown(u"reg-status-PENDING_REVIEW"_s));
        rig->click(u"register-another"_s);
        QCOMPARE(rig->find<QLineEdit>(u"reg-name"_s)->text(), u"Villa"_s);
        chooseWilaya(u"16"_s);
        pick(kPlace);
        rig->click(u"reg-submit"_s);
        QTRY_VERIFY(!rig->shown(u"reg-name"_s));
        // The new request is the first card.
        const auto names = rig->window->findChildren<QLabel *>(u"reg-status-name"_s);
        // There are two cards, and the newest is listed first.
        QCOMPARE(names.size(), 2);
        QCOMPARE(names.first()->text(), u"Villa"_s);
    }

    void wilayaItems_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("item");
        QTest::newRow("ar") << u"ar"_s << u"16 · الجزائر"_s;
        QTest::newRow("fr") << u"fr"_s << u"16 · Alger"_s;
        QTest::newRow("en") << u"en"_s << u"16 · Alger"_s;
    }

    void wilayaItems()
    {
        QFETCH(QString, language);
        QFETCH(QString, item);
        // The language is set before the screen is built, so the wilaya list is made in that
        // language.
        rig->locale.set(language);
        openScreen();
        auto *box = rig->find<QComboBox>(u"reg-wilaya"_s);
        // There are 58 wilayas, ordered by code so that the index is the code minus 1: index 15 is
        // code 16.
        QCOMPARE(box->count(), 58);
        QCOMPARE(box->itemText(15), item);
        QCOMPARE(box->itemData(15).toString(), u"16"_s);
        QCOMPARE(box->itemData(0).toString(), u"01"_s);
        QCOMPARE(box->itemData(57).toString(), u"58"_s);
        // English is set back so later tests read English texts.
        rig->locale.set(u"en"_s);
    }

    void tooManyPending()
    {
        openScreen();
        registerThree();
        rig->click(u"register-another"_s);
        fill(u"Four"_s);
        // The server holds three requests under review and refuses a fourth.
        rig->click(u"reg-submit"_s);
        QTRY_COMPARE(
            rig->text(u"reg-error"_s),
            u"You have too many requests under review. Wait for the admin team's reply."_s);
        // After the refusal, Submit is enabled again and the form keeps "Four", so the partner can
        // try later without retyping.
        QVERIFY(testrig::enabled(*rig, u"reg-submit"_s));
        QCOMPARE(rig->find<QLineEdit>(u"reg-name"_s)->text(), u"Four"_s);
        QCOMPARE(mine().size(), 3);
    }

    // The administration's answers show as cards in the danger colour; an unknown status reads
    // as under review.
    void statusCards()
    {
        openScreen();
        registerThree();
        const QJsonArray list = mine();
        const auto review = [&](int i, const char *status) {
            const QJsonObject body{{"status", status}};
            // Sets each request's status through the development server's review route, without
            // touching the screen.
            testing::run(rig->client->postJson(
                u"/dev/organizations/%1/review"_s.arg(list.at(i)["id"].toString()), body));
        };
        review(0, "REJECTED");
        review(1, "SUSPENDED");
        // The list is loaded again so the new statuses reach the cards.
        testing::run(stay->start());
        QTRY_VERIFY(rig->shown(u"reg-status-REJECTED"_s));
        QVERIFY(rig->shown(u"reg-status-SUSPENDED"_s));
        QVERIFY(rig->shown(u"reg-status-PENDING_REVIEW"_s));
        const QColor danger = QmThemeContext::qm(rig->window.get()).danger;
        QCOMPARE(rig->find<QmCard>(u"reg-status-REJECTED"_s)->borderColor(), danger);
        QCOMPARE(rig->find<QmCard>(u"reg-status-SUSPENDED"_s)->borderColor(), danger);
        // A card under review keeps its own fixed border colour, not the danger one.
        QCOMPARE(rig->find<QmCard>(u"reg-status-PENDING_REVIEW"_s)->borderColor(),
                 QColor::fromRgba(0xFF6B3FD4));
        const auto titles = rig->window->findChildren<QLabel *>(u"reg-status-title"_s);
        QStringList texts;
        for (QLabel *t : titles)
            texts << t->text();
        QVERIFY(texts.contains(u"Request rejected"_s));
        QVERIFY(texts.contains(u"Property suspended"_s));
    }

    // The place fails to save after the property was created: a new attempt saves only the
    // place, never a second property.
    void placeSavedAgainWithoutANewProperty()
    {
        openScreen();
        testrig::retype(*rig, u"reg-name"_s, u"Dar Salam"_s);
        chooseWilaya(u"42"_s);
        // The address is all spaces, so the property is created but saving its place fails.
        pick(GeoPlace{36.5, 2.4, u"   "_s}); // the server refuses an empty address
        rig->click(u"reg-submit"_s);
        QTRY_COMPARE(rig->text(u"reg-error"_s), u"Couldn't send the request. Try again."_s);
        QVERIFY(testrig::enabled(*rig, u"reg-submit"_s));
        // Once the property exists the name is locked, and Cancel is hidden, so the retry can only
        // resend the place.
        QVERIFY(!testrig::enabled(*rig, u"reg-name"_s));
        QVERIFY(!rig->shown(u"reg-cancel"_s));
        // The failed place did not stop the property from being created.
        QCOMPARE(mine().size(), 1);
        pick(kPlace);
        rig->click(u"reg-submit"_s);
        QTRY_VERIFY(rig->shown(u"reg-status-PENDING_REVIEW"_s));
        // The second submit saved the place without creating another property.
        QCOMPARE(mine().size(), 1);
        QCOMPARE(stay->pendingProperties().size(), 1);
    }

    // Every failure ends the busy state with a text: a reply that does not read, a server
    // error, no reply.
    void failures_data()
    {
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<QString>("shown");
        // An OK reply without an id counts as a failure.
        QTest::newRow("reply without an id")
            << QVariant::fromValue(CannedReply::ok(QJsonObject{{"status", "PENDING_REVIEW"}}))
            << u"Couldn't send the request. Try again."_s;
        QTest::newRow("server error") << QVariant::fromValue(CannedReply::error(500, u"BOOM"_s))
                                      << u"Couldn't send the request. Try again."_s;
        // No reply at all gets the unreachable text instead of the generic failure.
        QTest::newRow("no reply") << QVariant::fromValue(CannedReply::dropped())
                                  << u"Cannot reach the server. Make sure it is running."_s;
    }

    void failures()
    {
        QFETCH(QVariant, reply);
        QFETCH(QString, shown);
        testrig::ScriptedServer scripted(rig->store.get());
        // An empty list lets the form show, so submit reaches the scripted POST.
        scripted.server.on("GET", u"/organizations/mine"_s, CannedReply::ok(QJsonArray()));
        scripted.server.on("POST", u"/organizations"_s, reply.value<CannedReply>());
        openScreen(scripted.client.get());
        fill(u"Dar Salam"_s);
        rig->click(u"reg-submit"_s);
        QTRY_COMPARE(rig->text(u"reg-error"_s), shown);
        QVERIFY(testrig::enabled(*rig, u"reg-submit"_s));
        // After any failure the name and the place stay in the form.
        QCOMPARE(rig->find<QLineEdit>(u"reg-name"_s)->text(), u"Dar Salam"_s);
        QCOMPARE(rig->text(u"reg-location-text"_s), kPlace.text);
        rig->window.reset();
    }

    // Until the server has told which properties the partner has, the screen shows why and
    // Retry (and sign-out), never the form: registering then could make a duplicate.
    void propertiesNotReadShowTheFailure_data()
    {
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<QString>("shown");
        const QString unreachable = u"Cannot reach the server. Make sure it is running."_s;
        const QString unknown = u"The server's answer did not tell which properties you have. "
                                u"Check the server address and try again."_s;
        QTest::newRow("no reply") << QVariant::fromValue(CannedReply::dropped()) << unreachable;
        // An HTML page sent with 200 is not a property list, so it gets the unknown-answer text.
        QTest::newRow("web page") << QVariant::fromValue(CannedReply::raw(
                                         200, "<!DOCTYPE html><html><body>Welcome</body></html>"))
                                  << unknown;
        QTest::newRow("not found")
            << QVariant::fromValue(CannedReply::error(404, u"NOT_FOUND"_s)) << unknown;
    }

    void propertiesNotReadShowTheFailure()
    {
        QFETCH(QVariant, reply);
        QFETCH(QString, shown);
        testrig::ScriptedServer scripted(rig->store.get());
        FakeServer &server = scripted.server;
        server.on("GET", u"/organizations/mine"_s, reply.value<CannedReply>());
        openScreen(scripted.client.get());
        // The properties are not read, so the controller cannot say the partner has none.
        QVERIFY(!stay->propertiesRead());
        QCOMPARE(rig->text(u"reg-offline"_s), shown);
        QVERIFY(rig->shown(u"reg-retry"_s));
        QVERIFY(!rig->shown(u"reg-name"_s));
        QVERIFY(!rig->shown(u"reg-submit"_s));
        QVERIFY(!rig->shown(u"register-another"_s));
        QVERIFY(!rig->shown(u"reg-refused-url"_s));
        QVERIFY(rig->shown(u"logout"_s));

        // The server says there is none: now the form.
        server.on("GET", u"/organizations/mine"_s, CannedReply::ok(QJsonArray()));
        rig->click(u"reg-retry"_s);
        QTRY_VERIFY(!rig->shown(u"reg-offline"_s));
        QVERIFY(rig->shown(u"reg-name"_s));
        // Sign-out is still available on this failure screen and returns to the phone stage.
        rig->click(u"logout"_s);
        QTRY_COMPARE(rig->auth->stage(), AuthStage::Phone);
        rig->window.reset();
    }

    // A server address refused by the plain-http rule says so beside the failure.
    void refusedServerAddressSaysSo()
    {
        // A plain-http address to another machine is refused, and Env remembers it for the screen
        // to report.
        Env::apply(u"{\"apiUrl\": \"http://192.168.1.20:8787/v1\"}"_s);
        QCOMPARE(Env::refusedApiUrl(), std::optional<QString>(u"http://192.168.1.20:8787/v1"_s));
        testrig::ScriptedServer scripted(rig->store.get());
        scripted.server.on("GET", u"/organizations/mine"_s, CannedReply::dropped());
        openScreen(scripted.client.get());
        QVERIFY(rig->shown(u"reg-refused-url"_s));
        QCOMPARE(rig->text(u"reg-refused-url"_s),
                 u"The server address in config.json was not used: plain http is accepted only "
                 u"to this computer. Use an address that begins with https://."_s);
        // Env is global, so the defaults are restored; otherwise later tests would still see the
        // refused address.
        Env::resetToDefaults();
        QVERIFY(!Env::refusedApiUrl());
        rig->window.reset();
    }

    void screenshots_data() { testrig::screenshotRows(); }

    void screenshots()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        rig.reset();
        // The rig is rebuilt with this row's language and theme, then a new sign-in is made.
        rig = std::make_unique<testrig::ScreenRig>(testrig::Options{.language = language,
                                                                    .dark = dark,
                                                                    .size = QSize(700, 900),
                                                                    .start = false,
                                                                    .phone = {}});
        testrig::signIn(*rig, u"0555 12 34 50"_s);
        openScreen();
        testrig::retype(*rig, u"reg-name"_s, u"Dar Salam"_s);
        // Submitting with only a name captures the form with its wilaya error.
        rig->click(u"reg-submit"_s);
        rig->screenshot(u"register-form"_s);
        chooseWilaya(u"42"_s);
        pick(kPlace);
        rig->click(u"reg-submit"_s);
        QTRY_VERIFY(!rig->shown(u"reg-name"_s));
        const QJsonObject body{{"status", "REJECTED"}};
        // Rejects the first property through the development server, so the cards show a rejected
        // state.
        testing::run(rig->client->postJson(
            u"/dev/organizations/%1/review"_s.arg(mine().first()["id"].toString()), body));
        rig->click(u"register-another"_s);
        fill(u"Villa"_s);
        rig->click(u"reg-submit"_s);
        QTRY_VERIFY(!rig->shown(u"reg-name"_s));
        // The list is loaded again so the rejection shows on the cards before the screenshot.
        testing::run(stay->start());
        QTRY_VERIFY(rig->shown(u"reg-status-REJECTED"_s));
        rig->screenshot(u"register-cards"_s);
    }
};

QTEST_MAIN(TestNoProperty)
#include "tst_no_property.moc"
