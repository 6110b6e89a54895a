#include "ui/account/account_deletion.h"

AccountDeletionTile::AccountDeletionTile(AuthV2Api *api, std::optional<QString> phone,
                                         OnDeleted onDeleted, QWidget *parent)
    : QWidget(parent), m_api(api), m_phone(std::move(phone)), m_onDeleted(std::move(onDeleted))
{
}
