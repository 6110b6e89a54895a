#include "ui/kit/dialog_frame.h"

#include "ui/kit/dialog_wait.h"

#include "l10n/language.h"
#include "theme/qm_theme.h"
#include "ui/kit/screen_fit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The button of `dialog` that has the keyboard and takes Enter like Space: any but a check box
// or a radio button, which keep the platform's rule (Space toggles, Enter is the dialog's).
QAbstractButton *focusedButton(QDialog *dialog)
{
    auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    if (!button || !dialog->isAncestorOf(button) || !button->isEnabled() || !button->isVisible() ||
        qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
        return nullptr;
    return button;
}

} // namespace

void DialogFrame::reject()
{
    if (!m_running)
        QDialog::reject();
}

void DialogFrame::setMainButton(QPushButton *button)
{
    m_main = button;
    // The dialog's default: Enter from a field presses it. Every other button keeps its
    // autoDefault, so it takes Enter while it has the keyboard and gives it back after.
    if (m_main)
        m_main->setDefault(true);
}

void DialogFrame::keyPressEvent(QKeyEvent *event)
{
    // A focused push button takes its own Enter. Other buttons (tool buttons, tiles, day cells)
    // have none in Qt: the dialog presses the focused one, as Space would. An Enter that reaches
    // the dialog otherwise comes from a field (or a check box, which keeps only Space) and is the
    // main button's. Without a main button it presses nothing: not a button the dialog happened
    // to make its default on showing.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (enter && plain) {
        if (QAbstractButton *focused = focusedButton(this))
            focused->click();
        else if (m_main && m_main->isVisible() && m_main->isEnabled())
            m_main->click();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !m_running &&
        stepBack()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialogFrame::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

QScrollArea *DialogFrame::setContent(const QString &title, QWidget *body,
                                     const QList<QWidget *> &buttons, QWidget *below)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);
    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("dialog-title"));
    // Titles name guests and members: outside text, never markup.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    QmThemeContext::setTextStyle(heading, QmTextStyle::titleLarge, 700);
    outer->addWidget(heading);

    // The column may take the height of the window behind (and of the dialog's own limit), less
    // room for the rest.
    const QWidget *behind = parentWidget() ? parentWidget()->window() : nullptr;
    const int room = std::min(behind ? behind->height() : 800, maximumHeight());
    const int cap = std::max(240, room - 220 - (below ? below->sizeHint().height() : 0));
    auto *scroll = new FitScrollArea(cap);
    scroll->setWidget(body);
    body->installEventFilter(scroll);
    // On a short screen the column gives up height first.
    fitToScreen(this, scroll);
    outer->addWidget(scroll, 1);
    if (below)
        outer->addWidget(below);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    for (QWidget *b : buttons)
        actions->addWidget(b);
    outer->addLayout(actions);
    keepKeyboardMark(this);
    // The last button is the dialog's main action: Enter runs it from the fields.
    setMainButton(buttons.isEmpty() ? nullptr : qobject_cast<QPushButton *>(buttons.last()));
    setWindowTitle(title);
    return scroll;
}

QPushButton *textButton(const QString &text)
{
    auto *b = new QPushButton(text);
    b->setProperty("qmVariant", QStringLiteral("text"));
    return b;
}

void addField(QVBoxLayout *box, const QString &caption, QWidget *field)
{
    auto *label = new QLabel(caption);
    label->setTextFormat(Qt::PlainText);
    QmThemeContext::setTextStyle(label, QmTextStyle::labelMedium);
    QmThemeContext::setColorRole(label, "muted");
    label->setBuddy(field);
    box->addSpacing(4);
    box->addWidget(label);
    box->addWidget(field);
}

QLabel *addAmountRow(QVBoxLayout *box, const QString &label, const QString &key, QWidget **row)
{
    auto *line = new QWidget;
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 2, 0, 2);
    auto *name = new QLabel(label);
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    auto *value = new QLabel;
    value->setObjectName(key);
    value->setTextFormat(Qt::PlainText);
    value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    value->setStyleSheet(QStringLiteral("font-weight: 600;"));
    h->addWidget(name, 1);
    h->addWidget(value);
    box->addWidget(line);
    if (row)
        *row = line;
    return value;
}

void alignNumberField(QLineEdit *field, const QString &lang)
{
    field->setAlignment(isRightToLeft(lang) ? Qt::AlignRight | Qt::AlignAbsolute
                                            : Qt::AlignLeft | Qt::AlignAbsolute);
}

QWidget *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(opacity);
    return colour;
}
