#include "support/object_census.h"
#include "support/screen_rig.h"
#include "ui/home/home_screen.h"
#include "ui/home/stay_page.h"

#include <QAbstractButton>
#include <QSet>

using namespace Qt::StringLiterals;

// Pages opened and closed again and again: what they made goes with them.
class TestClosedPages : public QObject
{
    Q_OBJECT

    // Opens the page, lets it load, and goes back to the More page.
    static bool openAndClose(testrig::ScreenRig &r, HomeScreen *home, StayPage page)
    {
        home->openPage(page);
        const bool loaded = testing::quiet(r.client.get());
        home->openPage(StayPage::more);
        return testing::quiet(r.client.get()) && loaded;
    }

    // What a closed page may leave: Qt keeps the pan gesture of a deleted scroll area until its
    // gesture manager next filters an event, the client keeps the connections it opened for the
    // next requests, and the worker pool its threads for a while.
    static QStringList kept(QStringList alive)
    {
        alive.removeAll(QStringLiteral("QPanGesture"));
        alive.removeAll(QStringLiteral("QThreadPoolThread#Thread (pooled)"));
        for (const char *connection : {"QTcpSocket", "QNativeSocketEngine", "QSocketNotifier"})
            alive.removeAll(QLatin1String(connection));
        return alive;
    }

    // One home screen for every page: what a page leaves is seen against what the others left.
    std::unique_ptr<testrig::ScreenRig> m_rig;
    HomeScreen *m_home = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        testrig::Options options;
        options.size = QSize(1440, 900);
        m_rig = std::make_unique<testrig::ScreenRig>(options);
        m_home = m_rig->showHome();
        QVERIFY(m_home);
    }

    void cleanupTestCase() { m_rig.reset(); }

    void noObjectOutlivesItsPage_data()
    {
        QTest::addColumn<int>("page");
        for (int p = 0; p < kStayPageCount; ++p) {
            if (StayPage(p) != StayPage::more)
                QTest::newRow(qPrintable(stayPageName(StayPage(p)))) << p;
        }
    }

    // A second opening and closing leaves the same objects alive as the first (what the client
    // keeps for the next opening, and the More page shown again): no page, controller, request
    // or timer of a closed page piles up.
    void noObjectOutlivesItsPage()
    {
        QFETCH(int, page);
        testrig::ScreenRig &r = *m_rig;
        HomeScreen *home = m_home;
        testing::ObjectCensus census;
        QVERIFY(openAndClose(r, home, StayPage(page)));
        // The More page shown now is made anew at each closing: the same objects each time.
        const QStringList once = kept(census.alive());
        QVERIFY(openAndClose(r, home, StayPage(page)));
        const QStringList after = kept(census.alive());
        QStringList more = after, fewer = once;
        for (const QString &o : once)
            more.removeOne(o);
        for (const QString &o : after)
            fewer.removeOne(o);
        QVERIFY2(more.isEmpty() && fewer.isEmpty(),
                 qPrintable(u"more: "_s + more.join(u", ") + u"; fewer: "_s + fewer.join(u", ")));
    }

    void reopenedPageDrawsNoNewIcons_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("least"); // buttons with an icon, a row's among them
        QTest::newRow("expenses") << int(StayPage::expenses) << 4;
        QTest::newRow("staff") << int(StayPage::staff) << 3;
    }

    // Qt keeps the pictures an icon is drawn with under the picture's own key, until its cache is
    // full: the icons of a page opened again, a row's among them, are the pictures its first
    // opening drew, and the cache gains nothing.
    void reopenedPageDrawsNoNewIcons()
    {
        QFETCH(int, page);
        QFETCH(int, least);
        testrig::ScreenRig &r = *m_rig;
        HomeScreen *home = m_home;
        const auto drawn = [&] {
            home->openPage(StayPage(page));
            if (!testing::quiet(r.client.get()))
                return QList<qint64>();
            QList<qint64> keys;
            for (const QAbstractButton *b : home->pageWidget()->findChildren<QAbstractButton *>()) {
                if (!b->icon().isNull())
                    keys << b->icon().pixmap(b->iconSize()).cacheKey();
            }
            home->openPage(StayPage::more);
            return keys;
        };
        const QList<qint64> first = drawn();
        QVERIFY2(first.size() >= least, qPrintable(QString::number(first.size())));
        const QList<qint64> again = drawn();
        QCOMPARE(QSet<qint64>(again.cbegin(), again.cend()),
                 QSet<qint64>(first.cbegin(), first.cend()));
    }
};

QTEST_MAIN(TestClosedPages)
#include "tst_closed_pages.moc"
