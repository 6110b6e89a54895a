#include "support/screen_rig.h"
#include "theme/qm_card.h"
#include "ui/desk/housekeeping_page.h"
#include "ui/desk/today_page.h"
#include "ui/kit/click_guard.h"
#include "ui/kit/lazy_rows.h"
#include "ui/ops/channels/channels_page.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Where every card of the page shown now is, from the top of its view.
QHash<const QWidget *, QPoint> cardPlaces(PageFrame *page)
{
    QHash<const QWidget *, QPoint> places;
    QWidget *viewport = page->scrollArea()->viewport();
    for (const QmCard *card : page->findChildren<QmCard *>()) {
        if (card->isVisible())
            places.insert(card, card->mapTo(viewport, QPoint()));
    }
    return places;
}

// Scrolls the page so that `w` ends 10 above the bottom of the view: the controls after it lie
// below the view.
void bringNearTheBottom(PageFrame *page, const QWidget *w)
{
    QScrollArea *area = page->scrollArea();
    const int bottom = w->mapTo(area->widget(), QPoint(0, w->height())).y();
    area->verticalScrollBar()->setValue(bottom + 10 - area->viewport()->height());
    testing::drain();
}

QPoint centreIn(const QWidget *window, const QWidget *w)
{
    return w->mapTo(window, w->rect().center());
}

// Whether the widget under `at` in the window is `w` or inside it.
bool under(const QWidget *window, QPoint at, const QWidget *w)
{
    const QWidget *found = window->childAt(at);
    return found && (found == w || w->isAncestorOf(found));
}

} // namespace

// The pages move only when a person asks them to. A button pressed on a card (turning busy, or
// opening a dialog that is closed again) leaves the page and its cards where they were; content
// under the pointer stays put when the request banner comes back above the page and when a feed
// is added above the pointer.
class TestSteadyPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cardButtonsLeaveThePageWhereItIs_data()
    {
        QTest::addColumn<QString>("press");
        QTest::newRow("decline, then Escape") << u"decline"_s;
        QTest::newRow("accept") << u"accept"_s;
        QTest::newRow("check in") << u"check in"_s;
        QTest::newRow("a housekeeping change") << u"housekeeping"_s;
    }

    void cardButtonsLeaveThePageWhereItIs()
    {
        QFETCH(QString, press);
        // Wide enough for the day lists, short enough for the page to scroll to any card.
        testrig::ScreenRig r({.size = QSize(1000, 380)});
        QString checkIn;
        if (press == u"check in") {
            checkIn = testrig::bookToday(r, u"Amel Steady"_s);
            QVERIFY(!checkIn.isEmpty());
        }
        PageFrame *page = nullptr;
        if (press == u"housekeeping")
            page = new HousekeepingPage(r.stay.get());
        else
            page = new TodayPage(r.stay.get(), [](const QString &) {});
        r.show(page);
        testing::settle(200ms);

        QPushButton *button = nullptr;
        if (press == u"check in") {
            button = r.find<QPushButton>(u"day-action-"_s + checkIn);
        } else if (press == u"housekeeping") {
            // A unit's change far enough down for the page to scroll to it.
            const QList<StayUnit> units = r.stay->units();
            for (qsizetype i = 2; i < units.size() && !button; ++i) {
                for (const char *kind : {"hk-dirty-", "hk-start-", "hk-done-"}) {
                    auto *b = r.find<QPushButton>(QString::fromLatin1(kind) + units.at(i).id);
                    if (b && b->isEnabled()) {
                        button = b;
                        break;
                    }
                }
            }
        } else {
            QVERIFY(r.stay->pending().size() >= 2);
            button = r.find<QPushButton>(press + u'-' + r.stay->pending().at(0).id);
        }
        QVERIFY(button);
        bringNearTheBottom(page, button);
        QVERIFY(QTest::qWaitFor([button] { return !clickGuard::held(button); }));
        // The answer is held back: only the press itself is looked at.
        r.http().holdNext("POST", u"*"_s);
        r.http().holdNext("PUT", u"*"_s);
        const int scrolled = page->scrollArea()->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        const QHash<const QWidget *, QPoint> places = cardPlaces(page);

        QTest::mouseClick(r.window->windowHandle(), Qt::LeftButton, {},
                          centreIn(r.window.get(), button));
        if (press == u"decline") {
            QDialog *reason = testrig::dialog(u"reason-dialog"_s);
            QVERIFY(reason);
            QTest::keyClick(reason, Qt::Key_Escape);
            const QPointer<QDialog> asked(reason);
            QVERIFY(QTest::qWaitFor([&] { return !asked || !asked->isVisible(); }));
        } else {
            QVERIFY(QTest::qWaitFor([&] { return r.http().heldCount() == 1; }));
        }
        testing::settle(100ms);
        // Nor did the keyboard move on to another card's control, where a second press of the
        // key lands.
        QWidget *keyboard = QApplication::focusWidget();
        const QString on = keyboard ? keyboard->objectName() + u' ' +
                                          QString::fromLatin1(keyboard->metaObject()->className())
                                    : QString();
        QVERIFY2(!keyboard || keyboard == button, qPrintable(on));

        QCOMPARE(page->scrollArea()->verticalScrollBar()->value(), scrolled);
        const QHash<const QWidget *, QPoint> now = cardPlaces(page);
        QCOMPARE(now.size(), places.size());
        for (auto it = places.cbegin(); it != places.cend(); ++it)
            QCOMPARE(now.value(it.key(), QPoint(-1, -1)), it.value());
        r.http().releaseHeld();
        QVERIFY(testing::quiet(r.client.get()));
    }

    // Stop hides the banner of new requests; a new request brings it back above the page: the
    // card under the pointer stays where it was.
    void requestBannerComingBackKeepsContentUnderThePointer()
    {
        testrig::ScreenRig r({.size = QSize(1000, 700)});
        HomeScreen *home = r.showHome();
        QVERIFY(home);
        home->openPage(StayPage::today);
        QVERIFY(QTest::qWaitFor([&] { return home->shownPage() == StayPage::today; }));
        auto *page = qobject_cast<TodayPage *>(home->pageWidget());
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([&] { return r.stay->hasAlert(); }));
        QVERIFY(r.waitShown(u"alert-banner"_s));
        testing::settle(100ms);

        r.click(u"alert-banner"_s);
        QVERIFY(r.waitShown(u"alert-banner"_s, false));
        testing::settle(100ms);
        // A card in the middle of the view, the page scrolled.
        QScrollBar *bar = page->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        testing::drain();
        QVERIFY(bar->value() > 0);
        const QmCard *card = nullptr;
        QWidget *viewport = page->scrollArea()->viewport();
        for (const QmCard *c : page->findChildren<QmCard *>()) {
            const int y = c->mapTo(viewport, QPoint()).y();
            if (c->isVisible() && y > 100 && y + c->height() < viewport->height()) {
                card = c;
                break;
            }
        }
        QVERIFY(card);
        const QPoint pointer = centreIn(r.window.get(), card);
        QTest::mouseMove(r.window->windowHandle(), pointer);
        const QPoint before = card->mapTo(r.window.get(), QPoint());

        r.server->addRequest();
        testing::run(r.stay->refresh());
        QVERIFY(r.waitShown(u"alert-banner"_s));
        testing::settle(100ms);
        QCOMPARE(card->mapTo(r.window.get(), QPoint()), before);
        QVERIFY(under(r.window.get(), pointer, card));
    }

    // A feed added above the pointer, which stays on the button that added it: the button
    // stays where it was, the feed's row shown above it.
    void aFeedAddedKeepsContentUnderThePointer()
    {
        testrig::ScreenRig r({.size = QSize(1000, 700)});
        // Four units of the demo's twelve: fewer cards load faster.
        testrig::onlyUnitsActive(r, {u"unit-101"_s, u"unit-s1"_s, u"unit-a1"_s, u"unit-a2"_s});
        auto *page = new ChannelsPage(r.stay.get());
        r.show(page);
        QVERIFY(QTest::qWaitFor([page] { return page->isShown(); }, 30000));
        auto *cards = page->findChild<LazyRows *>(u"channels-units"_s);
        QVERIFY(cards && cards->reveal(u"unit-a1"_s));
        QVERIFY(r.waitShown(u"feed-add-unit-a1"_s));
        auto *feeds = page->findChild<LazyRows *>(u"feeds-unit-a1"_s);
        QVERIFY(feeds);
        QVERIFY(QTest::qWaitFor([feeds] { return feeds->count() == 2; }));
        QVERIFY(testing::quiet(r.client.get()));
        testing::settle(200ms);

        r.find<QLineEdit>(u"feed-name-unit-a1"_s)->setText(u"Vrbo"_s);
        r.find<QLineEdit>(u"feed-url-unit-a1"_s)->setText(u"https://www.vrbo.com/ical/77.ics"_s);
        auto *add = r.find<QPushButton>(u"feed-add-unit-a1"_s);
        // The button in the middle of the view.
        QScrollArea *area = page->scrollArea();
        area->verticalScrollBar()->setValue(add->mapTo(area->widget(), QPoint()).y() -
                                            area->viewport()->height() / 2);
        testing::drain();
        QVERIFY(area->verticalScrollBar()->value() > 0);
        const QPoint pointer = centreIn(r.window.get(), add);
        const QPoint before = add->mapTo(r.window.get(), QPoint());
        QVERIFY(QTest::qWaitFor([add] { return !clickGuard::held(add); }));

        QTest::mouseClick(r.window->windowHandle(), Qt::LeftButton, {}, pointer);
        QVERIFY(QTest::qWaitFor([feeds] { return feeds->count() == 3; }));
        QVERIFY(testing::quiet(r.client.get()));
        testing::settle(200ms);
        QCOMPARE(add->mapTo(r.window.get(), QPoint()), before);
        QVERIFY(under(r.window.get(), pointer, add));
    }
};

QTEST_MAIN(TestSteadyPages)
#include "tst_steady_pages.moc"
