#pragma once

#include "ui/kit/dialog_frame.h"

#include <QDialog>
#include <QString>

#include <optional>

class BusyButton;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The frame of the set-up edit dialogs that do not use the operations form dialog (the unit
// form, the property rules form): window modal, at most 520 wide and 760 high; the title, the
// fields in a scrolling column, the error line under them, then "Cancel" and a "Save" twice as
// wide. While `setSaving(true)` Save is busy (and cannot be pressed) and the dialog cannot be
// closed, so the outcome of the save is always shown.
class EditDialog : public KitDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 520;
    static constexpr int kMaxHeight = 760;

    // `key` names the dialog, `saveKey` its Save button, `errorKey` its error line.
    EditDialog(QWidget *context, const QString &title, const QString &key, const QString &saveKey,
               const QString &errorKey);

    // The column the fields go into.
    QVBoxLayout *fields() const { return m_fields; }
    BusyButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

    void setError(const std::optional<QString> &text);
    std::optional<QString> error() const;
    void setSaving(bool saving);
    bool saving() const { return m_saving; }

Q_SIGNALS:
    void saveClicked();

private:
    QVBoxLayout *m_fields;
    QLabel *m_error;
    QPushButton *m_cancel;
    BusyButton *m_save;
    bool m_saving = false;
};
