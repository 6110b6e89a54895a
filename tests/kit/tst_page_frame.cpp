#include "support/screen_rig.h"

#include "ui/kit/navigator.h"
#include "ui/kit/page_frame.h"

#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The page frame's back arrow: only on a page opened over the window, named in the window's
// language.
class TestPageFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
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
