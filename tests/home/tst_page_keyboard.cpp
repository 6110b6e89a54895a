// The keyboard on the home screen's pages: a page shown takes it into its first field, and a
// control Tab reaches is brought into view above the floating bar of a narrow window.
#include "support/screen_rig.h"
#include "ui/home/home_screen.h"
#include "ui/home/stay_page.h"
#include "ui/kit/page_frame.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPageKeyboard : public QObject
{
    Q_OBJECT

    static QWidget *focusIn(QWidget *page)
    {
        QWidget *focus = QApplication::focusWidget();
        return focus && page && page->isAncestorOf(focus) ? focus : nullptr;
    }

private Q_SLOTS:
    void pageOpensInItsFirstField_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("firstField");
        QTest::addColumn<int>("width");
        // A field there at once, and fields that come with the page's content.
        QTest::newRow("bookings, sidebar") << u"bookings"_s << u"bookings-search"_s << 1100;
        QTest::newRow("bookings, floating bar") << u"bookings"_s << u"bookings-search"_s << 850;
        QTest::newRow("audit") << u"audit"_s << u"audit-note"_s << 1100;
    }

    void pageOpensInItsFirstField()
    {
        QFETCH(QString, page);
        QFETCH(QString, firstField);
        QFETCH(int, width);
        testrig::ScreenRig r({.size = QSize(width, 700)});
        HomeScreen *home = r.showHome();
        QVERIFY(home);
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        home->openByName(page);
        QTRY_COMPARE(home->shownPage(), stayPageNamed(page));
        QWidget *shown = home->pageWidget();
        const auto focused = [shown] {
            QWidget *focus = focusIn(shown);
            return focus ? focus->objectName() : QString();
        };
        QTRY_COMPARE(focused(), firstField);
        QWidget *field = QApplication::focusWidget();
        QTest::keyClicks(field, u"ab"_s);
        if (auto *line = qobject_cast<QLineEdit *>(field))
            QCOMPARE(line->text(), u"ab"_s);
        else if (auto *lines = qobject_cast<QPlainTextEdit *>(field))
            QCOMPARE(lines->toPlainText(), u"ab"_s);
        else
            QFAIL("not a text field");
    }

    // Tab goes round the home screen from control to control: the sidebar's list, the page's
    // area and other scrolling containers show nothing of their own and are no stop.
    void containersAreNoTabStops()
    {
        testrig::ScreenRig r({.size = QSize(1100, 700)});
        HomeScreen *home = r.showHome();
        QVERIFY(home);
        home->openPage(StayPage::settings);
        QVERIFY(r.waitShown(u"settings-set-location"_s));
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        QSet<QWidget *> seen;
        for (int presses = 0; presses < 200; ++presses) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            QVERIFY2(
                !qobject_cast<QScrollArea *>(focus),
                qPrintable(focus->objectName() + u" in "_s +
                           (focus->parentWidget() ? focus->parentWidget()->metaObject()->className()
                                                  : "")));
            if (seen.contains(focus))
                break; // round the window once
            seen.insert(focus);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QVERIFY(seen.size() > 1);
    }

    // Below 900 wide the floating bar covers the page's lower part: every control Tab reaches
    // in the page ("Change location" among them) is shown whole above the bar.
    void tabStopsAboveTheFloatingBar_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        for (const char *language : {"en", "ar"}) {
            QTest::addRow("%s 800x600", language)
                << QString::fromLatin1(language) << QSize(800, 600);
            QTest::addRow("%s 850x700", language)
                << QString::fromLatin1(language) << QSize(850, 700);
        }
    }

    void tabStopsAboveTheFloatingBar()
    {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        testrig::ScreenRig r({.language = language, .size = size});
        HomeScreen *home = r.showHome();
        QVERIFY(home);
        home->openPage(StayPage::settings);
        QVERIFY(r.waitShown(u"settings-set-location"_s));
        QWidget *bar = r.find(u"floating-nav"_s);
        QVERIFY(bar);
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        auto *page = qobject_cast<PageFrame *>(home->pageWidget());
        QVERIFY(page);
        QWidget *content = page->scrollArea()->widget();
        const int barTop = bar->mapTo(r.window.get(), QPoint()).y();
        bool reachedLocation = false;
        QWidget *first = nullptr;
        for (int presses = 0; presses < 120; ++presses) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClick(focus, Qt::Key_Tab);
            focus = QApplication::focusWidget();
            // The controls of the page's content (the area itself takes the keyboard too).
            if (!focus || !content->isAncestorOf(focus))
                continue;
            if (focus == first)
                break; // round the page once
            if (!first)
                first = focus;
            const QRect at(focus->mapTo(r.window.get(), QPoint()), focus->size());
            QVERIFY2(at.bottom() < barTop,
                     qPrintable(focus->objectName() + u" "_s + QString::number(at.bottom()) +
                                u" "_s + QString::number(barTop)));
            QVERIFY2(at.top() >= page->mapTo(r.window.get(), QPoint()).y(),
                     qPrintable(focus->objectName()));
            if (!reachedLocation && focus->objectName() == u"settings-set-location"_s) {
                reachedLocation = true;
                r.screenshot("settings-tab-location");
            }
        }
        QVERIFY(reachedLocation);
    }

    // Tab from the floating bar into a page scrolled to its end: the page's first control, far
    // above, is brought into view, as a Tab within the page would.
    void tabIntoAScrolledPageShowsTheControl()
    {
        testrig::ScreenRig r({.size = QSize(800, 600)});
        HomeScreen *home = r.showHome();
        QVERIFY(home);
        home->openPage(StayPage::settings);
        QVERIFY(r.waitShown(u"settings-set-location"_s));
        QVERIFY(testing::quiet(r.client.get()));
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        auto *page = qobject_cast<PageFrame *>(home->pageWidget());
        QVERIFY(page);
        QWidget *content = page->scrollArea()->widget();
        QScrollBar *scroll = page->scrollArea()->verticalScrollBar();
        scroll->setValue(scroll->maximum());
        testing::settle();
        QVERIFY(scroll->value() > 0);
        QWidget *entry = r.find(u"nav-today"_s);
        QVERIFY(entry);
        entry->setFocus(Qt::OtherFocusReason);
        QWidget *focus = entry;
        for (int presses = 0; presses < 20 && !content->isAncestorOf(focus); ++presses) {
            QTest::keyClick(focus, Qt::Key_Tab);
            focus = QApplication::focusWidget();
            QVERIFY(focus);
        }
        QVERIFY(content->isAncestorOf(focus));
        QWidget *viewport = page->scrollArea()->viewport();
        const QRect at(focus->mapTo(viewport, QPoint()), focus->size());
        QVERIFY2(at.top() >= 0 && at.bottom() < viewport->height(),
                 qPrintable(focus->objectName()));
    }
};

QTEST_MAIN(TestPageKeyboard)
#include "tst_page_keyboard.moc"
