#pragma once

#include <QScrollArea>

class QWidget;

// A scroll area as tall as its content up to `cap` pixels (and up to the room its window leaves
// it on the screen), and never shorter than that: the dialog around it grows with the content,
// then the content scrolls. It is as wide as its content may be (a column of a fixed width is no
// wider, whatever its fields would like), and no wider than the room on the screen.
class FitScrollArea : public QScrollArea
{
public:
    explicit FitScrollArea(int cap, QWidget *parent = nullptr);

    // A second limit, from outside: the room its window leaves it on the screen.
    void setRoom(QSize room);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_cap;
    QSize m_room = QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
};

// Keeps a window inside the available area of its screen (the screen less its task bar), frame
// and all: on showing, and whenever its content grows. `give`, when given, is the part that
// scrolls to make room: it is never taller than what the rest of the window leaves of the
// screen. Once per window; a second call only adds `give` when the first had none.
void fitToScreen(QWidget *window, FitScrollArea *give = nullptr);
