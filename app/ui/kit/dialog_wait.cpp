#include "ui/kit/dialog_wait.h"

#include "data/shared_future.h"

#include <QDialog>

QCoro::Task<int> waitForDialog(QDialog *dialog)
{
    // A signal of an object that may be deleted is not awaited directly (QCoro 0.8 crashes).
    SharedFuture<int> result;
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [result](int code) mutable { result.set(code); });
    QObject::connect(dialog, &QObject::destroyed,
                     [result]() mutable { result.set(QDialog::Rejected); });
    dialog->open();
    const int code = co_await result;
    co_return code;
}
