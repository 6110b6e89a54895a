/*
 * Drives the walk-in booking dialog against a scripted server that can drop a reply or hold one
 * back, and checks what the dialog shows and sends. Each test function gets a fresh scripted stay
 * with two rooms and a client whose attempts give up after 1500 ms, plus a host window in English
 * for the dialog to open over. serveQuotes installs a quote handler that prices by guest count and
 * can delay one count, so answers can be made to cross. The tests find widgets by object name
 * through the host and count the server's recorded requests to see what actually went out.
 */
#include "l10n/money.h"
#include "support/screen_rig.h"
#include "ui/desk/dialogs/owner_booking_dialog.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace std::chrono_literals;
using namespace stayscript;

// The front-desk booking dialog over a scripted server that misbehaves: a booking whose reply
// is lost, and quotes that answer out of order.
class TestOwnerBookingSave : public QObject
{
    Q_OBJECT

    std::unique_ptr<testrig::ScriptedStay> s;
    std::unique_ptr<testrig::Host> host;
    // Counts booking POSTs so the handler can drop only the first; init zeroes it because one test
    // object runs every test function.
    int bookingPosts = 0;

    const QString kBookings = QStringLiteral("/organizations/org1/stay/bookings");
    const QString kQuote = QStringLiteral("/organizations/org1/stay/bookings/reception-quote");

    template <typename T = QWidget> T *child(const QString &key) const
    {
        return host->child<T>(key);
    }
    QDialog *dialog() const { return host->window->findChild<QDialog *>("owner-booking-dialog"); }
    QString money(qint64 minor) const { return moneyText(QStringLiteral("en"), minor); }

    // Passes true as the third argument to get the walk-in form, then waits up to 3 s for it to
    // show; qFatal stops the run instead of letting later lookups dereference a missing dialog.
    std::shared_ptr<testrig::Outcome<bool>> openWalkIn()
    {
        auto outcome =
            testrig::launch(showOwnerBookingDialog(host->window.get(), s->stay.get(), true));
        if (!QTest::qWaitFor([&] { return dialog() && dialog()->isVisible(); }, 3000))
            qFatal("the dialog did not open");
        return outcome;
    }

    // Quotes price each guest at 1 000 DA a night; the answer for `slowGuests` comes late.
    void serveQuotes(qint64 slowGuests, std::chrono::milliseconds late)
    {
        s->server->onHandler("POST", kQuote, [=](const RecordedRequest &r) {
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            const qint64 guests = body.value("guests").toInteger();
            // Guests times 100000 minor units: the default 2 guests give 200000 and 1 guest gives
            // 100000, the totals the tests compare through money().
            const qint64 list = guests * 100000;
            const QJsonObject quote{
                {"periods", 1},
                {"maxGuests", 3},
                {"listMinor", list},
                {"discountMinor", 0},
                {"totalMinor", list},
                {"firstNightMinor", list},
                {"nights",
                 QJsonArray{QJsonObject{{"date", body.value("checkIn")}, {"priceMinor", list}}}}};
            // Only the answer for slowGuests is delayed; passing -1 makes every quote answer at
            // once.
            return CannedReply::ok(quote).after(guests == slowGuests ? late : 0ms);
        });
    }

private Q_SLOTS:
    void init()
    {
        ApiClientOptions options = ApiRig::quickOptions();
        options.readRetryDelays = {};
        // With no retry delays and this limit, the booking handler's 2000 ms drop outlasts the
        // client, which then reports the server unreachable.
        options.attemptLimit = 1500ms; // a reply later than this is lost to the client
        s = std::make_unique<testrig::ScriptedStay>(options);
        s->property().summaries = {summary(s->day())};
        // Two rooms so a test can switch the unit box from u1 to u2.
        s->property().units = {unit("u1", "Room 1"), unit("u2", "Room 2")};
        s->start();
        QVERIFY(!s->stay->units().isEmpty());
        host = std::make_unique<testrig::Host>(QStringLiteral("en"), false, QSize(900, 900));
        host->show();
        bookingPosts = 0;
    }

    void cleanup()
    {
        // The host goes first: its dialog works on the scripted stay, which must outlive it.
        host.reset();
        s.reset();
    }

    void resendsTheSameReferenceAfterALostReply()
    {
        serveQuotes(-1, 0ms);
        // The first booking's reply never reaches the client; the retry is answered.
        s->server->onHandler("POST", kBookings, [this](const RecordedRequest &) {
            // Post-increment: the first call sees 0 and is dropped after 2000 ms, past the 1500 ms
            // limit; every later call gets 201.
            if (bookingPosts++ == 0)
                return CannedReply::dropped().after(2000ms);
            return CannedReply::json(201, QJsonObject{{"id", "bk-9"}});
        });
        auto outcome = openWalkIn();
        QTRY_COMPARE(child<QLabel>("ob-total-final")->text(), money(200000));
        child<QLineEdit>("ob-name")->setText(QStringLiteral("Amina Benali"));
        child<QLineEdit>("ob-phone")->setText(QStringLiteral("0555"));
        child<QPushButton>("ob-save")->click();

        // While the booking is on its way nothing closes the dialog or sends it twice.
        QVERIFY(!child<QPushButton>("ob-save")->isEnabled());
        QVERIFY(!child<QPushButton>("ob-cancel")->isEnabled());
        // Reject, Escape and close are tried in turn; after all three the dialog must still be
        // visible.
        dialog()->reject();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog(), &escape);
        dialog()->close();
        QVERIFY(dialog()->isVisible());

        // Once the client gives up, the error shows and save comes back, but the outcome stays
        // open because the dialog has not closed.
        QTRY_VERIFY(child<QLabel>("ob-error")->isVisible());
        QCOMPARE(child<QLabel>("ob-error")->text(),
                 QStringLiteral("Cannot reach the server. Make sure it is running."));
        QVERIFY(child<QPushButton>("ob-save")->isEnabled());
        QVERIFY(!outcome->done);

        // The second click is answered with 201, which completes the outcome.
        child<QPushButton>("ob-save")->click();
        QTRY_VERIFY(outcome->done);
        const QList<RecordedRequest> posts = s->server->requestsTo("POST", kBookings);
        QCOMPARE(posts.size(), 2);
        const QJsonObject first = QJsonDocument::fromJson(posts[0].body).object();
        const QJsonObject second = QJsonDocument::fromJson(posts[1].body).object();
        QVERIFY(QRegularExpression(QStringLiteral("^own-\\d+-\\d+$"))
                    .match(first.value("reference").toString())
                    .hasMatch());
        QCOMPARE(second.value("reference"), first.value("reference"));
        // The retry repeats the first body field for field, reference included, rather than
        // building a new booking.
        QCOMPARE(second, first);
        QCOMPARE(first.value("checkIn").toString(), s->day());
        QCOMPARE(first.value("present"), QJsonValue(true));
        QCOMPARE(first.value("payPlan").toString(), QStringLiteral("FULL"));
        QCOMPARE(first.value("guests").toInteger(), 2);
        QVERIFY(!first.contains("guestPhone")); // four characters are not a phone
        QVERIFY(!first.contains("discount"));
    }

    void showsOnlyTheLatestQuote()
    {
        // Any answer for 2 guests arrives 700 ms late.
        serveQuotes(2, 700ms);
        auto outcome = openWalkIn();
        // The walk-in form asks for 2 guests at once; 1 guest is asked before that answer.
        QTRY_COMPARE(s->server->requestsTo("POST", kQuote).size(), 1);
        // The late 2-guest answer is still on its way when 1 guest is asked and answered at once.
        child<QLineEdit>("ob-guests")->setText(QStringLiteral("1"));
        QTRY_COMPARE(child<QLabel>("ob-total-final")->text(), money(100000));
        QVERIFY(testing::quiet(s->client.get())); // the late answer for 2 guests has come and gone
        QCOMPARE(s->server->requestsTo("POST", kQuote).size(), 2);
        // The 2-guest answer came after the 1-guest one and must not replace it.
        QCOMPARE(child<QLabel>("ob-total-final")->text(), money(100000));

        // Emptying the guests drops the quote, and an answer still on its way cannot bring it
        // back.
        child<QLineEdit>("ob-guests")->setText(QStringLiteral("2"));
        QTRY_COMPARE(s->server->requestsTo("POST", kQuote).size(), 3);
        // Clearing the field before the late third answer lands; the total must stay a dash
        // afterwards.
        child<QLineEdit>("ob-guests")->clear();
        QVERIFY(testing::quiet(s->client.get()));
        QCOMPARE(child<QLabel>("ob-total-final")->text(), QStringLiteral("—"));
        QCOMPARE(child<QLabel>("ob-quote-state")->text(),
                 QStringLiteral("Pick the dates to calculate the price."));
    }

    void changingTheUnitDropsThePriceOnItsWay()
    {
        serveQuotes(2, 700ms);
        auto outcome = openWalkIn();
        QTRY_COMPARE(s->server->requestsTo("POST", kQuote).size(), 1);
        auto *units = child<QComboBox>("ob-unit");
        const int other = units->findData(QStringLiteral("u2"));
        units->setCurrentIndex(other);
        // setCurrentIndex alone does not emit activated, Qt's signal for a user's choice, so it is
        // emitted here to make the dialog react as to a pick.
        emit units->activated(other);
        // Changing the unit clears the chosen dates.
        QCOMPARE(child<QLabel>("ob-dates-text")->text(),
                 QStringLiteral("Choose check-in and check-out"));
        QVERIFY(testing::quiet(s->client.get())); // the answer for the first unit has come and gone
        QCOMPARE(child<QLabel>("ob-total-final")->text(), QStringLiteral("—"));
        QCOMPARE(child<QLabel>("ob-quote-state")->text(),
                 QStringLiteral("Pick the dates to calculate the price."));
        // Still one request: with no dates, no new quote is asked for the second unit.
        QCOMPARE(s->server->requestsTo("POST", kQuote).size(), 1);
    }
};

QTEST_MAIN(TestOwnerBookingSave)
#include "tst_owner_booking_save.moc"
