#include "support/screen_rig.h"

#include "ui/kit/navigator.h"
#include "ui/kit/page_frame.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A window with a strip above a page of thirty buttons and a footer below it, 40 tall each, the
// page scrolled so that the eleventh ("b-10") ends 10 above the bottom of the view and the next
// lies half out of it.
struct ButtonPage
{
    testrig::Host host{u"en"_s, false, QSize(600, 500)};
    QWidget *strip = new QWidget;
    QWidget *above = new QWidget; // in the page, over the eleventh button
    PageFrame *page = new PageFrame(u"Buttons"_s);
    QWidget *footer = new QWidget; // below the page, where the pointer is off it
    QList<QPushButton *> buttons;

    explicit ButtonPage(bool stripShown = false, bool aboveShown = false)
    {
        strip->setFixedHeight(52);
        strip->setVisible(stripShown);
        host.window->layout()->addWidget(strip);
        above->setFixedHeight(80);
        above->setVisible(aboveShown);
        for (int i = 0; i < 30; ++i) {
            auto *button = new QPushButton(u"Button %1"_s.arg(i));
            button->setObjectName(u"b-%1"_s.arg(i));
            button->setFixedHeight(40);
            if (i == 10)
                page->addBody(above);
            page->addBody(button);
            buttons << button;
        }
        footer->setFixedHeight(20);
        host.show(page);
        host.window->layout()->addWidget(footer);
        host.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
        testing::drain();
        QWidget *viewport = page->scrollArea()->viewport();
        const int bottom = buttons.at(10)->mapTo(page->scrollArea()->widget(), QPoint(0, 40)).y();
        bar()->setValue(bottom + 10 - viewport->height());
        testing::drain();
        // The pointer starts off the page.
        QTest::mouseMove(screen(), centre(footer));
    }

    QScrollBar *bar() const { return page->scrollArea()->verticalScrollBar(); }
    QWindow *screen() const { return host.window->windowHandle(); }
    // Where a widget is in the window.
    QPoint at(const QWidget *w) const { return w->mapTo(host.window.get(), QPoint()); }
    QPoint centre(const QWidget *w) const
    {
        return w->mapTo(host.window.get(), w->rect().center());
    }
};

} // namespace

// The page frame's back arrow: only on a page opened over the window, named in the window's
// language. The page moves only when a person asks it to: a focus passed on by a pressed button
// turning busy or a row going scrolls nothing, Tab does, by the least; what is under the pointer
// stays put when the page's content or its top edge moves.
class TestPageFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void focusPassedOnScrollsNothing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("the pressed button turns busy") << u"disabled"_s;
        QTest::newRow("the pressed button goes") << u"hidden"_s;
    }

    // Qt hands the focus of a control disabled or hidden to the next one, which its scroll area
    // brought into view: the page moved under the pointer after a press.
    void focusPassedOnScrollsNothing()
    {
        QFETCH(QString, change);
        ButtonPage p;
        QPushButton *pressed = p.buttons.at(10);
        QTest::mouseClick(p.screen(), Qt::LeftButton, {}, p.centre(pressed));
        QCOMPARE(QApplication::focusWidget(), pressed);
        const int scrolled = p.bar()->value();
        QVERIFY(scrolled > 0);
        const QPoint before = p.at(p.buttons.at(9));

        if (change == u"disabled")
            pressed->setEnabled(false);
        else
            pressed->hide();
        testing::drain();
        QVERIFY(QApplication::focusWidget() != pressed);
        QCOMPARE(p.bar()->value(), scrolled);
        QCOMPARE(p.at(p.buttons.at(9)), before);
    }

    // Tab brings the next control into view, whole and by the least scroll: it ends near the
    // bottom of the view (Qt's own scroll left 50 pixels below it).
    void tabBringsTheNextControlIntoView()
    {
        ButtonPage p;
        p.buttons.at(10)->setFocus(Qt::TabFocusReason);
        QWidget *viewport = p.page->scrollArea()->viewport();
        QTest::keyClick(p.buttons.at(10), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), p.buttons.at(11));
        const QRect seen(p.buttons.at(11)->mapTo(viewport, QPoint()), QSize(1, 40));
        QVERIFY(viewport->rect().contains(seen));
        QVERIFY2(viewport->height() - (seen.bottom() + 1) <= 24,
                 qPrintable(QString::number(viewport->height() - (seen.bottom() + 1))));
    }

    void contentUnderThePointerStaysPut_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a view shows above it") << u"show above"_s;
        QTest::newRow("a view goes above it") << u"hide above"_s;
        QTest::newRow("a strip shows above the page") << u"show strip"_s;
        QTest::newRow("a strip above the page goes") << u"hide strip"_s;
    }

    // The button under the pointer stays where it was in the window, the page scrolling by what
    // moved above it.
    void contentUnderThePointerStaysPut()
    {
        QFETCH(QString, change);
        ButtonPage p(change == u"hide strip", change == u"hide above");
        QPushButton *under = p.buttons.at(10);
        QTest::mouseMove(p.screen(), p.centre(under));
        const QPoint before = p.at(under);

        if (change.startsWith(u"show"))
            (change.endsWith(u"strip") ? p.strip : p.above)->show();
        else
            (change.endsWith(u"strip") ? p.strip : p.above)->hide();
        testing::drain();
        QCOMPARE(p.at(under), before);
        QCOMPARE(p.host.window->childAt(p.centre(under)), under);
    }

    // The widget under the pointer taken out of the page (a loading view's body replaced), then
    // the page scrolled and laid out again: nothing is kept in place by it, and nothing ends.
    void contentTakenOutFromUnderThePointer()
    {
        ButtonPage p;
        QPushButton *under = p.buttons.at(10);
        QTest::mouseMove(p.screen(), p.centre(under));
        std::unique_ptr<QPushButton> taken(under);
        under->setParent(nullptr);
        p.bar()->setValue(p.bar()->value() - 40);
        p.above->show();
        testing::drain();
        QVERIFY(p.bar()->value() >= p.bar()->minimum() && p.bar()->value() <= p.bar()->maximum());
    }

    void rowUnderThePointerLeavesThenRowsArriveAbove_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("the row is deleted") << true;
        QTest::newRow("the row is hidden") << false;
    }

    // The row under the resting pointer leaves and the rows below close up; rows then arrive at
    // the top of the same list. What took the row's place stays under the pointer: it is kept,
    // not the list, which does not move.
    void rowUnderThePointerLeavesThenRowsArriveAbove()
    {
        QFETCH(bool, deleted);
        ButtonPage p;
        QPushButton *under = p.buttons.at(10);
        const QPoint pointer = p.centre(under);
        QTest::mouseMove(p.screen(), pointer);
        if (deleted)
            delete under;
        else
            under->hide();
        testing::drain();
        QPushButton *next = p.buttons.at(11);
        QCOMPARE(p.host.window->childAt(pointer), next);
        const QPoint before = p.at(next);

        for (int i = 0; i < 3; ++i) {
            auto *arrived = new QPushButton(u"New %1"_s.arg(i));
            arrived->setFixedHeight(40);
            p.page->body()->insertWidget(0, arrived);
        }
        testing::drain();
        QCOMPARE(p.at(next), before);
        QCOMPARE(p.host.window->childAt(pointer), next);
    }

    void pageTornDownUnderThePointer_data()
    {
        QTest::addColumn<bool>("wholeWindow");
        QTest::newRow("the page goes (another page opened)") << false;
        QTest::newRow("the window goes (the language switched)") << true;
    }

    // The page goes while the pointer rests over its scroll area: the events its parts send as
    // they go reach no half-destroyed area (the sanitizer stopped here), and the areas made after
    // it still keep what is under the pointer in place.
    void pageTornDownUnderThePointer()
    {
        QFETCH(bool, wholeWindow);
        {
            ButtonPage p;
            QTest::mouseMove(p.screen(), p.centre(p.buttons.at(10)));
            QTest::mouseMove(p.screen(), p.centre(p.buttons.at(10)) + QPoint(3, 2));
            if (wholeWindow) {
                p.host.rehost(u"ar"_s);
            } else {
                delete p.page;
                testing::drain();
                QTest::mouseMove(p.screen(), p.centre(p.footer));
            }
            testing::drain();
        }
        ButtonPage q;
        QPushButton *under = q.buttons.at(10);
        QTest::mouseMove(q.screen(), q.centre(under));
        const QPoint before = q.at(under);
        q.above->show();
        testing::drain();
        QCOMPARE(q.at(under), before);
    }

    // Without the pointer over it, a page at its very top stays there when a strip shows above
    // it; scrolled, it keeps what it shows in place.
    void theStripAboveMovesThePageOnlyAtItsTop_data()
    {
        QTest::addColumn<bool>("top");
        QTest::newRow("at the top") << true;
        QTest::newRow("scrolled") << false;
    }

    void theStripAboveMovesThePageOnlyAtItsTop()
    {
        QFETCH(bool, top);
        ButtonPage p;
        if (top)
            p.bar()->setValue(0);
        testing::drain();
        const int scrolled = p.bar()->value();
        const QPoint before = p.at(p.buttons.at(10));
        p.strip->show();
        testing::drain();
        if (top) {
            QCOMPARE(p.bar()->value(), 0);
        } else {
            QVERIFY(p.bar()->value() > scrolled);
            QCOMPARE(p.at(p.buttons.at(10)), before);
        }
    }

    void backArrow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("en") << u"en"_s << u"Back"_s;
        QTest::newRow("fr") << u"fr"_s << u"Retour"_s;
        QTest::newRow("ar") << u"ar"_s << u"رجوع"_s;
    }

    void backArrow()
    {
        QFETCH(QString, language);
        QFETCH(QString, name);
        testrig::Host host(language);
        auto *inPlace = new PageFrame(u"Shown in place"_s);
        host.show(inPlace);
        QVERIFY(!inPlace->findChild<QToolButton *>(u"page-back"_s)->isVisible());

        auto *pushed = new PageFrame(u"Opened over the window"_s);
        bool done = false;
        std::exception_ptr error;
        testing::captureVoid(pushPage(host.window.get(), pushed), &error, &done);
        auto *back = pushed->findChild<QToolButton *>(u"page-back"_s);
        QTRY_VERIFY(back->isVisible());
        QCOMPARE(back->accessibleName(), name);
        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_VERIFY(done);
    }

    // A step that must not be left that way hides the arrow until it is allowed again; a screen
    // of its own shows neither title nor arrow.
    void backArrowHidden_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("header");
        QTest::newRow("not allowed") << false << true;
        QTest::newRow("no header") << true << false;
        QTest::newRow("neither") << false << false;
    }

    void backArrowHidden()
    {
        QFETCH(bool, allowed);
        QFETCH(bool, header);
        QWidget window;
        window.resize(500, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *page = new PageFrame(u"A step"_s);
        page->setBackAllowed(allowed);
        page->setHeaderVisible(header);
        bool done = false;
        std::exception_ptr error;
        testing::captureVoid(pushPage(&window, page), &error, &done);
        QTRY_VERIFY(page->isVisible());
        auto *back = page->findChild<QToolButton *>(u"page-back"_s);
        QVERIFY(!back->isVisible());
        QCOMPARE(page->findChild<QLabel *>(u"page-title"_s)->isVisible(), header);
        page->setBackAllowed(true);
        page->setHeaderVisible(true);
        QVERIFY(back->isVisible());
        popPage(page);
        QTRY_VERIFY(done);
    }
    // Where the body starts and ends in the frame's options: under the title row and its gap,
    // right under the top padding without one, 16 under a band; 110 left under the last view
    // for the home screen's floating bar; the column centred at its widest. A screen of its own
    // (sign-in) pads its column 24 all round, under a bar that stays while the page scrolls.
    void placesTheBody_data()
    {
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("band");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("screen"); // Pad::screen and a top bar
        QTest::newRow("title row") << 900 << true << false << u"en"_s << false;
        QTest::newRow("title row, right to left") << 600 << true << false << u"ar"_s << false;
        QTest::newRow("body only, whole width") << 0 << false << false << u"en"_s << false;
        QTest::newRow("band") << 720 << false << true << u"ar"_s << false;
        QTest::newRow("screen under a top bar") << 420 << false << false << u"en"_s << true;
        QTest::newRow("screen under a top bar, right to left")
            << 420 << false << false << u"ar"_s << true;
    }

    void placesTheBody()
    {
        QFETCH(int, maxWidth);
        QFETCH(bool, header);
        QFETCH(bool, band);
        QFETCH(QString, language);
        QFETCH(bool, screen);
        testrig::Host host(language, false, QSize(1000, 600));
        PageFrameOptions options{.maxWidth = maxWidth, .header = header};
        if (screen)
            options.padding = Pad::screen;
        auto *page = new PageFrame(u"Title"_s, nullptr, options);
        QWidget *bar = nullptr;
        if (screen) {
            bar = new QWidget;
            bar->setFixedHeight(30);
            page->setTopBar(bar);
        }
        auto *strip = new QWidget;
        strip->setFixedHeight(40);
        if (band)
            page->setBand(strip);
        auto *first = new QWidget;
        first->setFixedHeight(900); // taller than the window: the page scrolls
        page->addBody(first);
        host.show(page);
        testing::drain();

        QWidget *content = page->scrollArea()->widget();
        const QRect view(first->mapTo(content, QPoint(0, 0)), first->size());
        const QLabel *title = page->findChild<QLabel *>(u"page-title"_s);
        QCOMPARE(title->isVisible(), header);
        const int titleBottom = title->mapTo(content, QPoint(0, title->height())).y();
        const int top = band ? 40 + 16 : header ? titleBottom + 16 : 24;
        QCOMPARE(view.top(), top);
        const int side = screen ? 24 : 16;
        QCOMPARE(content->height() - (view.bottom() + 1), screen ? 24 : 110);
        if (band)
            QCOMPARE(strip->width(), content->width());
        const int column = maxWidth > 0 ? std::min(maxWidth, content->width()) : content->width();
        QCOMPARE(view.width(), column - 2 * side);
        // Centred: an odd pixel left over goes to either side.
        QVERIFY2(qAbs(view.left() - ((content->width() - column) / 2 + side)) <= 1,
                 qPrintable(QString::number(view.left())));
        if (screen) {
            // Across the top, outside what scrolls.
            QCOMPARE(bar->geometry(), QRect(0, 0, page->width(), 30));
            QCOMPARE(page->scrollArea()->geometry().top(), 30);
            QVERIFY(!page->scrollArea()->isAncestorOf(bar));
        }
    }
};

QTEST_MAIN(TestPageFrame)
#include "tst_page_frame.moc"
