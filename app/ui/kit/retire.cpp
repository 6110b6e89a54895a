/*
 * Hides, unparents and defers deletion of a replaced widget; null is ignored.
 */
#include "ui/kit/retire.h"

#include <QWidget>

void retire(QWidget *old)
{
    if (!old)
        return;
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
}
