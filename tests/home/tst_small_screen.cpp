#include "support/dialog_openers.h"
#include "support/screen_config.h"
#include "support/screen_rig.h"
#include "ui/kit/screen_fit.h"

#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using testrig::openers::Opener;

namespace {

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QString shown(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

Q_DECLARE_METATYPE(Opener)

// On the smallest screen the client serves, 800 × 600 (a laptop at 150 % shows about that), the
// home screen and every dialog stay inside the screen's available area in both directions, in
// Arabic and in English: the main button in view and not cut by a scrolling part, the keyboard
// in the first field, and Enter runs the main button.
class TestSmallScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCOMPARE(available().size(), QSize(800, 600)); }
    void cleanup() { testrig::closeDialogs(); }

    void homeScreenFits_data() { testrig::languageRows(); }

    // A window of the main window's size is kept inside the screen, the home screen's least size
    // included.
    void homeScreenFits()
    {
        QFETCH(QString, language);
        testrig::ScreenRig r({.language = language, .size = QSize(1366, 820)});
        r.window->move(10, 10);
        fitToScreen(r.window.get());
        HomeScreen *home = r.showHome();
        QVERIFY(home);
        testing::drain();
        QTRY_VERIFY2(available().contains(r.window->frameGeometry()),
                     qPrintable(shown(r.window->frameGeometry())));
        QVERIFY(r.window->minimumSizeHint().width() <= available().width());
        r.screenshot(u"small-home-"_s + language);
    }

    void dialogsFit_data()
    {
        namespace o = testrig::openers;
        QTest::addColumn<QString>("language");
        QTest::addColumn<Opener>("open");
        // The main button's key; empty: the dialog's default button.
        QTest::addColumn<QString>("main");
        // The field the keyboard is in when the dialog opens; empty: none to check.
        QTest::addColumn<QString>("firstField");
        struct Row
        {
            const char *name;
            Opener open;
            QString main;
            QString firstField;
        };
        const Row rows[] = {
            {"front-desk booking", [](auto &r) { return o::booking(r, false); }, u"ob-save"_s,
             u"ob-unit"_s},
            {"front-desk booking, dates picked", o::bookingWithDates, u"ob-save"_s, {}},
            {"walk-in", [](auto &r) { return o::booking(r, true); }, u"ob-save"_s, u"ob-unit"_s},
            {"stay dates", o::stayRange, u"pick-confirm"_s, {}},
            {"new task", [](auto &r) { return o::roomsForm(r, u"tab-tasks"_s, u"tk-new"_s); },
             u"ops-dialog-save"_s, u"tk-title"_s},
            {"report an issue",
             [](auto &r) { return o::roomsForm(r, u"tab-issues"_s, u"mt-new"_s); },
             u"ops-dialog-save"_s, u"mt-title"_s},
            {"points convert", [](auto &r) { return o::points(r, u"pts-redeem"_s); },
             u"pts-submit"_s, u"pts-amount"_s},
            {"points gift", [](auto &r) { return o::points(r, u"pts-gift"_s); }, u"pts-submit"_s,
             u"pts-phone"_s},
            {"decline reason", o::declineReason, u"reason-confirm"_s, u"reason-field"_s},
            {"question", o::question, u"ask-confirm"_s, {}},
            {"date", o::dateOnly, u"ops-date-ok"_s, {}},
            {"block dates", o::blockDates, u"block-save"_s, u"block-unit"_s},
            {"unit form", o::unitForm, {}, {}},
            {"new unit", o::newUnit, {}, {}},
            {"house rules", o::orgRules, u"org-rules-save"_s, {}},
            {"early departure", o::earlyDeparture, u"ed-confirm"_s, {}},
            {"guest complaint", o::guestComplaint, u"cx-send"_s, {}},
            {"new member", o::staffAdd, u"ops-dialog-save"_s, u"sf-phone"_s},
            {"new expense", o::expenseAdd, u"ops-dialog-save"_s, {}},
            {"price rule", o::priceRule, u"ops-dialog-save"_s, {}},
            {"names", o::names, u"names-send"_s, {}},
        };
        for (const char *language : {"ar", "en"}) {
            for (const Row &row : rows) {
                QTest::newRow(qPrintable(QString::fromLatin1(language) + u' ' +
                                         QString::fromLatin1(row.name)))
                    << QString::fromLatin1(language) << row.open << row.main << row.firstField;
            }
        }
    }

    void dialogsFit()
    {
        QFETCH(QString, language);
        QFETCH(Opener, open);
        QFETCH(QString, main);
        QFETCH(QString, firstField);
        // The home screen in a window of the main window's size, kept inside the screen; a unit
        // named at the greatest length, which its drop-downs offer.
        testrig::ScreenRig r({.language = language, .size = QSize(1366, 820)});
        r.window->move(10, 10);
        fitToScreen(r.window.get());
        r.server->market().lengthenUnitNames(u"unit-101"_s);
        testing::run(r.stay->refresh());
        QVERIFY(r.showHome());
        r.window->activateWindow();
        const QString key = open(r);
        QVERIFY(!key.isEmpty());
        QDialog *dialog = testrig::dialog(key);
        QVERIFY(dialog);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        testing::settle(std::chrono::milliseconds(50));
        testrig::screenshotOf(dialog, u"small"_s);

        // Inside the screen in both directions.
        const QRect frame = dialog->frameGeometry();
        QVERIFY2(available().contains(frame), qPrintable(shown(frame)));

        // The main button is Enter's, whole in view: inside the dialog and not cut by a part
        // that scrolls.
        QPushButton *button = nullptr;
        for (auto *b : dialog->findChildren<QPushButton *>()) {
            if (main.isEmpty() ? b->isDefault() && b->isVisible() : b->objectName() == main)
                button = b;
        }
        QVERIFY(button);
        QVERIFY(button->isVisible());
        QVERIFY(button->isDefault());
        const QRect inDialog(button->mapTo(dialog, QPoint(0, 0)), button->size());
        QVERIFY2(dialog->rect().contains(inDialog), qPrintable(shown(inDialog)));
        QCOMPARE(button->visibleRegion().boundingRect(), button->rect());
        QVERIFY(available().contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));

        // The keyboard in the first field, and Enter runs the main button.
        testrig::openers::enterRunsMain(dialog, button, firstField, true);
    }
};

int main(int argc, char **argv)
{
    // The smallest screen served: 800 × 600, all of it available.
    QTemporaryDir folder;
    if (!testing::useOffscreenScreen(folder, QSize(800, 600)))
        return 1;
    QApplication app(argc, argv);
    TestSmallScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_small_screen.moc"
