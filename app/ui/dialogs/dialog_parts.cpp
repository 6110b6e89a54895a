/*
 * Building blocks shared by the dialogs. A frame stacks a title, a scrolling body, an optional
 * extra widget and a trailing row of buttons. Smaller helpers make captioned fields, a hidden
 * error banner, label-and-value amount rows and dividers. openAndWait shows a dialog
 * window-modally and resumes the awaiting coroutine with its result. Widgets are created without a
 * parent and get one when the caller adds them to a layout.
 */
#include "ui/dialogs/dialog_parts.h"

#include "data/shared_future.h"
#include "theme/qm_style_sheet.h"
#include "theme/qm_theme.h"

#include <QColor>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Installs the layout on the dialog itself, so the dialog must not have one yet. The scroll area
// gets stretch 1 and takes all spare height, and it is returned for callers to adjust.
QScrollArea *buildDialogFrame(QDialog *dialog, const QString &title, QWidget *body,
                              const QList<QWidget *> &buttons, QWidget *below)
{
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);
    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("dialog-title"));
    heading->setWordWrap(true);
    QmThemeContext::setTextStyle(heading, QmTextStyle::titleLarge, 700);
    outer->addWidget(heading);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    // The column keeps its width; the scroll bar sits beside it.
    scroll->setMinimumWidth(body->minimumWidth() + 16);
    // The body's minimum width is read before the body is handed over: a 400-wide body gives a
    // 416-wide scroll area.
    scroll->setWidget(body);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget "
                                         "{ background: transparent; }"));
    outer->addWidget(scroll, 1);
    if (below)
        outer->addWidget(below);

    auto *actions = new QHBoxLayout;
    // A leading stretch pushes the buttons to the trailing edge, in their given order.
    actions->addStretch(1);
    for (QWidget *b : buttons)
        actions->addWidget(b);
    outer->addLayout(actions);
    dialog->setWindowTitle(title);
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
    QmThemeContext::setTextStyle(label, QmTextStyle::labelMedium);
    QmThemeContext::setColorRole(label, "muted");
    label->setBuddy(field);
    box->addSpacing(4);
    box->addWidget(label);
    box->addWidget(field);
}

// Starts hidden and empty, for callers to fill and show. Plain text keeps the message from being
// read as markup, and the background is the danger colour at 10% opacity.
QLabel *errorBox(const QString &key, const QWidget *context)
{
    const QmColors &qm = QmThemeContext::qm(context);
    auto *box = new QLabel;
    box->setObjectName(key);
    box->setWordWrap(true);
    box->setTextFormat(Qt::PlainText);
    box->setStyleSheet(QStringLiteral("color: %1; background-color: %2; border-radius: 8px; "
                                      "padding: 8px 12px; font-weight: 700;")
                           .arg(qssColor(qm.danger), qssColor(faded(qm.danger, 0.10))));
    box->hide();
    return box;
}

// Returns the empty value label for the caller to fill. The optional row receives the whole line,
// for example to hide it.
QLabel *addAmountRow(QVBoxLayout *box, const QString &label, const QString &key, QWidget **row)
{
    auto *line = new QWidget;
    auto *h = new QHBoxLayout(line);
    h->setContentsMargins(0, 2, 0, 2);
    auto *name = new QLabel(label);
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

QWidget *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

// Sets the alpha rather than scaling it: a colour already at 0.5 faded with 0.1 ends at 0.1.
QColor faded(QColor colour, double opacity)
{
    colour.setAlphaF(opacity);
    return colour;
}

QCoro::Task<int> openAndWait(QDialog *dialog)
{
    SharedFuture<int> finished;
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [finished](int result) mutable { finished.set(result); });
    // If the dialog is destroyed before it finishes, the waiting coroutine still resumes, with
    // Rejected.
    QObject::connect(dialog, &QObject::destroyed,
                     [finished]() mutable { finished.set(QDialog::Rejected); });
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const int result = co_await finished;
    co_return result;
}
