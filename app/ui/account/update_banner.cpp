#include "ui/account/update_banner.h"

UpdateBanner::UpdateBanner(UpdateController *updates, QWidget *parent)
    : QWidget(parent), m_updates(updates)
{
    hide();
}
