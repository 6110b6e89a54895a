#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The form dialog of the operations and set-up screens: `title`, the children in a scrolling
// column 440 wide, then "Cancel" and a filled Save (keyed "ops-dialog-save", labelled
// `saveLabel` when given). Save runs `submit`; both buttons are disabled while it runs, so a
// double press submits once. `submit` reports its own failures (through runWrite or an error line
// of the form) and gives false to keep the dialog open; true closes it. Gives true only when the
// dialog closed after a successful submit. The dialog (keyed "ops-dialog") is window modal and
// awaited without a nested event loop; the children belong to it.
QCoro::Task<bool> opsDialog(QWidget *context, QList<QWidget *> children,
                            std::function<QCoro::Task<bool>()> submit, QString title,
                            std::optional<QString> saveLabel = std::nullopt);
