#include "support/screen_rig.h"

#include "ui/kit/navigator.h"
#include "ui/kit/ops_page.h"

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
        testrig::Host host(language);
        auto *inPlace = new OpsPage(u"Shown in place"_s);
        host.show(inPlace);
        QVERIFY(!inPlace->findChild<QToolButton *>(u"page-back"_s)->isVisible());

        auto *pushed = new OpsPage(u"Opened over the window"_s);
        bool done = false;
        std::exception_ptr error;
        testing::captureVoid(pushPage(host.window.get(), pushed), &error, &done);
        auto *back = pushed->findChild<QToolButton *>(u"page-back"_s);
        QTRY_VERIFY(back->isVisible());
        QCOMPARE(back->accessibleName(), name);
        QTest::mouseClick(back, Qt::LeftButton);
        QTRY_VERIFY(done);
    }
};

QTEST_MAIN(TestOpsPage)
#include "tst_ops_page.moc"
