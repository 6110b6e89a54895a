#include "desk/booking_json.h"
#include "desk/widget_census.h"
#include "support/screen_rig.h"

#include "data/start_step.h"
#include "ui/desk/bookings_page.h"
#include "ui/desk/calendar_page.h"
#include "ui/desk/gantt_view.h"
#include "ui/desk/housekeeping_page.h"
#include "ui/desk/today_page.h"
#include "ui/kit/lazy_rows.h"

#include <QAbstractButton>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QStyleHints>
#include <QTest>

using namespace testrig;

// The front-desk pages following the live state of a scripted property: a refresh whose replies
// all repeat the last ones touches nothing on any page (no widget made or deleted, no layout
// pass); a changed booking is shown in place by its own row; a change to every row of a list
// ends with each row as the live state holds it.
class TestLiveUpdates : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedStay> rig;
    std::unique_ptr<Host> host;

    // Two bookings on each tab of the bookings page, three units for the housekeeping page.
    void fill(int upcoming = 2)
    {
        stayscript::Property &p = rig->property();
        p.me = stayscript::member({"bookings.view", "bookings.manage", "housekeeping.work"});
        p.summaries = {stayscript::summary(rig->day())};
        p.units = QJsonArray{stayscript::unit(QStringLiteral("u1"), QStringLiteral("Room 1")),
                             stayscript::unit(QStringLiteral("u2"), QStringLiteral("Room 2")),
                             stayscript::unit(QStringLiteral("u3"), QStringLiteral("Room 3"))};
        const QString respondBy = rig->now.addSecs(3000).toString(Qt::ISODate);
        int number = 2000;
        const auto add = [&](const QString &id, const QString &status, int from, int to) {
            QJsonObject b = desktest::bookingJson({{"id", id},
                                                   {"number", ++number},
                                                   {"status", status},
                                                   {"checkIn", rig->day(from)},
                                                   {"checkOut", rig->day(to)},
                                                   {"guestName", QStringLiteral("Guest ") + id}});
            if (status == QLatin1String("REQUESTED"))
                b.insert("respondBy", respondBy);
            p.bookings.append(b);
        };
        add(QStringLiteral("r1"), QStringLiteral("REQUESTED"), 4, 6);
        add(QStringLiteral("r2"), QStringLiteral("REQUESTED"), 5, 7);
        for (int i = 1; i <= upcoming; ++i)
            add(QStringLiteral("c%1").arg(i), QStringLiteral("CONFIRMED"), 2 + i % 9, 4 + i % 9);
        add(QStringLiteral("a1"), QStringLiteral("CONFIRMED"), 0, 2);
        add(QStringLiteral("h1"), QStringLiteral("CHECKED_IN"), -1, 2);
        add(QStringLiteral("h2"), QStringLiteral("CHECKED_IN"), -2, 3);
        add(QStringLiteral("p1"), QStringLiteral("COMPLETED"), -10, -8);
        add(QStringLiteral("p2"), QStringLiteral("COMPLETED"), -9, -7);
    }

    // The page by its name ("bookings/<tab>" opens that tab), shown in a wide window.
    QWidget *show(const QString &name)
    {
        host = std::make_unique<Host>(QStringLiteral("en"), false, QSize(1000, 1400));
        StayController *stay = rig->stay.get();
        QWidget *page = nullptr;
        if (name == QLatin1String("today"))
            page = new TodayPage(stay, [](const QString &) {});
        else if (name == QLatin1String("calendar"))
            page = new CalendarPage(stay);
        else if (name == QLatin1String("housekeeping"))
            page = new HousekeepingPage(stay);
        else
            page = new BookingsPage(stay);
        host->show(page);
        if (name.startsWith(QLatin1String("bookings/")))
            child<QAbstractButton>(page, QStringLiteral("tab-") + name.section('/', 1))->click();
        // The first layouts of a window just shown run over a few turns of the event loop: a
        // refresh that repeats everything lets them end before anything is counted.
        testing::run(rig->stay->refresh());
        return page;
    }

    void rename(const QString &id, const QString &guest)
    {
        QJsonArray bookings = rig->property().bookings;
        for (qsizetype i = 0; i < bookings.size(); ++i) {
            QJsonObject b = bookings.at(i).toObject();
            if (b.value("id").toString() == id) {
                b.insert("guestName", guest);
                bookings.replace(i, b);
            }
        }
        rig->property().bookings = bookings;
    }

private Q_SLOTS:
    void init()
    {
        rig = std::make_unique<ScriptedStay>();
        fill();
    }
    void cleanup()
    {
        host.reset();
        rig.reset();
    }

    void repeatedRefreshTouchesNothing_data()
    {
        QTest::addColumn<QString>("page");
        for (const char *page : {"today", "calendar", "bookings/requests", "bookings/upcoming",
                                 "bookings/inside", "bookings/past", "housekeeping"})
            QTest::newRow(page) << page;
    }

    void repeatedRefreshTouchesNothing()
    {
        QFETCH(QString, page);
        rig->start();
        QWidget *shown = show(page);
        const quint64 revision = rig->stay->revision();
        const desktest::WidgetCensus census(shown);
        desktest::LayoutPasses passes(host->window.get());
        testing::run(rig->stay->refresh());
        QCOMPARE(rig->stay->revision(), revision);
        QCOMPARE(census.goneKeys(), QSet<QString>());
        QCOMPARE(census.madeKeys(), QSet<QString>());
        QCOMPARE(passes.count(), 0);
    }

    // A renamed guest: the row keeps every widget and shows the new name; a row that opens the
    // booking opens its latest version. The housekeeping page shows no booking: nothing changes
    // there at all.
    void oneBookingTouchesOnlyItsRow_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("guestLabel"); // the label showing the name; empty: none
        QTest::addColumn<QString>("card");       // the card a tap opens the booking from
        QTest::newRow("requests") << "bookings/requests"
                                  << "r2"
                                  << "pending-guest-r2" << QString();
        QTest::newRow("upcoming") << "bookings/upcoming"
                                  << "c2"
                                  << "booking-guest-c2"
                                  << "booking-c2";
        QTest::newRow("in house") << "bookings/inside"
                                  << "h2"
                                  << "booking-guest-h2"
                                  << "booking-h2";
        QTest::newRow("past") << "bookings/past"
                              << "p2"
                              << "booking-guest-p2"
                              << "booking-p2";
        QTest::newRow("today, a request") << "today"
                                          << "r2"
                                          << "pending-guest-r2" << QString();
        QTest::newRow("housekeeping") << "housekeeping"
                                      << "c2" << QString() << QString();
    }

    void oneBookingTouchesOnlyItsRow()
    {
        QFETCH(QString, page);
        QFETCH(QString, id);
        QFETCH(QString, guestLabel);
        QFETCH(QString, card);
        rig->start();
        QWidget *shown = show(page);
        const QString renamed = QStringLiteral("Renamed Guest");
        rename(id, renamed);
        const desktest::WidgetCensus census(shown);
        desktest::LayoutPasses passes(host->window.get());
        testing::run(rig->stay->refresh());
        QCOMPARE(census.goneKeys(), QSet<QString>());
        QCOMPARE(census.madeKeys(), QSet<QString>());
        if (guestLabel.isEmpty()) {
            QCOMPARE(passes.count(), 0);
            return;
        }
        auto *guest = child<QLabel>(shown, guestLabel);
        QVERIFY2(guest->text().contains(renamed), qPrintable(guest->text()));
        if (card.isEmpty())
            return;
        // A click of its own, not the second half of a double click on the list just shown.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        QTest::mouseClick(child<QWidget>(shown, card), Qt::LeftButton, {}, QPoint(20, 10));
        QDialog *sheet = dialog(QStringLiteral("booking-sheet"));
        QVERIFY(sheet);
        auto *title = sheet->findChild<QLabel *>(QStringLiteral("sheet-title"));
        QVERIFY(title);
        QVERIFY2(title->text().contains(renamed), qPrintable(title->text()));
        sheet->reject();
        testing::drain();
    }

    // The calendar shows a reload in its chart at once and in today's lists in a later turn.
    // Whatever comes meanwhile: a second reload is shown whole, a tap on the card still showing
    // the earlier name opens the booking as the live state holds it now, a page closed leaves
    // nothing behind that runs.
    void calendarListsFollowTheChart_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("nothing") << QString();
        QTest::newRow("a second reload") << "reload";
        QTest::newRow("a tap on the card") << "tap";
        QTest::newRow("the page closed") << "close";
    }

    void calendarListsFollowTheChart()
    {
        QFETCH(QString, meanwhile);
        rig->start();
        QPointer<QWidget> shown = show(QStringLiteral("calendar"));
        auto *page = static_cast<CalendarPage *>(shown.data());
        const auto card = [&] {
            return child<QLabel>(shown, QStringLiteral("day-guest-a1"))->text();
        };
        const auto chart = [&] {
            QStringList labels;
            for (const StayUnit &u : rig->stay->units()) {
                for (const GanttView::DrawnBar &bar : page->gantt()->barsOf(u.id)) {
                    if (bar.bookingId == QLatin1String("a1"))
                        labels << bar.label;
                }
            }
            return labels.join(QLatin1Char('|'));
        };
        QVERIFY(card().contains(QStringLiteral("Guest a1")));
        // A click of its own, not the second half of a double click on the list just shown.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        rename(QStringLiteral("a1"), QStringLiteral("Renamed once"));
        bool spread = false;
        QString cardTapped;
        bool noticed = false;
        QObject notice;
        connect(rig->stay.get(), &StayController::revised, &notice, [&] {
            if (std::exchange(noticed, true) || !shown)
                return; // the first notice alone
            spread = page->updating();
            QVERIFY(chart().contains(QStringLiteral("Renamed once")));
            if (meanwhile == QLatin1String("reload")) {
                rename(QStringLiteral("a1"), QStringLiteral("Renamed twice"));
                startStep(rig->stay->refresh());
            } else if (meanwhile == QLatin1String("tap")) {
                cardTapped = card();
                QTest::mouseClick(child<QWidget>(shown, QStringLiteral("day-card-a1")),
                                  Qt::LeftButton, {}, QPoint(20, 10));
            } else if (meanwhile == QLatin1String("close")) {
                delete shown.data();
            }
        });
        testing::run(rig->stay->refresh());
        QVERIFY(spread);
        if (meanwhile == QLatin1String("close")) {
            testing::drain();
            QVERIFY(!shown);
            return;
        }
        if (meanwhile == QLatin1String("tap")) {
            QVERIFY2(cardTapped.contains(QStringLiteral("Guest a1")), qPrintable(cardTapped));
            QDialog *sheet = dialog(QStringLiteral("booking-sheet"));
            QVERIFY(sheet);
            auto *title = sheet->findChild<QLabel *>(QStringLiteral("sheet-title"));
            QVERIFY(title);
            QVERIFY2(title->text().contains(QStringLiteral("Renamed once")),
                     qPrintable(title->text()));
            sheet->reject();
        }
        const QString last = meanwhile == QLatin1String("reload") ? QStringLiteral("Renamed twice")
                                                                  : QStringLiteral("Renamed once");
        QTRY_VERIFY(testing::answered(rig->client.get()) && !page->updating());
        QVERIFY2(card().contains(last), qPrintable(card()));
        QVERIFY2(chart().contains(last), qPrintable(chart()));
        testing::drain();
    }

    // Every guest of a long list renamed at once: each row keeps its widgets and ends showing
    // its booking as the live state holds it.
    void everyRowChangedEndsAsTheState()
    {
        rig = std::make_unique<ScriptedStay>();
        fill(60);
        rig->start();
        QWidget *shown = show(QStringLiteral("bookings/upcoming"));
        const QList<Booking> before = rig->stay->upcoming();
        QVERIFY(before.size() >= 60);
        for (const Booking &b : before)
            rename(b.id, QStringLiteral("Now ") + b.id);
        const desktest::WidgetCensus census(shown);
        testing::run(rig->stay->refresh());
        // The rows made (those around the view) are updated in place; the others are made as
        // they come into view, from the bookings as they are now.
        auto *rows = shown->findChild<LazyRows *>();
        QVERIFY(rows);
        QTRY_VERIFY(!rows->filling());
        QCOMPARE(census.goneKeys(), QSet<QString>());
        QCOMPARE(census.madeKeys(), QSet<QString>());
        const QList<Booking> after = rig->stay->upcoming();
        QCOMPARE(after.size(), before.size());
        for (const Booking &b : after) {
            QCOMPARE(b.guestLabel(), QStringLiteral("Now ") + b.id);
            QVERIFY(rows->reveal(b.id));
            const QString text =
                child<QLabel>(shown, QStringLiteral("booking-guest-") + b.id)->text();
            QVERIFY2(text.contains(b.guestLabel()), qPrintable(text));
        }
    }
};

QTEST_MAIN(TestLiveUpdates)
#include "tst_live_updates.moc"
