#pragma once

#include "ui/kit/screen_fit.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QString>

class QColor;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

// The one dialog frame: every dialog of the application is one (or made of one). While its
// request runs it cannot be closed: Escape, the window's close button, close() and reject()
// wait, so whatever the server did is always shown in the dialog or after it (the dialog itself
// ends with done()).
// Qt's rule for Enter holds, for buttons of any kind: a focused button (push or tool button, a
// tile, a day cell) takes Enter and Space itself, and Enter from a field runs the main button (a
// multi-line field keeps it for a new line; a check box keeps only Space). The scrolling column
// is no Tab stop. Escape goes back a
// step when the dialog has one, else cancels. Once it hides, the window under it takes no press
// for the double-click interval (see clickGuard).
class DialogFrame : public QDialog
{
    Q_OBJECT
public:
    explicit DialogFrame(QWidget *parent = nullptr, Qt::WindowFlags flags = {})
        : QDialog(parent, flags)
    {}

    // Lays the dialog out: `title` (keyed "dialog-title", plain text), `body` in a scrolling
    // column, `below` (when given) under the column, and the buttons at the end of the last row;
    // the last is the main action, which Enter runs from the fields. Gives the scroll area.
    QScrollArea *setContent(const QString &title, QWidget *body, const QList<QWidget *> &buttons,
                            QWidget *below = nullptr);

    // The button Enter from a field presses, for a dialog laid out without setContent().
    void setMainButton(QPushButton *button);
    QPushButton *mainButton() const { return m_main; }

    void setRequestRunning(bool running) { m_running = running; }
    bool requestRunning() const { return m_running; }

    void reject() override;

protected:
    // Escape first asks the dialog to go back a step; true when it did.
    virtual bool stepBack() { return false; }

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_running = false;
    QPointer<QPushButton> m_main;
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
