#include "support/screen_rig.h"

#include "state/auth_controller.h"
#include "ui/login_screen.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

// The staff-code link of the sign-in screen, whose French text is wider than the sign-in column:
// it wraps within the column instead of running past both its edges.
class TestLoginStaffLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linkFitsTheColumn_data()
    {
        testrig::screenshotRows({QStringLiteral("ar"), QStringLiteral("en"), QStringLiteral("fr")});
    }

    void linkFitsTheColumn()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        testrig::ScreenRig r(
            {.language = language, .dark = dark, .size = {1000, 800}, .start = false});
        testing::run(r.auth->logout());
        r.show(new LoginScreen(r.auth.get(), &r.locale));
        QVERIFY(r.waitShown(u"staff-code-open"_s));
        testing::drain();
        auto *link = r.find<QPushButton>(u"staff-code-open"_s);
        QWidget *column = link->parentWidget()->parentWidget();
        const QRect room(QPoint(), column->size());
        const QRect at(link->mapTo(column, QPoint()), link->size());
        QVERIFY2(room.contains(at), qPrintable(link->text()));
        QVERIFY(link->hasHeightForWidth());
        QVERIFY2(link->height() >= link->heightForWidth(link->width()), qPrintable(link->text()));
        r.screenshot(u"login-staff-link"_s);
    }
};

QTEST_MAIN(TestLoginStaffLink)
#include "tst_login_staff_link.moc"
