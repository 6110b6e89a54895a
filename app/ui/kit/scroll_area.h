#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <optional>

// The kit's scroll area, which pages and dialogs scroll in. It moves only when a person asks it
// to:
// - A mouse press never scrolls it. Qt's scroll area brings every control the focus moves to
//   into view, also when the focus moves on because its control was disabled (a button turning
//   busy) or hidden (a row that went), which scrolled the page under the pointer. Here only a
//   move by the keyboard (Tab) does, by the least scroll.
//   So does Tab bringing the focus in from outside the area (the window's other controls, or
//   wrapping round the window).
//   A bar floating over the area's lower part (kFloatsOverPages) counts as out of view.
// - What is under the pointer stays where it is on the screen: when the content above it grows
//   or shrinks (a row added above) or the area's top edge moves in its window (a banner above it
//   comes or goes), the area scrolls by as much. Without the pointer over it, the content as a
//   whole stays in place when the edge moves, but at the very top.
// A widget floating over the lower part of a window's pages (the home screen's narrow bar) says
// so with this property set true: a control the keyboard reaches is brought into view above it.
inline constexpr char kFloatsOverPages[] = "qmFloatsOverPages";

class ScrollArea : public QScrollArea
{
public:
    explicit ScrollArea(QWidget *parent = nullptr);
    ~ScrollArea() override;

    // Whether the focus move asked of `asker` now comes from the keyboard: a control disabled or
    // hidden with the focus passes it on through the same call, from a control that no longer
    // takes it.
    static bool focusMoveByKeyboard(const QWidget *asker);
    // Makes every scroll area, the kit's or not, bring a control Tab moves to into view: on
    // from the first kit area made, or from this call.
    static void followKeyboard();
    // Brings `focus`, which the keyboard just moved to, into view in every scroll area holding
    // it, the innermost first, by the least scroll; clear of a floating bar in a kit area.
    static void showKeyboardFocus(QWidget *focus);
    // Where the pointer was last seen over the content (screen coordinates; none: never), also
    // after it left for a dialog the page opened.
    std::optional<QPoint> lastPointer() const { return m_pointerGlobal; }

protected:
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class PointerWatch;
    // Brings `focus`, which the keyboard just moved to, into view by the least scroll.
    void showFocus(QWidget *focus);
    // The pointer is over the content at `global` (screen coordinates), or left it.
    void pointerAt(const QPoint &global);
    void pointerLeft();
    // Notes where the anchor is now; `from` starts it from another widget (with its parents).
    void record(QWidget *from = nullptr);
    // Scrolls by what the anchor moved since it was noted.
    void keepAnchor();
    void recordLater();
    // The anchored widget went (a row deleted or hidden) with the pointer over the area: what is
    // under the pointer now is kept from here on, once the change is laid out.
    void retakeAtPointerLater();

    // The widget kept in place and its parents up to the content, each with its top in the window
    // when noted: the first one still shown is kept.
    QList<QPointer<QWidget>> m_chain;
    QList<int> m_tops;
    bool m_pointer = false;  // the anchor is what the pointer is over
    bool m_retake = false;   // scrolled by someone else: the anchor is noted again, not kept
    bool m_shifting = false; // the area itself is moving its scroll bar
    bool m_recordDue = false;
    bool m_retakeDue = false;
    std::optional<QPoint> m_pointerGlobal; // where the pointer was last seen over the content
};
