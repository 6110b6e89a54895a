#include "ui/kit/scroll_area.h"

#include "ui/kit/keyboard_rest.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Brings `child` of `area`'s content into view by the least scroll, whole and with a few pixels
// of room: Qt's own move shows only a text field's cursor, and the rest of the field can stay
// under the view's edge.
void showWhole(QScrollArea *area, QWidget *child)
{
    constexpr int kRoom = 8;
    area->ensureWidgetVisible(child, kRoom, kRoom);
    QWidget *content = area->widget();
    if (!content || !content->isAncestorOf(child))
        return;
    QScrollBar *bar = area->verticalScrollBar();
    const int top = child->mapTo(content, QPoint()).y() - kRoom;
    const int bottom = top + child->height() + 2 * kRoom;
    const int view = area->viewport()->height();
    if (bottom - top > view || top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + view)
        bar->setValue(bottom - view);
}

} // namespace

// Follows the pointer for every kit scroll area: which one it is over, and where.
class PointerWatch : public QObject
{
public:
    static void start()
    {
        if (s_watch)
            return;
        s_watch = new PointerWatch(qApp);
        qApp->installEventFilter(s_watch);
    }

    // The area is being destroyed: its parts go before QObject's, which would clear the pointer,
    // and their going sends events that would reach it half destroyed.
    static void forget(const ScrollArea *area)
    {
        if (s_watch && s_watch->m_over == area)
            s_watch->m_over = nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QPoint global;
        switch (event->type()) {
        case QEvent::KeyPress:
            noteTab(static_cast<QKeyEvent *>(event));
            return false;
        case QEvent::FocusIn:
            if (watched->isWidgetType())
                focusIn(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event));
            return false;
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            break;
        case QEvent::Wheel:
            global = static_cast<QWheelEvent *>(event)->globalPosition().toPoint();
            break;
        case QEvent::Leave:
            // Out of the window: over no page.
            if (m_over && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow() &&
                static_cast<QWidget *>(watched) == m_over->window()) {
                m_over->pointerLeft();
                m_over = nullptr;
            }
            return false;
        default:
            return false;
        }
        if (!watched->isWidgetType())
            return false;
        // The innermost kit scroll area whose viewport holds the widget the event went to.
        ScrollArea *area = nullptr;
        for (QWidget *w = static_cast<QWidget *>(watched); w && !area; w = w->parentWidget()) {
            auto *candidate = qobject_cast<QAbstractScrollArea *>(w->parentWidget());
            if (candidate && candidate->viewport() == w)
                area = dynamic_cast<ScrollArea *>(candidate);
            if (w->isWindow())
                break;
        }
        if (m_over && m_over != area)
            m_over->pointerLeft();
        m_over = area;
        if (area)
            area->pointerAt(global);
        return false;
    }

private:
    using QObject::QObject;
    ~PointerWatch() override { s_watch = nullptr; }

    // A Tab pressed: the focus moves it makes until the press has been handled are the
    // keyboard's.
    void noteTab(const QKeyEvent *key)
    {
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return;
        if (!m_tabbing)
            QTimer::singleShot(0, this, [this] { m_tabbing = false; });
        m_tabbing = true;
    }

    // Tab moved the focus: every scroll area holding the control brings it into view, the
    // innermost first. An area's own move does so too, but Tab wrapping round a window (from a
    // dialog's last button to its first field) or coming in from the window's other controls
    // moves it from outside any area, and a list moving it itself passes its area by.
    void focusIn(QWidget *widget, const QFocusEvent *focus)
    {
        if (!m_tabbing ||
            (focus->reason() != Qt::TabFocusReason && focus->reason() != Qt::BacktabFocusReason))
            return;
        ScrollArea::showKeyboardFocus(widget);
    }

    static inline PointerWatch *s_watch = nullptr;
    QPointer<ScrollArea> m_over;
    bool m_tabbing = false;
};

void ScrollArea::showKeyboardFocus(QWidget *focus)
{
    for (QWidget *w = focus->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(focus))
            continue;
        if (auto *kit = dynamic_cast<ScrollArea *>(area))
            kit->showFocus(focus);
        else
            showWhole(area, focus);
    }
}

void ScrollArea::followKeyboard()
{
    PointerWatch::start();
}

ScrollArea::ScrollArea(QWidget *parent) : QScrollArea(parent)
{
    PointerWatch::start();
    watchKeyboardPlace();
    // The page's controls take the keyboard; the area itself would be a Tab stop showing nothing.
    setFocusPolicy(Qt::NoFocus);
    QScrollBar *bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        if (m_shifting)
            return;
        // Scrolled by a person or by the page: what is seen now is what is kept, once the
        // change that came with it (a list keeping its own rows in place) is laid out.
        m_retake = true;
        recordLater();
    });
    // A taller page lets an anchor that could not be kept in place be reached at last.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { keepAnchor(); });
}

ScrollArea::~ScrollArea()
{
    // Out of the watch and of what its parts tell it while they go: nothing reaches the area
    // once its own part is gone.
    PointerWatch::forget(this);
    verticalScrollBar()->disconnect(this);
    for (const QPointer<QWidget> &w : std::as_const(m_chain)) {
        if (w && w != widget())
            w->removeEventFilter(this);
    }
}

bool ScrollArea::focusMoveByKeyboard(const QWidget *asker)
{
    // The window's own focus: the application has none while no window is active (a dialog just
    // closed, its window not active again yet), and a control disabled then passes it on too.
    const QWidget *focus = asker->window()->focusWidget();
    return !focus || (focus->isEnabled() && focus->isVisible());
}

namespace {

// How much of the lower part of `viewport` a bar floating over its window hides: a bar that is
// shown there on top (not under a page opened over the window).
int hiddenByFloatingBar(const QWidget *viewport)
{
    QWidget *window = viewport->window();
    const QRect view(viewport->mapTo(window, QPoint()), viewport->size());
    int hidden = 0;
    for (QWidget *bar : window->findChildren<QWidget *>()) {
        if (!bar->property(kFloatsOverPages).toBool() || !bar->isVisible())
            continue;
        const QRect over = QRect(bar->mapTo(window, QPoint()), bar->size()).intersected(view);
        if (over.isEmpty())
            continue;
        const QWidget *top = window->childAt(over.center());
        if (top == bar || bar->isAncestorOf(top))
            hidden = std::max(hidden, view.bottom() - over.top() + 1);
    }
    return hidden;
}

} // namespace

bool ScrollArea::focusNextPrevChild(bool next)
{
    const bool keyboard = focusMoveByKeyboard(this);
    // A control disabled or hidden with the keyboard: set down at its place, not handed on to
    // the next control (another record's button).
    if (!keyboard && setKeyboardDownIfGone(this))
        return true;
    // Past QScrollArea's, which would bring the new focus into view whatever moved it.
    if (!QWidget::focusNextPrevChild(next))
        return false;
    if (keyboard) {
        if (QWidget *focus = focusWidget())
            showFocus(focus);
    }
    return true;
}

void ScrollArea::showFocus(QWidget *focus)
{
    // By the least scroll that shows it whole, and a few pixels of room.
    showWhole(this, focus);
    // Above a bar floating over the area, as far as its top stays in view (the focus may have
    // left the area).
    if (widget() && widget()->isAncestorOf(focus)) {
        const QRect at(focus->mapTo(viewport(), QPoint()), focus->size());
        const int below =
            at.bottom() + 8 - (viewport()->height() - hiddenByFloatingBar(viewport()));
        if (below > 0)
            verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                          std::min(below, std::max(0, at.top() - 8)));
    }
}

void ScrollArea::resizeEvent(QResizeEvent *event)
{
    // The range follows the new size (a value past its end is pulled in): nobody scrolled.
    const bool was = m_shifting;
    m_shifting = true;
    QScrollArea::resizeEvent(event);
    m_shifting = was;
    // The range is up to date: the edge that moved is made up for.
    keepAnchor();
}

void ScrollArea::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // What moved while it was not seen moved nobody's content: what is seen now is kept.
    m_retake = true;
    recordLater();
}

bool ScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    const bool resized = watched == widget() && event->type() == QEvent::Resize;
    // A value past the end of a shorter page is pulled in here: a scroll like any other, after
    // which what is seen is kept (a list keeping its own rows in place changes the length).
    const bool done = QScrollArea::eventFilter(watched, event);
    // The content laid out anew at another height, or the anchor (or a part of the page
    // holding it) moved by a layout. The content itself moves as it scrolls: not watched.
    if (resized || (event->type() == QEvent::Move && watched != widget() &&
                    m_chain.contains(static_cast<QWidget *>(watched))))
        keepAnchor();
    // The widget under the pointer went (deleted, taken out or hidden) while the pointer rests:
    // what took its place is kept from now on, not the list that held it (rows arriving above
    // would move it down under the pointer).
    if (m_pointer && !m_chain.isEmpty() &&
        ((event->type() == QEvent::ChildRemoved && watched->isWidgetType() &&
          (m_chain.first().isNull() ||
           static_cast<QChildEvent *>(event)->child() == m_chain.first().data())) ||
         (event->type() == QEvent::Hide && watched == m_chain.first().data())))
        retakeAtPointerLater();
    return done;
}

void ScrollArea::pointerAt(const QPoint &global)
{
    QWidget *content = widget();
    if (!content)
        return;
    QWidget *under = content->childAt(content->mapFromGlobal(global));
    m_pointerGlobal = global;
    m_pointer = true;
    m_retake = false;
    record(under ? under : content);
}

void ScrollArea::pointerLeft()
{
    m_pointer = false;
    m_retake = false;
    record(widget());
}

void ScrollArea::record(QWidget *from)
{
    QWidget *content = widget();
    // The pointer moving over the widget it was over: the chain stands, only its places are new.
    const bool sameChain = from && !m_chain.isEmpty() && m_chain.first() == from &&
                           m_chain.last() == content && !m_chain.contains(nullptr);
    if ((from && !sameChain) || !content) {
        for (const QPointer<QWidget> &w : std::as_const(m_chain)) {
            if (w && w != content)
                w->removeEventFilter(this);
        }
        m_chain.clear();
        for (QWidget *w = from; w && content; w = w->parentWidget()) {
            m_chain << w;
            if (w == content)
                break;
            w->installEventFilter(this);
        }
    }
    if (m_chain.isEmpty() && content)
        m_chain << content;
    m_tops.clear();
    QWidget *top = window();
    // A widget of the chain may have left the window meanwhile (a body taken out of its view):
    // it is no anchor, and mapping it to a window that does not hold it would crash.
    for (const QPointer<QWidget> &w : std::as_const(m_chain))
        m_tops << (w && (w == top || top->isAncestorOf(w)) ? w->mapTo(top, QPoint()).y() : 0);
}

void ScrollArea::recordLater()
{
    if (m_recordDue)
        return;
    m_recordDue = true;
    QTimer::singleShot(0, this, [this] {
        m_recordDue = false;
        if (!m_retake)
            return;
        m_retake = false;
        record();
    });
}

void ScrollArea::retakeAtPointerLater()
{
    if (m_retakeDue)
        return;
    m_retakeDue = true;
    QTimer::singleShot(0, this, [this] {
        m_retakeDue = false;
        QWidget *content = widget();
        if (!m_pointer || !content || !isVisible())
            return;
        // Once the rows have closed up: the layouts the change asked for (a hidden row's is
        // posted after this) and those they ask of their parents in turn.
        for (int depth = 0; depth < 4; ++depth)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QWidget *anchor = m_chain.isEmpty() ? nullptr : m_chain.first().data();
        if (anchor && anchor->isVisible() && (anchor == content || content->isAncestorOf(anchor)))
            return;
        pointerAt(*m_pointerGlobal);
    });
}

void ScrollArea::keepAnchor()
{
    QWidget *content = widget();
    if (m_shifting || !content || !isVisible())
        return;
    if (m_retake) {
        m_retake = false;
        record();
        return;
    }
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_chain.size() && at < 0; ++i) {
        QWidget *w = m_chain.at(i);
        if (w && w->isVisible() && (w == content || content->isAncestorOf(w)))
            at = i;
    }
    if (at < 0) {
        record(content);
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    const int moved = m_chain.at(at)->mapTo(window(), QPoint()).y() - m_tops.at(at);
    if (moved == 0)
        return;
    if (!m_pointer && bar->value() <= bar->minimum()) {
        // At the very top, with nothing pointed at: the page's top stays in view.
        record();
        return;
    }
    m_shifting = true;
    bar->setValue(bar->value() + moved);
    m_shifting = false;
    // Kept in place: what is where it was is noted afresh. Short of it (the page is not tall
    // enough yet), the place stays wanted and is reached when the page grows.
    if (m_chain.at(at)->mapTo(window(), QPoint()).y() == m_tops.at(at))
        record();
}
