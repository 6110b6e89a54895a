#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

// What a yes/no question shows, and the keys of its parts.
struct Question
{
    // "<area>-dialog" keys the dialog, "<area>-confirm" and "<area>-cancel" its buttons.
    QString area;
    QString title;
    // Plain text under the title (names and amounts come from outside); none when empty.
    QString text;
    // The text's key.
    QString textKey;
};

// Asks a yes/no question on the dialog frame over `context`: the title, the text, then "Cancel"
// and the filled "Confirm" in the interface language. It opens with the keyboard on Cancel, its
// focus mark shown. True only for Confirm; false when the dialog is cancelled, dismissed or taken
// down with its window.
QCoro::Task<bool> confirm(QWidget *context, Question question);
