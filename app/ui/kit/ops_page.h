#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class FlowLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The one page frame: a scrolling page whose column is centred and at most `maxWidth` wide
// (900), padded 16 at the sides, 24 at the top and 110 at the bottom. First the title (headline
// style, weight 800) with a back arrow when the page was opened over the window (pushPage);
// below it, only when there are header actions, the actions in a wrapping row; 16 of space; then
// the body views in order.
class OpsPage : public QWidget
{
    Q_OBJECT
public:
    explicit OpsPage(const QString &title = {}, QWidget *parent = nullptr, int maxWidth = 900);

    void setTitle(const QString &title);
    QString title() const;
    // Replaces the header actions (the old ones are deleted).
    void setActions(const QList<QWidget *> &actions);
    void addAction(QWidget *action);
    // The body's column; add views to it in order.
    QVBoxLayout *body() const { return m_body; }
    void addBody(QWidget *view);
    QScrollArea *scrollArea() const { return m_scroll; }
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
    QVBoxLayout *m_body;
    bool m_backAllowed = true;
    bool m_headerVisible = true;
};
