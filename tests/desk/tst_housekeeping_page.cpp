#include "desk/widget_census.h"
#include "support/screen_rig.h"

#include "l10n/app_l10n.h"
#include "theme/message_bar.h"
#include "theme/qm_card.h"
#include "ui/desk/housekeeping_page.h"
#include "ui/kit/lazy_rows.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace testrig;

// The housekeeping page against the development server: which buttons a unit's counts allow,
// what a tap sends, a unit's buttons while its change is on its way, refusals.
class TestHousekeepingPage : public QObject, PageFixture<HousekeepingPage>
{
    Q_OBJECT

    StayUnit unit;

    HousekeepingPage *open() { return openPage(QSize(800, 1400)); }

    QPushButton *button(const char *prefix) const
    {
        return child<QPushButton>(page.data(), QString::fromLatin1(prefix) + unit.id);
    }
    QString pill(const char *key) const
    {
        QWidget *card = child<QWidget>(page.data(), "hk-card-" + unit.id);
        return child<QLabel>(card, QString::fromLatin1(key))->text();
    }
    // The server's counts of the unit: (cleaning, dirty).
    std::pair<qint64, qint64> serverCounts() const
    {
        for (const QJsonValue &v : rig->server->market().units()) {
            const QJsonObject u = v.toObject();
            if (u.value("id").toString() == unit.id) {
                const QJsonObject hk = u.value("housekeeping").toObject();
                return {hk.value("cleaning").toInteger(), hk.value("dirty").toInteger()};
            }
        }
        return {-1, -1};
    }
    void setOnServer(qint64 cleaning, qint64 dirty)
    {
        rig->server->market().setHousekeeping(unit.id, cleaning, dirty);
        testing::run(rig->stay->refresh());
    }
    // Where a change of the unit's counts is sent (PUT).
    QString unitPath() const
    {
        return QStringLiteral("/organizations/%1/stay/units/%2")
            .arg(rig->stay->current()->id, unit.id);
    }

    // A new rig with a unit of four copies, none in maintenance.
    void begin(Options options = {})
    {
        start(std::move(options));
        for (const StayUnit &u : rig->stay->units()) {
            if (u.active && u.housekeeping.maintenance == 0 && u.housekeeping.cleaning == 0 &&
                u.housekeeping.dirty == 0) {
                unit = u;
                break;
            }
        }
        QVERIFY(!unit.id.isEmpty());
        rig->server->market().setUnitQuantity(unit.id, 4);
        testing::run(rig->stay->refresh());
        for (const StayUnit &u : rig->stay->units()) {
            if (u.id == unit.id)
                unit = u;
        }
        QCOMPARE(unit.quantity, 4);
    }

private Q_SLOTS:
    void init() { begin(); }
    void cleanup() { tearDown(); }

    // A refresh that changes nothing keeps every card and the focus on a button; a change to
    // another unit's counts makes only that unit's card again.
    void refreshKeepsCardsAndFocus_data()
    {
        QTest::addColumn<bool>("change");
        QTest::newRow("nothing changed") << false;
        QTest::newRow("another unit changed") << true;
    }

    void refreshKeepsCardsAndFocus()
    {
        QFETCH(bool, change);
        setOnServer(0, 2);
        open();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.data()));
        QPushButton *start = button("hk-start-");
        QVERIFY(start->isEnabled());
        start->setFocus();
        QTRY_VERIFY(start->hasFocus());
        QSet<QString> gone;
        if (change) {
            QString other;
            for (const StayUnit &u : rig->stay->units()) {
                if (u.active && u.id != unit.id && u.quantity >= 1) {
                    other = u.id;
                    rig->server->market().setHousekeeping(u.id, 0, u.housekeeping.dirty == 0);
                    break;
                }
            }
            QVERIFY(!other.isEmpty());
            gone.insert(QStringLiteral("hk-card-") + other);
        }
        const desktest::WidgetCensus census(page.data());
        testing::run(rig->stay->refresh());
        QCOMPARE(census.goneKeys(), gone);
        QCOMPARE(census.madeKeys(), gone);
        QVERIFY(start->hasFocus());
    }

    // A long name ends in an ellipsis inside its card, the count beside it: no card grows wider
    // than the window.
    void longNameStaysInsideTheCard_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("ar") << "ar";
        QTest::newRow("fr") << "fr";
    }

    void longNameStaysInsideTheCard()
    {
        QFETCH(QString, language);
        begin({.language = language});
        rig->server->market().lengthenUnitNames(unit.id);
        testing::run(rig->stay->refresh());
        open();
        testing::drain();
        QWidget *window = rig->window.get();
        QCOMPARE(window->width(), 800);
        auto *name = child<QLabel>(page.data(), "hk-name-" + unit.id);
        // The ellipsis of the font, or three dots where it has none.
        QVERIFY(name->text().contains(QChar(0x2026)) || name->text().contains(u"..."));
        QVERIFY(name->toolTip().size() >= 150);
        const QRect inWindow = window->rect();
        for (QWidget *card : page->findChildren<QWidget *>()) {
            if (!card->objectName().startsWith(QLatin1String("hk-card-")) || !card->isVisible())
                continue;
            const QRect box(card->mapTo(window, QPoint(0, 0)), card->size());
            QVERIFY2(box.left() >= inWindow.left() && box.right() <= inWindow.right(),
                     qPrintable(card->objectName()));
        }
        QWidget *card = child<QWidget>(page.data(), "hk-card-" + unit.id);
        const QRect nameBox(name->mapTo(card, QPoint(0, 0)), name->size());
        QVERIFY(card->rect().contains(nameBox));
    }

    void writesScreenshots_data() { screenshotRowsWithFrench(); }
    void writesScreenshots()
    {
        begin(screenshotRowOptions());
        if (QTest::currentTestFailed())
            return;
        shoot(QStringLiteral("housekeeping"), QSize(700, 1300));
    }

    // Counts changed on the server show after the next load.
    void showsTheServerCounts()
    {
        open();
        setOnServer(1, 2);
        QTRY_COMPARE(pill("hk-cleaning"), QStringLiteral("Being cleaned 1"));
        QCOMPARE(pill("hk-dirty"), QStringLiteral("Dirty 2"));
        QCOMPARE(pill("hk-clean"), QStringLiteral("Clean %1").arg(unit.quantity - 3));
        QVERIFY(!page->findChild<QWidget *>("hk-card-" + unit.id)
                     ->findChild<QLabel *>("hk-maintenance"));
        setOnServer(0, 0);
        QTRY_COMPARE(pill("hk-clean"), QStringLiteral("Clean %1").arg(unit.quantity));
    }

    // Changing the counts needs housekeeping.work: without it the card only shows them.
    void countsWithoutTheRightAreOnlyShown()
    {
        QStringList permissions = Me::allPermissions();
        permissions.removeAll(QStringLiteral("housekeeping.work"));
        rig->server->market().setMember(QJsonObject{
            {"role", "RECEPTION"}, {"permissions", QJsonArray::fromStringList(permissions)}});
        setOnServer(1, 1);
        open();
        QTRY_COMPARE(pill("hk-cleaning"), QStringLiteral("Being cleaned 1"));
        for (const char *key : {"hk-start-", "hk-done-", "hk-dirty-", "hk-all-"})
            QVERIFY2(!page->findChild<QPushButton *>(QString::fromLatin1(key) + unit.id), key);
    }

    void buttonsFollowTheCounts_data()
    {
        QTest::addColumn<int>("cleaning");
        QTest::addColumn<int>("dirty");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("nowDirty");
        QTest::addColumn<bool>("all");
        QTest::newRow("all clean") << 0 << 0 << false << false << true << false;
        QTest::newRow("one dirty") << 0 << 1 << true << false << true << true;
        QTest::newRow("one cleaning") << 1 << 0 << false << true << true << true;
        QTest::newRow("none clean") << 1 << 3 << true << true << false << true;
    }

    void buttonsFollowTheCounts()
    {
        QFETCH(int, cleaning);
        QFETCH(int, dirty);
        QFETCH(bool, start);
        QFETCH(bool, done);
        QFETCH(bool, nowDirty);
        QFETCH(bool, all);
        open();
        setOnServer(cleaning, dirty);
        QTRY_COMPARE(button("hk-start-")->isEnabled(), start);
        QCOMPARE(button("hk-done-")->isEnabled(), done);
        QCOMPARE(button("hk-dirty-")->isEnabled(), nowDirty);
        QCOMPARE(button("hk-all-")->isEnabled(), all);
    }

    void tapsSendTheNewCounts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("cleaning");
        QTest::addColumn<int>("dirty");
        QTest::newRow("start cleaning") << "hk-start-" << 2 << 1;
        QTest::newRow("cleaning done") << "hk-done-" << 0 << 2;
        QTest::newRow("now dirty") << "hk-dirty-" << 1 << 3;
        QTest::newRow("all clean") << "hk-all-" << 0 << 0;
    }

    // From one copy being cleaned and two dirty.
    void tapsSendTheNewCounts()
    {
        QFETCH(QString, key);
        QFETCH(int, cleaning);
        QFETCH(int, dirty);
        open();
        setOnServer(1, 2);
        QTRY_VERIFY(button(qPrintable(key))->isEnabled());
        button(qPrintable(key))->click();
        QTRY_COMPARE(serverCounts(), std::make_pair(qint64(cleaning), qint64(dirty)));
        QTRY_COMPARE(pill("hk-dirty"), QStringLiteral("Dirty %1").arg(dirty));
    }

    // While a unit's change is on its way its buttons are disabled and a second tap sends
    // nothing; the other units stay usable.
    void oneChangeAtATimePerUnit()
    {
        open();
        setOnServer(0, 2);
        rig->http().holdNext("PUT", unitPath());
        QPushButton *start = button("hk-start-");
        start->click();
        start->click(); // the button as it was before the page redrew
        QVERIFY(page->changing(unit.id));
        QTRY_VERIFY(!button("hk-start-")->isEnabled());
        QVERIFY(!button("hk-all-")->isEnabled());
        QVERIFY(!button("hk-dirty-")->isEnabled());
        for (const StayUnit &other : rig->stay->units()) {
            if (other.active && other.id != unit.id && other.housekeeping.clean > 0) {
                QVERIFY(child<QPushButton>(page.data(), "hk-dirty-" + other.id)->isEnabled());
                break;
            }
        }
        QVERIFY(page->changing(unit.id));
        QTRY_COMPARE(rig->http().heldCount(), 1);
        rig->http().releaseHeld();
        QTRY_VERIFY(!page->changing(unit.id));
        QTRY_VERIFY(button("hk-start-")->isEnabled());
        QCOMPARE(serverCounts(), std::make_pair(qint64(1), qint64(1)));
        QCOMPARE(rig->http().count("PUT", unitPath()), 1);
    }

    // A change that gets no reply shows the network text and gives the buttons back.
    void failureShowsItsTextAndFreesTheUnit()
    {
        open();
        setOnServer(0, 1);
        rig->http().intercept("PUT", unitPath(), CannedReply::dropped());
        button("hk-start-")->click();
        QTRY_VERIFY(!page->changing(unit.id));
        QTRY_COMPARE(rig->message(), errorText(AppL10n::forLanguage("en"), "NETWORK"));
        QVERIFY(button("hk-start-")->isEnabled());
        QCOMPARE(serverCounts(), std::make_pair(qint64(0), qint64(1)));
    }

    // A hotel of 300 units: the page opens with the cards around its first screen, not all 300
    // (each is a dozen widgets), and scrolling to the end makes the last ones, usable.
    void hotelCardsAreMadeAsTheyComeIntoView()
    {
        constexpr int kUnits = 300;
        devserver::Market &market = rig->server->market();
        for (qsizetype u = market.unitList().size(); u < kUnits; ++u) {
            market.createUnit(QJsonObject{{"name", QStringLiteral("Room %1").arg(u)},
                                          {"category", "HOTEL"},
                                          {"maxGuests", 2},
                                          {"quantity", 1},
                                          {"priceMinor", 800000},
                                          {"minNights", 1},
                                          {"bookingMode", "INSTANT"}});
        }
        const QString last = market.unitList().constLast().id;
        market.setHousekeeping(last, 0, 1);
        testing::run(rig->stay->refresh());
        QCOMPARE(rig->stay->units().size(), kUnits);
        const auto cards = [this] {
            return page->findChildren<QmCard *>(QRegularExpression(QStringLiteral("^hk-card-")))
                .size();
        };
        open();
        QTRY_VERIFY(cards() > 0);
        // Rows near the view go on being made in later turns: given time, still not all.
        QTest::qWait(200);
        QVERIFY2(cards() < kUnits / 3, qPrintable(QString::number(cards())));
        QVERIFY2(page->findChildren<QWidget *>().size() < 1500,
                 qPrintable(QString::number(page->findChildren<QWidget *>().size())));
        QVERIFY(!page->findChild<QWidget *>("hk-card-" + last));

        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        for (int i = 0; i < 50 && !page->findChild<QWidget *>("hk-card-" + last); ++i) {
            bar->setValue(bar->maximum());
            QTest::qWait(20);
        }
        auto *start = child<QPushButton>(page.data(), "hk-start-" + last);
        QTRY_VERIFY(start->isEnabled());
        QVERIFY(!child<QPushButton>(page.data(), "hk-done-" + last)->isEnabled());
        QVERIFY2(cards() < kUnits / 2, qPrintable(QString::number(cards())));
    }

    void tabGoesOnFromThePressedCard_data()
    {
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<bool>("forward");
        // Pressed with the list scrolled down and one screen back up (the cards above made after
        // those below), Tab while the change runs: the whole card is off.
        QTest::addColumn<bool>("scrolled");
        QTest::addColumn<QString>("next");
        QTest::newRow("Tab") << "hk-start-" << true << false << "hk-done-";
        QTest::newRow("Shift+Tab") << "hk-done-" << false << false << "hk-start-";
        QTest::newRow("Tab while it runs, scrolled back")
            << "hk-start-" << true << true << "hk-start-";
        QTest::newRow("Shift+Tab while it runs, scrolled back")
            << "hk-done-" << false << true << "hk-all-";
    }

    // A hotel of 300 units: a card's button pressed from the keyboard is off while its change
    // runs, and the keyboard is set down meanwhile. Tab goes on from the pressed button's place:
    // once the change is answered, in its card, not from the top of the window; while it runs,
    // to the card after (or before) it as the cards are read, whatever order they were made in.
    void tabGoesOnFromThePressedCard()
    {
        QFETCH(QString, pressed);
        QFETCH(bool, forward);
        QFETCH(bool, scrolled);
        QFETCH(QString, next);
        constexpr int kUnits = 300;
        devserver::Market &market = rig->server->market();
        for (qsizetype u = market.unitList().size(); u < kUnits; ++u) {
            market.createUnit(QJsonObject{{"name", QStringLiteral("Room %1").arg(u)},
                                          {"category", "HOTEL"},
                                          {"maxGuests", 2},
                                          {"quantity", 4},
                                          {"priceMinor", 800000},
                                          {"minNights", 1},
                                          {"bookingMode", "INSTANT"}});
        }
        // A unit far down the list, with copies being cleaned and dirty: every button on.
        QString id = market.unitList().at(kUnits / 2).id;
        if (scrolled) {
            for (const auto &u : market.unitList()) {
                market.setUnitQuantity(u.id, 4);
                market.setHousekeeping(u.id, 1, 2);
            }
        } else {
            market.setHousekeeping(id, 1, 2);
        }
        testing::run(rig->stay->refresh());
        open();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.data()));
        auto *cards = page->findChild<LazyRows *>();
        QVERIFY(cards);
        QString neighbour; // the card the keyboard goes on to
        if (scrolled) {
            QScrollBar *bar = page->scrollArea()->verticalScrollBar();
            QWidget *view = page->scrollArea()->viewport();
            for (int i = 0; i < 50 && bar->value() < bar->maximum(); ++i) {
                bar->setValue(bar->maximum());
                QTest::qWait(20);
            }
            bar->setValue(bar->value() - view->height());
            QTRY_VERIFY(!cards->filling());
            // Two cards seen, one after the other, the second made before the first.
            const QStringList keys = cards->keys();
            const QObjectList made = cards->children();
            for (qsizetype k = 0; k + 1 < keys.size() && neighbour.isEmpty(); ++k) {
                QWidget *first = cards->row(keys.at(k));
                QWidget *second = cards->row(keys.at(k + 1));
                if (!first || !second || !first->isVisible() || !second->isVisible())
                    continue;
                const int firstEnd = first->mapTo(view, QPoint(0, first->height())).y();
                const int secondTop = second->mapTo(view, QPoint()).y();
                if (firstEnd <= 0 || secondTop >= view->height() ||
                    made.indexOf(second) > made.indexOf(first))
                    continue;
                id = keys.at(forward ? k : k + 1);
                neighbour = keys.at(forward ? k + 1 : k);
            }
            QVERIFY(!neighbour.isEmpty());
            rig->http().holdNext("PUT", QStringLiteral("/organizations/%1/stay/units/%2")
                                            .arg(rig->stay->current()->id, id));
        } else {
            QVERIFY(cards->reveal(id));
            neighbour = id;
        }
        auto *button = child<QPushButton>(page.data(), pressed + id);
        QTRY_VERIFY(button->isEnabled());
        button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(button->hasFocus());
        const int scroll = page->scrollArea()->verticalScrollBar()->value();
        QTest::keyClick(button, Qt::Key_Space);
        const QString path =
            QStringLiteral("/organizations/%1/stay/units/%2").arg(rig->stay->current()->id, id);
        if (scrolled) {
            QTRY_COMPARE(rig->http().heldCount(), 1);
            QVERIFY(!button->isEnabled());
        } else {
            QTRY_COMPARE(rig->http().count("PUT", path), 1);
            QVERIFY(testing::quiet(rig->client.get()));
            QTRY_VERIFY(child<QPushButton>(page.data(), next + id)->isEnabled());
        }
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page->window(),
                        Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus && focus->objectName() == next + neighbour,
                 qPrintable(focus ? focus->objectName() : QStringLiteral("(none)")));
        // The page moves by no more than brings the card in view.
        QVERIFY(std::abs(page->scrollArea()->verticalScrollBar()->value() - scroll) <
                page->scrollArea()->viewport()->height());
        rig->http().releaseHeld();
        QVERIFY(testing::quiet(rig->client.get()));
        QCOMPARE(rig->http().count("PUT", path), 1);
    }

    // Only active units are listed.
    void inactiveUnitsAreLeftOut()
    {
        open();
        for (const StayUnit &u : rig->stay->units())
            QCOMPARE(page->findChild<QWidget *>("hk-card-" + u.id) != nullptr, u.active);
        QVERIFY(!page->findChild<QLabel *>("hk-empty")->isVisibleTo(page.data()));
    }
};

QTEST_MAIN(TestHousekeepingPage)
#include "tst_housekeeping_page.moc"
