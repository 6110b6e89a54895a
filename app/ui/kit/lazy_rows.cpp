#include "ui/kit/lazy_rows.h"

#include "ui/kit/click_guard.h"
#include "ui/kit/dialog_frame.h"
#include "ui/kit/keyboard_rest.h"
#include "ui/kit/load_view.h"
#include "ui/kit/navigator.h"
#include "ui/kit/retire.h"
#include "ui/kit/scroll_area.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// What one turn of the event loop spends making rows, leaving the rest of a frame to lay out and
// paint them.
constexpr qint64 kBudgetNs = 6'000'000;
// Lists up to this long make the rows near the view in one turn.
constexpr size_t kSpreadFrom = 100;
// The height a row counts for before any row was measured.
constexpr int kFirstGuess = 64;
const char *const kKeyProperty = "lazyRowKey";

struct TurnBudget
{
    qint64 budgetNs = kBudgetNs;
    std::function<qint64()> clockNs;
};

TurnBudget &defaultBudget()
{
    static TurnBudget budget;
    return budget;
}

// Whether `w` is the view of a scroll area (what it scrolls lies inside it).
bool isScrollView(const QWidget *w)
{
    const auto *area = w ? qobject_cast<const QAbstractScrollArea *>(w->parentWidget()) : nullptr;
    return area && area->viewport() == w;
}

bool takesTab(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

} // namespace

QWidget *overDivider(QWidget *row, int spacing)
{
    auto *both = new QWidget;
    auto *column = new QVBoxLayout(both);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addWidget(row);
    column->addWidget(divider());
    return both;
}

LazyRows::LazyRows(QWidget *parent, int spacing, Keep keep)
    : QWidget(parent), m_spacing(spacing), m_keep(keep), m_budgetNs(defaultBudget().budgetNs),
      m_clock(defaultBudget().clockNs), m_guess(kFirstGuess)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_tops = {0};
    watchKeyboardPlace();
}

LazyRows::~LazyRows() = default;

QWidget *LazyRows::row(const QString &key) const
{
    const auto found = m_index.constFind(key);
    return found == m_index.cend() ? nullptr : m_entries[*found].widget;
}

QStringList LazyRows::keys() const
{
    QStringList out;
    out.reserve(qsizetype(m_entries.size()));
    for (const Entry &e : m_entries)
        out << e.key;
    return out;
}

int LazyRows::madeCount() const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(),
                             [](const Entry &e) { return e.widget != nullptr; }));
}

void LazyRows::clear()
{
    adopt({}, {});
    m_items.reset();
    m_make = {};
    m_update = {};
}

void LazyRows::makeAhead(int count)
{
    m_ahead = count;
    fillLater();
}

void LazyRows::setTurnBudget(qint64 budgetNs, std::function<qint64()> clockNs)
{
    m_budgetNs = budgetNs;
    m_clock = std::move(clockNs);
}

void LazyRows::setDefaultTurnBudget(qint64 budgetNs, std::function<qint64()> clockNs)
{
    defaultBudget() = {budgetNs, std::move(clockNs)};
}

void LazyRows::adopt(std::vector<Entry> fresh, QHash<QString, int> index)
{
    // Rows that go, change places or come in between move what is under the pointer, as in
    // KeyedRows: the list takes no click for the double-click interval.
    if (clickGuard::moves(m_entries, fresh,
                          [](const Entry &e) -> const QString & { return e.key; }))
        clickGuard::hold(this);
    // Rows whose keys went (sync took the kept ones' widgets over).
    for (int i = 0; i < int(m_entries.size()); ++i)
        letGo(i);
    m_entries = std::move(fresh);
    m_index = std::move(index);
    m_broken = false;
    // What the rows not made take up carries over to the new list, which grows by what it adds.
    m_carrying = m_heldTotal >= 0;
    if (m_carrying)
        m_heldTotal -= m_natural;
    if (m_entries.empty())
        m_guessHeld = false;
    for (int i = 0; i < int(m_entries.size()); ++i) {
        Entry &e = m_entries[i];
        if (!e.changed)
            continue;
        e.changed = false;
        if (!e.widget)
            continue;
        if (m_update) {
            m_update(e.widget, e.at);
            e.height = -1;
        } else {
            letGo(i); // made again below while it is in view
            e.height = -1;
        }
    }
    // A new height asks for a layout there; a sync that changed nothing lays nothing out again.
    computeTops();
    keepAnchor();
    if (isVisible())
        fill();
    else
        place();
}

void LazyRows::letGo(int i, Far far)
{
    QWidget *old = m_entries[i].widget;
    if (!old)
        return;
    m_entries[i].widget = nullptr;
    if (m_entries[i].stale) {
        // Gone before it was measured at the new width: it counts as the rows measured anew.
        m_entries[i].stale = false;
        m_entries[i].height = -1;
    }
    // A row that goes with the focus does not pass it on to another row: it is set down on the
    // list, at the row's place.
    if (QWidget *focus = QApplication::focusWidget();
        focus && (focus == old || old->isAncestorOf(focus))) {
        setKeyboardDown(focus);
        if (focus->hasFocus())
            focus->clearFocus();
    }
    old->removeEventFilter(this);
    if (far == Far::no) {
        retire(old);
        return;
    }
    // Leaving the themed window restyles every widget of the row (a quarter of a millisecond a
    // row, dozens a jump); deleted in a moment anyway, it stays where it is, hidden, without its
    // key and its names, so that nothing finds it meanwhile, not even a row made again for its key.
    old->hide();
    old->setProperty(kKeyProperty, QVariant());
    old->setObjectName(QString());
    for (QObject *part : old->findChildren<QObject *>())
        part->setObjectName(QString());
    old->deleteLater();
}

QWidget *LazyRows::make(int i)
{
    if (m_broken)
        return nullptr;
    Entry &e = m_entries[i];
    QWidget *w = nullptr;
    try {
        w = m_make(e.at);
    } catch (...) {
        failed(std::current_exception());
        return nullptr;
    }
    w->setParent(this);
    w->setProperty(kKeyProperty, e.key);
    e.widget = w;
    measure(i);
    orderFocus(i);
    return w;
}

void LazyRows::failed(std::exception_ptr failure)
{
    // A row made after the page was built throws outside its builder: the view the list sits in
    // shows its error with Retry, as it does for a builder that throws.
    m_broken = true;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *view = qobject_cast<LoadViewBase *>(w)) {
            // Later: the view deletes its body, this list with it.
            QMetaObject::invokeMethod(
                view, [view, failure] { view->bodyFailed(failure); }, Qt::QueuedConnection);
            return;
        }
    }
    qWarning("[rows] a row could not be made");
}

void LazyRows::measure(int i)
{
    Entry &e = m_entries[i];
    QWidget *w = e.widget;
    w->ensurePolished();
    int h = w->hasHeightForWidth() ? w->heightForWidth(width()) : -1;
    if (h < 0)
        h = w->sizeHint().height();
    h = std::clamp(std::max(h, w->minimumSizeHint().height()), w->minimumHeight(),
                   w->maximumHeight());
    e.height = h;
    e.stale = false;
    m_hintWidth = std::max(m_hintWidth, w->minimumSizeHint().width());
}

void LazyRows::computeTops()
{
    qint64 sum = 0;
    int known = 0;
    for (const Entry &e : m_entries) {
        if (e.height >= 0) {
            sum += e.height;
            ++known;
        }
    }
    // Rows measured once keep their height after they go; the others count as the average of the
    // rows first made near the view. Held from then on, each row measured later moves only the
    // rows below it, not every row not made yet (at the end of a long list, by thousands of
    // pixels, so that the view would land on other rows again and again).
    if (!m_guessHeld)
        m_guess = known > 0 ? int(sum / known) : kFirstGuess;
    const int guess = m_guess;
    // With the guess held, the rows not made after the last one measured take up what the rows
    // measured since differ from it by (within reason): the list keeps its height, and the
    // window does not repaint all it shows each time a row a pixel taller than guessed is made.
    int tail = int(m_entries.size());
    while (tail > 0 && m_entries[tail - 1].height < 0)
        --tail;
    const int after = int(m_entries.size()) - tail;
    qint64 natural = qint64(after) * (guess + m_spacing) - (m_entries.empty() ? 0 : m_spacing);
    for (int i = 0; i < tail; ++i)
        natural += (m_entries[i].height >= 0 ? m_entries[i].height : guess) + m_spacing;
    if (m_carrying) {
        m_heldTotal = m_guessHeld ? m_heldTotal + natural : -1;
        m_carrying = false;
    }
    m_natural = natural;
    qint64 take = 0;
    if (m_guessHeld && after > 0 && m_heldTotal >= 0) {
        take = m_heldTotal - natural;
        if (guess + take / after < std::max(1, guess / 2) || guess + take / after > 2 * guess)
            take = 0;
    }
    m_heldTotal = m_guessHeld ? natural + take : -1;
    m_tops.resize(m_entries.size() + 1);
    int top = 0;
    for (int i = 0; i < int(m_entries.size()); ++i) {
        m_tops[i] = top;
        int h = m_entries[i].height >= 0 ? m_entries[i].height : guess;
        if (i >= tail && take != 0) {
            const qint64 k = i - tail;
            h += int(take * (k + 1) / after - take * k / after);
        }
        top += h + m_spacing;
    }
    m_tops[m_entries.size()] = top;
    const int fresh = m_entries.empty() ? 0 : top - m_spacing;
    // The tallest a widget may be; a list taller than that shows its start.
    const int height = std::min(fresh, QWIDGETSIZE_MAX);
    if (height != m_total) {
        m_total = height;
        updateGeometry();
    }
}

int LazyRows::topOf(int i) const
{
    return m_tops[i];
}

int LazyRows::heightOf(int i) const
{
    return m_tops[i + 1] - m_tops[i] - m_spacing;
}

int LazyRows::rowAt(int y) const
{
    if (m_entries.empty())
        return -1;
    const auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend() - 1, y);
    return std::clamp(int(it - m_tops.cbegin()) - 1, 0, int(m_entries.size()) - 1);
}

int LazyRows::total() const
{
    return m_total;
}

QSize LazyRows::sizeHint() const
{
    return {m_hintWidth, m_total};
}

QSize LazyRows::minimumSizeHint() const
{
    return {m_hintWidth, m_total};
}

QRect LazyRows::seen() const
{
    if (!isVisible())
        return {};
    // This list's rectangle clipped by each of its parents, as a paint would be.
    QRect r = rect();
    QPoint offset;
    const QWidget *w = this;
    while (!w->isWindow()) {
        offset += w->pos();
        const QWidget *parent = w->parentWidget();
        if (!parent)
            break;
        r = r.intersected(parent->rect().translated(-offset));
        w = parent;
    }
    return r;
}

void LazyRows::fillLater()
{
    // One call on its way at a time, whatever fills meanwhile (a scroll): two would make two
    // turns' worth of rows in one.
    if (m_fillQueued)
        return;
    m_fillQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fillQueued = false;
            fill();
        },
        Qt::QueuedConnection);
}

void LazyRows::fill()
{
    if (m_filling)
        return;
    m_filling = true;
    QElapsedTimer steady;
    steady.start();
    const auto now = [&] { return m_clock ? m_clock() : steady.nsecsElapsed(); };
    const qint64 start = now();
    // One budget for every fill of a turn: a layout that resizes the list again and again (its
    // height changing as rows are made) would otherwise make a budget's worth of rows each time.
    if (!m_turnOpen) {
        m_turnOpen = true;
        m_turnSpentNs = 0;
        m_turnMade = 0;
        // Posted before any later fill of this turn, so that the next turn starts afresh.
        QMetaObject::invokeMethod(
            this, [this] { m_turnOpen = false; }, Qt::QueuedConnection);
    }
    const qint64 earlier = m_turnSpentNs;
    const auto spent = [&] { return earlier + now() - start > m_budgetNs; };
    // Whether a step expected to cost `cost` ends within the budget: a row is not started when
    // the rows before it say it would run the turn over.
    const auto fits = [&](qint64 cost) { return earlier + now() - start + cost <= m_budgetNs; };
    int madeNow = 0;
    // Rows asked for ahead, in view or not: a row a turn at least, more while the budget lasts.
    bool aheadMore = false;
    if (m_ahead > 0 && m_make) {
        const int ahead = std::min(m_ahead, int(m_entries.size()));
        bool madeAhead = false;
        for (int i = 0; i < ahead && !m_broken; ++i) {
            if (m_entries[i].widget)
                continue;
            if (m_turnMade + madeNow > 0 && !fits(m_rowCostNs)) {
                aheadMore = true;
                break;
            }
            const qint64 before = now();
            madeAhead = make(i) != nullptr || madeAhead;
            m_rowCostNs = nextCost(m_rowCostNs, now() - before);
            ++madeNow;
        }
        if (!aheadMore)
            m_ahead = 0;
        if (madeAhead) {
            computeTops();
            keepAnchor();
        }
    }
    QRect view = seen();
    bool more = false;
    if (!view.isEmpty() && width() > 0 && !m_entries.empty() && m_make) {
        // A short list is made near the view in one go, as a list of widgets always was; a long
        // one a few milliseconds per turn, those in view too (a jump to the end of thousands of
        // rows makes a screenful of new ones).
        const bool spread = m_entries.size() > kSpreadFrom;
        // Rows moved: what is in view is kept where it is, and the view is read again.
        const auto settle = [&] {
            computeTops();
            keepAnchor();
            view = seen();
        };
        if (width() != m_widthMeasured) {
            // Heights measured at another width no longer hold. The rows made keep theirs until
            // they are measured again; the others count as the rows measured anew.
            m_widthMeasured = width();
            for (Entry &e : m_entries) {
                if (e.widget)
                    e.stale = true;
                else
                    e.height = -1;
            }
            m_guessHeld = false;
        }
        more = !measureStale(view, [&] { return spread && spent(); });
        settle();
        // Rows a screen above and below the view are made too, so that scrolling shows rows
        // already there.
        const int margin = std::max(view.height(), 200);
        for (int pass = 0; pass < 4 && !more; ++pass) {
            const int from = rowAt(view.top() - margin);
            const int to = rowAt(view.bottom() + margin);
            const int first = rowAt(view.top());
            bool made = false;
            // Makes and places row `i` unless the turn's budget says it would run over (at least
            // one row a turn); placed as it is made, so that its first layout counts.
            const auto makeWithin = [&](int i, bool settleFirst) {
                if (spread && m_turnMade + madeNow > 0 && !fits(m_rowCostNs)) {
                    more = true;
                    return;
                }
                const qint64 before = now();
                made = make(i) != nullptr;
                if (settleFirst)
                    settle();
                placeMade(i);
                m_rowCostNs = nextCost(m_rowCostNs, now() - before);
                ++madeNow;
                more = spread && spent();
            };
            // The rows in view first, then downwards, then upwards.
            // Each row made moves the ones below it to where their guessed heights put them:
            // the rows of a list taller than guessed are not made all the way to `to`.
            for (int i = first; i <= to && !more && !m_broken; ++i) {
                if (!m_entries[i].widget)
                    makeWithin(i, true);
                if (topOf(i) > view.bottom() + margin)
                    break;
            }
            for (int i = first - 1; i >= from && !more && !m_broken; --i) {
                if (!m_entries[i].widget)
                    makeWithin(i, false);
            }
            if (!made)
                break;
            settle();
        }
        // Rows shorter than guessed let more rows into view than the passes made: what is seen
        // is filled in a later turn rather than left blank until a scroll.
        for (int i = rowAt(view.top()); !more && !m_broken && i >= 0 && i <= rowAt(view.bottom());
             ++i) {
            if (!m_entries[i].widget)
                more = true;
        }
        if (!more && !m_broken)
            m_guessHeld = true;
        // Rows far from the view go, but for the one holding the focus: in a long list within
        // what is left of the budget, the rest in later turns (they are out of sight meanwhile).
        const int keepFrom = rowAt(view.top() - 2 * margin);
        const int keepTo = rowAt(view.bottom() + 2 * margin);
        const QWidget *focus = QApplication::focusWidget();
        for (int i = 0; i < int(m_entries.size()) && m_keep == Keep::near; ++i) {
            QWidget *w = m_entries[i].widget;
            if (!w || (i >= keepFrom && i <= keepTo) || i == m_revealing)
                continue;
            if (focus && (focus == w || w->isAncestorOf(focus)))
                continue;
            if (spread && !fits(m_letGoCostNs)) {
                more = true;
                break;
            }
            const qint64 before = now();
            letGo(i, Far::yes);
            m_letGoCostNs = nextCost(m_letGoCostNs, now() - before);
        }
    }
    place();
    m_turnSpentNs += now() - start;
    m_turnMade += madeNow;
    m_filling = false;
    if (more || aheadMore)
        fillLater();
    // Rows made may hold the first field of a page that opened before them.
    if (madeNow > 0)
        pageContentShown(this);
}

bool LazyRows::measureStale(const QRect &view, const std::function<bool()> &spent)
{
    std::vector<int> due;
    for (int i = 0; i < int(m_entries.size()); ++i) {
        const Entry &e = m_entries[i];
        if (e.widget && (e.stale || e.height < 0))
            due.push_back(i);
    }
    if (due.empty())
        return true;
    const int first = rowAt(view.top());
    const int last = rowAt(view.bottom());
    const auto away = [first, last](int i) {
        return i < first ? first - i : std::max(0, i - last);
    };
    std::stable_sort(due.begin(), due.end(), [&](int a, int b) { return away(a) < away(b); });
    for (size_t k = 0; k < due.size(); ++k) {
        measure(due[k]);
        if (spent())
            return k + 1 == due.size();
    }
    return true;
}

void LazyRows::place()
{
    for (int i = 0; i < int(m_entries.size()); ++i)
        placeMade(i);
}

void LazyRows::placeMade(int i)
{
    QWidget *w = m_entries[i].widget;
    if (!w)
        return;
    const QRect at(0, topOf(i), width(), heightOf(i));
    if (m_entries[i].stale) {
        // Laid out at the new width once measured at it: until then only moved, which costs
        // nothing however many rows a list keeps.
        if (w->pos() != at.topLeft())
            w->move(at.topLeft());
    } else if (w->geometry() != at) {
        w->setGeometry(at);
    }
    if (!w->isVisible() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
        w->show();
}

qint64 LazyRows::nextCost(qint64 expected, qint64 took)
{
    // Quick to follow a dearer row, slow to forget one: a turn overruns by less than it would
    // if each row counted as the average.
    if (expected <= 0 || took > expected)
        return expected <= 0 ? took : (expected + took) / 2;
    return (7 * expected + took) / 8;
}

bool LazyRows::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // A row's content changed its size: measured again, the rows below move.
        bool moved = false;
        for (int i = 0; i < int(m_entries.size()); ++i) {
            Entry &e = m_entries[i];
            // Rows measured at another width wait for their turn in `fill`.
            if (!e.widget || e.stale)
                continue;
            const int before = e.height;
            measure(i);
            moved = moved || e.height != before;
        }
        if (moved) {
            computeTops();
            keepAnchor();
            place();
            fillLater();
        }
        return true;
    }
    if (event->type() == QEvent::ParentChange)
        watchScrollAreas();
    return QWidget::event(event);
}

void LazyRows::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fill();
}

void LazyRows::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Content above it grew or shrank: other rows are seen now.
    fillLater();
}

void LazyRows::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchScrollAreas();
    // A long list shown with the page it lands in is placed by the layouts waiting to run: its
    // rows are made in a later turn, at the width they get, not in this one (with the rest of
    // the landing) at a width that is about to change.
    if (m_entries.size() > kSpreadFrom)
        fillLater();
    else
        fill();
}

bool LazyRows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && !qobject_cast<QScrollBar *>(watched))
        fillLater();
    // A holder moved in its own parent. What a scroll area moves as it scrolls is not counted:
    // its scroll bar fills at once, and a fill queued before that turn's would spend none of it.
    if (event->type() == QEvent::Move && watched->isWidgetType() &&
        !isScrollView(static_cast<QWidget *>(watched)->parentWidget()))
        fillLater();
    return QWidget::eventFilter(watched, event);
}

void LazyRows::watchScrollAreas()
{
    for (const QPointer<QScrollBar> &bar : std::as_const(m_bars)) {
        if (bar)
            disconnect(bar, nullptr, this, nullptr);
    }
    m_bars.clear();
    // The widgets up to the outermost scroll area's view (the window, when none holds the
    // list): a parent laid out after this list (taller, or moved) shows more of it without
    // resizing it, and the list would stay as little filled as it was seen. Above that view,
    // what moves moves the view along.
    QList<QPointer<QWidget>> holders;
    qsizetype upTo = -1;
    for (QWidget *p = parentWidget(); p; p = p->parentWidget()) {
        holders << p;
        if (isScrollView(p))
            upTo = holders.size();
    }
    if (upTo >= 0)
        holders.resize(upTo);
    // Shown again where it was (a tab, a page): the same holders, watched already.
    if (holders != m_holders) {
        for (const QPointer<QWidget> &holder : std::as_const(m_holders)) {
            if (holder)
                holder->removeEventFilter(this);
        }
        m_holders = holders;
        for (const QPointer<QWidget> &holder : std::as_const(m_holders))
            holder->installEventFilter(this);
    }
    const QPointer<QScrollArea> before = m_area;
    m_area = nullptr;
    for (QWidget *p = parentWidget(); p; p = p->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(p);
        if (!area)
            continue;
        for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
            connect(bar, &QScrollBar::valueChanged, this, [this] {
                if (m_shifting) {
                    // The list keeping its anchor: the same rows are in view.
                    fillLater();
                    return;
                }
                // Scrolled by a person (or a page): what is seen now is what is kept.
                takeAnchor();
                fill();
            });
            m_bars << bar;
        }
        auto *scroll = qobject_cast<QScrollArea *>(area);
        if (!m_area && scroll && scroll->widget() && scroll->widget()->isAncestorOf(this)) {
            m_area = scroll;
            // The list grown taller lets the anchor be reached at last.
            connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
                    [this] { keepAnchor(); });
        }
    }
    if (m_area != before)
        m_anchorKey.clear();
}

std::optional<int> LazyRows::viewTop() const
{
    if (!m_area || !isVisible() || !m_area->viewport()->isAncestorOf(this))
        return std::nullopt;
    return -mapTo(m_area->viewport(), QPoint()).y();
}

void LazyRows::takeAnchor(int i)
{
    m_anchorKey.clear();
    const std::optional<int> top = viewTop();
    // At the very top (or with the list's top in view) nothing above the view can move it; a list
    // scrolled past whole (one of several on a page) has nothing seen to keep.
    if (!top || *top <= 0 || *top >= m_total || m_entries.empty())
        return;
    const QScrollBar *bar = m_area->verticalScrollBar();
    if (bar->value() <= bar->minimum())
        return;
    if (i < 0) {
        // The first row seen, not one whose spacing only is.
        i = rowAt(*top);
        if (topOf(i) + heightOf(i) <= *top && i + 1 < int(m_entries.size()))
            ++i;
    }
    m_anchorKey = m_entries[i].key;
    m_anchorY = topOf(i) - *top;
}

void LazyRows::keepAnchor()
{
    if (m_anchorKey.isEmpty())
        return;
    const auto found = m_index.constFind(m_anchorKey);
    const std::optional<int> top = viewTop();
    if (found == m_index.cend() || !top) {
        m_anchorKey.clear();
        return;
    }
    const int shift = topOf(*found) - m_anchorY - *top;
    if (shift == 0)
        return;
    QScrollBar *bar = m_area->verticalScrollBar();
    const bool was = m_shifting;
    m_shifting = true;
    bar->setValue(bar->value() + shift);
    m_shifting = was;
}

void LazyRows::scrollToRow(int i)
{
    // What was kept before the jump is no longer seen; the row scrolled to is kept instead,
    // once it is where the scroll put it.
    m_anchorKey.clear();
    const bool was = m_shifting;
    m_shifting = true;
    scrollTo(topOf(i), heightOf(i));
    m_shifting = was;
    takeAnchor(i);
}

void LazyRows::scrollTo(int top, int height)
{
    // Layouts waiting to run first: the scroll area must know how tall the list is.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget *p = parentWidget(); p; p = p->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(p);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        const QPoint at = mapTo(area->widget(), QPoint(0, top));
        area->ensureVisible(at.x(), at.y() + height / 2, 0, height / 2 + m_spacing);
        break;
    }
}

QWidget *LazyRows::reveal(const QString &key)
{
    const auto found = m_index.constFind(key);
    if (found == m_index.cend())
        return nullptr;
    const int i = *found;
    if (!m_entries[i].widget) {
        if (!make(i))
            return nullptr;
        computeTops();
        place();
    }
    // The list may fill while it is scrolled there (its new height laid out first): the row
    // stays meanwhile.
    m_revealing = i;
    scrollToRow(i);
    fill();
    m_revealing = -1;
    return m_entries[i].widget;
}

int LazyRows::rowIndexOf(const QWidget *w) const
{
    while (w && w->parentWidget() != this)
        w = w->parentWidget();
    if (!w)
        return -1;
    return m_index.value(w->property(kKeyProperty).toString(), -1);
}

QList<QWidget *> LazyRows::focusables(QWidget *row) const
{
    // In the order they were made in, which is the order they are seen in; a control's own
    // parts (a spin box's field) go with it.
    QList<QWidget *> out;
    if (takesTab(row))
        out << row;
    for (QWidget *w : row->findChildren<QWidget *>()) {
        // A combo box's list lies in a pop-up window of its own: not in the row's Tab chain.
        if (!takesTab(w) || w->window() != row->window())
            continue;
        if (std::any_of(out.cbegin(), out.cend(),
                        [w, row](QWidget *o) { return o != row && o->isAncestorOf(w); }))
            continue;
        out << w;
    }
    return out;
}

void LazyRows::orderFocus(int i)
{
    const QList<QWidget *> mine = focusables(m_entries[i].widget);
    if (mine.isEmpty())
        return;
    QWidget *anchor = nullptr;
    for (int j = i - 1; j >= 0 && !anchor; --j) {
        if (m_entries[j].widget) {
            const QList<QWidget *> before = focusables(m_entries[j].widget);
            if (!before.isEmpty())
                anchor = before.last();
        }
    }
    for (int j = i + 1; j < int(m_entries.size()) && !anchor; ++j) {
        if (!m_entries[j].widget)
            continue;
        const QList<QWidget *> after = focusables(m_entries[j].widget);
        if (after.isEmpty())
            continue;
        // Just before the next row's first control.
        for (QWidget *w = after.first()->previousInFocusChain(); w && w != after.first();
             w = w->previousInFocusChain()) {
            if (w->focusPolicy() != Qt::NoFocus && !mine.contains(w)) {
                anchor = w;
                break;
            }
        }
        break;
    }
    // The first row made: just after the control before the list.
    for (QWidget *w = previousInFocusChain(); !anchor && w && w != this;
         w = w->previousInFocusChain()) {
        if (w->focusPolicy() != Qt::NoFocus && !isAncestorOf(w) && !w->isWindow())
            anchor = w;
    }
    if (!anchor)
        return;
    for (QWidget *w : mine) {
        QWidget::setTabOrder(anchor, w);
        anchor = w;
    }
}

QString LazyRows::rowKeyOf(const QWidget *row) const
{
    return row && row->parentWidget() == this ? row->property(kKeyProperty).toString() : QString();
}

bool LazyRows::focusFrom(const QString &key, int at, QWidget *from, bool next)
{
    const auto found = m_index.constFind(key);
    if (found != m_index.cend() && m_entries[*found].widget)
        return moveFocus(
            *found, from && m_entries[*found].widget->isAncestorOf(from) ? from : nullptr, next);
    if (found != m_index.cend())
        return moveFocus(*found, nullptr, next);
    if (at < 0)
        return false;
    return moveFocus(std::min(at, int(m_entries.size())), nullptr, next, true);
}

bool LazyRows::focusNextPrevChild(bool next)
{
    // A control disabled or hidden with the focus sets it down at its place: no row is made or
    // scrolled to, and no other row's control takes it.
    if (!ScrollArea::focusMoveByKeyboard(this))
        return setKeyboardDownIfGone(this) || QWidget::focusNextPrevChild(next);
    QWidget *focus = QApplication::focusWidget();
    const int i = rowIndexOf(focus);
    if (i < 0 || !m_entries[i].widget)
        return QWidget::focusNextPrevChild(next);
    return moveFocus(i, focus, next);
}

bool LazyRows::moveFocus(int i, QWidget *from, bool next, bool gone)
{
    const auto usable = [](QWidget *w) { return w->isEnabled() && w->isVisible(); };
    QWidget *target = nullptr;
    if (!gone && m_entries[i].widget) {
        const QList<QWidget *> here = focusables(m_entries[i].widget);
        // From the row as a whole: its controls from the first (or the last).
        qsizetype at = from ? here.indexOf(from) : (next ? -1 : here.size());
        for (qsizetype k = 0; from && at < 0 && k < here.size(); ++k) {
            if (here[k]->isAncestorOf(from))
                at = k;
        }
        if (from && at < 0)
            at = next ? here.size() : -1;
        for (qsizetype k = at + (next ? 1 : -1); k >= 0 && k < here.size(); k += next ? 1 : -1) {
            if (usable(here[k])) {
                target = here[k];
                break;
            }
        }
    }
    // The next row's controls, made when it is not there yet. A few rows without any control
    // mean a list of rows without controls: the focus leaves the list.
    int bare = 0;
    int j = gone && next ? i - 1 : i;
    while (!target && bare < 3) {
        j += next ? 1 : -1;
        if (j < 0 || j >= int(m_entries.size()))
            break;
        QWidget *w = m_entries[j].widget;
        if (!w) {
            w = make(j);
            if (!w)
                break;
            computeTops();
            place();
        }
        const QList<QWidget *> there = focusables(w);
        for (qsizetype k = 0; k < there.size(); ++k) {
            QWidget *candidate = there[next ? k : there.size() - 1 - k];
            if (usable(candidate)) {
                target = candidate;
                break;
            }
        }
        if (!target)
            ++bare;
    }
    if (!target) {
        // Out of the list: the first control before or after it that is not one of its rows.
        QWidget *start = from ? from : this;
        QWidget *w = start;
        for (int guard = 0; guard < 100000; ++guard) {
            w = next ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == start)
                break;
            if (w != this && !isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
                w->isEnabled() && w->isVisible()) {
                target = w;
                break;
            }
        }
        if (!target)
            return from ? QWidget::focusNextPrevChild(next) : false;
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    const int row = rowIndexOf(target);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (row >= 0) {
        scrollToRow(row);
        // The control itself too: a row taller than the view (a card holding a form) may keep
        // it out of view, or under a floating bar.
        ScrollArea::showKeyboardFocus(target);
    }
    fill();
    return true;
}
