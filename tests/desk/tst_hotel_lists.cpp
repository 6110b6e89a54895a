// Every list that makes its rows as they come into view, at a hotel's size (the development
// server grown to 300 units and 3 200 stays), with the lists' clock running out after a few rows
// each turn: whichever way a list is shown, what is seen of it holds rows, with no scroll.
#include "support/screen_rig.h"

#include "dev_server/hotel.h"
#include "ui/home/home_screen.h"
#include "ui/home/stay_page.h"
#include "ui/kit/lazy_rows.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

enum class Way { opened, tab, resized, language, search, pollAdds, pollRemoves };

// The lists' clock: 3 ms each time it is read, so that a turn's budget runs out after a row or
// two on any machine.
qint64 g_clockNs = 0;

// Where what is seen of `rows` shows no row (more than a spacing's worth), or empty.
QString blankIn(const LazyRows *rows)
{
    // The list's rectangle clipped by each of its parents, in its own coordinates.
    QRect seen = rows->rect();
    QPoint offset;
    // Walks up to the window, adding each widget's position to `offset`, so each parent's rect
    // translated by `-offset` lands in the list's own coordinates and clips `seen` a little more
    // at every level.
    for (const QWidget *w = rows; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        seen = seen.intersected(w->parentWidget()->rect().translated(-offset));
    }
    if (seen.isEmpty())
        return {};
    // `row(key)` can give null for a key whose row is not made yet. Only made, visible rows count,
    // by their geometry in the list.
    QList<QRect> made;
    for (const QString &key : rows->keys()) {
        if (const QWidget *w = rows->row(key); w && w->isVisible())
            made << w->geometry();
    }
    // Sorted by top so the walk below goes down the list once.
    std::sort(made.begin(), made.end(),
              [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
    constexpr int kSpacing = 24;
    // `reached` is the lowest y covered so far. Example: seen 0..400, rows 0..99 and 110..209 give
    // reached 210; a next row starting at 250 lies past 210 + 24, so the walk stops and 210..400
    // is reported.
    int reached = seen.top();
    for (const QRect &r : std::as_const(made)) {
        // A row wholly above what is already covered adds nothing.
        if (r.bottom() < reached)
            continue;
        if (r.top() > reached + kSpacing)
            break;
        reached = r.bottom() + 1;
        if (reached >= seen.bottom())
            break;
    }
    // A gap of up to one spacing at the bottom is allowed too, so a list whose last row ends just
    // short of the edge still passes.
    if (reached + kSpacing >= seen.bottom())
        return {};
    // An unnamed list is reported by its parent's name, if it has a parent.
    const QString name = rows->objectName().isEmpty() && rows->parentWidget()
                             ? rows->parentWidget()->objectName()
                             : rows->objectName();
    return QStringLiteral("list \"%1\": nothing from %2 to %3 of what is seen (%4..%5); %6 of "
                          "%7 rows made")
        .arg(name)
        .arg(reached)
        .arg(seen.bottom())
        .arg(seen.top())
        .arg(seen.bottom())
        .arg(rows->madeCount())
        .arg(rows->count());
}

} // namespace

// Needed so `StayPage` and `Way` can be data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(StayPage)
Q_DECLARE_METATYPE(Way)

class TestHotelLists : public QObject
{
    Q_OBJECT

    std::shared_ptr<qint64> m_shift = std::make_shared<qint64>(0);
    std::unique_ptr<testrig::ScreenRig> m_rig;
    // QPointer, so `m_home` becomes null if the home screen is deleted.
    QPointer<HomeScreen> m_home;

    // The lists of the page shown that hold rows and are seen.
    QList<LazyRows *> shownLists() const
    {
        QList<LazyRows *> lists;
        // Only lists under the page now shown are searched, and empty ones are dropped.
        for (LazyRows *rows : m_home->pageWidget()->findChildren<LazyRows *>()) {
            if (rows->isVisible() && rows->count() > 0)
                lists << rows;
        }
        return lists;
    }

    // Until the client has nothing on its way and no list has rows still to make.
    void settle()
    {
        // The client must have no request on its way before rows are awaited.
        QVERIFY(testing::quiet(m_rig->client.get()));
        // Three rounds, because making rows can change layout and start more filling, and drained
        // events can too.
        for (int round = 0; round < 3; ++round) {
            // Recomputed on each try, since the set of shown lists can change while waiting.
            const auto filling = [this] {
                const QList<LazyRows *> lists = shownLists();
                return std::any_of(lists.cbegin(), lists.cend(),
                                   [](const LazyRows *rows) { return rows->filling(); });
            };
            // Waits up to `testing::kPatienceMs` for every shown list to stop filling.
            QTRY_VERIFY_WITH_TIMEOUT(!filling(), testing::kPatienceMs);
            testing::drain();
            testing::settle(20ms);
        }
    }

    // For `pollAdds` the market gets 40 new requests. For any other way it completes up to 60
    // checked-in stays. Then the stay reloads, with up to 120 s allowed.
    void addRows(Way way)
    {
        devserver::Market &m = m_rig->server->market();
        if (way == Way::pollAdds) {
            for (int i = 0; i < 40; ++i)
                (void)m.addRequest();
        } else {
            // The first guests in the house leave: the rows under them move up into view.
            QStringList gone;
            for (const devserver::Stay &s : m.stayList()) {
                // `gone.size() < 60` caps the count; stays are taken in market order.
                if (s.status == QLatin1String("CHECKED_IN") && gone.size() < 60)
                    gone << s.id;
            }
            for (const QString &id : std::as_const(gone))
                m.complete(id);
        }
        testing::run(m_rig->stay->refresh(), 120s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Each read of this clock moves it 3 ms, so the 6 ms turn budget is spent within two reads
        // after a turn starts. A list then makes only a row or two per turn.
        LazyRows::setDefaultTurnBudget(6'000'000, [] { return g_clockNs += 3'000'000; });
        // The clock lambda holds its own copy of the shared pointer, so it reads the same day
        // shift as `m_shift`.
        const std::shared_ptr<qint64> shift = m_shift;
        m_rig = std::make_unique<testrig::ScreenRig>(
            testrig::Options{.size = QSize(1366, 820), .start = false, .clock = [shift] {
                                 return QDateTime::currentDateTimeUtc().addDays(*shift);
                             }});
        devserver::growToHotel(m_rig->server->market(), *m_shift, {});
        // The rig is made with `start` off, so the market is grown to hotel size before this first
        // load.
        testing::run(m_rig->stay->start(), 120s);
        // 300 units and more than 200 stays in house confirm the market was grown.
        QCOMPARE(m_rig->stay->units().size(), 300);
        QVERIFY(m_rig->stay->inHouse().size() > 200);
        m_home = m_rig->showHome();
        QVERIFY(m_home);
    }

    void cleanupTestCase()
    {
        m_home = nullptr;
        m_rig.reset();
        // Puts back the 6 ms budget with no test clock, for whatever runs later in the process.
        LazyRows::setDefaultTurnBudget(6'000'000);
    }

    // Rows: every page opened; ten tab switches; ten views each resized and relanguaged; one
    // search; and four polls.
    void listFillsWhatIsSeen_data()
    {
        QTest::addColumn<StayPage>("page");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<Way>("way");
        // An empty tab means the page is checked as it opens, with no tab pressed.
        for (StayPage page : allStayPages())
            QTest::addRow("%s opened", qPrintable(stayPageName(page)))
                << page << QString() << Way::opened;
        const struct
        {
            StayPage page;
            const char *tab;
        } tabs[] = {{StayPage::bookings, "tab-upcoming"}, {StayPage::bookings, "tab-inside"},
                    {StayPage::bookings, "tab-past"},     {StayPage::bookings, "tab-requests"},
                    {StayPage::guests, "tab-reviews"},    {StayPage::guests, "tab-invoices"},
                    {StayPage::guests, "tab-directory"},  {StayPage::rooms, "tab-tasks"},
                    {StayPage::rooms, "tab-issues"},      {StayPage::rooms, "tab-rooms"}};
        for (const auto &t : tabs)
            QTest::addRow("%s %s switched to", qPrintable(stayPageName(t.page)), t.tab)
                << t.page << QString::fromLatin1(t.tab) << Way::tab;
        const struct
        {
            StayPage page;
            const char *tab;
        } shown[] = {{StayPage::bookings, "tab-inside"},
                     {StayPage::bookings, "tab-upcoming"},
                     {StayPage::today, ""},
                     {StayPage::calendar, ""},
                     {StayPage::housekeeping, ""},
                     {StayPage::units, ""},
                     {StayPage::prices, ""},
                     {StayPage::rooms, ""},
                     {StayPage::channels, ""},
                     {StayPage::reports, ""}};
        for (const auto &s : shown) {
            for (const auto &[way, name] : {std::pair{Way::resized, "window resized"},
                                            std::pair{Way::language, "language changed"}}) {
                QTest::addRow("%s %s %s", qPrintable(stayPageName(s.page)), s.tab, name)
                    << s.page << QString::fromLatin1(s.tab) << way;
            }
        }
        QTest::newRow("bookings searched") << StayPage::bookings << QString() << Way::search;
        QTest::newRow("bookings tab-inside guests left by a poll")
            << StayPage::bookings << u"tab-inside"_s << Way::pollRemoves;
        QTest::newRow("today guests left by a poll")
            << StayPage::today << QString() << Way::pollRemoves;
        QTest::newRow("bookings tab-requests requests added by a poll")
            << StayPage::bookings << u"tab-requests"_s << Way::pollAdds;
        QTest::newRow("today requests added by a poll")
            << StayPage::today << QString() << Way::pollAdds;
    }

    // What is seen of every list on the page is filled with rows, with no scroll or wheel.
    void listFillsWhatIsSeen()
    {
        QFETCH(StayPage, page);
        QFETCH(QString, tab);
        QFETCH(Way, way);
        // Earlier rows resize the window and switch to French, so each row starts again from
        // 1366×820 and English.
        m_rig->window->resize(1366, 820);
        if (m_rig->locale.language() != u"en"_s)
            m_rig->locale.set(u"en"_s);
        // Opened afresh, from another page.
        m_home->openPage(StayPage::more);
        // Opening another page first makes the page under test be shown anew rather than left as
        // it was.
        settle();
        m_home->openPage(page);
        // Waits until the home screen reports the page as shown.
        QTRY_COMPARE(m_home->shownPage(), std::optional<StayPage>(page));
        settle();
        // A failed QVERIFY2 only leaves this lambda, hence the `currentTestFailed` checks after
        // its uses.
        const auto pressTab = [&] {
            auto *button = m_home->pageWidget()->findChild<QAbstractButton *>(tab);
            QVERIFY2(button, qPrintable(tab));
            button->click();
            settle();
        };
        // For `Way::tab`, the tab is pressed later, after some other tab.
        if (!tab.isEmpty() && way != Way::tab)
            pressTab();
        if (QTest::currentTestFailed())
            return;
        switch (way) {
        case Way::opened:
            break;
        case Way::tab:
            // From another tab first, so that the one pressed is shown anew.
            for (auto *other : m_home->pageWidget()->findChildren<QAbstractButton *>()) {
                // The first visible tab button other than the one under test is pressed, then the
                // wanted tab after it.
                if (other->objectName().startsWith(u"tab-"_s) && other->objectName() != tab &&
                    other->isVisible()) {
                    other->click();
                    settle();
                    break;
                }
            }
            pressTab();
            break;
        case Way::resized:
            m_rig->window->resize(1024, 768);
            // The window system may apply the resize late, so the size is awaited.
            QTRY_COMPARE(m_rig->window->size(), QSize(1024, 768));
            settle();
            break;
        case Way::language:
            m_rig->locale.set(u"fr"_s);
            settle();
            break;
        case Way::search: {
            auto *field = m_home->pageWidget()->findChild<QLineEdit *>(u"bookings-search"_s);
            QVERIFY(field);
            // Typing into the bookings search narrows the list, which must then still fill what is
            // seen.
            field->setText(u"Guest 1"_s);
            settle();
            break;
        }
        case Way::pollAdds:
        case Way::pollRemoves:
            // The poll's changes arrive through `refresh()` inside `addRows`.
            addRows(way);
            settle();
            break;
        }
        // A failure in a step above means the lists are not checked.
        if (QTest::currentTestFailed())
            return;
        const QList<LazyRows *> lists = shownLists();
        QStringList blanks;
        // Every list's blank is gathered, so one failure message names all the lists with a gap.
        for (const LazyRows *rows : lists) {
            if (QString blank = blankIn(rows); !blank.isEmpty())
                blanks << blank;
        }
        QVERIFY2(blanks.isEmpty(), qPrintable(blanks.join(u"; "_s)));
    }
};

// Builds a `main` that runs the test class's slots.
QTEST_MAIN(TestHotelLists)
#include "tst_hotel_lists.moc"
