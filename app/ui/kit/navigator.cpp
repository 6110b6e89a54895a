#include "ui/kit/navigator.h"

#include "data/shared_future.h"
#include "ui/kit/dialog_wait.h"
#include "ui/kit/keyboard_rest.h"
#include "ui/kit/lazy_rows.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

namespace {

constexpr char kPageProperty[] = "quelmarPushedPage";
// Set on a page that opened: true while its first field is still due the keyboard.
constexpr char kFieldDueProperty[] = "quelmarFirstFieldDue";

// Set on what a page hides under it (the host's content, the pages below it).
constexpr char kCoveredProperty[] = "quelmarCoveredByPage";
// Set on a page once it is closing: it is no page to show again.
constexpr char kClosingProperty[] = "quelmarPageClosing";

bool isPage(const QWidget *w)
{
    return w && w->property(kPageProperty).toBool();
}

// Only the newest page open in `host` is shown: what lies under it (the content the host lays
// out, and the older pages) is hidden until the page closes, so that it takes no Tab, no key and
// no shortcut. Hidden here means kept as it is: it is shown again as it was.
void coverUnderTop(QWidget *host)
{
    QList<QWidget *> content;
    QWidget *top = nullptr;
    for (QObject *child : host->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        if (isPage(w)) {
            // A page on its way out is left as it is, never shown again.
            if (w->property(kClosingProperty).toBool())
                continue;
            content.append(w);
            if (!w->isHidden() || w->property(kCoveredProperty).toBool())
                top = w;
        } else if (host->layout() && host->layout()->indexOf(w) >= 0) {
            content.append(w);
        }
    }
    for (QWidget *w : content) {
        const bool covered = w->property(kCoveredProperty).toBool();
        if (top && w != top && !w->isHidden()) {
            w->setProperty(kCoveredProperty, true);
            w->hide();
        } else if ((!top || w == top) && covered) {
            w->setProperty(kCoveredProperty, false);
            w->show();
        }
    }
}

// Keeps a pushed page over its whole window, and on close shows what it covered and gives the
// keyboard back to where the page was opened from. It lives on the page, so it goes with it.
class PageWatcher : public QObject
{
    Q_OBJECT
public:
    PageWatcher(QWidget *window, QWidget *page, KeyboardTrail opener)
        : QObject(page), m_window(window), m_page(page), m_opener(std::move(opener))
    {
        window->installEventFilter(this);
        page->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Resize && m_page)
            m_page->setGeometry(m_window->rect());
        if (watched == m_page && event->type() == QEvent::Close)
            m_page->setProperty(kClosingProperty, true);
        // The page hides as it closes (a page covered by a newer one is hidden already).
        if (watched == m_page && event->type() == QEvent::Hide && m_page->isHidden() &&
            m_page->property(kClosingProperty).toBool() && m_window)
            closing();
        return false;
    }

private:
    void closing()
    {
        const bool wasTop = !m_page->property(kCoveredProperty).toBool();
        coverUnderTop(m_window);
        if (wasTop)
            giveKeyboardBack(m_opener);
    }

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_page;
    KeyboardTrail m_opener;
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
    // Where the keyboard goes back to once the page closes.
    KeyboardTrail trail = keyboardPlace(window);
    if (trail.isEmpty())
        trail = keyboardTrail(context);
    page->setParent(window);
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->setAutoFillBackground(true);
    page->setProperty(kPageProperty, true);
    page->setGeometry(window->rect());
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), page);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(escape, &QShortcut::activated, page, &QWidget::close);
    new PageWatcher(window, page, trail);
    page->show();
    page->raise();
    // The keyboard goes into the page's first field, so that typing starts there.
    page->setFocus();
    focusPageFirstField(page);
    coverUnderTop(window);
    // Ends from the event loop once the page is gone, whatever took it: a signal of an object
    // that goes with the window could be dropped with it and leave the task waiting for ever.
    SharedFuture<bool> gone;
    QObject::connect(page, &QObject::destroyed, [gone]() mutable { gone.set(true); });
    // A page deleted without closing: what it covered shows again, once it has left its host.
    QObject::connect(page, &QObject::destroyed, window, [window] {
        QTimer::singleShot(0, window, [window] { coverUnderTop(window); });
    });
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
