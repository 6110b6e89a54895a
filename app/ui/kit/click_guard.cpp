/*
 * Runs one application-wide event filter that drops mouse presses on areas held for a double-click
 * interval. Areas are held by callers, or by the filter itself when a top-level dialog hides. A
 * dropped press also has its release on the same widget swallowed. Destroyed or expired areas are
 * pruned lazily whenever a press is checked.
 */
#include "ui/kit/click_guard.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>

namespace {

class ClickGuard : public QObject
{
public:
    static ClickGuard &instance()
    {
        // Made on first use, parented to the application and installed as its filter; the
        // function-local static makes sure this happens once.
        static ClickGuard *guard = [] {
            auto *g = new ClickGuard(qApp);
            qApp->installEventFilter(g);
            return g;
        }();
        return *guard;
    }

    void hold(QWidget *area)
    {
        // Holding an area that is already held only moves its deadline on, so the list keeps one
        // entry per area.
        const QDeadlineTimer until(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        for (Held &h : m_held) {
            if (h.area == area) {
                h.until = until;
                return;
            }
        }
        m_held.append({area, until});
    }

    bool held(const QWidget *widget)
    {
        // Pruning on each check drops destroyed areas and expired deadlines, so the loop below
        // never touches a dead area.
        m_held.removeIf([](const Held &h) { return !h.area || h.until.hasExpired(); });
        for (const Held &h : std::as_const(m_held)) {
            if (h.area == widget || h.area->isAncestorOf(widget))
                return true;
        }
        return false;
    }

    void holdUnder(QDialog *dialog)
    {
        // A dialog with a parent holds only its parent's window; one without a parent holds every
        // other visible top-level window.
        if (QWidget *parent = dialog->parentWidget()) {
            hold(parent->window());
            return;
        }
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top != dialog && top->isVisible())
                hold(top);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Hide:
            // Closed by a press, or by the keyboard (holding then costs nothing).
            if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isWindow())
                holdUnder(dialog);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // With nothing held, a press passes at once, without a check.
            if (m_held.isEmpty() || !watched->isWidgetType() ||
                !held(static_cast<QWidget *>(watched)))
                return false;
            // Its release goes to the same widget: dropped too, so nothing sees half a click.
            m_dropRelease = watched;
            event->accept();
            return true;
        case QEvent::MouseButtonRelease:
            // Only the release on the widget whose press was dropped is swallowed; being a
            // QPointer, it clears itself if that widget is destroyed.
            if (!m_dropRelease || m_dropRelease != watched)
                return false;
            m_dropRelease = nullptr;
            event->accept();
            return true;
        default:
            return false;
        }
    }

private:
    using QObject::QObject;

    struct Held
    {
        QPointer<QWidget> area;
        QDeadlineTimer until;
    };
    QList<Held> m_held;
    QPointer<QObject> m_dropRelease;
};

} // namespace

namespace clickGuard {

void install()
{
    // Calls are ignored before a QApplication exists, since the guard is parented to it and
    // filters it.
    if (qApp)
        ClickGuard::instance();
}

void hold(QWidget *area)
{
    if (area && qApp)
        ClickGuard::instance().hold(area);
}

bool held(const QWidget *widget)
{
    return widget && qApp && ClickGuard::instance().held(widget);
}

} // namespace clickGuard
