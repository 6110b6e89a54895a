// Days the server sends that name no day ("2026-02-30", "2026-03-32", "2026-03-xx", ...), in a
// request, a guest in house, an arrival, a closed booking, a block, an early departure or the
// summary: the live state reads them, the front desk's pages and the booking sheet show what they
// can (the day as sent) through a refresh, nothing ends or fails on the way, and a new request
// still rings.

#include "desk/booking_json.h"
#include "support/screen_rig.h"

#include "ui/desk/booking_sheet.h"
#include "ui/desk/bookings_page.h"
#include "ui/desk/calendar_page.h"
#include "ui/desk/housekeeping_page.h"
#include "ui/desk/today_page.h"
#include "ui/kit/lazy_rows.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

using namespace testrig;

namespace {

// Where the day goes.
enum class Place { requestOut, requestIn, inHouseOut, arrivalIn, pastOut, blockTo, summary, early };

// The booking that carries the day, none for a block or the summary.
QString bookingOf(Place place)
{
    // Maps each place to the id of the booking fill() puts the bad day on. requestOut and
    // requestIn share "rBad", and inHouseOut and early share "hBad", because each of those
    // bookings carries two of the places.
    switch (place) {
    case Place::requestOut:
    case Place::requestIn:
        return QStringLiteral("rBad");
    case Place::inHouseOut:
    case Place::early:
        return QStringLiteral("hBad");
    case Place::arrivalIn:
        return QStringLiteral("cBad");
    case Place::pastOut:
        return QStringLiteral("pBad");
    case Place::blockTo:
    case Place::summary:
        break;
    }
    // An empty id tells the test that no booking holds the day, so it still checks the live state
    // and the pages but opens no booking sheet.
    return {};
}

// Joins every list the stay keeps, so a booking counts as read if it sits in any of them. A
// booking listed twice is harmless, because the search in daysThatNameNoDay only keeps a match by
// id.
QList<Booking> everyBooking(const StayController &stay)
{
    return stay.pending() + stay.confirmed() + stay.inHouse() + stay.past() +
           stay.calendarBookings();
}

} // namespace

// Registers Place with Qt's meta-type system, so QTest::addColumn<Place> and QFETCH can carry it
// through the data table.
Q_DECLARE_METATYPE(Place)

class TestBadDays : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedStay> rig;
    // Created only by openPages, after the stay has started. cleanup resets it before rig, so the
    // pages are destroyed before the stay they point to.
    std::unique_ptr<Host> host;

    // Writes what the scripted server will answer with: a member with view, manage and
    // housekeeping rights, two units, two blocks on u1, and seven bookings. Only the spot matching
    // `place` gets `bad` instead of a computed day. Must run before rig->start(), which serves
    // this state.
    void fill(Place place, const QString &bad)
    {
        stayscript::Property &p = rig->property();
        p.me = stayscript::member({"bookings.view", "bookings.manage", "housekeeping.work"});
        // The summary's day is bad only for Place::summary; otherwise it is the rig's today.
        p.summaries = {stayscript::summary(place == Place::summary ? bad : rig->day())};
        p.units = QJsonArray{stayscript::unit(QStringLiteral("u1"), QStringLiteral("Room 1")),
                             stayscript::unit(QStringLiteral("u2"), QStringLiteral("Room 2"))};
        // Block k1 stays well formed, so a normal block sits on the same unit beside kBad, whose
        // end alone can carry the bad day.
        p.blocks[QStringLiteral("u1")] =
            QJsonArray{stayscript::block(QStringLiteral("k1"), rig->day(8), rig->day(9)),
                       stayscript::block(QStringLiteral("kBad"), rig->day(3),
                                         place == Place::blockTo ? bad : rig->day(4))};
        // Both requests share a reply deadline 3000 seconds after the rig's clock, so they are
        // still open when the alerts look at them.
        const QString respondBy = rig->now.addSecs(3000).toString(Qt::ISODate);
        // Pre-incremented in add, so the seven bookings get numbers 501 to 507 in the order they
        // are added.
        int number = 500;
        const auto add = [&](const QString &id, const QString &status, const QString &in,
                             const QString &out, const QJsonObject &more = {}) {
            QJsonObject b = desktest::bookingJson({{"id", id},
                                                   {"number", ++number},
                                                   {"status", status},
                                                   {"unitId", "u1"},
                                                   {"checkIn", in},
                                                   {"checkOut", out},
                                                   {"guestName", QStringLiteral("Guest ") + id}});
            if (status == QLatin1String("REQUESTED"))
                b.insert("respondBy", respondBy);
            // Fields from `more` are inserted after bookingJson's, so they replace any field of
            // the same name.
            for (auto it = more.begin(); it != more.end(); ++it)
                b.insert(it.key(), it.value());
            p.bookings.append(b);
        };
        // For example, day(Place::requestIn, 5) gives `bad` when place is requestIn and
        // rig->day(5) for every other place.
        const auto day = [&](Place at, qint64 shift) {
            return place == at ? bad : rig->day(shift);
        };
        add("r1", "REQUESTED", rig->day(4), rig->day(6));
        add("rBad", "REQUESTED", day(Place::requestIn, 5), day(Place::requestOut, 7));
        add("h1", "CHECKED_IN", rig->day(-1), rig->day(0));
        // hBad is a front-desk (OWNER) stay of four periods. Its originalCheckOut is null unless
        // place is early, so only then does it carry an early-departure day.
        add("hBad", "CHECKED_IN", rig->day(-2), day(Place::inHouseOut, 2),
            {{"source", "OWNER"},
             {"periods", 4},
             {"originalCheckOut", place == Place::early ? QJsonValue(bad) : QJsonValue()}});
        add("c1", "CONFIRMED", rig->day(0), rig->day(2));
        add("cBad", "CONFIRMED", day(Place::arrivalIn, 0), rig->day(3));
        add("pBad", "COMPLETED", rig->day(-5), day(Place::pastOut, 0));
    }

    // The pages that follow the live state, side by side in one window.
    void openPages()
    {
        // A 2400-pixel-wide window, so all four pages can be laid out side by side at once.
        host = std::make_unique<Host>(QStringLiteral("en"), false, QSize(2400, 1000));
        auto *pages = new QWidget;
        auto *row = new QHBoxLayout(pages);
        // The callback handed to TodayPage is a no-op in this test.
        row->addWidget(new TodayPage(rig->stay.get(), [](const QString &) {}));
        row->addWidget(new CalendarPage(rig->stay.get()));
        row->addWidget(new BookingsPage(rig->stay.get()));
        row->addWidget(new HousekeepingPage(rig->stay.get()));
        host->show(pages);
        settle();
    }

    // Five rounds of event processing with 10 ms waits let queued layouts, lazy builds and timers
    // run before widgets are read.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(10);
        }
    }

    // Returns a "<no key>" marker instead of an empty string when the label is absent, so a failed
    // contains() check prints which label was missing.
    QString text(const QString &key) const
    {
        auto *label = host->window->findChild<QLabel *>(key);
        return label ? label->text() : QStringLiteral("<no %1>").arg(key);
    }

private Q_SLOTS:
    // A fresh scripted stay for each data row, so one row's bad day cannot reach the next.
    void init() { rig = std::make_unique<ScriptedStay>(); }

    void cleanup()
    {
        host.reset();
        rig.reset();
    }

    // Forty rows: eight places times five values that name no day (past a month's end, non-digits,
    // month 13, and a plain word).
    void daysThatNameNoDay_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("bad");
        const QList<std::pair<const char *, Place>> places{
            {"request's check-out", Place::requestOut},
            {"request's check-in", Place::requestIn},
            {"in-house check-out", Place::inHouseOut},
            {"arrival's check-in", Place::arrivalIn},
            {"closed booking's check-out", Place::pastOut},
            {"block's end", Place::blockTo},
            {"summary's day", Place::summary},
            {"original check-out", Place::early}};
        for (const auto &[name, place] : places) {
            for (const char *bad : {"2026-02-30", "2026-03-32", "2026-03-xx", "2026-13-01", "soon"})
                QTest::addRow("%s %s", name, bad) << place << QString::fromLatin1(bad);
        }
    }

    void daysThatNameNoDay()
    {
        QFETCH(Place, place);
        QFETCH(QString, bad);
        // A step that failed on the way says so in a warning line.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("\\[step\\] failed")));
        // The property must be filled before rig->start() below, which loads it into the live
        // state.
        fill(place, bad);
        auto sound = std::make_shared<alertfakes::FakeSound>();
        auto notifier = std::make_shared<alertfakes::FakeNotifier>();
        AlertPlatform platform;
        platform.sound = sound;
        platform.notifier = notifier;
        platform.wakeLock = std::make_shared<alertfakes::FakeWakeLock>();
        platform.memory = std::make_shared<alertfakes::FakeMemory>();
        // A 20 ms tick keeps the alert loop quick enough for the test's waits.
        platform.tick = std::chrono::milliseconds(20);
        AlertController alerts(platform);
        // Attached before start, so the first load's requests reach the alert controller.
        alerts.attach(rig->stay.get());
        rig->start();
        QVERIFY(!rig->stay->error());

        // Every record reads, the odd day kept as sent; both requests ring.
        QCOMPARE(rig->stay->pending().size(), 2);
        // The first load holds both requests, and the test expects them to produce a single
        // notification.
        QTRY_COMPARE(notifier->shown.size(), 1);
        const QString id = bookingOf(place);
        std::optional<Booking> odd;
        for (const Booking &b : everyBooking(*rig->stay)) {
            if (b.id == id)
                odd = b;
        }
        // Where a place has a booking id, that booking must be in some list of the live state, not
        // dropped for its bad day.
        QVERIFY(id.isEmpty() || odd);

        // The pages open only after the first load, so they are built from a state that already
        // holds the odd day.
        openPages();
        // A refresh with the pages shown, and a new request rings.
        alerts.stop();
        // rNew is added to the scripted property, so the next refresh returns it as a new request.
        rig->property().bookings.append(
            desktest::bookingJson({{"id", "rNew"},
                                   {"number", 900},
                                   {"status", "REQUESTED"},
                                   {"checkIn", rig->day(10)},
                                   {"checkOut", rig->day(12)},
                                   {"respondBy", rig->now.addSecs(6000).toString(Qt::ISODate)}}));
        // testing::run drives the refresh task to its end before the checks.
        testing::run(rig->stay->refresh());
        settle();
        QTRY_COMPARE(notifier->shown.size(), 2);
        // The newest notification's body carries the new request's number, 900, as "#900".
        QCOMPARE(notifier->shown.last().body, "#900");
        QTRY_VERIFY(sound->plays.contains(AlertTone::newOrder));
        QVERIFY(!rig->stay->error());

        // What the pages show of the odd day: the text as sent.
        if (place == Place::summary)
            QVERIFY2(text("today-date").contains(bad), qPrintable(text("today-date")));
        // Both request places are checked on the same pending row, whose stay text holds check-in
        // and check-out.
        if (place == Place::requestIn || place == Place::requestOut)
            QVERIFY2(text("pending-stay-rBad").contains(bad),
                     qPrintable(text("pending-stay-rBad")));
        if (place == Place::inHouseOut) {
            // Below the first screen: its card is made once it is scrolled to.
            for (LazyRows *rows : host->window->findChildren<LazyRows *>()) {
                if (rows->keys().contains(QStringLiteral("hBad")))
                    rows->reveal(QStringLiteral("hBad"));
            }
            QVERIFY2(text("in-house-out-hBad").contains(bad),
                     qPrintable(text("in-house-out-hBad")));
        }
        // Every tab of the bookings page.
        for (const QString tab : {"requests", "upcoming", "inside", "past"}) {
            auto *chip = host->window->findChild<QAbstractButton *>("tab-" + tab);
            QVERIFY(chip);
            chip->click();
            settle();
            // Skipped for early, whose bad day sits only in originalCheckOut and not in the dates
            // this row shows. Also skipped when the current tab holds no row for the booking.
            if (odd && place != Place::early &&
                host->window->findChild<QLabel *>("booking-where-" + id)) {
                QVERIFY2(text("booking-where-" + id).contains(bad),
                         qPrintable(text("booking-where-" + id)));
            }
        }

        // Block and summary places have no booking to open, so the test ends here for them.
        if (!odd)
            return;
        // The booking sheet opens for it and shows the dates as sent.
        bool done = false;
        std::exception_ptr error;
        // captureVoid starts the sheet task and records its end in `done` and any exception in
        // `error`; dialog() then finds the open sheet.
        testing::captureVoid(showBookingSheet(host->window.get(), rig->stay.get(), *odd), &error,
                             &done);
        QDialog *sheet = dialog(QStringLiteral("booking-sheet"));
        QVERIFY(sheet);
        // Reads a row's value label, or an empty string when the row or label is missing, so the
        // contains() check fails and prints that text.
        const auto rowValue = [sheet](const QString &key) {
            auto *row = sheet->findChild<QWidget *>(key);
            auto *value = row ? row->findChild<QLabel *>(QStringLiteral("row-value")) : nullptr;
            return value ? value->text() : QString();
        };
        if (place == Place::early)
            QVERIFY2(rowValue("sheet-original-out").contains(bad),
                     qPrintable(rowValue("sheet-original-out")));
        else
            QVERIFY2(rowValue("sheet-dates").contains(bad), qPrintable(rowValue("sheet-dates")));
        // The early departure of a guest in house opens too, and closes.
        if (auto *early = sheet->findChild<QAbstractButton *>(QStringLiteral("sheet-early"))) {
            // The early-departure button is looked up rather than required, since only some
            // bookings offer it.
            early->click();
            QDialog *departure = dialog(QStringLiteral("early-departure-dialog"));
            QVERIFY(departure);
            // Opening the departure dialog must leave the client quiet, with no request sent just
            // by asking.
            QVERIFY(testing::quiet(rig->client.get()));
            departure->reject();
            settle();
        }
        // Rejecting the sheet ends showBookingSheet, which sets `done`; no exception may have been
        // captured.
        sheet->reject();
        QTRY_VERIFY(done);
        QVERIFY(!error);
        alerts.dispose();
    }
};

// QTEST_MAIN creates the application and runs each private slot of TestBadDays, with each _data
// function supplying the rows.
QTEST_MAIN(TestBadDays)
#include "tst_bad_days.moc"
