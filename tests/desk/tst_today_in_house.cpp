#include "desk/today_fixture.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace desktest;
using namespace testrig;
using namespace Qt::StringLiterals;

// The guests in house at the foot of the today page: kept by booking through a poll, and long
// names cut at their own end inside their row, as the other rows of the page.
class TestTodayInHouse : public QObject, TodayFixture
{
    Q_OBJECT

    TodayPage *showPage(const QString &language = u"en"_s)
    {
        return openPage(language, QSize(1000, 2400));
    }

    QJsonObject inHouse(const QString &id, const QString &name = u"Karim"_s) const
    {
        return bookingJson({{"id", id},
                            {"guestName", name},
                            {"status", "CHECKED_IN"},
                            {"checkIn", rig->day(-1)},
                            {"checkOut", rig->day(2)}});
    }

private Q_SLOTS:
    void init()
    {
        startFixture();
        rig->property().summaries = {stayscript::summary(rig->day())};
    }

    void cleanup() { stopFixture(); }

    // A poll that changes nothing keeps every row; one that changes a guest in house makes only
    // that guest's row again; the focus on a request's Accept button stays either way.
    void keptByBooking_data()
    {
        QTest::addColumn<QString>("changed"); // the booking that changes; empty: none
        QTest::addColumn<QSet<QString>>("remade");
        QTest::newRow("nothing changed") << QString() << QSet<QString>();
        QTest::newRow("a guest in house") << "h2" << QSet<QString>{u"in-house-h2"_s};
    }

    void keptByBooking()
    {
        QFETCH(QString, changed);
        QFETCH(QSet<QString>, remade);
        rig->property().bookings =
            QJsonArray{bookingJson({{"id", "r1"},
                                    {"status", "REQUESTED"},
                                    {"respondBy", rig->now.addSecs(3000).toString(Qt::ISODate)}}),
                       inHouse(u"h1"_s), inHouse(u"h2"_s, u"Nadia"_s)};
        rig->start();
        TodayPage *page = showPage();
        QVERIFY(host->find(u"in-house-h1"_s));
        QVERIFY(host->find(u"in-house-h2"_s));
        auto *accept = host->find<QPushButton>(u"accept-r1"_s);
        QVERIFY(accept);
        checkPollKeepsFocus(page, accept, changed, remade);
    }

    // A long name ends in an ellipsis within the rows of the page (a request, an arrival, a guest
    // in house) and keeps its beginning, Arabic too: the cut is at the name's own end. The
    // buttons, totals and dates beside it stay inside the window.
    void longNamesKeepTheirBeginning_data() { longNameRows(); }

    void longNamesKeepTheirBeginning()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        rig->property().bookings =
            QJsonArray{bookingJson({{"id", "r1"},
                                    {"status", "REQUESTED"},
                                    {"guestName", name},
                                    {"respondBy", rig->now.addSecs(3000).toString(Qt::ISODate)}}),
                       bookingJson({{"id", "a1"},
                                    {"guestName", name},
                                    {"checkIn", rig->day()},
                                    {"checkOut", rig->day(2)}}),
                       inHouse(u"h1"_s, name)};
        rig->start();
        showPage(language);
        testing::drain();
        for (const char *key : {"in-house-h1", "in-house-out-h1", "in-house-guest-h1", "accept-r1",
                                "pending-total-r1", "day-action-a1"}) {
            QWidget *w = host->find(QString::fromLatin1(key));
            QVERIFY2(w, key);
            QVERIFY2(withinWindowWidth(w), key);
        }
        const QString beginning = name.left(12);
        for (const char *key : {"pending-guest-r1", "day-guest-a1", "in-house-guest-h1"}) {
            auto *shown = host->find<QLabel>(QString::fromLatin1(key));
            QVERIFY2(shown, key);
            QVERIFY2(isElided(shown->text()), qPrintable(shown->text()));
            QVERIFY2(shown->text().contains(beginning), qPrintable(shown->text()));
            QVERIFY2(shown->width() <= host->window->width(), key);
        }
        QVERIFY(host->find(u"in-house-guest-h1"_s)->accessibleName().contains(name.trimmed()));
        saveShot(host->window.get(),
                 u"today-in-house-long-name-"_s + QString::fromLatin1(QTest::currentDataTag())
                                                      .replace(u", "_s, u"-"_s)
                                                      .replace(u' ', u'-'));
    }
};

QTEST_MAIN(TestTodayInHouse)
#include "tst_today_in_house.moc"
