#pragma once

#include "ui/kit/spacing.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class FlowLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// What pages differ by.
struct PageFrameOptions
{
    int maxWidth = 900; // the column's widest, padding included; 0: the whole width
    bool header = true; // the title row and the space under it; false: the body only
    int spacing = 0;    // between the body's views
    // The room around the column; none: 16 at the sides, 24 at the top, 110 at the bottom.
    std::optional<Pad> padding = std::nullopt;
};

// The one page frame: a scrolling page whose column is centred and at most `maxWidth` wide,
// padded 16 at the sides, 24 at the top and 110 at the bottom (the home screen's floating bar
// covers the lowest part of a page; a pushed page keeps the same room). With a title row: the
// title (headline style, weight 800) with a back arrow when the page was opened over the window
// (pushPage); below it, only when there are header actions, the actions in a wrapping row; 16 of
// space; then the body views in order.
class PageFrame : public QWidget
{
    Q_OBJECT
public:
    explicit PageFrame(const QString &title = {}, QWidget *parent = nullptr,
                       PageFrameOptions options = {});

    void setTitle(const QString &title);
    QString title() const;
    // Replaces the header actions (the old ones are deleted).
    void setActions(const QList<QWidget *> &actions);
    void addAction(QWidget *action);
    // The body's column; add views to it in order.
    QVBoxLayout *body() const { return m_body; }
    void addBody(QWidget *view);
    // A view across the whole width above the column (a coloured band); the column then starts
    // 16 under it. Replaces the one before (retired).
    void setBand(QWidget *band);
    QScrollArea *scrollArea() const { return m_scroll; }
    // A view across the whole width above the scrolling page, which stays in place while the
    // page scrolls (the sign-in screen's title bar). Replaces the one before (retired).
    void setTopBar(QWidget *bar);
    // False hides the back arrow even on a page opened over the window (a step that must not be
    // left that way).
    void setBackAllowed(bool allowed);
    // False hides the title row: a screen of its own, not opened over anything.
    void setHeaderVisible(bool visible);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeBack();

    QScrollArea *m_scroll;
    QToolButton *m_back;
    QLabel *m_title;
    QWidget *m_actions;
    FlowLayout *m_actionFlow;
    QVBoxLayout *m_bandSlot;
    QVBoxLayout *m_column;
    QVBoxLayout *m_body;
    QWidget *m_band = nullptr;
    QWidget *m_topBar = nullptr;
    int m_top; // the column's top padding without a band
    bool m_hasHeader;
    bool m_backAllowed = true;
    bool m_headerVisible;
};
