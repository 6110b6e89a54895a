#pragma once

#include "ui/kit/dialog_frame.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class BusyButton;
class ErrorLine;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The form dialog, on the dialog frame: window modal, at most 520 wide and 760 high; the title,
// the fields in a scrolling column 440 wide, the error line under them (when keyed), then
// "Cancel" (keyed "<dialog>-cancel") and a filled Save. While `setSaving(true)` both buttons
// wait and the dialog cannot be closed, so the outcome of the save is always shown.
class FormDialog : public DialogFrame
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 520;
    static constexpr int kMaxHeight = 760;

    struct Keys
    {
        QString dialog = QStringLiteral("ops-dialog");
        QString save = QStringLiteral("ops-dialog-save");
        // None: the fields hold their own error line.
        std::optional<QString> error;
    };

    // `children` go into the column first; more may be added to fields() before it shows.
    FormDialog(QWidget *context, const QString &title, const Keys &keys,
               const QList<QWidget *> &children = {},
               std::optional<QString> saveLabel = std::nullopt);

    // The column the fields go into.
    QVBoxLayout *fields() const { return m_fields; }
    BusyButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The error line under the column; none unless the keys name one.
    ErrorLine *errorLine() const { return m_error; }

    void setError(const std::optional<QString> &text);
    std::optional<QString> error() const;
    void setSaving(bool saving);
    bool saving() const { return requestRunning(); }

Q_SIGNALS:
    // Save was pressed while nothing was saving.
    void saveClicked();

private:
    QVBoxLayout *m_fields;
    ErrorLine *m_error = nullptr;
    QPushButton *m_cancel;
    BusyButton *m_save;
};

// A form dialog keyed "ops-dialog" (Save "ops-dialog-save", labelled `saveLabel` when given) over
// `context`, awaited without a nested event loop; the children belong to it. Save runs `submit`,
// once at a time. `submit` reports its own failures (through runWrite or an error line of the form)
// and gives false to keep the dialog open; true closes it. Gives true only when the dialog closed
// after a successful submit.
QCoro::Task<bool> formDialog(QWidget *context, QList<QWidget *> children,
                             std::function<QCoro::Task<bool>()> submit, QString title,
                             std::optional<QString> saveLabel = std::nullopt);
