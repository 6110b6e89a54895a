#include "ui/kit/navigator.h"

#include "data/shared_future.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/lazy_rows.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace {

constexpr char kPageProperty[] = "quelmarPushedPage";
// Set on a page that opened: true while its first field is still due the keyboard.
constexpr char kFieldDueProperty[] = "quelmarFirstFieldDue";

// Keeps a pushed page over its whole window. It lives on the page, so it goes with it.
class PageWatcher : public QObject
{
    Q_OBJECT
public:
    PageWatcher(QWidget *window, QWidget *page) : QObject(page), m_window(window), m_page(page)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize && m_page)
            m_page->setGeometry(m_window->rect());
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_page;
};

// Pages go over the page host of the window (below the test-environment strip) when there is one.
QWidget *hostOf(QWidget *context)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window)
        return nullptr;
    if (auto *host = window->findChild<QWidget *>(QStringLiteral("page-host")))
        return host;
    return window;
}

// Whether a list of `page` whose rows are not made yet comes before any field it holds now: the
// first field may be in its rows, which come a turn later (the list says when).
bool rowsToCome(QWidget *page)
{
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w) || !w->isVisibleTo(page))
            continue;
        const auto *rows = qobject_cast<const LazyRows *>(w);
        if (rows && !rows->isEmpty() && rows->madeCount() == 0)
            return true;
        if (isInputField(w) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            return false;
    }
    return false;
}

// Gives the keyboard to the first field of `page` if it is still due it; done once a field has
// it, or once the keyboard has been put elsewhere in the page.
void takeFirstField(QWidget *page)
{
    if (!page->property(kFieldDueProperty).toBool())
        return;
    // The window's own focus counts while the window is not active (a dialog just closed): a
    // control the person clicked keeps the keyboard from a read landing then.
    const QWidget *own = page->window()->focusWidget();
    if (own && own != page && page->isAncestorOf(own)) {
        page->setProperty(kFieldDueProperty, false);
        return;
    }
    const QWidget *focus = QApplication::focusWidget();
    // A dialog or a page opened over it keeps the keyboard; the page may take it later.
    if (focus && focus->window() != page->window())
        return;
    if (QWidget *top = topPage(page); top && top != page)
        return;
    if (rowsToCome(page))
        return;
    if (focusFirstField(page))
        page->setProperty(kFieldDueProperty, false);
}

} // namespace

QCoro::Task<> pushPage(QWidget *context, QWidget *page)
{
    QWidget *window = hostOf(context);
    if (!window || !page) {
        delete page;
        co_return;
    }
    page->setParent(window);
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->setAutoFillBackground(true);
    page->setProperty(kPageProperty, true);
    page->setGeometry(window->rect());
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), page);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, page, &QWidget::close);
    new PageWatcher(window, page);
    page->show();
    page->raise();
    // The keyboard goes into the page's first field, so that typing starts there.
    page->setFocus();
    focusPageFirstField(page);
    // Ends from the event loop once the page is gone, whatever took it: a signal of an object
    // that goes with the window could be dropped with it and leave the task waiting for ever.
    SharedFuture<bool> gone;
    QObject::connect(page, &QObject::destroyed, [gone]() mutable { gone.set(true); });
    co_await gone;
}

void focusPageFirstField(QWidget *page)
{
    if (!page)
        return;
    page->setProperty(kFieldDueProperty, true);
    takeFirstField(page);
}

void pageContentShown(QWidget *view)
{
    for (QWidget *w = view; w; w = w->parentWidget()) {
        if (w->property(kFieldDueProperty).isValid()) {
            if (w->isVisible())
                takeFirstField(w);
            return;
        }
        if (w->isWindow())
            return;
    }
}

void popPage(QWidget *page)
{
    if (page)
        page->close();
}

QWidget *pushedPageOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->property(kPageProperty).toBool())
            return w;
    }
    return nullptr;
}

QWidget *topPage(QWidget *context)
{
    QWidget *window = hostOf(context);
    if (!window)
        return nullptr;
    QWidget *top = nullptr;
    for (QObject *child : window->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget->property(kPageProperty).toBool() && widget->isVisible())
            top = widget;
    }
    return top;
}

void closeAllPages(QWidget *context)
{
    QWidget *window = hostOf(context);
    if (!window)
        return;
    QList<QPointer<QWidget>> pages;
    for (QObject *child : window->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget->property(kPageProperty).toBool())
            pages.append(widget);
    }
    // The newest first, as a person would close them.
    for (auto it = pages.crbegin(); it != pages.crend(); ++it) {
        if (*it)
            (*it)->close();
    }
}

#include "navigator.moc"
