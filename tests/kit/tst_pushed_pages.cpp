#include "support/screen_rig.h"

#include "data/auth_v2_api.h"
#include "data/start_step.h"
#include "state/auth_controller.h"
#include "theme/qm_card.h"
#include "ui/account/account_deletion.h"
#include "ui/account/phone_change_screen.h"
#include "ui/home/home_screen.h"
#include "ui/kit/load_view.h"
#include "ui/kit/navigator.h"
#include "ui/more/agent_help_page.h"
#include "ui/more/more_page.h"
#include "ui/ops/booking_file/booking_file.h"
#include "ui/ops/booking_file/messages_tab.h"
#include "ui/ops/smart_pricing/pricing_page.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Opens one page over the window of `context`, as its entry does.
using Opener = std::function<void(testrig::ScreenRig &, QWidget *context)>;

// Goes from the home screen to a page shown over it as a person does with the keyboard; gives
// the control the page was opened from.
using Route = std::function<QWidget *(testrig::ScreenRig &, HomeScreen *)>;

// The shown widget of type T whose key starts with `prefix`, as soon as one shows under `root`.
template <typename T = QWidget> T *shownWithPrefix(QWidget *root, const QString &prefix)
{
    T *found = nullptr;
    QTest::qWaitFor(
        [&] {
            for (T *w : root->findChildren<T *>()) {
                if (w->objectName().startsWith(prefix) && w->isVisible()) {
                    found = w;
                    return true;
                }
            }
            return false;
        },
        testing::kPatienceMs);
    return found;
}

// Tab gives the control the keyboard, Space presses it.
QWidget *pressWithKeys(QWidget *control)
{
    if (!control)
        return nullptr;
    control->setFocus(Qt::TabFocusReason);
    QTest::keyClick(control, Qt::Key_Space);
    return control;
}

// From the More page, the entry with this key.
Route fromMore(const QString &entry)
{
    return [entry](testrig::ScreenRig &r, HomeScreen *home) -> QWidget * {
        home->openPage(StayPage::more);
        return pressWithKeys(shownWithPrefix(home, entry));
    };
}

QString describe(const QWidget *w)
{
    if (!w)
        return u"nothing"_s;
    return QString::fromLatin1(w->metaObject()->className()) + u" \""_s + w->objectName() + u"\""_s;
}

// Tab (or Shift+Tab) pressed round the window from where the keyboard is: every stop is a
// control of `page` shown on screen, and the round comes back to its first stop.
void roundStaysIn(QWidget *page, bool forward)
{
    const Qt::Key key = forward ? Qt::Key_Tab : Qt::Key_Backtab;
    QWidget *first = nullptr;
    for (int presses = 0; presses < 200; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), key);
        QWidget *stop = QApplication::focusWidget();
        QVERIFY2(stop && page->isAncestorOf(stop) && stop->isVisible(),
                 qPrintable(u"stop "_s + QString::number(presses) + u": "_s + describe(stop)));
        if (stop == first)
            return;
        if (!first)
            first = stop;
    }
    QFAIL("the round never came back to its first stop");
}
} // namespace

Q_DECLARE_METATYPE(Opener)
Q_DECLARE_METATYPE(Route)

// Every page opened over the window takes the keyboard into its first field, has the back
// arrow, and Escape leaves it, even while the keyboard is in one of its fields.
class TestPushedPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void backArrowAndEscape_data()
    {
        QTest::addColumn<Opener>("open");
        // The field the keyboard is in once the page opens; empty: the page has none at once.
        QTest::addColumn<QString>("firstField");
        QTest::newRow("phone change") << Opener([](testrig::ScreenRig &r, QWidget *context) {
            pushPage(context, new PhoneChangeScreen(r.auth->v2Api(), u"+213555123456"_s,
                                                    PhoneFlowMode::change, false,
                                                    [](const QJsonObject &) { return true; }));
        }) << u"phone-change-new"_s;
        QTest::newRow("account deletion") << Opener([](testrig::ScreenRig &r, QWidget *context) {
            pushPage(context, new AccountDeletionScreen(r.auth->v2Api(), u"+213555123456"_s, {}));
        }) << QString();
        QTest::newRow("agent help") << Opener([](testrig::ScreenRig &r, QWidget *context) {
            pushPage(context, new AgentHelpPage(r.stay->helpApi(), r.stay->current()->id));
        }) << u"help-topic"_s;
        QTest::newRow("partner account") << Opener([](testrig::ScreenRig &r, QWidget *context) {
            openPayAccount(context, r.stay.get());
        }) << QString();
        QTest::newRow("booking file") << Opener([](testrig::ScreenRig &r, QWidget *context) {
            startStep(openBookingFile(context, r.stay.get(), r.stay->calendarBookings().first()));
        }) << QString();
        QTest::newRow("conversation") << Opener([](testrig::ScreenRig &r, QWidget *context) {
            startStep(openConversation(context, r.stay.get(), r.stay->calendarBookings().first().id,
                                       u"Messages"_s));
        }) << u"ms-field"_s;
        QTest::newRow("pricing") << Opener([](testrig::ScreenRig &r, QWidget *context) {
            startStep(openPricing(context, r.stay.get(), r.stay->units().first()));
        }) << u"pr-weekly"_s;
    }

    void backArrowAndEscape()
    {
        QFETCH(Opener, open);
        testrig::ScreenRig r({.language = "en"});
        auto *home = new QWidget;
        r.show(home);
        QVERIFY(!r.stay->calendarBookings().isEmpty());

        // Escape, with the keyboard in the page's first field when it has one.
        open(r, home);
        QPointer<QWidget> page;
        QTRY_VERIFY((page = topPage(home)));
        QTRY_VERIFY(r.shown(u"page-back"_s));
        QWidget *field = nullptr;
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)) &&
                w->isVisibleTo(page)) {
                field = w;
                break;
            }
        }
        QWidget *target = field ? field : page.data();
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClick(target, Qt::Key_Escape);
        QTRY_VERIFY(!page);

        // The back arrow.
        open(r, home);
        QTRY_VERIFY((page = topPage(home)));
        QTRY_VERIFY(r.shown(u"page-back"_s));
        r.click(u"page-back"_s);
        QTRY_VERIFY(!page);
    }

    void opensInItsFirstField_data() { backArrowAndEscape_data(); }

    // Typing starts in the page: in its first field, once its content is shown for a page that
    // loads it (never left behind in the window under it). Reads of the page after that leave
    // the keyboard where the person put it.
    void opensInItsFirstField()
    {
        QFETCH(Opener, open);
        QFETCH(QString, firstField);
        testrig::ScreenRig r({.language = "en"});
        auto *home = new QWidget;
        auto *column = new QVBoxLayout(home);
        auto *under = new QLineEdit;
        under->setObjectName(u"under"_s);
        column->addWidget(under);
        r.show(home);
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        under->setFocus();
        QTRY_VERIFY(under->hasFocus());

        open(r, home);
        QPointer<QWidget> page;
        QTRY_VERIFY((page = topPage(home)));
        const auto focused = [&page]() -> QWidget * {
            QWidget *f = QApplication::focusWidget();
            return f && page && (f == page || page->isAncestorOf(f)) ? f : nullptr;
        };
        QVERIFY(focused());
        if (firstField.isEmpty()) {
            QVERIFY(under->text().isEmpty());
            return;
        }
        QTRY_COMPARE(focused() ? focused()->objectName() : QString(), firstField);
        QWidget *field = focused();
        QTest::keyClicks(field, u"12"_s);
        if (auto *line = qobject_cast<QLineEdit *>(field))
            QVERIFY(line->text().endsWith(u"12"_s));
        else if (auto *lines = qobject_cast<QPlainTextEdit *>(field))
            QCOMPARE(lines->toPlainText(), u"12"_s);
        QVERIFY(under->text().isEmpty());

        // The person moves on to the back arrow; the page is read again: the keyboard stays.
        auto *back = r.find<QWidget>(u"page-back"_s);
        back->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(back->hasFocus());
        const QList<LoadViewBase *> views = page->findChildren<LoadViewBase *>();
        for (LoadViewBase *view : views)
            view->reload();
        QTRY_VERIFY(std::ranges::none_of(views, &LoadViewBase::isLoading));
        QTest::qWait(50);
        QVERIFY(back->hasFocus());
    }

    void keyboardStaysInThePage_data()
    {
        QTest::addColumn<Route>("route");
        QTest::newRow("account deletion") << fromMore(u"account-delete-tile"_s);
        QTest::newRow("phone change") << fromMore(u"phone-change-tile"_s);
        QTest::newRow("agent help") << fromMore(u"more-agent-help"_s);
        QTest::newRow("partner account") << fromMore(u"more-pay-account"_s);
        // A page over a page: the account's statement.
        QTest::newRow("partner statement")
            << Route([](testrig::ScreenRig &r, HomeScreen *home) -> QWidget * {
                   fromMore(u"more-pay-account"_s)(r, home);
                   if (!QTest::qWaitFor([home] { return topPage(home) != nullptr; }))
                       return nullptr;
                   return pressWithKeys(shownWithPrefix(topPage(home), u"pay-open-statement"_s));
               });
        QTest::newRow("smart pricing")
            << Route([](testrig::ScreenRig &, HomeScreen *home) -> QWidget * {
                   home->openPage(StayPage::prices);
                   return pressWithKeys(shownWithPrefix(home, u"price-smart-"_s));
               });
        QTest::newRow("conversation")
            << Route([](testrig::ScreenRig &, HomeScreen *home) -> QWidget * {
                   home->openPage(StayPage::inbox);
                   return pressWithKeys(shownWithPrefix<QmCard>(home, u"ib-bk-"_s));
               });
        // From a card of the today page, through the booking's sheet.
        QTest::newRow("booking file")
            << Route([](testrig::ScreenRig &r, HomeScreen *home) -> QWidget * {
                   home->openPage(StayPage::today);
                   QWidget *card = pressWithKeys(shownWithPrefix<QmCard>(home, u"day-card-"_s));
                   QDialog *sheet = testrig::dialog(u"booking-sheet"_s);
                   if (!sheet)
                       return nullptr;
                   pressWithKeys(testrig::Probe{sheet}.find(u"sheet-open-file"_s));
                   Q_UNUSED(r)
                   return card;
               });
    }

    // A page shown over another keeps the keyboard in itself, as a dialog does: Tab and Shift+Tab
    // go round its own controls only, and nothing under it takes a key (the More page's "Sign
    // out" lay under the page, a Shift+Tab away from its back arrow). Closed, it gives the
    // keyboard back to the control it was opened from; the page under it, if any, keeps it.
    void keyboardStaysInThePage()
    {
        QFETCH(Route, route);
        testrig::ScreenRig r({.language = "en"});
        HomeScreen *home = r.showHome();
        QVERIFY(home);
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        QVERIFY(testing::quiet(r.client.get()));

        QPointer<QWidget> opener = route(r, home);
        QVERIFY(opener);
        // The window is active again once a dialog on the way (the booking's sheet) closed.
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        QPointer<QWidget> page;
        QTRY_VERIFY((page = topPage(home)));
        const auto inPage = [&page](const QWidget *w) {
            return w && page && (w == page || page->isAncestorOf(w));
        };
        QTRY_VERIFY2(inPage(QApplication::focusWidget()),
                     qPrintable(describe(QApplication::focusWidget())));
        QVERIFY(r.waitShown(u"page-back"_s));
        QVERIFY(testing::quiet(r.client.get()));
        testing::settle();

        roundStaysIn(page, true);
        roundStaysIn(page, false);

        // Shift+Tab from the page's first stop, then Space: the page's own last control takes
        // it (it may read, or open a page over this one); nothing is written, nobody is signed
        // out, and the page stays.
        QWidget *back = nullptr;
        for (QWidget *w : page->findChildren<QWidget *>(u"page-back"_s)) {
            if (w->isVisible() && pushedPageOf(w) == page)
                back = w;
        }
        QVERIFY(back);
        back->setFocus(Qt::TabFocusReason);
        const qsizetype sent = r.http().requests().size();
        QTest::keyClick(back, Qt::Key_Backtab);
        QWidget *last = QApplication::focusWidget();
        QVERIFY2(last && page->isAncestorOf(last), qPrintable(describe(last)));
        QTest::keyClick(last, Qt::Key_Space);
        QVERIFY(testing::quiet(r.client.get()));
        const QList<RecordedRequest> requests = r.http().requests();
        for (qsizetype i = sent; i < requests.size(); ++i) {
            const RecordedRequest &request = requests.at(i);
            QVERIFY2(request.method == "GET" || request.path.endsWith(u"/preview"_s),
                     qPrintable(describe(last) + u" sent "_s + QString::fromLatin1(request.method) +
                                u' ' + request.path));
        }
        QCOMPARE(r.auth->stage(), AuthStage::SignedIn);
        QVERIFY(page);
        // What it opened is closed; the window is active again, as a window manager makes it.
        testrig::closeDialogs();
        r.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.window.get()));
        for (QWidget *over = topPage(home); over && over != page; over = topPage(home)) {
            QPointer<QWidget> closing = over;
            popPage(over);
            QTRY_VERIFY(!closing);
        }
        QCOMPARE(topPage(home), page.data());

        // Closed with its back arrow: the keyboard is on the control that opened it.
        back->setFocus(Qt::TabFocusReason);
        QTest::keyClick(back, Qt::Key_Space);
        QTRY_VERIFY(!page);
        QTRY_VERIFY2(QApplication::focusWidget() == opener.data(),
                     qPrintable(describe(QApplication::focusWidget())));
        if (QWidget *under = topPage(home))
            roundStaysIn(under, true);
    }

    // A page's task ends however the page goes, its window included: whoever awaits it (and the
    // task itself) must not wait for ever.
    void taskEndsWhenThePageGoes_data()
    {
        QTest::addColumn<bool>("deleteWindow");
        QTest::newRow("page closed") << false;
        QTest::newRow("window deleted") << true;
    }

    void taskEndsWhenThePageGoes()
    {
        QFETCH(bool, deleteWindow);
        auto window = std::make_unique<QWidget>();
        window->show();
        QPointer<QWidget> page = new QWidget;
        std::exception_ptr error;
        bool done = false;
        testing::captureVoid(pushPage(window.get(), page), &error, &done);
        QCOMPARE(topPage(window.get()), page.data());
        QVERIFY(!done);
        if (deleteWindow)
            window.reset();
        else
            popPage(page);
        QTRY_VERIFY(done);
        QVERIFY(!page);
        QVERIFY(!error);
    }
};

QTEST_MAIN(TestPushedPages)
#include "tst_pushed_pages.moc"
