#pragma once

#include <QCoro/QCoroTask>

class QDialog;

// Opens `dialog` (window modal) and completes with its result once it is finished; Rejected when
// it is deleted first (its window closed). The caller still owns the dialog.
QCoro::Task<int> waitForDialog(QDialog *dialog);

// A dialog's filled main button and its outlined or plain companions: at least 96 by 44.
inline constexpr int kDialogButtonMinWidth = 96;
inline constexpr int kDialogButtonMinHeight = 44;
