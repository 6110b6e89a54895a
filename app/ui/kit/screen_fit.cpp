#include "ui/kit/screen_fit.h"

#include "ui/kit/scroll_area.h"

#include <QEvent>
#include <QFrame>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The least a scrolling part keeps: a few lines of it stay readable.
constexpr int kLeastScroll = 120;
// The least width a scrolling part keeps, whatever the screen.
constexpr int kLeastWidth = 200;

class ScreenFit : public QObject
{
public:
    ScreenFit(QWidget *window, FitScrollArea *give)
        : QObject(window), m_window(window), m_give(give)
    {
        setObjectName(QStringLiteral("screen-fit"));
        window->installEventFilter(this);
    }

    void setGive(FitScrollArea *give)
    {
        if (!m_give)
            m_give = give;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::LayoutRequest:
            // Before the layout runs: the part that scrolls is made to fit first.
            shareRoom();
            break;
        case QEvent::Show:
            shareRoom();
            // The window is placed once it shows (a dialog over its parent): then moved in.
            QTimer::singleShot(0, this, [this] { keepInside(); });
            break;
        case QEvent::Resize:
            if (m_window->isVisible())
                keepInside();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QRect area() const
    {
        const QScreen *screen = m_window->screen();
        return screen ? screen->availableGeometry() : QRect();
    }

    // What the frame adds around the window, known once it is shown.
    QSize frame() const
    {
        if (!m_window->isVisible())
            return {};
        return m_window->frameGeometry().size() - m_window->geometry().size();
    }

    void shareRoom()
    {
        const QRect screen = area();
        QLayout *layout = m_window->layout();
        if (!m_give || !layout || screen.isEmpty())
            return;
        const QSize room = screen.size() - frame();
        const QSize rest = layout->minimumSize() - m_give->minimumSizeHint();
        m_give->setRoom(QSize(std::max(kLeastWidth, room.width() - rest.width()),
                              std::max(kLeastScroll, room.height() - rest.height())));
    }

    void keepInside()
    {
        const QRect screen = area();
        if (screen.isEmpty())
            return;
        const QSize room = screen.size() - frame();
        const QSize size = m_window->size();
        if (size.height() > room.height() || size.width() > room.width())
            m_window->resize(std::min(size.width(), room.width()),
                             std::min(size.height(), room.height()));
        const QRect outer = m_window->frameGeometry();
        if (screen.contains(outer))
            return;
        QPoint at = outer.topLeft();
        at.setX(std::clamp(at.x(), screen.left(),
                           std::max(screen.left(), screen.right() + 1 - outer.width())));
        at.setY(std::clamp(at.y(), screen.top(),
                           std::max(screen.top(), screen.bottom() + 1 - outer.height())));
        m_window->move(at);
    }

    QWidget *m_window;
    QPointer<FitScrollArea> m_give;
};

} // namespace

void fitToScreen(QWidget *window, FitScrollArea *give)
{
    if (!window)
        return;
    if (auto *fit = window->findChild<QObject *>(QStringLiteral("screen-fit"),
                                                 Qt::FindDirectChildrenOnly)) {
        static_cast<ScreenFit *>(fit)->setGive(give);
        return;
    }
    new ScreenFit(window, give);
}

FitScrollArea::FitScrollArea(int cap, QWidget *parent) : QScrollArea(parent), m_cap(cap)
{
    // Tab wrapping round its dialog brings the field it reaches into view too.
    ScrollArea::followKeyboard();
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // A column holds fields; it is no Tab stop of its own (it would show nothing, and Enter on it
    // would run the dialog's main action).
    setFocusPolicy(Qt::NoFocus);
    // The dialog's or the box's own background shows through.
    setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                                 "{ background: transparent; }"));
}

void FitScrollArea::setRoom(QSize room)
{
    if (room == m_room)
        return;
    m_room = room;
    updateGeometry();
}

QSize FitScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    // A widget's hint may ask for more than its largest size (a fixed column holding a long
    // choice): the largest size wins.
    QSize s =
        widget()->sizeHint().expandedTo(widget()->minimumSize()).boundedTo(widget()->maximumSize());
    // Room for the scroll bar whenever it may show.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        s.rwidth() += verticalScrollBar()->sizeHint().width() + 4;
    s.setWidth(std::min(s.width(), m_room.width()));
    s.setHeight(std::min({s.height(), m_cap, m_room.height()}));
    return s;
}

QSize FitScrollArea::minimumSizeHint() const
{
    return sizeHint();
}

bool FitScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}
