#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class AuthV2Api;

// The More page's entry to deleting the account; opens the deletion screen over the window.
class AccountDeletionTile : public QWidget
{
    Q_OBJECT
public:
    using OnDeleted = std::function<QCoro::Task<>()>;

    AccountDeletionTile(AuthV2Api *api, std::optional<QString> phone, OnDeleted onDeleted,
                        QWidget *parent = nullptr);

private:
    AuthV2Api *m_api;
    std::optional<QString> m_phone;
    OnDeleted m_onDeleted;
};
