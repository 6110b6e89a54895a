/*
 * The block-dates dialog coroutine returns at once without opening any window.
 */
#include "ui/dialogs/block_dates_dialog.h"

QCoro::Task<> showBlockDialog(QWidget *, StayController *, std::optional<StayUnit>)
{
    co_return;
}
