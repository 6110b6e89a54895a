#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <any>
#include <concepts>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QScrollArea;
class QScrollBar;

// `row` over a divider, `spacing` apart: a row of a list that draws a line between its rows.
QWidget *overDivider(QWidget *row, int spacing);

// The kit's list piece: rows kept by key, as KeyedRows keeps them, but a row's widget is made
// only when the row comes near the part of the list that can be seen (in the scroll area the list
// sits in), and let go again once it is far from it. The list is as tall as all its rows (rows
// not made yet count as tall as the rows first made near the view, on average), so the scroll bar
// covers every row; in a long list, making rows (those in view included) stops after a few
// milliseconds and goes on in the next turn of the event loop, so that no turn holds the window
// long whatever the length of the list or how far it jumped. A row asked for by key (`reveal`, Tab)
// is made at once.
//
// What is in view stays where it is: when rows above it are made or measured again and their
// height differs from what they counted for, the list scrolls by the difference (but at the very
// top), as a browser keeps its scroll anchor. After a width change the rows made are measured
// again over turns, those in view first.
//
// `sync` touches only what changed: an equal item keeps its row as it is, a changed one is
// updated in place (when an updater is given) or made again, rows of keys no longer present go.
// The row holding the focus is kept however far it scrolls. Tab and Backtab walk the rows'
// controls in the rows' order, making the next row when it is not there yet; so do they from a
// control held off, or from a row gone or made again, once the keyboard was set down at its place
// (keyboard_rest.h).
//
// With `Keep::made`, a row once made stays made (until its key goes or it changes without an
// updater): for rows that hold what was typed into them, or that start reads of their own when
// made, which must not start again each time they scroll back into view.
class LazyRows : public QWidget
{
    Q_OBJECT
public:
    enum class Keep { near, made };

    explicit LazyRows(QWidget *parent = nullptr, int spacing = 8, Keep keep = Keep::near);
    ~LazyRows() override;

    // Items that cannot be compared count as changed at every sync.
    template <typename Item>
    void sync(const QList<Item> &items, const std::function<QString(const Item &)> &keyOf,
              const std::function<QWidget *(const Item &)> &make,
              const std::function<void(QWidget *, const Item &)> &update = {})
    {
        // The caller's list is held as it is (shared, not copied): a copy of each item, ten
        // thousand of them, held the window's thread for milliseconds when a long list landed.
        const QList<Item> *before = std::any_cast<QList<Item>>(&m_items);
        std::vector<Entry> fresh;
        fresh.reserve(items.size());
        QHash<QString, int> index;
        index.reserve(items.size());
        for (qsizetype at = 0; at < items.size(); ++at) {
            const Item &item = items.at(at);
            QString key = keyOf(item);
            // One lookup: a long list's keys are hashed once each.
            const qsizetype known = index.size();
            int &place = index[key];
            if (index.size() == known)
                continue; // one row per key
            place = int(fresh.size());
            Entry entry{std::move(key), int(at)};
            if (const auto found = m_index.constFind(entry.key); found != m_index.cend()) {
                Entry &old = m_entries[*found];
                entry.widget = old.widget;
                entry.height = old.height;
                entry.stale = old.stale;
                old.widget = nullptr;
                entry.changed = true;
                if constexpr (std::equality_comparable<Item>) {
                    entry.changed = !before || old.at < 0 || old.at >= before->size() ||
                                    !(before->at(old.at) == item);
                }
            }
            fresh.push_back(std::move(entry));
        }
        const QList<Item> held = items;
        m_make = [make, held](int at) { return make(held.at(at)); };
        if (update)
            m_update = [update, held](QWidget *row, int at) { update(row, held.at(at)); };
        else
            m_update = {};
        // After the comparisons above: the items compared with go with it.
        m_items = held;
        adopt(std::move(fresh), std::move(index));
    }

    // The row made for the key; none when it is not in the list or not made now.
    QWidget *row(const QString &key) const;
    // Makes the row of the key (when it is in the list) and scrolls it into view.
    QWidget *reveal(const QString &key);
    QStringList keys() const;
    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // How many rows are made now.
    int madeCount() const;
    // Makes the first `count` rows over the next turns of the event loop, within the turn's
    // budget (one row at least a turn), though none is in view: for a page that shows the list
    // once its first rows are ready, without making them all in the turn that opens it.
    void makeAhead(int count);
    // The key of `row`, a row's widget made by this list; none for any other widget.
    QString rowKeyOf(const QWidget *row) const;
    // Moves the keyboard on from a place in the list that takes no keys (Tab: `next`): from
    // `from`, a control of the row of `key` that is off, or from the row itself when none is
    // given; when that row went, from between the rows now at `at` - 1 and `at`. Rows not made
    // yet are made; past the last (or first) row, the control after (or before) the list.
    bool focusFrom(const QString &key, int at, QWidget *from, bool next);
    // Whether rows near the view (or asked for ahead) are still to be made.
    bool filling() const { return m_fillQueued; }
    // Removes every row.
    void clear();
    // What making rows may spend in one turn of the event loop (6 ms), measured by `clockNs`
    // (nanoseconds from any start; a steady clock when none is given).
    void setTurnBudget(qint64 budgetNs, std::function<qint64()> clockNs = {});
    // The budget and clock of every list made from now on (tests: a clock that runs out after a
    // few rows, whatever the machine's speed); none: 6 ms of a steady clock.
    static void setDefaultTurnBudget(qint64 budgetNs, std::function<qint64()> clockNs = {});

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Entry
    {
        QString key;
        int at = -1; // the item's place in the list held
        QWidget *widget = nullptr;
        int height = -1;    // measured at the current width; -1: not yet
        bool stale = false; // `height` was measured at another width: to be measured again
        bool changed = false;
    };

    void adopt(std::vector<Entry> fresh, QHash<QString, int> index);
    // Makes the rows near the view (for a few milliseconds), lets go of the far ones and places
    // the rest; what is left goes on in a later turn.
    void fill();
    void fillLater();
    // The row's widget; none when the maker threw (the list then makes no more rows).
    QWidget *make(int i);
    void failed(std::exception_ptr failure);
    void measure(int i);
    // Measures the rows made at another width (or changed in place) again, those in view first;
    // false when a long list ran out of its budget before the last of them.
    bool measureStale(const QRect &view, const std::function<bool()> &spent);
    // Takes the widget of row `i` out of the list (the row stays, without a widget). A row let go
    // because it is far from the view is only hidden and nameless until it is deleted: taken out
    // of the window, it would be restyled first.
    enum class Far { no, yes };
    void letGo(int i, Far far = Far::no);
    void place();
    // Places row `i` (when made) where it belongs and shows it.
    void placeMade(int i);
    // What the next row (or letting one go) is expected to cost, after one that took `took`.
    static qint64 nextCost(qint64 expected, qint64 took);
    // Tops of every row from the heights known (and the average for the others).
    void computeTops();
    int topOf(int i) const;
    int heightOf(int i) const;
    int rowAt(int y) const;
    int total() const;
    // The part of the list seen now, in its own coordinates (empty when it is not shown).
    QRect seen() const;
    void watchScrollAreas();
    void orderFocus(int i);
    int rowIndexOf(const QWidget *w) const;
    // Moves the keyboard on from `from` on row `i` (none: from the row as a whole), or, with
    // `gone`, from the place before row `i`, where a row went.
    bool moveFocus(int i, QWidget *from, bool next, bool gone = false);
    QList<QWidget *> focusables(QWidget *row) const;
    void scrollTo(int top, int height);
    // The row kept where it is seen: the first one in view, or the one scrolled to.
    void takeAnchor(int i = -1);
    // Scrolls by what the rows above the anchor grew or shrank by.
    void keepAnchor();
    // Where the view's top is in the list (above its top: negative), unclipped.
    std::optional<int> viewTop() const;
    // Scrolls to a row as `scrollTo` does, the row then kept where it lands.
    void scrollToRow(int i);

    std::vector<Entry> m_entries;
    QHash<QString, int> m_index;
    std::any m_items; // the list last synced, as given
    std::function<QWidget *(int at)> m_make;
    std::function<void(QWidget *, int at)> m_update;
    std::vector<int> m_tops; // one more than the rows: the last is the total height
    int m_spacing;
    Keep m_keep;
    qint64 m_budgetNs;
    std::function<qint64()> m_clock;
    // What making a row (placing it included) and letting one go cost lately.
    qint64 m_rowCostNs = 0;
    qint64 m_letGoCostNs = 0;
    // What the fills of this turn of the event loop spent and made so far.
    bool m_turnOpen = false;
    qint64 m_turnSpentNs = 0;
    int m_turnMade = 0;
    // The height a row not measured counts for; held once the rows near the view were made.
    int m_guess;
    bool m_guessHeld = false;
    // The list's height while the guess is held (-1: not held yet).
    qint64 m_heldTotal = -1;
    qint64 m_natural = 0;    // the list's height with every row not made as tall as the guess
    bool m_carrying = false; // a sync left `m_heldTotal` as what the rows not made took up
    int m_widthMeasured = -1;
    int m_total = 0;
    int m_hintWidth = 0;
    bool m_fillQueued = false;
    bool m_filling = false;
    bool m_broken = false; // a maker threw: no row is made until the next sync
    int m_revealing = -1;  // the row `reveal` is scrolling to
    int m_ahead = 0;       // the rows from the top to make though not in view
    QList<QPointer<QScrollBar>> m_bars;
    // The widgets between this list and its window: one of them resized or moved changes what
    // is seen of the list, though the list itself keeps its size.
    QList<QPointer<QWidget>> m_holders;
    // The scroll area that scrolls this list up and down (the nearest holding it).
    QPointer<QScrollArea> m_area;
    QString m_anchorKey;     // none: nothing to keep (at the top, or nothing seen)
    int m_anchorY = 0;       // the anchor's top below the view's top
    bool m_shifting = false; // the list itself is moving the scroll bar
};
