/*
 * Checks OpsPage's back arrow in both ways a page can appear: shown in place in a test host, or
 * opened over a window with pushPage. Each opened page is handed to testing::captureVoid with
 * `error` and `done`, and the test then waits for `done` to turn true after the page is left by
 * the arrow or by popPage. The arrow's visibility is checked first against how the page arrived,
 * then against setBackAllowed and setHeaderVisible. Its accessible name is checked against the
 * host's language.
 */
#include "support/screen_rig.h"

#include "ui/kit/navigator.h"
#include "ui/kit/ops_page.h"

#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The page frame's back arrow: only on a page opened over the window, named in the window's
// language.
class TestOpsPage : public QObject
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
        // The host's language decides the name the arrow must carry, as set in each data row.
        testrig::Host host(language);
        auto *inPlace = new OpsPage(u"Shown in place"_s);
        host.show(inPlace);
        // A page put straight into the host has nowhere to go back to, so its arrow stays hidden.
        QVERIFY(!inPlace->findChild<QToolButton *>(u"page-back"_s)->isVisible());

        auto *pushed = new OpsPage(u"Opened over the window"_s);
        bool done = false;
        std::exception_ptr error;
        // The push runs on; the page is left only when the arrow is clicked below, and `done`
        // records that.
        testing::captureVoid(pushPage(host.window.get(), pushed), &error, &done);
        auto *back = pushed->findChild<QToolButton *>(u"page-back"_s);
        // QTRY because the opened page can become visible only after the event loop runs.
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
        // A bare window, not the test host, so that the page is opened over a plain widget.
        QWidget window;
        window.resize(500, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *page = new OpsPage(u"A step"_s);
        // Both flags are set before the push, so the page never shows with the arrow in the wrong
        // state.
        page->setBackAllowed(allowed);
        page->setHeaderVisible(header);
        bool done = false;
        std::exception_ptr error;
        testing::captureVoid(pushPage(&window, page), &error, &done);
        QTRY_VERIFY(page->isVisible());
        auto *back = page->findChild<QToolButton *>(u"page-back"_s);
        // Hidden in every row, since each row turns off at least one of the two flags.
        QVERIFY(!back->isVisible());
        QCOMPARE(page->findChild<QLabel *>(u"page-title"_s)->isVisible(), header);
        page->setBackAllowed(true);
        page->setHeaderVisible(true);
        // A plain QVERIFY: turning both flags back on must show the arrow at once, without waiting
        // for the event loop.
        QVERIFY(back->isVisible());
        // Closing the page by code, not by the arrow, is what lets `done` turn true here.
        popPage(page);
        QTRY_VERIFY(done);
    }
};

QTEST_MAIN(TestOpsPage)
#include "tst_ops_page.moc"
