#pragma once

#include <QDialog>
#include <QList>
#include <QScrollArea>
#include <QString>

class QColor;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The one dialog frame: every dialog of the application is one (or made of one). While its
// request runs it cannot be closed: Escape, the window's close button, close() and reject()
// wait, so whatever the server did is always shown in the dialog or after it (the dialog itself
// ends with done()).
class DialogFrame : public QDialog
{
    Q_OBJECT
public:
    explicit DialogFrame(QWidget *parent = nullptr, Qt::WindowFlags flags = {})
        : QDialog(parent, flags)
    {}

    // Lays the dialog out: `title` (keyed "dialog-title", plain text), `body` in a scrolling
    // column, `below` (when given) under the column, and the buttons at the end of the last row;
    // the last is the main action, which Enter runs from any field. Gives the scroll area.
    QScrollArea *setContent(const QString &title, QWidget *body, const QList<QWidget *> &buttons,
                            QWidget *below = nullptr);

    void setRequestRunning(bool running) { m_running = running; }
    bool requestRunning() const { return m_running; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_running = false;
};

// A scroll area as tall as its content up to `cap` pixels (and up to the room its window leaves
// it on the screen), and never shorter than that: the dialog around it grows with the content,
// then the content scrolls.
class FitScrollArea : public QScrollArea
{
public:
    explicit FitScrollArea(int cap, QWidget *parent = nullptr);

    // A second limit, from outside: the room its window leaves it on the screen.
    void setRoom(int room);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_cap;
    int m_room = QWIDGETSIZE_MAX;
};

// A flat button in the link colour.
QPushButton *textButton(const QString &text);

// A caption above a field, both added to `box`.
void addField(QVBoxLayout *box, const QString &caption, QWidget *field);

// A row with a label at the start and a semi-bold value at the end (keyed); gives the value.
QLabel *addAmountRow(QVBoxLayout *box, const QString &label, const QString &key,
                     QWidget **row = nullptr);

// A field for a number: its text starts on the right in Arabic, on the left otherwise (digits
// alone would lay out left to right in either).
void alignNumberField(QLineEdit *field, const QString &lang);

// A thin horizontal line.
QWidget *divider();

// Colour with an opacity from 0 to 1.
QColor faded(QColor colour, double opacity);
