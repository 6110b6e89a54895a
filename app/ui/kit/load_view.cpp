#include "ui/kit/load_view.h"

#include "data/api_exception.h"
#include "state/stay_controller.h"
#include "theme/qm_theme.h"
#include "ui/kit/busy_button.h"
#include "ui/kit/click_guard.h"
#include "ui/kit/keyboard_rest.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/label.h"
#include "ui/kit/lazy_rows.h"
#include "ui/kit/navigator.h"
#include "ui/kit/retire.h"
#include "ui/kit/run_write.h"
#include "ui/kit/scroll_area.h"
#include "ui/kit/spinner.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <typeinfo>

namespace {

// The scroll area the page holding `w` scrolls in.
QScrollArea *pageArea(const QWidget *w)
{
    for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(p))
            return area;
    }
    return nullptr;
}

// The failure and Retry; floating over rows, a card of its own so that they do not show through.
class FailureView : public QWidget
{
public:
    bool floating = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!floating)
            return;
        const QmColors &qm = QmThemeContext::qm(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(qm.line, 1));
        p.setBrush(qm.surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

} // namespace

LoadViewBase::LoadViewBase(StayController *stay, QWidget *parent)
    : QWidget(parent), m_stay(stay), m_spinner(new QWidget), m_errorView(new FailureView),
      m_errorPlace(new QWidget),
      m_errorText(label(QString(), QmTextStyle::bodyMedium, 0, Wrap::yes)), m_retry(new QPushButton)
{
    watchKeyboardPlace();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto *spinnerBox = new QVBoxLayout(m_spinner);
    auto *spinner = new Spinner(32);
    spinner->setObjectName(QStringLiteral("ops-loading"));
    spinnerBox->addWidget(spinner, 0, Qt::AlignCenter);
    spinnerBox->setContentsMargins(0, 48, 0, 48);

    m_errorView->setObjectName(QStringLiteral("ops-load-error"));
    auto *errorBox = new QVBoxLayout(m_errorView);
    errorBox->setContentsMargins(0, 48, 0, 48);
    errorBox->setSpacing(12);
    m_errorText->setObjectName(QStringLiteral("ops-load-error-text"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_retry->setObjectName(QStringLiteral("ops-retry"));
    m_retry->setProperty("qmVariant", QStringLiteral("outlined"));
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QPushButton::clicked, this, &LoadViewBase::reload);
    errorBox->addWidget(m_errorText);
    errorBox->addWidget(m_retry, 0, Qt::AlignCenter);

    column->addWidget(m_spinner);
    column->addWidget(m_errorView);
    column->addWidget(m_errorPlace);
    m_errorPlace->hide();
    if (stay)
        connect(stay, &StayController::revised, this, &LoadViewBase::refreshKey);
    m_loadedKey = fullKey();
    retext();
    // No data yet (the data's owner is not built yet either: no virtual calls here).
    m_errorView->hide();
}

QString LoadViewBase::fullKey() const
{
    QString property;
    if (m_stay && m_stay->current())
        property = m_stay->current()->id;
    return property + QLatin1Char('\n') + m_key;
}

void LoadViewBase::setKey(const QString &key)
{
    m_key = key;
    refreshKey();
}

void LoadViewBase::refreshKey()
{
    const QString full = fullKey();
    if (full == m_loadedKey)
        return;
    m_loadedKey = full;
    // A fresh view: nothing of the old key stays on screen, and its answers are no longer wanted.
    ++m_ticket;
    dropData();
    setBody(nullptr);
    m_hasError = false;
    m_error = nullptr;
    m_loading = true;
    showState();
    if (m_started)
        reload();
}

void LoadViewBase::reload()
{
    m_started = true;
    const quint64 ticket = ++m_ticket;
    // With data held, a failure shown stays until a load lands; Retry is off meanwhile, the
    // keyboard set down at its place, where a second Space changes nothing.
    setFocusAsideWhileOff(m_retry);
    m_retry->setEnabled(false);
    if (!hasData()) {
        m_loading = true;
        m_hasError = false;
        showState();
    }
    startLoad(ticket);
}

void LoadViewBase::holdUntilRead(std::unique_ptr<BusyKeys::Scope> held)
{
    if (!held)
        return;
    // The write has ended: nothing of the row spins next to a failure of the read after it.
    held->settle();
    m_untilRead.push_back(std::move(held));
}

void LoadViewBase::rebuild()
{
    if (!hasData())
        return;
    buildAndShow();
}

void LoadViewBase::landed()
{
    m_loading = false;
    m_retry->setEnabled(true);
    m_hasError = false;
    m_error = nullptr;
    // Let go before the body is built from the server's list: the rows removed go with it, and
    // a row made again is made usable.
    m_untilRead.clear();
    buildAndShow();
    // A page that opened before its fields were there takes the keyboard into the first now.
    pageContentShown(this);
}

void LoadViewBase::buildAndShow()
{
    // A part of the page that the builder moves into its new body (a form kept across loads)
    // gives the keyboard away as it leaves the old one: it takes it back once shown again.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const bool inside = focus && isAncestorOf(focus);
    const QPointer<QWidget> before = m_body;
    const QList<Mark> seen = marks();
    buildSafely();
    showState();
    // A new body in place of the one seen (read again after a write): what was under the
    // pointer, or else what was seen near it, stays where it was on the screen.
    if (before && m_body && m_body != before)
        keepMarks(seen);
    if (inside && focus && QApplication::focusWidget() != focus && isAncestorOf(focus) &&
        focus->isVisible() && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
}

QList<LoadViewBase::Mark> LoadViewBase::marks() const
{
    QList<Mark> found;
    const QScrollArea *area = pageArea(this);
    if (!area || !m_body || !m_body->isVisible())
        return found;
    QWidget *top = window();
    // Names a new body can be searched by: those held by one widget of the body.
    const QList<QWidget *> all = m_body->findChildren<QWidget *>();
    QHash<QString, int> names;
    for (const QWidget *w : all) {
        if (!w->objectName().isEmpty())
            ++names[w->objectName()];
    }
    const auto usable = [&names](const QWidget *w) {
        const QString name = w->objectName();
        return !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) &&
               names.value(name) == 1 && w->isVisible();
    };
    // The widget the pointer is over, then the named parts holding it.
    QWidget *under = underPointer();
    for (QWidget *w = under; w && w != m_body; w = w->parentWidget()) {
        if (usable(w))
            found << Mark{w->objectName(), w->mapTo(top, QPoint()).y()};
    }
    // Then what was seen: nearest above the pointer (or the view's top) first, as the content
    // above a row that went stays put, then nearest below it.
    const int viewTop = area->viewport()->mapTo(top, QPoint()).y();
    const int viewBottom = viewTop + area->viewport()->height();
    const int from = under ? under->mapTo(top, QPoint(0, under->height() / 2)).y() : viewTop;
    QList<std::pair<int, Mark>> seen;
    for (QWidget *w : all) {
        if (!usable(w) || (under && (w == under || w->isAncestorOf(under))))
            continue;
        const int y = w->mapTo(top, QPoint()).y();
        if (y + w->height() <= viewTop || y >= viewBottom)
            continue;
        // Above comes first, however far.
        const int order = y <= from ? from - y : viewBottom - viewTop + y - from;
        seen.append({order, Mark{w->objectName(), y}});
    }
    std::stable_sort(seen.begin(), seen.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[order, mark] : std::as_const(seen))
        found << mark;
    return found;
}

QWidget *LoadViewBase::underPointer() const
{
    QWidget *under = nullptr;
    for (QWidget *w = m_body && m_body->testAttribute(Qt::WA_UnderMouse) ? m_body : nullptr; w;) {
        under = w;
        QWidget *inner = nullptr;
        for (QObject *child : w->children()) {
            auto *c = qobject_cast<QWidget *>(child);
            if (c && c->isVisible() && c->testAttribute(Qt::WA_UnderMouse)) {
                inner = c;
                break;
            }
        }
        w = inner;
    }
    return under;
}

void LoadViewBase::keepMarks(const QList<Mark> &marks)
{
    QScrollArea *area = pageArea(this);
    if (marks.isEmpty() || !area || !m_body || !m_body->isVisible())
        return;
    // The new body laid out now, up to the page's height, so that its first paint is in place.
    for (int pass = 0; pass < 16; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget *top = window();
    for (const Mark &mark : marks) {
        const QWidget *w = m_body->findChild<QWidget *>(mark.name);
        if (!w || !w->isVisible())
            continue;
        const int moved = w->mapTo(top, QPoint()).y() - mark.top;
        QScrollBar *bar = area->verticalScrollBar();
        if (moved != 0)
            bar->setValue(bar->value() + moved);
        return;
    }
}

void LoadViewBase::buildSafely()
{
    try {
        buildBody();
        return;
    } catch (...) {
        dropBroken(std::current_exception());
    }
}

void LoadViewBase::bodyFailed(std::exception_ptr failure)
{
    if (!hasData())
        return; // already dropped, or a fresh key
    dropBroken(failure);
    showState();
}

void LoadViewBase::dropBroken(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        // The type only: a message may carry what the server sent.
        qWarning("[load] building the page failed: %s", typeid(e).name());
    } catch (...) {
        qWarning("[load] building the page failed");
    }
    m_error = failure;
    // Data that does not make a page is not kept: the error view offers Retry instead of a
    // spinner that never ends or a page built halfway.
    dropData();
    setBody(nullptr);
    m_loading = false;
    m_hasError = true;
    retext();
}

void LoadViewBase::failed(std::exception_ptr failure)
{
    m_loading = false;
    m_retry->setEnabled(true);
    // The data held, if any, stays on screen (a row just removed still held) and the failure
    // shows above it: what is on screen may no longer be the server's.
    if (hasData() && !m_errorView->isVisible() && m_body && m_body->isVisible())
        clickGuard::hold(this);
    m_hasError = true;
    m_error = failure;
    retext();
    showState();
    Q_EMIT loadFailed();
}

void LoadViewBase::setBody(QWidget *body)
{
    if (body == m_body)
        return;
    // What was seen goes from under the pointer (a reload under a new key, a new body): the
    // view takes no click for the double-click interval, as a list whose rows moved.
    if (m_body && m_body->isVisible())
        clickGuard::hold(this);
    if (m_body) {
        m_body->hide();
        layout()->removeWidget(m_body);
        if (body) {
            retire(m_body); // the builder made a new one in its place: this one was its own
        } else {
            // Dropped (a new key, a broken body): kept aside, hidden, until the builder shows
            // whether it made it for this view. A body its page keeps across reads comes back.
            retire(m_aside);
            m_aside = m_body;
        }
    }
    if (body && m_aside) {
        if (body != m_aside)
            retire(m_aside);
        m_aside = nullptr;
    }
    m_body = body;
    if (m_body)
        layout()->addWidget(m_body);
}

void LoadViewBase::showState()
{
    const bool data = hasData();
    m_spinner->setVisible(!data && m_loading);
    const bool failure = m_hasError && (data || !m_loading);
    floatFailure(data && failure);
    m_errorView->setVisible(failure);
    if (m_body)
        m_body->setVisible(data);
}

void LoadViewBase::floatFailure(bool on)
{
    if (on == m_floating) {
        placeFailure();
        return;
    }
    m_floating = on;
    // The place comes or goes above the body: the body stays where it is on the screen when the
    // pointer is over it or below this view's top (last seen there: a dialog opened from the
    // page took it), or, the pointer elsewhere or unknown, when the page is scrolled.
    QScrollArea *area = pageArea(this);
    bool keepBody = area && m_body && m_body->isVisible();
    if (keepBody) {
        const std::optional<std::pair<int, int>> pointer = pointerSpan();
        keepBody = pointer ? pointer->second > 0 : area->verticalScrollBar()->value() > 0;
    }
    const int bodyTop = keepBody ? m_body->mapTo(window(), QPoint()).y() : 0;
    auto *column = static_cast<QVBoxLayout *>(layout());
    auto *box = m_errorView->layout();
    if (on) {
        // Out of the layout: placed by hand over the body, its place kept free above it.
        column->removeWidget(m_errorView);
        box->setContentsMargins(16, 12, 16, 12);
        static_cast<FailureView *>(m_errorView)->floating = true;
        m_errorView->update();
        m_errorPlace->show();
        if (area) {
            QScrollBar *bar = area->verticalScrollBar();
            connect(bar, &QScrollBar::valueChanged, this, &LoadViewBase::placeFailure,
                    Qt::UniqueConnection);
            connect(bar, &QScrollBar::rangeChanged, this, &LoadViewBase::placeFailure,
                    Qt::UniqueConnection);
        }
        placeFailure();
    } else {
        m_errorPlace->hide();
        static_cast<FailureView *>(m_errorView)->floating = false;
        box->setContentsMargins(0, 48, 0, 48);
        column->insertWidget(1, m_errorView);
    }
    if (keepBody) {
        for (int pass = 0; pass < 16; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QScrollBar *bar = area->verticalScrollBar();
        bar->setValue(bar->value() + m_body->mapTo(window(), QPoint()).y() - bodyTop);
    }
}

void LoadViewBase::placeFailure()
{
    if (!m_floating)
        return;
    const int height = m_errorView->hasHeightForWidth() ? m_errorView->heightForWidth(width())
                                                        : m_errorView->sizeHint().height();
    m_errorPlace->setFixedHeight(height);
    int y = 0;
    if (QScrollArea *area = pageArea(this)) {
        // The view's top edge in this view (the page scrolls this view under it).
        const int top = mapFrom(window(), area->viewport()->mapTo(window(), QPoint())).y();
        if (top > 0)
            y = floatingTop(top, top + area->viewport()->height(), height).value_or(0);
    }
    m_errorView->setGeometry(0, y, width(), height);
    m_errorView->raise();
}

std::optional<int> LoadViewBase::floatingTop(int top, int bottom, int height) const
{
    // What it must leave free: what the pointer is on, and the page's own controls. Rows kept
    // (a list's) may lie under it: they are what it tells about.
    QList<std::pair<int, int>> taken = controlSpans();
    if (const std::optional<std::pair<int, int>> pointer = pointerSpan())
        taken.append(*pointer);
    // Within the part seen and within this view; when the part seen is shorter than the
    // failure, as low in this view as it goes.
    const int last = std::max(0, this->height() - height);
    const int upper = std::min(top, last);
    const int lower = std::max(upper, std::min(bottom - height, last));
    const auto fits = [&](int y) {
        return std::none_of(taken.cbegin(), taken.cend(), [&](const auto &span) {
            return span.first < y + height && span.second > y;
        });
    };
    // At the top of the part seen, else at its bottom, else just clear of something in the way,
    // nearest the top.
    QList<int> places{upper, lower};
    QList<int> beside;
    for (const auto &[from, to] : std::as_const(taken))
        beside << to << from - height;
    std::sort(beside.begin(), beside.end());
    places += beside;
    for (const int place : std::as_const(places)) {
        if (place >= upper && place <= lower && fits(place))
            return place;
    }
    return std::nullopt;
}

QList<std::pair<int, int>> LoadViewBase::controlSpans() const
{
    QList<std::pair<int, int>> spans;
    if (!m_body || !m_body->isVisible())
        return spans;
    // Not into a list's rows, nor past a control into its parts.
    QList<const QWidget *> next{m_body};
    while (!next.isEmpty()) {
        const QWidget *w = next.takeLast();
        for (const QObject *child : w->children()) {
            const auto *c = qobject_cast<const QWidget *>(child);
            if (!c || c->isHidden() || c->isWindow() || qobject_cast<const LazyRows *>(c) ||
                qobject_cast<const KeyedRows *>(c))
                continue;
            if (isControl(c)) {
                const int y = c->mapTo(this, QPoint()).y();
                spans.append({y, y + c->height()});
            } else {
                next.append(c);
            }
        }
    }
    return spans;
}

std::optional<std::pair<int, int>> LoadViewBase::pointerSpan() const
{
    if (const QWidget *under = underPointer()) {
        const int top = under->mapTo(this, QPoint()).y();
        return std::pair{top, top + under->height()};
    }
    auto *area = dynamic_cast<ScrollArea *>(pageArea(this));
    if (!area || !area->lastPointer())
        return std::nullopt;
    const int y = mapFromGlobal(*area->lastPointer()).y();
    return std::pair{y, y + 1};
}

void LoadViewBase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFailure();
}

void LoadViewBase::setOwnTexts(Text failure, Text retry, const QString &textKey)
{
    m_ownFailure = std::move(failure);
    m_ownRetry = std::move(retry);
    if (!textKey.isEmpty())
        m_errorText->setObjectName(textKey);
    retext();
}

void LoadViewBase::retext()
{
    if (m_ownFailure && m_ownRetry) {
        m_errorText->setText(m_ownFailure(this));
        m_retry->setText(m_ownRetry(this));
        return;
    }
    const OpsStrings t = OpsStrings::of(this);
    bool server = false;
    try {
        if (m_error)
            std::rethrow_exception(m_error);
    } catch (const ApiException &) {
        server = true;
    } catch (...) {
    }
    m_errorText->setText(server ? opsErrorText(t, m_error) : t(QStringLiteral("load_error")));
    m_retry->setText(t(QStringLiteral("retry")));
}

void LoadViewBase::showEvent(QShowEvent *event)
{
    if (!m_started) {
        m_loadedKey = fullKey();
        reload();
    }
    QWidget::showEvent(event);
}

void LoadViewBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retext();
    QWidget::changeEvent(event);
}
