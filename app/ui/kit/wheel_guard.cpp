#include "ui/kit/wheel_guard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace {

bool turnsWithWheel(const QObject *object)
{
    return qobject_cast<const QComboBox *>(object) ||
           qobject_cast<const QAbstractSpinBox *>(object) ||
           qobject_cast<const QAbstractSlider *>(object);
}

class WheelGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && turnsWithWheel(watched)) {
            auto *field = static_cast<QWidget *>(watched);
            if (field->focusPolicy() == Qt::WheelFocus)
                field->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel || !turnsWithWheel(watched))
            return false;
        // A scroll bar of a scroll area is itself a slider: it keeps its wheel.
        if (qobject_cast<const QAbstractSlider *>(watched) &&
            qobject_cast<const QAbstractSlider *>(watched)->inherits("QScrollBar"))
            return false;
        if (static_cast<QWidget *>(watched)->hasFocus())
            return false;
        // Ignored and not delivered: the application hands the wheel on to the field's parents.
        event->ignore();
        return true;
    }
};

} // namespace

void installWheelGuard()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new WheelGuard(qApp));
}
