#include "ui/kit/wheel_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// What a field holds, to see whether a wheel changed it.
using ValueOf = std::function<QString(QWidget *)>;
using Make = std::function<QWidget *()>;

// A wheel turned one notch down with the pointer over the middle of `field`, as the system
// delivers it (the application hands only such wheels on to the parents).
void wheelDown(QWidget *field)
{
    const QPointF at = QRectF(field->rect()).center();
    QWheelEvent wheel(at, field->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(field, &wheel);
}

} // namespace

Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(ValueOf)

// Scrolling a form with the wheel changes none of the fields that pass under the pointer; a
// field with the keyboard focus turns with the wheel as before.
class WheelGuardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { installWheelGuard(); }

    void wheelChangesOnlyTheFocusedField_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<ValueOf>("valueOf");
        QTest::newRow("drop-down") << Make([] {
            auto *box = new QComboBox;
            box->addItems({u"Instant"_s, u"On request"_s, u"Closed"_s});
            return box;
        }) << ValueOf([](QWidget *w) { return static_cast<QComboBox *>(w)->currentText(); });
        QTest::newRow("number") << Make([] {
            auto *spin = new QSpinBox;
            spin->setRange(0, 10);
            spin->setValue(5);
            return spin;
        }) << ValueOf([](QWidget *w) {
            return QString::number(static_cast<QSpinBox *>(w)->value());
        });
        QTest::newRow("date") << Make([] {
            return new QDateEdit(QDate(2026, 12, 15));
        }) << ValueOf([](QWidget *w) {
            return static_cast<QDateEdit *>(w)->date().toString(Qt::ISODate);
        });
        QTest::newRow("slider") << Make([] {
            auto *slider = new QSlider(Qt::Horizontal);
            slider->setRange(0, 10);
            slider->setValue(5);
            return slider;
        }) << ValueOf([](QWidget *w) {
            return QString::number(static_cast<QSlider *>(w)->value());
        });
    }

    void wheelChangesOnlyTheFocusedField()
    {
        QFETCH(Make, make);
        QFETCH(ValueOf, valueOf);
        QWidget window;
        window.resize(400, 300);
        auto *outer = new QVBoxLayout(&window);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        outer->addWidget(scroll);
        auto *form = new QWidget;
        auto *column = new QVBoxLayout(form);
        column->addSpacing(100);
        QWidget *field = make();
        column->addWidget(field);
        column->addSpacing(1000);
        scroll->setWidget(form);
        auto *other = new QWidget;
        other->setFocusPolicy(Qt::StrongFocus);
        column->addWidget(other);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        // A wheel does not take the focus either.
        QVERIFY(field->focusPolicy() != Qt::WheelFocus);

        const QString before = valueOf(field);
        QScrollBar *bar = scroll->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        wheelDown(field);
        QCOMPARE(valueOf(field), before);
        QVERIFY(bar->value() > 0);
        QVERIFY(!field->hasFocus());

        bar->setValue(0);
        field->setFocus();
        QVERIFY(field->hasFocus());
        wheelDown(field);
        QVERIFY(valueOf(field) != before);
        QCOMPARE(bar->value(), 0);
    }
};

QTEST_MAIN(WheelGuardTest)
#include "tst_wheel_guard.moc"
