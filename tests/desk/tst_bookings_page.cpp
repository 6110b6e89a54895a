#include "desk/widget_census.h"
#include "support/screen_rig.h"

#include "domain/stay_days.h"
#include "ui/desk/bookings_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>

using namespace testrig;

// The bookings page against the development server (which can hold a reply back): tabs, the
// local filter, the server search and which of its answers counts.
class TestBookingsPage : public QObject, PageFixture<BookingsPage>
{
    Q_OBJECT

    BookingsPage *open() { return openPage(QSize(900, 1400)); }

    QLineEdit *field() const { return child<QLineEdit>(page.data(), "bookings-search"); }
    QStringList shownIds() const
    {
        QStringList ids;
        for (const Booking &b : page->items())
            ids << b.id;
        return ids;
    }
    QString bookingsPath() const
    {
        return QStringLiteral("/organizations/%1/stay/bookings").arg(rig->stay->current()->id);
    }
    // The queries of the searches that reached the server.
    QStringList searchQueries() const
    {
        QStringList queries;
        for (const RecordedRequest &r : rig->http().requestsTo("GET", bookingsPath())) {
            if (QUrlQuery(r.query).hasQueryItem(QStringLiteral("q")))
                queries << r.query;
        }
        return queries;
    }
    int searches() const { return int(searchQueries().size()); }

    // A booking made on the server behind the page's back: the held lists do not have it, so
    // only the server's search can find it.
    QString bookOnServer(const QString &guest, int inDays)
    {
        const StayUnit unit = unitWithQuantity(*rig->stay, 1);
        const QDate first =
            QDate::fromString(rig->stay->propertyToday(), Qt::ISODate).addDays(500 + inDays * 3);
        const QJsonObject made = rig->server->market().createOwnerBooking(
            QJsonObject{{"unitId", unit.id},
                        {"checkIn", dayText(first)},
                        {"checkOut", dayText(first.addDays(std::max<qint64>(1, unit.minNights)))},
                        {"guests", 1},
                        {"guestName", guest}});
        return made.value("id").toString();
    }

private Q_SLOTS:
    void init() { start(); }
    void cleanup() { tearDown(); }

    // A long guest name ends in an ellipsis: the total and the status stay inside the window,
    // in both directions.
    void longNamesStayInTheirColumn_data() { desktest::longNameRows(); }

    void longNamesStayInTheirColumn()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        start({.language = language});
        const QString id = bookToday(*rig, name);
        QVERIFY(!id.isEmpty());
        open();
        QWidget *card = nullptr;
        for (const char *tab : {"tab-upcoming", "tab-inside", "tab-requests", "tab-past"}) {
            child<QPushButton>(page.data(), QString::fromLatin1(tab))->click();
            card = page->findChild<QWidget *>(QStringLiteral("booking-") + id);
            if (card && card->isVisibleTo(page.data()))
                break;
        }
        QVERIFY(card);
        QTRY_VERIFY(card->isVisible());
        for (QWidget *w : card->findChildren<QWidget *>()) {
            if (w->isVisibleTo(card))
                QVERIFY2(desktest::withinWindowWidth(w), qPrintable(w->metaObject()->className()));
        }
        QVERIFY(
            desktest::isElided(child<QLabel>(card, QStringLiteral("booking-guest-") + id)->text()));
    }

    // A refresh that changes nothing keeps every row and the focus on a request's Accept; a
    // change to another request is shown in place: no row is made again.
    void refreshKeepsRowsAndFocus_data()
    {
        QTest::addColumn<bool>("change");
        QTest::newRow("nothing changed") << false;
        QTest::newRow("another request changed") << true;
    }

    void refreshKeepsRowsAndFocus()
    {
        QFETCH(bool, change);
        open();
        const QList<Booking> pending = rig->stay->pending();
        QVERIFY(pending.size() >= 2);
        auto *accept = child<QPushButton>(page.data(), QStringLiteral("accept-") + pending[0].id);
        desktest::checkRefreshKeepsFocus(
            page.data(), accept,
            [&] {
                if (change)
                    rig->server->market().setNote(pending[1].id,
                                                  QStringLiteral("Arrives by train"));
                return QSet<QString>();
            },
            [&] { testing::run(rig->stay->refresh()); });
    }

    // Two guests with long names (a Latin one and an Arabic one) arriving today.
    void longNameScreenshots_data() { screenshotRowsWithFrench(); }
    void longNameScreenshots()
    {
        start(screenshotRowOptions());
        const QStringList names = desktest::longNames();
        QVERIFY(!bookToday(*rig, names[1]).isEmpty());
        QVERIFY(!bookToday(*rig, names[2]).isEmpty());
        shoot(QStringLiteral("bookings-long-names"), QSize(900, 1400), [](BookingsPage *shown) {
            child<QPushButton>(shown, QStringLiteral("tab-upcoming"))->click();
        });
    }

    void writesScreenshots_data() { screenshotRowsWithFrench(); }
    void writesScreenshots()
    {
        start(screenshotRowOptions());
        shoot(QStringLiteral("bookings"), QSize(700, 1100),
              [](BookingsPage *p) { child<QPushButton>(p, "tab-upcoming")->click(); });
    }

    void matchesLocally_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        QTest::newRow("name, any case") << "aMeL" << true;
        QTest::newRow("number with #") << "#1024" << true;
        QTest::newRow("number alone") << "1024" << true;
        QTest::newRow("part of the number") << "102" << false;
        QTest::newRow("phone part") << "+21355" << true;
        QTest::newRow("unit name") << "suite" << true;
        QTest::newRow("# alone") << "#" << true;
        QTest::newRow("nothing of it") << "karim" << false;
    }

    void matchesLocally()
    {
        QFETCH(QString, query);
        QFETCH(bool, matches);
        Booking b;
        b.id = "b1";
        b.number = 1024;
        b.guestName = QStringLiteral("Amel Haddad");
        b.guestPhone = QStringLiteral("+213551234567");
        b.unitName = QStringLiteral("Olive Suite");
        QCOMPARE(BookingsPage::matches(b, query), matches);
    }

    void tabsListTheControllerLists()
    {
        open();
        const auto chip = [&](const char *key) { return child<QPushButton>(page.data(), key); };
        const qsizetype pending = rig->stay->pending().size();
        QVERIFY(pending >= 1);
        QCOMPARE(chip("tab-requests")->text(), QStringLiteral("Requests (%1)").arg(pending));
        QVERIFY(chip("tab-requests")->isChecked());
        QCOMPARE(page->items().size(), pending);
        QVERIFY(page->findChild<QWidget *>("pending-" + rig->stay->pending().first().id));
        chip("tab-upcoming")->click();
        QCOMPARE(page->tab(), BookingsPage::Tab::upcoming);
        QCOMPARE(page->items().size(), rig->stay->upcoming().size());
        const Booking first = rig->stay->upcoming().first();
        QTRY_VERIFY(page->findChild<QWidget *>("booking-" + first.id));
        chip("tab-inside")->click();
        QCOMPARE(page->items().size(), rig->stay->inHouse().size());
        chip("tab-past")->click();
        QCOMPARE(page->items().size(), rig->stay->past().size());
        QCOMPARE(child<QLabel>(page.data(), "past-days")->text(), QStringLiteral("Last 90 days"));
    }

    // "Show older" reaches 90 days further back once per click; it is disabled while it loads.
    void showOlder()
    {
        open();
        child<QPushButton>(page.data(), "tab-past")->click();
        rig->http().holdNext("GET", bookingsPath());
        QPushButton *older = child<QPushButton>(page.data(), "past-older");
        older->click();
        older->click(); // the old button, before the page redraws: sends nothing more
        QTRY_VERIFY(!child<QPushButton>(page.data(), "past-older")->isEnabled());
        QTRY_COMPARE(rig->http().heldCount(), 1);
        QCOMPARE(rig->stay->pastDays(), 180);
        rig->http().releaseHeld();
        QTRY_VERIFY(child<QPushButton>(page.data(), "past-older")->isEnabled());
        QCOMPARE(rig->stay->pastDays(), 180);
        QCOMPARE(child<QLabel>(page.data(), "past-days")->text(), QStringLiteral("Last 180 days"));
    }

    // "#" and "+" are sent encoded, and the server's answer replaces the local matches.
    void searchIsSentEncodedAndItsAnswerShown()
    {
        const QString id = bookOnServer(QStringLiteral("Amel+Yanis #12"), 0);
        open();
        field()->setText(QStringLiteral("  amel+yanis #12 "));
        QCOMPARE(page->query(), QStringLiteral("amel+yanis #12"));
        QVERIFY(page->findChild<QLabel *>("search-all"));
        QVERIFY(!page->findChild<QPushButton *>("tab-requests") ||
                !page->findChild<QPushButton *>("tab-requests")->isVisible());
        QVERIFY(shownIds().isEmpty()); // nothing held matches
        QTRY_COMPARE(shownIds(), QStringList{id});
        QTRY_VERIFY(page->findChild<QWidget *>("booking-" + id));
        const QStringList sent = searchQueries();
        QVERIFY2(std::any_of(sent.cbegin(), sent.cend(),
                             [](const QString &q) { return q.contains("q=amel%2Byanis%20%2312"); }),
                 qPrintable(sent.join(u' ')));
        // Clearing the field brings the tabs back.
        field()->clear();
        QTRY_VERIFY(page->findChild<QPushButton *>("tab-requests"));
        QCOMPARE(page->items().size(), rig->stay->pending().size());
    }

    // An older search whose answer comes late does not replace the newer one's.
    void latestAnswerWins()
    {
        const QString older = bookOnServer(QStringLiteral("Qwerty Older"), 0);
        const QString newer = bookOnServer(QStringLiteral("Azerty Newer"), 1);
        open();
        rig->http().holdNext("GET", bookingsPath());
        field()->setText(QStringLiteral("qwerty"));
        QTRY_COMPARE(searches(), 1);
        field()->setText(QStringLiteral("azerty"));
        QTRY_COMPARE(shownIds(), QStringList{newer});
        QCOMPARE(searches(), 2);
        rig->http().releaseHeld(); // the older answer comes last
        QVERIFY(testing::quiet(rig->client.get()));
        QCOMPARE(shownIds(), QStringList{newer});
        Q_UNUSED(older)
    }

    // Typing fast sends one search, for the text as it stands 300 ms after the last key; the
    // number is found locally at once.
    void typingSendsOneSearch()
    {
        open();
        const Booking target = rig->stay->upcoming().first();
        const QString text = QLatin1Char('#') + QString::number(target.number);
        // Keys faster than the event loop turns: each one restarts the wait.
        for (int i = 1; i <= text.size(); ++i)
            field()->setText(text.left(i));
        QVERIFY(shownIds().contains(target.id));
        QCOMPARE(searches(), 0);
        QTRY_COMPARE(searches(), 1);
        QVERIFY(testing::quiet(rig->client.get()));
        QVERIFY(!testing::scheduled(page.data())); // no other search waits its turn
        QCOMPARE(searches(), 1);
        QVERIFY2(searchQueries().constFirst().contains("q=%23" + QString::number(target.number)),
                 qPrintable(searchQueries().constFirst()));
    }

    // "#" alone matches every held booking, each listed once.
    void hashAloneListsEveryBookingOnce()
    {
        open();
        rig->http().holdNext("GET", bookingsPath()); // only the local matches within the test
        field()->setText(QStringLiteral("#"));
        QSet<QString> all;
        for (const QList<Booking> *list : {&rig->stay->pending(), &rig->stay->upcoming(),
                                           &rig->stay->inHouse(), &rig->stay->past()}) {
            for (const Booking &b : *list)
                all.insert(b.id);
        }
        const QStringList ids = shownIds();
        QCOMPARE(ids.size(), all.size());
        QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()), all);
    }

    // A failed search keeps the local matches.
    void failedSearchKeepsLocalMatches()
    {
        open();
        // The next read of the bookings is the search: no reply.
        rig->http().intercept("GET", bookingsPath(), CannedReply::dropped());
        const Booking target = rig->stay->upcoming().first();
        field()->setText(QString::number(target.number));
        QTRY_VERIFY(searches() >= 1);
        QVERIFY(testing::quiet(rig->client.get()));
        QVERIFY(shownIds().contains(target.id));
    }
};

QTEST_MAIN(TestBookingsPage)
#include "tst_bookings_page.moc"
